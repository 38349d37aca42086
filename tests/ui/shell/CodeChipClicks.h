#pragma once

// Puts a bet into a code frame (the outcome toggles of the bet-edit dialogs) by clicking its
// labels as a user would.

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include "engine/model/AChipFunc.h"

#include <gtest/gtest.h>

namespace CodeChipClicks {

    // Column of the label that carries an outcome: "3", "1", "0" from left to right.
    inline int column(QChar outcome)
    {
        return outcome == u'3' ? 1 : (outcome == u'1' ? 2 : 3);
    }

    inline void clickLabel(QWidget* frame, int match, QChar outcome)
    {
        auto* label = frame->findChild<QLabel*>(QStringLiteral("lblChip%1%2").arg(match).arg(column(outcome)));
        ASSERT_NE(label, nullptr);
        QTest::mouseClick(label, Qt::LeftButton);
    }

    // Every match ends with the outcomes of its group of the bet (compact or comma text; "#" none,
    // "*" all), chosen in the order the group names them.
    inline void enterBet(QWidget* frame, const QString& bet)
    {
        const QStringList groups = TAChipFunc::CompactToCommaText(bet).split(u',');
        for (int i = 1; i <= 14; ++i) {
            QString wanted = groups.value(i - 1).trimmed();
            wanted.remove(u'#');
            if (wanted == QLatin1StringView("*")) {
                wanted = QStringLiteral("310");
            }
            auto* edit = frame->findChild<QLineEdit*>(QStringLiteral("edtChip%1").arg(i));
            ASSERT_NE(edit, nullptr);
            for (QChar c : edit->text()) {
                if (!wanted.contains(c)) {
                    clickLabel(frame, i, c);
                }
            }
            for (QChar c : wanted) {
                if (!edit->text().contains(c)) {
                    clickLabel(frame, i, c);
                }
            }
        }
    }

} // namespace CodeChipClicks
