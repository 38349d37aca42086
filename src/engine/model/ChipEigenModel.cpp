/*
 * Keeps, for each match, an index into one shared item list and an enabled flag, and turns those
 * selections into a text of one character per match and back. After construction every selection
 * goes through SetIndex, which checks it against the current items, so SetChoices must replace the
 * list before it reselects.
 */
#include "engine/model/ChipEigenModel.h"

#include <algorithm>

TChipEigenModel::TChipEigenModel()
{
    for (int d = 0; d <= 9; ++d) {
        m_items.append(QString::number(d));
    }
    m_items.append(QStringLiteral("*"));
    m_index.fill(int(m_items.size()) - 1);
    m_enabled.fill(true);
}

void TChipEigenModel::SetIndex(int i, int index)
{
    if (i >= 1 && i <= CurLotDef::MatchCount) {
        // With only two items, the index 2 that SetEigenText asks for on "0" becomes -1, which
        // GetEigenText still writes as "0".
        m_index[size_t(i - 1)] = (index >= 0 && index < m_items.size()) ? index : -1;
    }
}

QString TChipEigenModel::GetEigenText() const
{
    QString text;
    for (int index : m_index) {
        text.append(index == 0 ? u'*' : index == 1 ? u'1' : u'0');
    }
    return text;
}

void TChipEigenModel::SetEigenText(QStringView text)
{
    const int n = int(std::min<qsizetype>(text.size(), CurLotDef::MatchCount));
    for (int k = 0; k < n; ++k) {
        if (m_enabled[size_t(k)]) {
            SetIndex(k + 1, text[k] == u'*' ? 0 : text[k] == u'1' ? 1 : 2);
        }
    }
}

void TChipEigenModel::SetChoices(const QString& itemsText)
{
    QString text = itemsText;
    text.remove(u'\r');
    m_items = text.split(u'\n');
    // A final line break ends the last item; it does not start another.
    if (!m_items.isEmpty() && m_items.last().isEmpty()) {
        // Empty input splits into one empty string; dropping it leaves no items, so the
        // reselection below ends at -1 for each match.
        m_items.removeLast();
    }
    for (int i = 1; i <= CurLotDef::MatchCount; ++i) {
        SetIndex(i, 0);
    }
}

void TChipEigenModel::EnableByMask(QStringView mask)
{
    const int n = int(std::min<qsizetype>(mask.size(), CurLotDef::MatchCount));
    for (int k = 0; k < n; ++k) {
        m_enabled[size_t(k)] = mask[k] == u'Y';
    }
}
