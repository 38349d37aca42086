/*
 * Shows how often each outcome 3, 1 and 0 occurs per match in the current result stream, as a
 * table and as a chart. ShowStat() is the way in: it finds or creates the one window, shows it and
 * calls Refresh(). Refresh() counts the stream into m_counts and m_total, and ShowCounts() passes
 * these to both pages. The table rows are created once with their captions, and later refreshes
 * only rewrite the number cells. Saving writes whichever page is in front, the table as text or
 * the chart as a bitmap.
 */
#include "ui/shell/CodeStatForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "data/LotTeamRows.h"
#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/ShareFunc.h"
#include "engine/stream/ChipStream.h"
#include "ui/common/FormButtons.h"
#include "ui/common/TevListView.h"
#include "ui/common/WaitCursor.h"
#include "ui/shell/OutcomeChart.h"

namespace {

    // Serves both as the object name and as the key by which ShowStat() finds an open window, so
    // the two cannot drift apart.
    const QString FormName = QStringLiteral("frmCodeStat");
    // The columns after the caption, in the order of the table.
    constexpr int kDigits[3] = {3, 1, 0};

    using FormButtons::button;

    // Starts at 0; Refresh() writes the same total into the label of each page.
    QLabel* countLabel(const char* name, QWidget* parent)
    {
        auto* l = new QLabel(QStringLiteral("0"), parent);
        l->setObjectName(QLatin1StringView(name));
        l->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
        return l;
    }

} // namespace

// Only builds the window and the row captions. The number cells stay empty until Refresh() runs,
// which ShowStat() does right after showing the window.
TfrmCodeStat::TfrmCodeStat(QWidget* parent)
    : TfrmFileBase(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)
{
    setObjectName(FormName);
    setWindowTitle(QStringLiteral("投注结果统计"));
    // Closing destroys the window, so it has to be created with new, and a pointer returned by
    // ShowStat() must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    pageControl = new QTabWidget(this);
    pageControl->setObjectName(QStringLiteral("pageControl"));

    auto* table = new QWidget(pageControl);
    lvwStat = new TTevListView(table);
    lvwStat->setObjectName(QStringLiteral("lvwStat"));
    lvwStat->setHeaderLabels({QStringLiteral("        对阵场次"),
                              QStringLiteral("[ 3 ]"),
                              QStringLiteral("[ 1 ]"),
                              QStringLiteral("[ 0 ]")});
    lvwStat->setColumnWidth(0, 230);
    for (int c = 1; c <= 3; ++c) {
        lvwStat->setColumnWidth(c, 110);
    }
    lblResultCount = countLabel("lblResultCount", table);
    auto* tableFoot = new QHBoxLayout;
    tableFoot->addWidget(new QLabel(QStringLiteral("（点击表格标题可进行排序）"), table));
    tableFoot->addStretch(1);
    tableFoot->addWidget(new QLabel(QStringLiteral("结果注数："), table));
    tableFoot->addWidget(lblResultCount);
    auto* tableLayout = new QVBoxLayout(table);
    tableLayout->addWidget(lvwStat, 1);
    tableLayout->addLayout(tableFoot);
    // The table has to stay the first tab, because btnSaveClick() takes index 0 for the table.
    pageControl->addTab(table, QStringLiteral("号码分布表"));

    auto* chart = new QWidget(pageControl);
    Chart1 = new TOutcomeChart(chart);
    lblResultCount2 = countLabel("lblResultCount2", chart);
    auto* view3D = new QCheckBox(QStringLiteral("三维显示"), chart);
    view3D->setObjectName(QStringLiteral("chkView3D"));
    view3D->setEnabled(false);
    auto* chartFoot = new QHBoxLayout;
    chartFoot->addWidget(view3D);
    chartFoot->addStretch(1);
    chartFoot->addWidget(new QLabel(QStringLiteral("结果注数："), chart));
    chartFoot->addWidget(lblResultCount2);
    auto* chartLayout = new QVBoxLayout(chart);
    chartLayout->addWidget(Chart1, 1);
    chartLayout->addLayout(chartFoot);
    pageControl->addTab(chart, QStringLiteral("号码分布图"));

    auto* refresh = button("btnRefresh", QStringLiteral("刷新(&R)"), this);
    auto* save = button("btnSave", QStringLiteral("保存(&S)"), this);
    auto* close = button("btnClose", QStringLiteral("关闭(&C)"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(refresh);
    buttons->addWidget(save);
    buttons->addWidget(close);
    auto* root = new QVBoxLayout(this);
    root->addWidget(pageControl, 1);
    root->addLayout(buttons);
    resize(640, 500);

    connect(refresh, &QPushButton::clicked, this, &TfrmCodeStat::Refresh);
    connect(save, &QPushButton::clicked, this, &TfrmCodeStat::btnSaveClick);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    // One row per caption, for the issue the bet entry holds when the window is created.
    // ShowCounts() later reads the match number back out of this text, so the form of the captions
    // matters.
    for (const QString& caption : TLotTeamRows::DistributionCaptions(BetEntry().issue)) {
        auto* item = new QTreeWidgetItem(lvwStat);
        item->setText(0, caption);
    }
}

TfrmCodeStat::~TfrmCodeStat() = default;

// The owner counts only when a new window is made; an open one keeps the parent it has. The caller
// does not have to delete the result.
TfrmCodeStat* TfrmCodeStat::ShowStat(QWidget* owner)
{
    TfrmCodeStat* form = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == FormName) {
            // The cast gives null if a window of another class bears the name; a new window is
            // then created.
            form = qobject_cast<TfrmCodeStat*>(w);
            break;
        }
    }
    if (!form) {
        form = new TfrmCodeStat(owner);
    }
    form->show();
    form->raise();
    form->activateWindow();
    // The refresh comes after showing, so that the message about an empty result appears over a
    // visible window.
    form->Refresh();
    return form;
}

// Can be called at any time: a missing stream is treated like one with no bets, which clears the
// numbers and then tells the user.
void TfrmCodeStat::Refresh()
{
    const TChipStream* list = CurrentResultStream();
    {
        // The inner block ends the life of this object before the message box below opens, so the
        // box is not shown under the wait cursor.
        TWaitCursor wait;
        // The list may have changed since the window was opened.
        m_total = list ? list->TotalBets() : 0;
        lblResultCount->setText(QString::number(m_total));
        lblResultCount2->setText(QString::number(m_total));
        // Cleared first, so that an empty result shows zeros and not the counts of the previous
        // one.
        m_counts = {};
        if (m_total > 0) {
            m_counts = TResultAdjust::CountOutcomes(*list, TResultAdjust::All(*list));
        }
        // Runs for an empty result too, otherwise the table and the chart would keep their old
        // numbers.
        ShowCounts();
    }
    if (m_total <= 0) {
        TShareFunc::InfoBox(QStringLiteral("投注结果为空，请先进行投注操作！"), this);
    }
}

// Expects m_counts and m_total to belong together, as Refresh() sets them. The chart gets the
// counts in match order, whatever order the table is in.
void TfrmCodeStat::ShowCounts()
{
    const int rows = lvwStat->topLevelItemCount();
    Chart1->SetCounts(m_counts, m_total, rows);
    lvwStat->ResetSort();
    // The rows may have been sorted: each keeps its match in its caption.
    for (int i = 0; i < rows; ++i) {
        QTreeWidgetItem* item = lvwStat->topLevelItem(i);
        // Takes the second and third characters of the caption as the match number: "07" there
        // gives 7. Text that is no number gives 0.
        const int match = item->text(0).mid(1, 2).toInt();
        for (int c = 0; c < 3; ++c) {
            // The range test protects the array index; a row without a valid match number shows a
            // count of 0. For match 7 and c = 0 the digit is 3, so m_counts[6][3] goes into table
            // column 1.
            const int64_t count = match >= 1 && match <= 14 ? m_counts[size_t(match - 1)][size_t(kDigits[c])] : 0;
            item->setText(c + 1, TResultAdjust::CellText(count, m_total));
        }
    }
}

// Writes the rows in the order they are shown, without the header. A row with "x", "1", "2", "3"
// and the separator "," becomes "x,1,2,3" and a CR LF. With the first column at width 0 its text
// is left out, but the separator after it stays, giving ",1,2,3". A view without rows produces an
// empty text. The result is that of the write.
bool TfrmCodeStat::SaveListViewText(const QString& fileName, const QTreeWidget& view, const QString& separator)
{
    QString text;
    for (int i = 0; i < view.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = view.topLevelItem(i);
        if (view.columnWidth(0) > 0) {
            text += item->text(0);
        }
        for (int c = 1; c < view.columnCount(); ++c) {
            text += separator + item->text(c);
        }
        text += QStringLiteral("\r\n");
    }
    return TShareFunc::SaveTextFile(fileName, text);
}

void TfrmCodeStat::btnSaveClick()
{
    if (pageControl->currentIndex() == 0) {
        const QString file =
            SelectSaveFile(QStringLiteral("文本文件(*.txt)|*.txt"), QString(), QString(), QStringLiteral("txt"));
        // An empty name means that no file was chosen; the method then ends without saving and
        // without a message.
        if (!file.isEmpty() && !SaveListViewText(file, *lvwStat, QStringLiteral(","))) {
            TShareFunc::WarningBox(QStringLiteral("对不起，保存文件失败！"), this);
        }
        return;
    }
    const QString file =
        SelectSaveFile(QStringLiteral("位图文件(*.bmp)|*.bmp"), QString(), QString(), QStringLiteral("bmp"));
    // Takes a picture of the chart widget at its present size, so a larger window gives a larger
    // bitmap. The format is passed explicitly and does not depend on the extension of the chosen
    // name.
    if (!file.isEmpty() && !Chart1->grab().save(file, "BMP")) {
        TShareFunc::WarningBox(QStringLiteral("对不起，保存文件失败！"), this);
    }
}
