/*
 * Builds a three-tab dialog whose replace buttons turn the widgets' state into arguments for a
 * TResultAdjust edit of the current result list. An edit writes into a fresh TChipStream through
 * RunResultBuild, and only a successful one goes to the host, so a failed run leaves the list as
 * it was. The third tab depends on order: CountOutcomes fills m_counts and the chart,
 * cbxTeamIdCChange copies one match's shares from the chart into the spin boxes, and
 * btnReplaceCClick passes them on. Signals between the spin boxes keep the shares adding up to
 * 100.
 */
#include "ui/shell/ResultAdjustForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "engine/base/AppContext.h"
#include "engine/base/ShareFunc.h"
#include "engine/stream/ChipStream.h"
#include "ui/common/FormButtons.h"
#include "ui/common/WaitCursor.h"
#include "ui/shell/OutcomeChart.h"
#include "ui/shell/ResultToolHost.h"

namespace {

    // Sets both the length of the match lists and the number of matches the chart is told to draw.
    constexpr int kMatches = 14;

    // Item 0 is match 1, so the handlers add 1 to currentIndex() to get the match number.
    QComboBox* matchList(const char* name, QWidget* parent)
    {
        auto* box = new QComboBox(parent);
        box->setObjectName(QLatin1StringView(name));
        for (int m = 1; m <= kMatches; ++m) {
            box->addItem(QStringLiteral("第%1场").arg(m));
        }
        return box;
    }

    // Hands the widget back with its own type, so that creating, naming and storing it fit in one
    // assignment.
    template <typename T> T* named(T* w, const char* name)
    {
        w->setObjectName(QLatin1StringView(name));
        return w;
    }

    using FormButtons::button;

    // Two radio buttons of one choice, the first checked.
    void pair(QRadioButton* first, QRadioButton* second, QWidget* parent)
    {
        // Each pair needs a group of its own: the first tab creates two pairs on the same parent,
        // and without groups Qt would treat all four buttons as one choice, so checking the second
        // pair's default would uncheck the first's.
        auto* group = new QButtonGroup(parent);
        group->addButton(first);
        group->addButton(second);
        first->setChecked(true);
    }

    const QString ReplaceInfo = QStringLiteral("正在进行场次替换，请稍等...");

} // namespace

TfrmResultAdjust::TfrmResultAdjust(TResultToolHost& host, QWidget* parent)
    : TfrmBase(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_host(host)
{
    setObjectName(QStringLiteral("frmResultAdjust"));
    setWindowTitle(QStringLiteral("投注结果替换"));
    pageControl = named(new QTabWidget(this), "pageControl");

    // " 场次替换 "
    {
        auto* page = new QWidget(pageControl);
        cbxTeamID = matchList("cbxTeamID", page);
        chkChip0 = named(new QCheckBox(QStringLiteral("0"), page), "chkChip0");
        chkChip1 = named(new QCheckBox(QStringLiteral("1"), page), "chkChip1");
        chkChip2 = named(new QCheckBox(QStringLiteral("2"), page), "chkChip2");
        chkChip3 = named(new QCheckBox(QStringLiteral("3"), page), "chkChip3");
        chkChipNo = named(new QCheckBox(QStringLiteral("#"), page), "chkChipNo");
        // The box for 2 stays hidden, and btnReplaceAClick reads it neither for its check nor for
        // the mask.
        chkChip2->setVisible(false);
        rdbReplaceAll = named(new QRadioButton(QStringLiteral("替换全部投注结果"), page), "rdbReplaceAll");
        rdbReplaceSelect =
            named(new QRadioButton(QStringLiteral("只替换当前选中的投注结果"), page), "rdbReplaceSelect");
        pair(rdbReplaceAll, rdbReplaceSelect, page);
        rdbReplaceUnLimited =
            named(new QRadioButton(QStringLiteral("无条件替换（全部替换）"), page), "rdbReplaceUnLimited");
        rdbReplaceWithLimited =
            named(new QRadioButton(QStringLiteral("只替换该场结果为"), page), "rdbReplaceWithLimited");
        pair(rdbReplaceUnLimited, rdbReplaceWithLimited, page);
        cbxReplaceLimited = named(new QComboBox(page), "cbxReplaceLimited");
        // The order of these items is tied to the masks array in btnReplaceAClick, which is
        // indexed by the current item. Change both together.
        cbxReplaceLimited->addItems(
            {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("#")});
        // The unconditional choice was checked before the connection below exists, so the starting
        // state has to be set by hand; later changes follow the radio button.
        cbxReplaceLimited->setEnabled(false);
        connect(rdbReplaceWithLimited, &QRadioButton::toggled, cbxReplaceLimited, &QWidget::setEnabled);

        auto* grid = new QGridLayout(page);
        grid->addWidget(new QLabel(QStringLiteral("替换场次："), page), 0, 0);
        grid->addWidget(cbxTeamID, 0, 1);
        grid->addWidget(new QLabel(QStringLiteral("替换为："), page), 1, 0);
        auto* boxes = new QHBoxLayout;
        for (QCheckBox* c : {chkChip0, chkChip1, chkChip2, chkChip3, chkChipNo}) {
            boxes->addWidget(c);
        }
        boxes->addStretch(1);
        grid->addLayout(boxes, 1, 1, 1, 2);
        auto* note = new QLabel(QStringLiteral("(可多选，选择#号替换后请勿进行过滤操作)"), page);
        note->setStyleSheet(QStringLiteral("color: #a00000;"));
        grid->addWidget(note, 2, 1, 1, 2);
        auto* scope = new QGroupBox(QStringLiteral("替换范围"), page);
        auto* scopeLayout = new QVBoxLayout(scope);
        scopeLayout->addWidget(rdbReplaceAll);
        scopeLayout->addWidget(rdbReplaceSelect);
        auto* cond = new QGroupBox(QStringLiteral("替换条件"), page);
        auto* condLayout = new QGridLayout(cond);
        condLayout->addWidget(rdbReplaceUnLimited, 0, 0, 1, 2);
        condLayout->addWidget(rdbReplaceWithLimited, 1, 0);
        condLayout->addWidget(cbxReplaceLimited, 1, 1);
        condLayout->setColumnStretch(2, 1);
        grid->addWidget(scope, 3, 0, 1, 3);
        grid->addWidget(cond, 4, 0, 1, 3);
        auto* run = button("btnReplaceA", QStringLiteral("替换"), page);
        grid->addWidget(run, 5, 2, Qt::AlignRight);
        grid->setColumnStretch(2, 1);
        grid->setRowStretch(6, 1);
        connect(run, &QPushButton::clicked, this, &TfrmResultAdjust::btnReplaceAClick);
        pageControl->addTab(page, QStringLiteral(" 场次替换 "));
    }

    // " 子串替换 "
    {
        auto* page = new QWidget(pageControl);
        edtBeReplace = named(new QLineEdit(page), "edtBeReplace");
        edtReplaceWith = named(new QLineEdit(page), "edtReplaceWith");
        for (QLineEdit* e : {edtBeReplace, edtReplaceWith}) {
            // Both boxes take the same length and the same characters. The pattern also accepts an
            // empty text, which is why btnReplaceBClick has to test for one.
            e->setMaxLength(12);
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[#013]*")), e));
        }
        rdbReplaceAllB = named(new QRadioButton(QStringLiteral("替换全部投注结果"), page), "rdbReplaceAllB");
        rdbReplaceSelectedB =
            named(new QRadioButton(QStringLiteral("只替换当前选中的投注结果"), page), "rdbReplaceSelectedB");
        pair(rdbReplaceAllB, rdbReplaceSelectedB, page);
        auto* grid = new QGridLayout(page);
        grid->addWidget(new QLabel(QStringLiteral("被替换串："), page), 0, 0);
        grid->addWidget(edtBeReplace, 0, 1);
        grid->addWidget(new QLabel(QStringLiteral("替换为："), page), 1, 0);
        grid->addWidget(edtReplaceWith, 1, 1);
        auto* scope = new QGroupBox(QStringLiteral("替换范围"), page);
        auto* scopeLayout = new QVBoxLayout(scope);
        scopeLayout->addWidget(rdbReplaceAllB);
        scopeLayout->addWidget(rdbReplaceSelectedB);
        grid->addWidget(scope, 2, 0, 1, 3);
        auto* run = button("btnReplaceB", QStringLiteral("替换"), page);
        grid->addWidget(run, 3, 2, Qt::AlignRight);
        grid->setColumnStretch(2, 1);
        grid->setRowStretch(4, 1);
        connect(run, &QPushButton::clicked, this, &TfrmResultAdjust::btnReplaceBClick);
        pageControl->addTab(page, QStringLiteral(" 子串替换 "));
    }

    // " 号码频率调整 "
    {
        auto* page = new QWidget(pageControl);
        cbxTeamIdC = matchList("cbxTeamIdC", page);
        rdbAll = named(new QRadioButton(QStringLiteral("全部结果"), page), "rdbAll");
        rdbSelected = named(new QRadioButton(QStringLiteral("当前选中的投注结果"), page), "rdbSelected");
        pair(rdbAll, rdbSelected, page);
        auto* count = button("btnCount", QStringLiteral("频率统计"), page);
        chkMultipleBar = named(new QCheckBox(QStringLiteral("每场号码频率统计结果叠在一起"), page), "chkMultipleBar");
        chkMultipleBar->setChecked(true);
        Chart1 = new TOutcomeChart(page);
        spn0 = named(new QSpinBox(page), "spn0");
        spn1 = named(new QSpinBox(page), "spn1");
        spn2 = named(new QSpinBox(page), "spn2");
        spn3 = named(new QSpinBox(page), "spn3");
        for (QSpinBox* s : {spn0, spn1, spn2, spn3}) {
            s->setRange(0, 100);
            s->setSuffix(QStringLiteral(" %"));
        }
        // spn2 is out of sight but still part of the sums below, so it must stand at 0 for the
        // three visible shares to reach 100.
        spn2->setVisible(false);
        // The user cannot type the 胜 share; it is worked out from the other two.
        spn3->setEnabled(false);
        auto* run = button("btnReplaceC", QStringLiteral("调整"), page);

        auto* top = new QHBoxLayout;
        top->addWidget(rdbAll);
        top->addWidget(rdbSelected);
        top->addStretch(1);
        top->addWidget(chkMultipleBar);
        top->addWidget(count);
        auto* bottom = new QHBoxLayout;
        bottom->addWidget(new QLabel(QStringLiteral("调整场次："), page));
        bottom->addWidget(cbxTeamIdC);
        bottom->addSpacing(8);
        bottom->addWidget(new QLabel(QStringLiteral("负场数："), page));
        bottom->addWidget(spn0);
        bottom->addWidget(new QLabel(QStringLiteral("平场数："), page));
        bottom->addWidget(spn1);
        bottom->addWidget(spn2);
        bottom->addWidget(new QLabel(QStringLiteral("胜场数："), page));
        bottom->addWidget(spn3);
        bottom->addStretch(1);
        bottom->addWidget(run);
        auto* layout = new QVBoxLayout(page);
        layout->addLayout(top);
        layout->addWidget(Chart1, 1);
        layout->addLayout(bottom);

        connect(count, &QPushButton::clicked, this, &TfrmResultAdjust::CountOutcomes);
        // Uses clicked and not toggled: a switch between the two buttons toggles both and would
        // count twice, while clicked comes once, from the button pressed. Pressing the one already
        // chosen counts again.
        connect(rdbAll, &QRadioButton::clicked, this, &TfrmResultAdjust::CountOutcomes);
        connect(rdbSelected, &QRadioButton::clicked, this, &TfrmResultAdjust::CountOutcomes);
        connect(chkMultipleBar, &QCheckBox::toggled, Chart1, &TOutcomeChart::SetStacked);
        // Connected after the list was filled: the first item added to an empty combo box makes it
        // current and sends this signal, which would bring up the "count first" warning while the
        // form is being built.
        connect(cbxTeamIdC, &QComboBox::currentIndexChanged, this, &TfrmResultAdjust::cbxTeamIdCChange);
        // The shares add up to 100: 平 takes what 负 leaves, 胜 what both leave.
        connect(spn0, &QSpinBox::valueChanged, this, [this](int value) {
            // Changing 负 hands the whole rest to 平. From 40/25/35, raising 负 to 50 gives 50/50/0.
            // The lower maximum also stops 平 from later being raised past the rest, so 胜 cannot go
            // below 0. From 30/60/10, raising 负 to 40 leaves 平 at 60 without a signal, and the
            // last line alone takes 胜 from 10 to 0.
            spn1->setMaximum(100 - value);
            spn1->setValue(100 - value);
            // 平 may already stand at what 负 leaves, and then it sends no change of its own.
            spn3->setValue(100 - value - spn1->value() - spn2->value());
        });
        // With 负 at 30, lowering 平 from 70 to 50 moves the freed 20 to 胜.
        connect(spn1, &QSpinBox::valueChanged, this, [this](int value) {
            spn3->setValue(100 - spn0->value() - value - spn2->value());
        });
        connect(run, &QPushButton::clicked, this, &TfrmResultAdjust::btnReplaceCClick);
        pageControl->addTab(page, QStringLiteral(" 号码频率调整 "));
    }

    // Closing loses no edit, because each successful replace has already gone to the host by then.
    auto* close = button("btnClose", QStringLiteral("关 闭"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* root = new QVBoxLayout(this);
    root->addWidget(pageControl, 1);
    root->addLayout(buttons);
    resize(680, 480);
}

TfrmResultAdjust::~TfrmResultAdjust() = default;

// Runs the form modally from the stack and returns when it is closed. There is no result to hand
// back, since the edits reach the host while the form is open.
void TfrmResultAdjust::Execute(TResultToolHost& host, QWidget* parent)
{
    TfrmResultAdjust form(host, parent);
    form.exec();
}

TResultAdjust::Range TfrmResultAdjust::range(bool all) const
{
    const TChipStream* list = CurrentResultStream();
    if (all) {
        // Without a list the range ends before it starts, which stands for no records.
        return list ? TResultAdjust::All(*list) : TResultAdjust::Range{1, 0};
    }
    // The selection is asked for anew at each call, so an edit works on the rows chosen at the
    // time of the click.
    const auto [first, last] = m_host.SelectedSerials();
    return {first, last};
}

void TfrmResultAdjust::btnReplaceAClick()
{
    const TChipStream* list = CurrentResultStream();
    if (!list) {
        return;
    }
    // Without this check, no tick at all would look the same to ReplacementMask as # alone: both
    // pass three false flags. A # ticked next to a digit changes nothing in the mask.
    if (!chkChip0->isChecked() && !chkChip1->isChecked() && !chkChip3->isChecked() && !chkChipNo->isChecked()) {
        TShareFunc::InfoBox(QStringLiteral("对不起，请选择替换结果串！"), this);
        return;
    }
    const uint8_t mask =
        TResultAdjust::ReplacementMask(chkChip0->isChecked(), chkChip1->isChecked(), chkChip3->isChecked());
    // Left unset it means no condition. That differs from a set value of 0, which is the condition
    // for #.
    std::optional<uint8_t> condition;
    if (rdbReplaceWithLimited->isChecked()) {
        // A digit d has the bit 1 << d: 0 gives 1, 1 gives 2, 3 gives 8, and # has no bit. The
        // clamp keeps an index of -1, a combo box without a current item, inside the array.
        const uint8_t masks[] = {1, 2, 8, 0};
        condition = masks[std::clamp(cbxReplaceLimited->currentIndex(), 0, 3)];
    }
    const TResultAdjust::Range r = range(rdbReplaceAll->isChecked());
    const int match = cbxTeamID->currentIndex() + 1;
    TChipStream out;
    QString error;
    // The lambda holds references to locals of this method, so the build has to be over when the
    // call returns; the code relies on that by using the list it built straight away. A false
    // result with an empty error passes without a message.
    if (RunResultBuild(
            ReplaceInfo,
            false,
            [&](TChipStream& built, QString* e) {
                return TResultAdjust::ReplaceMatch(*list, r, match, mask, condition, built, e);
            },
            out,
            &error)) {
        m_host.CommitResult(out, true);
    } else if (!error.isEmpty()) {
        TShareFunc::WarningBox(error, this);
    }
}

void TfrmResultAdjust::btnReplaceBClick()
{
    const TChipStream* list = CurrentResultStream();
    if (!list) {
        return;
    }
    const QString from = edtBeReplace->text().trimmed();
    const QString to = edtReplaceWith->text().trimmed();
    // Only the searched text needs a test for empty: an empty replacement for a non-empty text
    // already fails the length test that follows.
    if (from.isEmpty()) {
        TShareFunc::WarningBox(QStringLiteral("对不起，替换结果串不能为空！"), this);
        edtBeReplace->setFocus();
        return;
    }
    // Equal length means a replacement never makes a bet text longer or shorter. "#1" to "30"
    // passes, "#1" to "3" is refused.
    if (from.size() != to.size()) {
        TShareFunc::WarningBox(QStringLiteral("对不起，替换结果串与被替换串必须等长！"), this);
        edtReplaceWith->setFocus();
        return;
    }
    if (from == to) {
        TShareFunc::WarningBox(QStringLiteral("对不起，替换结果串与被替换串相同，无需替换！"), this);
        edtReplaceWith->setFocus();
        return;
    }
    const TResultAdjust::Range r = range(rdbReplaceAllB->isChecked());
    TChipStream out;
    QString error;
    // Filled by the build through the pointer; it decides below whether there is anything to
    // commit.
    int64_t changed = 0;
    if (!RunResultBuild(
            ReplaceInfo,
            false,
            [&](TChipStream& built, QString* e) {
                return TResultAdjust::ReplaceSubstring(*list, r, from, to, built, e, &changed);
            },
            out,
            &error)) {
        if (!error.isEmpty()) {
            TShareFunc::WarningBox(error, this);
        }
        return;
    }
    // The user learns what the replace did; one that changed nothing leaves the list and the undo
    // ring alone.
    if (changed == 0) {
        TShareFunc::InfoBox(QStringLiteral("没有投注结果包含“%1”，投注结果未改变。").arg(from), this);
        return;
    }
    m_host.CommitResult(out, true);
    // The count fills %1 first, then the two-string arg fills %2 and %3 in a single pass.
    TShareFunc::InfoBox(
        QStringLiteral("子串替换完成，共有 %1 注投注结果中的“%2”被替换为“%3”。").arg(changed).arg(from, to), this);
}

// Counts afresh on each call and then loads the spin boxes for the match now chosen. Without a
// list the earlier counts and the chart stay as they are.
void TfrmResultAdjust::CountOutcomes()
{
    const TChipStream* list = CurrentResultStream();
    if (!list) {
        return;
    }
    // Clamped to the list because r.count() goes to the chart with the counts; a range reaching
    // past the end would give it a total larger than the number of records counted.
    const TResultAdjust::Range r = TResultAdjust::Clamp(*list, range(rdbAll->isChecked()));
    {
        // The inner block ends the wait cursor's life before the spin boxes are filled.
        TWaitCursor wait;
        m_counts = TResultAdjust::CountOutcomes(*list, r);
        Chart1->SetCounts(*m_counts, r.count(), kMatches);
    }
    // Called as if the match had just been changed. m_counts is set by now, so the warning in
    // there cannot come up.
    cbxTeamIdCChange();
}

// Loads the shares from the chart, not from m_counts, which only tells whether a count has been
// made. Before the first count, the spin boxes keep their values.
void TfrmResultAdjust::cbxTeamIdCChange()
{
    if (!m_counts) {
        TShareFunc::WarningBox(QStringLiteral("对不起，请先执行号码频率统计！"), this);
        return;
    }
    const int match = cbxTeamIdC->currentIndex() + 1;
    // The order matters. spn2 goes first because the other handlers subtract it, and spn0 comes
    // before spn1 because its handler overwrites spn1. For shares of 30 and 25, setting 30 first
    // puts 平 at 70, then 25 replaces it and 胜 becomes 45. In reverse order the 25 would be lost.
    spn2->setValue(0);
    spn0->setValue(Chart1->Value(match, 0));
    spn1->setValue(Chart1->Value(match, 1));
    // 胜 is what 负 and 平 leave (the chart's share wherever every bet has an outcome at the match),
    // so that the three add up to 100 as "调整" needs.
    spn3->setValue(100 - spn0->value() - spn1->value());
}

// Works from the spin boxes alone and does not look at m_counts, so shares typed in without a
// count are accepted too.
void TfrmResultAdjust::btnReplaceCClick()
{
    const TChipStream* list = CurrentResultStream();
    if (!list) {
        return;
    }
    const TResultAdjust::Range r = range(rdbAll->isChecked());
    const int match = cbxTeamIdC->currentIndex() + 1;
    const int p0 = spn0->value();
    const int p1 = spn1->value();
    const int p3 = spn3->value();
    // On a fresh form all spin boxes stand at 0, so the sum is 0 and the click ends here until
    // shares have been counted or typed in.
    if (p0 + p1 + p3 != 100) {
        TShareFunc::WarningBox(QStringLiteral("对不起，负、平、胜三项的百分比之和必须为 100%！"), this);
        return;
    }
    TChipStream out;
    QString error;
    if (RunResultBuild(
            ReplaceInfo,
            false,
            [&](TChipStream& built, QString* e) {
                return TResultAdjust::Adjust(*list, r, match, p0, p1, p3, built, e);
            },
            out,
            &error)) {
        m_host.CommitResult(out, true);
    } else if (!error.isEmpty()) {
        TShareFunc::WarningBox(error, this);
    }
}
