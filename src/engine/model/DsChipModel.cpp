/*
 * Keeps one item index and one enabled flag per match and converts the selections to and from a
 * single-bet text. The indexes are positions in Items, not digits: "1" is index 2. The enabled
 * flag holds back SetAllIndex and SetCode, while SetIndex and GetCode ignore it.
 */
#include "engine/model/DsChipModel.h"

#include <algorithm>

TDsChipModel::TDsChipModel()
{
    m_enabled.fill(true);
}

const QStringList& TDsChipModel::Items()
{
    static const QStringList items = {
        QStringLiteral("*"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("3")};
    return items;
}

void TDsChipModel::SetIndex(int i, int index)
{
    if (i >= 1 && i <= CurLotDef::MatchCount) {
        m_index[size_t(i - 1)] = (index >= 0 && index < Items().size()) ? index : -1;
    }
}

void TDsChipModel::SetAllIndex(int index)
{
    for (int i = 1; i <= CurLotDef::MatchCount; ++i) {
        if (IsEnabled(i)) {
            SetIndex(i, index);
        }
    }
}

QString TDsChipModel::GetCode() const
{
    QString code;
    for (int index : m_index) {
        // A skipped list shortens the text, so the characters after it no longer stand at their
        // match's position.
        if (index >= 0) {
            code.append(Items()[index]);
        }
    }
    return code;
}

bool TDsChipModel::SetCode(QStringView text)
{
    const int n = int(std::min<qsizetype>(text.size(), CurLotDef::MatchCount));
    for (int k = 0; k < n; ++k) {
        if (m_enabled[size_t(k)]) {
            // indexOf gives -1 for a character that is no item, the same value that marks a list
            // without selection.
            m_index[size_t(k)] = int(Items().indexOf(QString(text[k])));
        }
    }
    return true;
}

void TDsChipModel::EnableByMask(QStringView mask)
{
    const int n = int(std::min<qsizetype>(mask.size(), CurLotDef::MatchCount));
    for (int k = 0; k < n; ++k) {
        m_enabled[size_t(k)] = mask[k] == u'Y';
    }
}
