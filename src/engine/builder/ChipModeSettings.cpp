/*
 * Converts between the state of five mode pages and the two strings a builder stores, the mode
 * name and its parameter text. Choose records one radio button per page and the active page;
 * GetChipModeName turns that into a name, and GetModeSettings and ModeLabel branch on the name, so
 * its fallbacks reach them too. SetMode goes the other way, from the strings to the controls. Each
 * list keeps a chosen value apart from its selected index, and FillForCount selects again by that
 * value whenever the number of matches changes.
 */
#include "engine/builder/ChipModeSettings.h"

#include <algorithm>
#include <iterator>

#include "engine/builder/ChipBase.h"
#include "engine/model/CurLotDef.h"

namespace {

    struct RadioInfo
    {
        TChipModeSettings::Page page;
        const char16_t* caption;
        const char16_t* modeName;
    };

    // In the order of the Radio enumeration.
    const RadioInfo Radios[] = {
        {TChipModeSettings::PageBankerDrag, u"普通胆拖", u"普通胆拖"},
        {TChipModeSettings::PageBankerDrag, u"分组胆拖", u"分组胆拖"},
        {TChipModeSettings::PageBankerDrag, u"分组叠加", u"分组叠加"},
        {TChipModeSettings::PageShrink, u"标准缩水", u"标准缩水"},
        {TChipModeSettings::PageShrink, u"加胆缩水", u"加胆缩水"},
        {TChipModeSettings::PageWaterFill, u"标准注水", u"标准注水"},
        {TChipModeSettings::PageWaterFill, u"冷号注水", u"冷号注水"},
        {TChipModeSettings::PagePermute, u"全排组合 （中N保N）", u"全排列"},
        {TChipModeSettings::PagePermute, u"全排转换", u"全排转换"},
        {TChipModeSettings::PageRange, u"概率区间", u"概率区间"},
    };
    // Only the number of rows is checked. A row in the wrong place still compiles and gives a
    // button another one's page, caption and mode name.
    static_assert(std::size(Radios) == TChipModeSettings::RadioCount);

    // Guards the lookups in Radios that take a caller's value: NoRadio is -1 and RadioCount is one
    // past the last row.
    bool validRadio(TChipModeSettings::Radio radio)
    {
        return radio > TChipModeSettings::NoRadio && radio < TChipModeSettings::RadioCount;
    }

    // The text before the first "-" and at most maxAfter characters after it; without a "-", nothing
    // before it and the first characters after it.
    void splitRange(const QString& text, int maxAfter, QString& before, QString& after)
    {
        // "6-10" gives "6" and "10". Without a dash indexOf returns -1, so mid starts at 0 and
        // "10" gives an empty string and "10".
        const qsizetype dash = text.indexOf(u'-');
        before = dash < 0 ? QString() : text.left(dash);
        after = text.mid(dash + 1, maxAfter);
    }

    // The list's chosen value while it is an item, else the item at fallback (-1: the last); the
    // chosen value itself stays.
    void refill(TModeList& list, int from, int to, const QString& value, int fallback)
    {
        list.fillRange(from, to);
        // With chosen value "10", a refill from 0 to 8 and fallback -1 finds no match and shows
        // the last item, "8".
        list.index = int(list.items.indexOf(value));
        if (list.index < 0 && !list.items.isEmpty()) {
            list.index = fallback < 0 ? int(list.items.size()) - 1 : fallback;
        }
    }

} // namespace

QString TModeList::text() const
{
    // An index outside the items, including -1, gives an empty text instead of an access out of
    // range.
    return index >= 0 && index < items.size() ? items[index] : QString();
}

void TModeList::select(const QString& text)
{
    // Kept even when no item matches, so that a later refill can still find it.
    chosen = text;
    index = int(items.indexOf(text));
}

void TModeList::pick(int i)
{
    // The index must be set first because text() reads it; an index outside the items leaves the
    // chosen value empty.
    index = i;
    chosen = text();
}

void TModeList::fillRange(int from, int to)
{
    items.clear();
    const int step = to < from ? -1 : 1;
    // The end is tested after the append, so both ends are included and equal ends give one item.
    for (int v = from;; v += step) {
        items.append(QString::number(v));
        if (v == to) {
            break;
        }
    }
    index = -1;
}

TChipModeSettings::TChipModeSettings()
{
    // One entry per page, in the order of Page, because the array is indexed by page.
    checked = {rdbPTDT, rdbBZSS, rdbStdImmit, rdbQPL, rdbGLQJ};
    // The shrink items do not depend on the number of matches, so they are set once here and
    // FillForCount leaves them alone.
    cbxBZSS.items = ShrinkItems();
    cbxBZSS.pick(0);
    cbxJDSS.items = ShrinkItems();
    cbxJDSS.pick(0);
    edtJDSS = QString(CurLotDef::MatchCount, u'n');
    // The design values, shown whenever the matches allow them.
    cbxFirstShotMin.chosen = QStringLiteral("6");
    cbxFirstShotMax.chosen = QStringLiteral("10");
    cbxShotMin.chosen = QStringLiteral("10");
    cbxShotMax.chosen = QStringLiteral("14");
    cbxQPZH.chosen = QStringLiteral("9");
    // Must come after the chosen values: it creates the items of the number lists and selects by
    // those values.
    FillForCount(CurLotDef::MatchCount);
}

const QStringList& TChipModeSettings::PageCaptions()
{
    static const QStringList captions = {QStringLiteral("胆拖"),
                                         QStringLiteral("缩水"),
                                         QStringLiteral("注水"),
                                         QStringLiteral("全排"),
                                         QStringLiteral("区间")};
    return captions;
}

QString TChipModeSettings::RadioCaption(Radio radio)
{
    return validRadio(radio) ? QString::fromUtf16(Radios[radio].caption) : QString();
}

TChipModeSettings::Page TChipModeSettings::PageOf(Radio radio)
{
    return validRadio(radio) ? Radios[radio].page : PageBankerDrag;
}

QList<TChipModeSettings::Radio> TChipModeSettings::RadiosOf(Page page)
{
    QList<Radio> radios;
    for (int r = 0; r < RadioCount; ++r) {
        if (Radios[r].page == page) {
            radios.append(Radio(r));
        }
    }
    return radios;
}

QString TChipModeSettings::RadioModeName(Radio radio)
{
    return validRadio(radio) ? QString::fromUtf16(Radios[radio].modeName) : QString();
}

const QStringList& TChipModeSettings::ShrinkItems()
{
    static const QStringList items = {
        QStringLiteral("中N保N-1"), QStringLiteral("中N保N-2"), QStringLiteral("中N保N-3")};
    return items;
}

void TChipModeSettings::Choose(Radio radio)
{
    if (!validRadio(radio)) {
        return;
    }
    // Set before the next line, which uses it as the index; the other pages keep their checked
    // buttons.
    activePage = PageOf(radio);
    checked[activePage] = radio;
}

QString TChipModeSettings::GetChipModeName() const
{
    const Radio radio = checked[activePage];
    switch (activePage) {
    case PageWaterFill:
        return RadioModeName(radio == rdbStdImmit ? rdbStdImmit : rdbCoolImmit);
    case PagePermute:
        return RadioModeName(radio == rdbQPL ? rdbQPL : rdbQPZH);
    default:
        // On the page "缩水" with nothing checked this gives a name from another page, the case that
        // the last return of ModeLabel serves.
        return validRadio(radio) ? RadioModeName(radio) : RadioModeName(rdbPTDT);
    }
}

QString TChipModeSettings::GetModeSettings() const
{
    const QString name = GetChipModeName();
    if (name == ChipMode::BankerDrag) {
        return cbxFirstShotMin.text() + u'-' + cbxFirstShotMax.text();
    }
    if (name == ChipMode::GroupBankerDrag) {
        return edtFZDT;
    }
    if (name == ChipMode::GroupStacking) {
        return edtFZDJ.trimmed();
    }
    if (name == ChipMode::StandardShrink) {
        return cbxBZSS.text();
    }
    if (name == ChipMode::BankerShrink) {
        // SetMode splits this text at its first colon, so the list item has to come first and must
        // not contain one.
        return cbxJDSS.text() + u':' + edtJDSS;
    }
    if (name == ChipMode::StandardWaterFill) {
        return cbxShotMin.text() + u'-' + cbxShotMax.text();
    }
    if (name == ChipMode::ColdWaterFill) {
        return edtCoolImmit;
    }
    if (name == ChipMode::PermuteConvert) {
        // Converting to 0 matches makes no bets; the list never offers it, an old project may.
        const QString text = cbxQPZH.text();
        return text == u"0" ? QStringLiteral("1") : text;
    }
    if (name == ChipMode::ProbabilityRange) {
        return edtGLQJ;
    }
    return QString();
}

QString TChipModeSettings::ModeLabel(int n) const
{
    const QString name = GetChipModeName();
    const QString format = QStringLiteral("(中%1保%2)");
    if (activePage != PageShrink) {
        return name + format.arg(n).arg(n);
    }
    if (name == ChipMode::StandardShrink) {
        // Item 0 with 14 matches gives 14 - 0 - 1 = 13, hence "(中14保13)".
        return name + format.arg(n).arg(n - cbxBZSS.index - 1);
    }
    if (name == ChipMode::BankerShrink) {
        return name + format.arg(n).arg(n - cbxJDSS.index - 1);
    }
    return name;
}

// Only the fields of the named mode are loaded; those of the other modes keep their values. A list
// value that is not among the current items is stored as chosen but leaves nothing selected until
// FillForCount runs.
bool TChipModeSettings::SetMode(const QString& modeName, const QString& settings)
{
    QString before;
    QString after;
    if (modeName == ChipMode::BankerDrag) {
        Choose(rdbPTDT);
        splitRange(settings, 2, before, after);
        cbxFirstShotMin.select(before);
        cbxFirstShotMax.select(after);
    } else if (modeName == ChipMode::GroupBankerDrag) {
        Choose(rdbFZDT);
        edtFZDT = settings;
    } else if (modeName == ChipMode::GroupStacking) {
        Choose(rdbFZDJ);
        edtFZDJ = settings;
    } else if (modeName == ChipMode::StandardWaterFill) {
        Choose(rdbStdImmit);
        splitRange(settings, 2, before, after);
        cbxShotMin.select(before);
        cbxShotMax.select(after);
    } else if (modeName == ChipMode::ColdWaterFill) {
        Choose(rdbCoolImmit);
        edtCoolImmit = settings;
    } else if (modeName == ChipMode::FullPermutation) {
        Choose(rdbQPL);
    } else if (modeName == ChipMode::PermuteConvert) {
        Choose(rdbQPZH);
        cbxQPZH.select(settings);
    } else if (modeName == ChipMode::ProbabilityRange) {
        Choose(rdbGLQJ);
        edtGLQJ = settings;
    } else if (modeName == ChipMode::StandardShrink) {
        Choose(rdbBZSS);
        cbxBZSS.select(settings);
    } else if (modeName == ChipMode::BankerShrink) {
        Choose(rdbJDSS);
        const qsizetype colon = settings.indexOf(u':');
        // Without a colon, or with one at the very start, the list and the edit keep their values
        // although the button is already checked.
        if (colon > 0) {
            cbxJDSS.select(settings.left(colon));
            edtJDSS = settings.mid(colon + 1, 100);
        }
    } else {
        return false;
    }
    return true;
}

QString TChipModeSettings::UnknownModeText(const QString& modeName)
{
    return QStringLiteral("投注方案中的投注方式“%1”无法识别，请重新选择投注方式！").arg(modeName);
}

void TChipModeSettings::FillForCount(int n)
{
    // The clamp keeps the ranges counting up from 0; with no matches the four range lists hold
    // just "0".
    n = std::clamp(n, 0, CurLotDef::MatchCount);
    // For 8 matches the constructor's values 6, 10, 10 and 14 show as "6" and "8" in the first
    // pair and "0" and "8" in the second. The value is passed by reference to the list's own
    // field, which works because refill never writes it.
    refill(cbxFirstShotMin, 0, n, cbxFirstShotMin.chosen, 0);
    refill(cbxShotMin, 0, n, cbxShotMin.chosen, 0);
    refill(cbxFirstShotMax, 0, n, cbxFirstShotMax.chosen, -1);
    refill(cbxShotMax, 0, n, cbxShotMax.chosen, -1);
    bool number = false;
    const int value = cbxQPZH.chosen.toInt(&number);
    // Handled apart because fillRange(0, 1) would count up and offer "0" and "1".
    if (n < 1) {
        cbxQPZH.items.clear();
        cbxQPZH.index = -1;
    } else {
        // Going through the number makes "09" match the item "9". With 14 matches the items run
        // from 14 down to 1, so 9 is at index 5.
        refill(cbxQPZH, n, 1, QString::number(number ? value : 1), 0);
    }
}

void TChipModeSettings::WriteTo(TChipBase& builder) const
{
    builder.BetMode = GetChipModeName();
    builder.BetSettings = GetModeSettings();
}

bool TChipModeSettings::ReadFrom(const TChipBase& builder)
{
    return SetMode(builder.BetMode, builder.BetSettings);
}
