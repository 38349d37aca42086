/*
 * Holds the text rules behind bet entry: it filters typed codes, turns separated digit groups into
 * compact bet text, decides what a key does and packs odds cells into one "#"-terminated string
 * and back. The functions keep no state, so the key rule works out progress from the commas
 * already in the edit text.
 */
#include "engine/model/BetEntryText.h"

#include "engine/model/CurLotDef.h"

namespace {

    bool isGroupEnd(QChar c)
    {
        return c == u' ' || c == u',' || c == u'-' || c == u'_';
    }

} // namespace

QString TBetEntryText::CleanCode(QStringView text)
{
    QString r;
    for (QChar c : text.trimmed()) {
        // The length test counts kept characters only, so dropped ones do not use up any of the 14
        // places.
        if (r.size() == CurLotDef::MatchCount) {
            break;
        }
        if (c == u'0' || c == u'1' || c == u'3' || c == u'#' || c == u'*') {
            r.append(c);
        }
    }
    return r;
}

// Each separator ends a group, even right after another one: "3, 1" holds an empty group between
// comma and blank and gives "3#1".
QString TBetEntryText::DigitsToBracketText(QStringView text)
{
    QString r;
    QString group;
    const auto endGroup = [&] {
        if (group.isEmpty()) {
            r.append(u'#');
        } else if (group.size() >= 2 && group.size() <= 4) {
            r.append(u'(').append(group).append(u')');
        } else {
            r.append(group);
        }
        group.clear();
    };
    for (QChar c : text) {
        if (isGroupEnd(c)) {
            endGroup();
        } else {
            group.append(c);
        }
    }
    // The last group has no separator after it. An empty text therefore gives "#", and "31-" gives
    // "(31)#".
    endGroup();
    return r;
}

int TBetEntryText::GetNumOfChar(QChar c, QStringView text)
{
    return int(text.count(c));
}

TBetEntryText::InputKey TBetEntryText::InputKeyAction(QChar key, QStringView editText, int commaLimit)
{
    switch (key.unicode()) {
    case 3:
    case 22:
    case 23:
    case 24:
    case u'\b':
    case u'#':
    case u'(':
    case u')':
    case u'*':
    case u'0':
    case u'1':
    case u'3':
        return InputKey::Pass;
    case u'\r':
    case u' ':
    case u',':
    case u'-':
    case u'_':
        return GetNumOfChar(u',', editText) < commaLimit ? InputKey::Comma : InputKey::Confirm;
    default:
        return InputKey::Swallow;
    }
}

QString TBetEntryText::CellsToOddsText(const QStringList& cells)
{
    QString r;
    for (const QString& cell : cells) {
        r.append(QStringView(cell).trimmed()).append(u'#');
    }
    return r;
}

QStringList TBetEntryText::OddsTextToCells(QStringView text, int cellCount)
{
    QStringList cells;
    cells.reserve(cellCount);
    for (int k = 0; k < cellCount; ++k) {
        const qsizetype end = text.indexOf(u'#');
        if (end < 0) {
            // Clearing the text makes the later rounds find nothing as well, so the list is filled
            // with empty cells up to cellCount. "1.5##2" read into three cells gives "1.5" and two
            // empty ones.
            text = {};
            cells.append(QString());
            continue;
        }
        cells.append(text.left(end).toString());
        text = text.mid(end + 1);
    }
    return cells;
}
