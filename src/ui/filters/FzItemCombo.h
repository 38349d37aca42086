#pragma once

// The indicator list of the group editors stands between the two range lists, each side of it a
// "≤", where the group base has its range caption.

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLayout>

namespace fzitem {

    // The box layout that holds widget, searched below root.
    inline QBoxLayout* LayoutHolding(QLayout* root, QWidget* widget)
    {
        if (!root) {
            return nullptr;
        }
        if (auto* box = qobject_cast<QBoxLayout*>(root); box && box->indexOf(widget) >= 0) {
            return box;
        }
        for (int i = 0; i < root->count(); ++i) {
            if (QBoxLayout* found = LayoutHolding(root->itemAt(i)->layout(), widget)) {
                return found;
            }
        }
        return nullptr;
    }

    // Turns rangeLabel into "≤", puts combo behind it and a second "≤" behind that.
    inline void PlaceBetweenRange(QLayout* root, QLabel* rangeLabel, QComboBox* combo)
    {
        rangeLabel->setText(QStringLiteral("≤"));
        auto* second = new QLabel(QStringLiteral("≤"), rangeLabel->parentWidget());
        second->setObjectName(QStringLiteral("lblRange2"));
        QBoxLayout* box = LayoutHolding(root, rangeLabel);
        if (!box) {
            return;
        }
        const int at = box->indexOf(rangeLabel);
        box->insertWidget(at + 1, combo);
        box->insertWidget(at + 2, second);
    }

} // namespace fzitem
