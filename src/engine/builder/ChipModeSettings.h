#pragma once

// The bet modes as the main window offers them: five pages ("胆拖", "缩水", "注水", "全排", "区间"),
// each with its radio buttons, and the lists and edits that make a mode's parameter text. This is
// what the mode pages hold, without widgets: the page of the window shows it and writes the user's
// changes back, so the mode name, the parameter text, the mode label and the refill of the lists
// for a new number of selected matches are the same here and on screen.

#include <QString>
#include <QStringList>

#include <array>

class TChipBase;

// A drop-down list of the mode pages: its items, the selected one (-1: none) and the value the
// player or the project chose. A refill for fewer matches may have to show another item; the chosen
// value stays, so that it is shown again once the matches come back.
struct TModeList
{
    QStringList items;
    int index = -1;
    QString chosen;

    // The selected item's text; empty when none is selected.
    QString text() const;
    // Chooses the text and selects the item equal to it; no selection when there is none.
    void select(const QString& text);
    // The player picked item i on screen.
    void pick(int i);
    // The integers from `from` to `to` (counting down when `to` is smaller).
    void fillRange(int from, int to);

    bool operator==(const TModeList&) const = default;
};

class TChipModeSettings
{
public:
    enum Page
    {
        PageBankerDrag = 0, // "胆拖"
        PageShrink,         // "缩水"
        PageWaterFill,      // "注水"
        PagePermute,        // "全排"
        PageRange,          // "区间"
        PageCount
    };

    enum Radio
    {
        NoRadio = -1,
        rdbPTDT = 0,  // "普通胆拖"
        rdbFZDT,      // "分组胆拖"
        rdbFZDJ,      // "分组叠加"
        rdbBZSS,      // "标准缩水"
        rdbJDSS,      // "加胆缩水"
        rdbStdImmit,  // "标准注水"
        rdbCoolImmit, // "冷号注水"
        rdbQPL,       // "全排列"
        rdbQPZH,      // "全排转换"
        rdbGLQJ,      // "概率区间"
        RadioCount
    };

    TChipModeSettings();

    // The page captions in page order.
    static const QStringList& PageCaptions();
    static QString RadioCaption(Radio radio);
    // The page a radio button lies on.
    static Page PageOf(Radio radio);
    // The radio buttons of a page, in their order on it.
    static QList<Radio> RadiosOf(Page page);
    // The mode name a radio button stands for.
    static QString RadioModeName(Radio radio);
    // The three items of the two shrink lists.
    static const QStringList& ShrinkItems();

    Page activePage = PageBankerDrag;
    // The checked radio button of each page; a page may have none.
    std::array<Radio, PageCount> checked{};

    // "胆拖"
    TModeList cbxFirstShotMin;
    TModeList cbxFirstShotMax;
    QString edtFZDT;
    QString edtFZDJ;
    // "缩水"
    TModeList cbxBZSS;
    TModeList cbxJDSS;
    QString edtJDSS;
    // "注水"
    TModeList cbxShotMin;
    TModeList cbxShotMax;
    QString edtCoolImmit;
    // "全排"
    TModeList cbxQPZH;
    // "区间"
    QString edtGLQJ;

    // Checks the radio button (and no other of its page) and makes its page the active one.
    void Choose(Radio radio);

    // The name of the chosen mode: the active page's checked radio button; "普通胆拖" when none is
    // checked, except that the page "注水" means "冷号注水" unless "标准注水" is checked and the page
    // "全排" means "全排转换" unless "全排列" is checked.
    QString GetChipModeName() const;
    // The parameter text of the chosen mode; empty for "全排列".
    QString GetModeSettings() const;
    // The mode name followed by "(中%d保%d)" for n selected matches: n and n on every page but
    // "缩水", where the second number is n - k - 1 for item k of the mode's list, and nothing
    // follows a name that is no mode of that page.
    QString ModeLabel(int n) const;

    // Shows a mode read from a project. False, with the controls unchanged, when the name is no
    // mode of these pages; the caller warns with UnknownModeText.
    bool SetMode(const QString& modeName, const QString& settings);
    static QString UnknownModeText(const QString& modeName);

    // Refills the lists for n selected matches (0 to 14), selecting each list's chosen value while
    // it is an item: else the minimum lists show their first item, the maximum lists their last and
    // the conversion list (n down to 1; a value that is no number counts as 1) its first. The
    // chosen values stay, so a range cut by fewer matches comes back with the matches.
    void FillForCount(int n);

    // The mode and its parameter into the builder ("投注方式", "投注设置"); the bet text, issue
    // and match list are the window's.
    void WriteTo(TChipBase& builder) const;
    // SetMode with the builder's mode and parameter.
    bool ReadFrom(const TChipBase& builder);

    bool operator==(const TChipModeSettings& other) const = default;
};
