#pragma once

// The per-match feature frame: one list per match over items the owner gives (at first "0" to
// "9" and "*", with "*" selected); its text has one character per match: "*" for item 0, "1" for
// item 1 and "0" for any other item or none.

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>

#include "engine/model/CurLotDef.h"

class TChipEigenModel
{
public:
    TChipEigenModel();

    const QStringList& Items() const
    {
        return m_items;
    }
    // -1 when the list has no selection.
    int Index(int i) const
    {
        return m_index[size_t(i - 1)];
    }
    bool IsEnabled(int i) const
    {
        return m_enabled[size_t(i - 1)];
    }
    void SetIndex(int i, int index);

    QString GetEigenText() const;
    // Each enabled list up to the text's length: item 0 for "*", item 1 for "1", item 2 otherwise.
    void SetEigenText(QStringView text);
    // Every list takes the lines as its items and selects the first.
    void SetChoices(const QString& itemsText);
    // List i is enabled exactly when mask character i is "Y".
    void EnableByMask(QStringView mask);

private:
    QStringList m_items;
    std::array<int, CurLotDef::MatchCount> m_index{};
    std::array<bool, CurLotDef::MatchCount> m_enabled{};
};
