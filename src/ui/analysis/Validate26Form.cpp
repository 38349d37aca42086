/*
 * Thins the current result list by how many of its bets agree with a given bet in a given number
 * of matches. The open tab picks the method: count ranges per number of matches, grouped condition
 * lines, or one range for bets that differ in a single match. btnOKClick makes sure there are
 * conditions, then runSelection checks the ranges, copies bets and control values, lets a worker
 * mark the bets to keep and rewrites the list. btnStat26Click only counts and leaves the list
 * alone. Control values are loaded when the window is shown and saved when it closes.
 */
#include "ui/analysis/Validate26Form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <memory>

#include "analysis/NeighbourCheck.h"
#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/Gbk.h"
#include "engine/base/Progress.h"
#include "engine/base/ShareFunc.h"
#include "engine/stream/ChipStream.h"
#include "ui/common/LotCodeCheckFrame.h"
#include "ui/common/ProgressForm.h"
#include "ui/common/RangeInput.h"
#include "ui/common/WaitCursor.h"

namespace {

    const QString Validate26Section = QStringLiteral("TfrmValidate26");
    // These indexes hold only while the base supplies two pages: the standard page is inserted in
    // front and pushes them to 1 and 2, and the fast page is appended as 3. Index 2 is not a
    // selection page, and loadSettings refuses it.
    constexpr int PageStandard = 0;
    constexpr int PageGrouped = 1;
    constexpr int PageFast = 3;
    constexpr int MaxShot = 9999999;

    QSpinBox* spin(const QString& name, int max, QWidget* parent)
    {
        auto* s = new QSpinBox(parent);
        s->setObjectName(name);
        s->setRange(0, max);
        s->setMinimumWidth(80);
        return s;
    }

    // The tolerance controls of the editor base.
    TCheckTolerance toleranceOf(const QWidget* form)
    {
        // The values are copied so that the worker needs no widget. If one of the three controls
        // is missing, the default-constructed tolerance is returned.
        TCheckTolerance t;
        const auto* box = form->findChild<QCheckBox*>(QStringLiteral("chkCanErr"));
        const auto* lo = form->findChild<QSpinBox*>(QStringLiteral("edtCanErr1"));
        const auto* hi = form->findChild<QSpinBox*>(QStringLiteral("edtCanErr2"));
        if (box && lo && hi) {
            t = {box->isChecked(), lo->value(), hi->value()};
        }
        return t;
    }

} // namespace

TfrmValidate26::TfrmValidate26(QWidget* parent)
    : TfrmFzFltBase(parent)
{
    setObjectName(QStringLiteral("frmValidate26"));
    const int n = BetEntry().selCount;
    // A count outside 1 to 14 is taken as 14. This must be set before the pages are created, since
    // they use it for their limits and for enabling rows.
    m_matches = n >= 1 && n <= 14 ? n : 14;
    // Each match has two other results, so a bet has twice as many direct neighbours as matches:
    // 28 for 14 matches, 26 for 13.
    const int pairs = 2 * m_matches;
    setWindowTitle(QStringLiteral("%1注校验选注").arg(pairs));
    SetHelpContext(1003);
    resize(820, 600);

    ShowActionControls(false);
    ShowSimulationPage(false);
    RangeLabel()->setText(QStringLiteral("≤注数范围≤"));
    // Integer division: 29 / 3 gives 9 for 28 neighbours, and 27 / 3 gives 9 for 26.
    FillRangeCombo(MinCombo(), 0, pairs, (pairs + 1) / 3);
    FillRangeCombo(MaxCombo(), 0, pairs, pairs);

    QTabWidget* pages = PageControl();
    pages->insertTab(PageStandard, createStandardPage(), QStringLiteral(" 标准%1注校验选注 ").arg(pairs));
    pages->setTabText(PageGrouped, QStringLiteral(" 分组%1注校验选注 ").arg(pairs));
    pages->addTab(createFastPage(), QStringLiteral(" 快速%1注校验选注").arg(pairs));
    // Connected after the pages are in place, so adding them does not run pageFltChange;
    // loadSettings makes the first call.
    connect(pages, &QTabWidget::currentChanged, this, &TfrmValidate26::pageFltChange);

    if (auto* ok = findChild<QPushButton*>(QStringLiteral("btnOK"))) {
        ok->setText(QStringLiteral("开始校验选注"));
    }
    if (auto* close = findChild<QPushButton*>(QStringLiteral("btnClose"))) {
        close->setText(QStringLiteral("关闭(&C)"));
    }
    if (auto* help = findChild<QPushButton*>(QStringLiteral("btnHelp"))) {
        help->setText(QStringLiteral("帮助(&H)"));
    }
}

TfrmValidate26::~TfrmValidate26() = default;

QWidget* TfrmValidate26::createStandardPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tabStandard"));
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(16, 12, 16, 12);
    grid->setHorizontalSpacing(10);
    for (int k = 1; k <= 13; ++k) {
        // Seven rows to a block and four grid columns to a row: k = 7 lands in row 6, column 0, k
        // = 8 in row 0, column 4, and k = 13 in row 5, column 4.
        const int row = (k - 1) % 7;
        const int column = (k - 1) / 7 * 4;
        auto* box = new QCheckBox(QStringLiteral("匹配 %1 场的投注结果个数：").arg(k, 2), page);
        box->setObjectName(QStringLiteral("chkShot%1").arg(k));
        auto* a = spin(QStringLiteral("edtShot%1a").arg(k), MaxShot, page);
        auto* b = spin(QStringLiteral("edtShot%1b").arg(k), MaxShot, page);
        grid->addWidget(box, row, column);
        grid->addWidget(a, row, column + 1);
        grid->addWidget(new QLabel(QStringLiteral("~"), page), row, column + 2);
        grid->addWidget(b, row, column + 3);
        m_chkShot[k] = box;
        m_edtShotA[k] = a;
        m_edtShotB[k] = b;
        // Only the row for 13 starts checked, with 20 to 28. In a bet of 13 matches or fewer it
        // stays checked but disabled, which is why the code that reads conditions tests isEnabled
        // as well as isChecked.
        const bool on = k == 13;
        box->setChecked(on);
        a->setValue(on ? 20 : 0);
        b->setValue(on ? 28 : 0);
        // Agreeing in k matches is possible only below the bet's match count.
        box->setEnabled(k < m_matches);
        // The clicked signal is not emitted by setChecked, so chkShotClick is called by hand here
        // and in loadSettings to bring the two count boxes into step.
        connect(box, &QCheckBox::clicked, this, [this, k] {
            chkShotClick(k);
        });
        chkShotClick(k);
    }
    grid->setColumnStretch(8, 1);
    grid->setRowStretch(7, 1);
    return page;
}

QWidget* TfrmValidate26::createFastPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tabFast"));
    auto* layout = new QVBoxLayout(page);
    auto* text = new QLabel(
        QStringLiteral(
            "在全部投注结果中，如果存在一等奖注（猜中全部场次），则其对应的二等奖注（猜错一场）个数范围为："),
        page);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* row = new QHBoxLayout;
    m_edtFastMin = spin(QStringLiteral("edtFastMin"), 2 * m_matches, page);
    m_edtFastMax = spin(QStringLiteral("edtFastMax"), 2 * m_matches, page);
    row->addWidget(m_edtFastMin);
    row->addWidget(new QLabel(QStringLiteral("≤注数范围≤"), page));
    row->addWidget(m_edtFastMax);
    row->addStretch(1);
    auto* stat = new QPushButton(QStringLiteral("结果统计"), page);
    stat->setObjectName(QStringLiteral("btnStat26"));
    // Keeps the button from becoming the dialog's default, so Enter does not start the statistics.
    stat->setAutoDefault(false);
    row->addWidget(stat);
    layout->addLayout(row);
    auto* warn = new QLabel(QStringLiteral("注意：校验前必须确保当前全部投注结果所选场次个数和位置完全相同。"), page);
    warn->setStyleSheet(QStringLiteral("color: #CC0000;"));
    warn->setWordWrap(true);
    layout->addWidget(warn);
    m_web26 = new QTextBrowser(page);
    m_web26->setObjectName(QStringLiteral("web26"));
    m_web26->setOpenLinks(false);
    layout->addWidget(m_web26, 1);
    connect(stat, &QPushButton::clicked, this, &TfrmValidate26::btnStat26Click);
    return page;
}

bool TfrmValidate26::rangesInOrder(int page)
{
    // The fast page takes no tolerance.
    if (page != PageFast && !TolerancesInOrder()) {
        return false;
    }
    if (page == PageStandard) {
        for (int k = 1; k <= 13; ++k) {
            // Only rows in use are tested, so an unchecked row may hold limits in the wrong order.
            // The first refused row ends the check.
            if (m_chkShot[k]->isEnabled() && m_chkShot[k]->isChecked() &&
                !TRangeInput::Accept(QStringLiteral("匹配 %1 场的投注结果个数").arg(k),
                                     m_edtShotA[k]->value(),
                                     m_edtShotB[k]->value(),
                                     m_edtShotA[k])) {
                return false;
            }
        }
        return true;
    }
    // The grouped page passes without a further test, because ControlsToCondition checks the range
    // when a line is made.
    return page != PageFast ||
           TRangeInput::Accept(QStringLiteral("注数范围"), m_edtFastMin->value(), m_edtFastMax->value(), m_edtFastMin);
}

void TfrmValidate26::chkShotClick(int k)
{
    const bool on = m_chkShot[k]->isChecked() && m_chkShot[k]->isEnabled();
    m_edtShotA[k]->setEnabled(on);
    m_edtShotB[k]->setEnabled(on);
}

void TfrmValidate26::pageFltChange(int index)
{
    // Loading and saving belong to the condition list, which only the grouped page uses.
    for (const char* name : {"btnLoad", "btnSave"}) {
        if (auto* b = findChild<QPushButton*>(QString::fromLatin1(name))) {
            b->setEnabled(index == PageGrouped);
        }
    }
    for (const char* name : {"chkCanErr", "edtCanErr1", "edtCanErr2", "Label6"}) {
        if (auto* w = findChild<QWidget*>(QString::fromLatin1(name))) {
            w->setEnabled(index != PageFast);
        }
    }
    // The loop above has just enabled both range boxes, so they must be switched off again while
    // the tolerance box is unchecked.
    if (index != PageFast) {
        if (auto* box = findChild<QCheckBox*>(QStringLiteral("chkCanErr")); box && !box->isChecked()) {
            // The base keeps the range boxes off while its box is off.
            for (const char* name : {"edtCanErr1", "edtCanErr2"}) {
                findChild<QWidget*>(QString::fromLatin1(name))->setEnabled(false);
            }
        }
    }
}

QString TfrmValidate26::ControlsToCondition()
{
    // An empty string tells the caller that no condition was made.
    if (!RangeInOrder()) {
        return QString();
    }
    // The line is the match mask, a colon and the two limits, ending for example in ":9~28".
    // ConditionToControls splits it at the same signs, so both must change together.
    return CheckFrame()->GetSelMask() + u':' + MinCombo()->currentText() + u'~' + MaxCombo()->currentText();
}

void TfrmValidate26::ConditionToControls(const QString& line)
{
    // A line without a colon changes nothing. With a colon the mask is set first, and the limits
    // follow only if exactly one tilde separates them.
    const qsizetype colon = line.indexOf(u':');
    if (colon < 0) {
        return;
    }
    CheckFrame()->SetSelMask(line.left(colon));
    const QStringList range = line.mid(colon + 1).split(u'~');
    if (range.size() == 2) {
        // A limit missing from the list gives index -1, which leaves the combo box without a
        // choice.
        MinCombo()->setCurrentIndex(MinCombo()->findText(range[0].trimmed()));
        MaxCombo()->setCurrentIndex(MaxCombo()->findText(range[1].trimmed()));
    }
}

void TfrmValidate26::showEvent(QShowEvent* event)
{
    TfrmFzFltBase::showEvent(event);
    // Spontaneous show events come from the window system, for instance on restoring a minimised
    // window; loading then would overwrite what the user has entered since.
    if (!event->spontaneous()) {
        loadSettings();
    }
}

void TfrmValidate26::done(int result)
{
    // Saved whatever the result, so closing without a selection keeps the settings too.
    saveSettings();
    TfrmFzFltBase::done(result);
}

void TfrmValidate26::loadSettings()
{
    TExtIniFile& ini = MainIni();
    for (int k = 1; k <= 13; ++k) {
        // The current state of each control serves as the default, so a missing key keeps the
        // constructor's value. Boxes at or above the match count are not read and keep their
        // state, while the count boxes are read for each row.
        if (m_chkShot[k]->isEnabled()) {
            m_chkShot[k]->setChecked(
                ini.ReadBool(Validate26Section, m_chkShot[k]->objectName(), m_chkShot[k]->isChecked()));
        }
        m_edtShotA[k]->setValue(
            ini.ReadInteger(Validate26Section, m_edtShotA[k]->objectName(), m_edtShotA[k]->value()));
        m_edtShotB[k]->setValue(
            ini.ReadInteger(Validate26Section, m_edtShotB[k]->objectName(), m_edtShotB[k]->value()));
        chkShotClick(k);
    }
    // Without stored values a bet of 14 matches gets 28 / 3 = 9 to 28. The spin boxes clamp to
    // their range, so a stored 28 becomes 26 in a bet of 13 matches.
    m_edtFastMin->setValue(ini.ReadInteger(Validate26Section, QStringLiteral("edtFastMin"), 2 * m_matches / 3));
    m_edtFastMax->setValue(ini.ReadInteger(Validate26Section, QStringLiteral("edtFastMax"), 2 * m_matches));
    const int page = ini.ReadInteger(Validate26Section, QStringLiteral("pageFlt"), PageFast);
    // A stored index that is negative, past the last tab or 2 falls back to the fast page.
    PageControl()->setCurrentIndex(page >= 0 && page < PageControl()->count() && page != 2 ? page : PageFast);
    // Called directly because setCurrentIndex emits nothing when the index stays the same, and the
    // buttons would then not match the page.
    pageFltChange(PageControl()->currentIndex());
    m_loaded = true;
}

void TfrmValidate26::saveSettings()
{
    // A window closed before its settings were loaded would otherwise write its starting values
    // over the stored ones.
    if (!m_loaded) {
        return;
    }
    TExtIniFile& ini = MainIni();
    ini.WriteInteger(Validate26Section, QStringLiteral("pageFlt"), PageControl()->currentIndex());
    for (int k = 1; k <= 13; ++k) {
        ini.WriteBool(Validate26Section, m_chkShot[k]->objectName(), m_chkShot[k]->isChecked());
        ini.WriteInteger(Validate26Section, m_edtShotA[k]->objectName(), m_edtShotA[k]->value());
        ini.WriteInteger(Validate26Section, m_edtShotB[k]->objectName(), m_edtShotB[k]->value());
    }
    ini.WriteInteger(Validate26Section, QStringLiteral("edtFastMin"), m_edtFastMin->value());
    ini.WriteInteger(Validate26Section, QStringLiteral("edtFastMax"), m_edtFastMax->value());
}

void TfrmValidate26::btnOKClick()
{
    const int page = PageControl()->currentIndex();
    // The fast page needs no such test, since its two boxes always supply a range.
    if (page == PageGrouped && Conditions().Count() == 0) {
        TShareFunc::InfoBox(QStringLiteral("校验条件为空，请先设置校验条件！"), this);
        return;
    }
    if (page == PageStandard) {
        bool any = false;
        for (int k = 1; k <= 13; ++k) {
            // A checked but disabled row does not count as a condition, in line with what
            // runSelection collects.
            any = any || (m_chkShot[k]->isEnabled() && m_chkShot[k]->isChecked());
        }
        if (!any) {
            TShareFunc::InfoBox(QStringLiteral("校验条件为空，请先勾选要匹配的场次数！"), this);
            return;
        }
    }
    runSelection(page);
}

void TfrmValidate26::runSelection(int page)
{
    TChipStream* list = CurrentResultStream();
    // A missing or empty list ends the run without a message. It is tested first, so the ranges
    // are checked only when there are bets to select from.
    if (!list || list->RecordCount() == 0 || !rangesInOrder(page)) {
        return;
    }
    // The worker compares these packed copies and leaves the list alone. The list must still hold
    // the same records when WriteKept applies the marks to it.
    auto bets = std::make_shared<std::vector<uint64_t>>(TNeighbourCheck::PackRecords(*list));
    // Bets on different matches are not refused: the user is asked, and any answer but Yes ends
    // the run with the list unchanged.
    if (!TNeighbourCheck::SameMatches(*bets)) {
        const QString question = QStringLiteral(
            "当前投注结果的所选场次个数或位置不完全相同，校验结果可能不准确。\r\n\r\n要继续校验选注吗？");
        if (TShareFunc::QuestionBox(question, Prompter::Yes | Prompter::No, Prompter::NoButton, this) !=
            Prompter::Yes) {
            return;
        }
    }
    // The conditions are read here, on the main thread.
    std::vector<TShotCondition> shots;
    // Conditions of all three methods are gathered whatever the page; the worker then uses the set
    // that belongs to page.
    for (int k = 1; k <= 13; ++k) {
        if (m_chkShot[k]->isEnabled() && m_chkShot[k]->isChecked()) {
            shots.push_back({k, m_edtShotA[k]->value(), m_edtShotB[k]->value()});
        }
    }
    std::vector<TGroupCondition> groups;
    for (const QString& line : GetConditionText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        TGroupCondition c;
        // A line that cannot be parsed is left out, and the remaining lines still apply.
        if (TNeighbourCheck::ParseGroupLine(line, c)) {
            groups.push_back(c);
        }
    }
    const TCheckTolerance tolerance = toleranceOf(this);
    const int fastMin = m_edtFastMin->value();
    const int fastMax = m_edtFastMax->value();
    // The lambdas copy what they capture, so shared pointers are needed for the worker's marks and
    // its completion flag to reach the last step and the test after the run.
    auto keep = std::make_shared<std::vector<uint8_t>>();
    auto complete = std::make_shared<bool>(false);
    const TWaitCursor busy;
    TfrmProgress::RunWorkThread(
        [=] {
            if (page == PageStandard) {
                *complete = TNeighbourCheck::SelectStandard(*bets, shots, tolerance, *keep);
            } else if (page == PageGrouped) {
                *complete = TNeighbourCheck::SelectGrouped(*bets, groups, tolerance, *keep);
            } else {
                *complete = TNeighbourCheck::SelectFast(*bets, fastMin, fastMax, *keep);
            }
            return *complete;
        },
        [] {
            Progress().SetInfo(QStringLiteral("正在进行校验选注处理，请稍等 ..."));
            Progress().SetPosition(0);
        },
        [this, list, keep, complete] {
            // The list is replaced only after a full run; a stopped one leaves it as it was,
            // without notifying m_onResultChanged.
            if (!*complete || StopRequested()) {
                return;
            }
            TArrBinChipF kept;
            TNeighbourCheck::WriteKept(*list, *keep, kept);
            list->ReplaceAll(kept, int64_t(kept.size()));
            if (m_onResultChanged) {
                m_onResultChanged();
            }
        });
    // The return inside the last step leaves only that lambda, so the outcome is tested again
    // before the message. The number shown is TotalBets, read after the replacement.
    if (*complete && !StopRequested()) {
        TShareFunc::InfoBox(QStringLiteral("处理后总投注数为：%1注").arg(list->TotalBets()), this);
    }
}

void TfrmValidate26::btnStat26Click()
{
    TChipStream* list = CurrentResultStream();
    if (!list || list->RecordCount() == 0) {
        return;
    }
    // Cleared before counting, so a stopped run leaves an empty page and not old figures.
    m_web26->clear();
    auto bets = std::make_shared<std::vector<uint64_t>>(TNeighbourCheck::PackRecords(*list));
    auto counts = std::make_shared<std::vector<int32_t>>();
    auto complete = std::make_shared<bool>(false);
    TfrmProgress::RunWorkThread(
        [=] {
            *complete = TNeighbourCheck::CountDirectNeighbours(*bets, *counts);
            return *complete;
        },
        [] {
            Progress().SetInfo(QStringLiteral("正在进行校验选注统计，请稍等 ..."));
            Progress().SetPosition(0);
        },
        [] {});
    if (!*complete) {
        return;
    }
    // The two limits enter only here, in building the page; the counting does not depend on them.
    const QString html = TNeighbourCheck::StatisticsPage(*counts, m_edtFastMin->value(), m_edtFastMax->value());
    QFile file(AppContext::current().workFile(QStringLiteral("~temp.htm")));
    // The page is also written to the work file in GBK. The browser below is filled from the
    // string, so it shows the result even if the file cannot be opened.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(Gbk::encode(html));
    }
    m_web26->setHtml(html);
}
