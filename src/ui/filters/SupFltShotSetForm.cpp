/*
 * Builds a dialog of twelve rows, in which a check box stands for a bucket of bet counts and four
 * lists hold its hit and tolerance bounds. The widgets are the only store: GetShotSets and
 * GetSetsText read the checked rows straight from them, and SetSetsText writes a text back into
 * them. The check box's tooltip is data as well as a hint, since its "min-max" text supplies the
 * count range and is the key that ties a line of text to its row. Ranges are tested for order when
 * OK is clicked, and the dialog stays open while a checked row fails.
 */
#include "ui/filters/SupFltShotSetForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <array>

#include "engine/base/ShareFunc.h"
#include "ui/common/RangeInput.h"

namespace {

    // One row as the constructor sets it up. The hint has to stay in the form "min-max" in plain
    // digits: GetShotSets parses it, and saved files are matched by it, so a changed hint no
    // longer finds its line in files written before.
    struct Bucket
    {
        const char16_t* caption;
        const char* hint;
        int hitMin;
        int hitMax;
        int errMin;
        int errMax;
    };

    // The order of the rows decides overlaps, because BucketOf takes the first match. 10000 lies
    // in both "4097-10000" and "10000-50000": with both checked it gets 6-9 hits by default, and
    // with only the later one checked it gets 6-10.
    const Bucket Buckets[TfrmSupFltShotSet::BucketCount] = {
        {u"单注推荐投注", "1-1", 1, 2, 0, 3},
        {u"2-16 注复式推荐", "2-16", 2, 3, 1, 4},
        {u"17-32 注复式推荐", "17-32", 2, 3, 1, 4},
        {u"33-64 注复式推荐", "33-64", 3, 4, 2, 5},
        {u"65-128 注复式推荐", "65-128", 3, 5, 2, 6},
        {u"129-256 注复式推荐", "129-256", 4, 6, 3, 7},
        {u"257-512 注复式推荐", "257-512", 4, 7, 3, 8},
        {u"513-1024 注复式推荐", "513-1024", 5, 8, 4, 9},
        {u"1025-4096 注复式推荐", "1025-4096", 5, 8, 4, 9},
        {u"4097-10000 注复式推荐", "4097-10000", 6, 9, 5, 10},
        {u"1万-5万 注复式推荐", "10000-50000", 6, 10, 5, 11},
        {u"5万以上 注复式推荐", "50000-99999999", 7, 11, 6, 12},
    };

    // A list whose item index equals the number it shows. GetShotSets relies on this when it reads
    // currentIndex as the value, so items must stay in order and start at 0.
    QComboBox* combo(const QString& name, int value, QWidget* parent)
    {
        auto* c = new QComboBox(parent);
        c->setObjectName(name);
        for (int i = 0; i <= 14; ++i) {
            c->addItem(QString::number(i));
        }
        c->setCurrentIndex(value);
        return c;
    }

    const QString FileFilter = QStringLiteral("文本文件(*.txt)|*.txt");

} // namespace

TfrmSupFltShotSet::TfrmSupFltShotSet(QWidget* parent)
    : TfrmFileBase(parent)
{
    setObjectName(QStringLiteral("frmSupFltShotSet"));
    setWindowTitle(QStringLiteral("媒体命中范围批量设置"));
    auto* main = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    for (int i = 0; i < BucketCount; ++i) {
        const Bucket& b = Buckets[i];
        Row& r = m_rows[i];
        const QString n = QString::number(i + 1);
        r.Check = new QCheckBox(QString::fromUtf16(b.caption), this);
        r.Check->setObjectName(QStringLiteral("chkChipCount") + n);
        // Read back by GetShotSets, GetSetsText and SetSetsText, so it cannot be reworded or
        // translated like an ordinary tooltip.
        r.Check->setToolTip(QLatin1StringView(b.hint));
        r.HitMin = combo(QStringLiteral("cbxShotMin") + n, b.hitMin, this);
        r.HitMax = combo(QStringLiteral("cbxShotMax") + n, b.hitMax, this);
        r.ErrMin = combo(QStringLiteral("cbxErrMin") + n, b.errMin, this);
        r.ErrMax = combo(QStringLiteral("cbxErrMax") + n, b.errMax, this);
        grid->addWidget(r.Check, i, 0);
        grid->addWidget(r.HitMin, i, 1);
        grid->addWidget(new QLabel(QStringLiteral("≤命中场数≤"), this), i, 2);
        grid->addWidget(r.HitMax, i, 3);
        grid->addWidget(r.ErrMin, i, 4);
        grid->addWidget(new QLabel(QStringLiteral("≤容错场数≤"), this), i, 5);
        grid->addWidget(r.ErrMax, i, 6);
        // clicked comes from the user and not from setChecked, so code that checks a row has to
        // call updateEnabling itself.
        connect(r.Check, &QCheckBox::clicked, this, &TfrmSupFltShotSet::updateEnabling);
    }
    main->addLayout(grid);
    auto* scope = new QHBoxLayout;
    scope->addWidget(new QLabel(QStringLiteral("以上条件应用于："), this));
    m_rdbSelected = new QRadioButton(QStringLiteral("选中媒体"), this);
    m_rdbSelected->setObjectName(QStringLiteral("rdbSelected"));
    m_rdbAll = new QRadioButton(QStringLiteral("全部媒体"), this);
    m_rdbAll->setObjectName(QStringLiteral("rdbAll"));
    m_rdbAll->setChecked(true);
    scope->addWidget(m_rdbSelected);
    scope->addWidget(m_rdbAll);
    scope->addStretch(1);
    main->addLayout(scope);
    auto* buttons = new QHBoxLayout;
    const auto button = [this](const QString& text, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1StringView(name));
        // Keeps a focused button from taking over as the dialog's default, so Enter stays with OK.
        b->setAutoDefault(false);
        return b;
    };
    auto* btnLoadFlt = button(QStringLiteral("调 出"), "btnLoadFlt");
    auto* btnSaveFlt = button(QStringLiteral("保 存"), "btnSaveFlt");
    auto* btnOK = button(QStringLiteral("确 定"), "btnOK");
    auto* btnCancel = button(QStringLiteral("取 消"), "btnCancel");
    btnOK->setDefault(true);
    buttons->addWidget(btnLoadFlt);
    buttons->addWidget(btnSaveFlt);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    main->addLayout(buttons);
    connect(btnLoadFlt, &QPushButton::clicked, this, &TfrmSupFltShotSet::btnLoadFltClick);
    connect(btnSaveFlt, &QPushButton::clicked, this, &TfrmSupFltShotSet::btnSaveFltClick);
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (rangesInOrder()) {
            accept();
        }
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    updateEnabling();
}

TfrmSupFltShotSet::~TfrmSupFltShotSet() = default;

// Unchecked rows are passed over, since their numbers go nowhere. The first range that fails ends
// the test, so one click on OK brings up one warning and not a series.
bool TfrmSupFltShotSet::rangesInOrder()
{
    for (const Row& r : m_rows) {
        if (r.Check->isChecked() &&
            (!TRangeInput::Accept(r.Check->text().simplified() + QStringLiteral("的命中场数"), r.HitMin, r.HitMax) ||
             !TRangeInput::Accept(r.Check->text().simplified() + QStringLiteral("的容错场数"), r.ErrMin, r.ErrMax))) {
            return false;
        }
    }
    return true;
}

void TfrmSupFltShotSet::updateEnabling()
{
    for (const Row& r : m_rows) {
        for (QComboBox* c : {r.HitMin, r.HitMax, r.ErrMin, r.ErrMax}) {
            c->setEnabled(r.Check->isChecked());
        }
    }
}

bool TfrmSupFltShotSet::ForAll() const
{
    return m_rdbAll->isChecked();
}

// Returns an empty list when no row is checked. The row "1-1" with its default numbers becomes {1,
// 1, 1, 2, 0, 3}.
TArrChipShotSet TfrmSupFltShotSet::GetShotSets() const
{
    TArrChipShotSet sets;
    for (const Row& r : m_rows) {
        if (!r.Check->isChecked()) {
            continue;
        }
        // "17-32" splits into "17" and "32", the two ends of the count range, both inclusive in
        // BucketOf.
        const QStringList hint = r.Check->toolTip().split(u'-');
        sets.append({hint.value(0).toInt(),
                     hint.value(1).toInt(),
                     r.HitMin->currentIndex(),
                     r.HitMax->currentIndex(),
                     r.ErrMin->currentIndex(),
                     r.ErrMax->currentIndex()});
    }
    return sets;
}

// The result points into sets, so it is valid only while that list lives and stays unchanged. Do
// not pass a temporary list.
const TChipShotSet* TfrmSupFltShotSet::BucketOf(const TArrChipShotSet& sets, int64_t count)
{
    for (const TChipShotSet& s : sets) {
        if (s.CountMin <= count && count <= s.CountMax) {
            return &s;
        }
    }
    return nullptr;
}

// Writes one line for each checked row, ended by a line break; the first row with its defaults
// gives "1-1|1-2:0-3". SetSetsText reads this form back.
QString TfrmSupFltShotSet::GetSetsText() const
{
    QString text;
    for (const Row& r : m_rows) {
        if (r.Check->isChecked()) {
            text += r.Check->toolTip() + u'|' + r.HitMin->currentText() + u'-' + r.HitMax->currentText() + u':' +
                    r.ErrMin->currentText() + u'-' + r.ErrMax->currentText() + QStringLiteral("\r\n");
        }
    }
    return text;
}

// Works in two passes, first collecting and checking the numbers of the named rows, then changing
// the widgets, so a refused text leaves the dialog as it was. Lines that match no row are ignored,
// and a text that names none unchecks every row and still returns true. Whether a minimum exceeds
// its maximum is left to rangesInOrder.
bool TfrmSupFltShotSet::SetSetsText(const QString& text, QString* error)
{
    QString all = text;
    // A ";" separates lines just as a line break does, so the same settings can also be written on
    // a single line. The number in the error message counts these pieces.
    all.replace(u';', u'\n');
    const QStringList lines = all.split(u'\n');
    // The four items of each row the text names, found before any row changes: a number outside
    // the lists would leave a list without selection, and the lines built from it ("-1-...") are
    // refused by the filter.
    struct Pick
    {
        Row* row = nullptr;
        std::array<int, 4> items{};
    };
    QList<Pick> picks;
    for (Row& r : m_rows) {
        // The hint ends at the "|": "1-1" must not take the line of "1-10...".
        const QString head = r.Check->toolTip() + u'|';
        for (qsizetype n = 0; n < lines.size(); ++n) {
            // Trimming also removes the "\r" that the split at "\n" leaves at the end.
            const QString line = lines[n].trimmed();
            if (!line.startsWith(head)) {
                continue;
            }
            const QString rest = line.mid(head.size());
            const qsizetype colon = rest.indexOf(u':');
            // For "1-1|1-2:0-3" the rest is "1-2:0-3" and the colon is at 3, which gives hits 1
            // and 2 and tolerances 0 and 3. Without a colon, left(-1) returns the whole rest and
            // the tolerance part is empty.
            const QStringList hit = rest.left(colon).split(u'-');
            const QStringList err = colon < 0 ? QStringList() : rest.mid(colon + 1).split(u'-');
            // value() gives an empty text for a missing part. No list has an empty item, so an
            // incomplete line is refused below like a number out of range.
            const QString values[4] = {hit.value(0), hit.value(1), err.value(0), err.value(1)};
            QComboBox* lists[4] = {r.HitMin, r.HitMax, r.ErrMin, r.ErrMax};
            Pick pick{&r, {}};
            for (int k = 0; k < 4; ++k) {
                pick.items[size_t(k)] = lists[k]->findText(values[k].left(100).trimmed());
                if (pick.items[size_t(k)] < 0) {
                    if (error) {
                        *error = QStringLiteral("第 %1 行“%2”的场数不在 0～14 之间。").arg(n + 1).arg(line);
                    }
                    return false;
                }
            }
            picks.append(pick);
            // The first line for a row counts; later lines with the same range are not looked at.
            break;
        }
    }
    // Rows the text does not name end up unchecked but keep their numbers.
    for (Row& r : m_rows) {
        r.Check->setChecked(false);
    }
    for (const Pick& p : std::as_const(picks)) {
        p.row->Check->setChecked(true);
        p.row->HitMin->setCurrentIndex(p.items[0]);
        p.row->HitMax->setCurrentIndex(p.items[1]);
        p.row->ErrMin->setCurrentIndex(p.items[2]);
        p.row->ErrMax->setCurrentIndex(p.items[3]);
    }
    updateEnabling();
    return true;
}

void TfrmSupFltShotSet::btnSaveFltClick()
{
    const QString file = SelectSaveFile(FileFilter, TShareFunc::BetFolder(), windowTitle(), QStringLiteral("txt"));
    if (file.isEmpty()) {
        return;
    }
    QString error;
    if (!TShareFunc::SaveTextFile(file, GetSetsText(), &error)) {
        TShareFunc::WarningBox(error, this);
    }
}

void TfrmSupFltShotSet::btnLoadFltClick()
{
    const QString file = SelectOpenFile(FileFilter, TShareFunc::BetFolder());
    if (file.isEmpty()) {
        return;
    }
    QString error;
    // The reason from SetSetsText is put under the general message; the rows on screen are then
    // still the earlier ones.
    if (!SetSetsText(TShareFunc::LoadFileText(file), &error)) {
        TShareFunc::WarningBox(QStringLiteral("对不起，范围设置文件有误，设置没有调出！\r\n") + error, this);
    }
}
