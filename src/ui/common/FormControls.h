#pragma once

// Small builders and helpers for the controls the windows create in code.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLatin1StringView>
#include <QString>
#include <QTableWidgetItem>

namespace FormControls {

    inline QLabel* label(const QString& text, const char* name, QWidget* parent)
    {
        auto* l = new QLabel(text, parent);
        l->setObjectName(QLatin1StringView(name));
        return l;
    }

    // The navy caption over a group of settings.
    inline QLabel* heading(const QString& text, QWidget* parent)
    {
        auto* l = new QLabel(text, parent);
        l->setStyleSheet(QStringLiteral("color: #000080;"));
        return l;
    }

    // Selects nothing when the text is not among the items.
    inline void selectText(QComboBox* combo, const QString& text)
    {
        combo->setCurrentIndex(combo->findText(text));
    }

    // A box the user can tick: a match outside the chosen lines is disabled or hidden.
    inline bool usable(const QCheckBox* box)
    {
        return box->isEnabled() && !box->isHidden();
    }

    // A centred cell the user can look at but not select or edit.
    inline QTableWidgetItem* cell(const QString& text)
    {
        auto* item = new QTableWidgetItem(text);
        item->setTextAlignment(Qt::AlignCenter);
        item->setFlags(Qt::ItemIsEnabled);
        return item;
    }

} // namespace FormControls
