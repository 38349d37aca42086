/*
 * Builds a statistics window and carries a chosen item through to a shown result. Choosing an item
 * stores its id, caption and parameter and calls the descendant's RunStat; the refresh, the range
 * moves and the chart-view buttons run the stored item again through btnQueryClick. Page content
 * is merged into a template, saved and loaded into the browser, while a chart is drawn by the
 * chart widget. Browser and chart share one place, and which of them is hidden tells saving,
 * printing, scrolling and full screen what to work on. The issue lists stay empty until
 * FillIssueRange is called.
 */
#include "ui/common/StatBaseForm.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

#include "analysis/StatPage.h"
#include "analysis/StatRange.h"
#include "data/LotIssue.h"
#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/LotteryState.h"
#include "engine/base/ShareFunc.h"
#include "ui/common/FormButtons.h"
#include "ui/common/HtmlPrint.h"
#include "ui/common/SkinModule.h"
#include "ui/common/StatChart.h"
#include "ui/common/StatConfigForm.h"

// Stands at global scope, not in the namespace below: Q_INIT_RESOURCE declares an external
// function, and inside a namespace that name would not match the one the resource compiler
// generates, so linking would fail.
static void initStatResources()
{
    // Resources of a static library are only linked in when initialised explicitly.
    Q_INIT_RESOURCE(StatIcons);
    Q_INIT_RESOURCE(SkinModule);
}

namespace {

    // Key of the dynamic property that carries an action's parameter text; the id travels
    // separately in QAction::data().
    const char* const ParamProperty = "statParam";

    // The name is the bare file name: "trend" becomes ":/stat/icons/trend.svg". The path resolves
    // only after initStatResources has run; before that the icon would come out without a picture.
    QIcon statIcon(const char* name)
    {
        return QIcon(QStringLiteral(":/stat/icons/") + QLatin1StringView(name) + QStringLiteral(".svg"));
    }

    using FormButtons::button;

} // namespace

// The order of construction matters. The top panel creates the two issue boxes and the title, the
// chart must exist before createToolColumn connects a button to it, and LoadSettings comes last
// because it reads the boxes and writes to the chart. RunStat is not called from here, since a
// descendant's override is not reachable while the base is being constructed.
TfrmStatBase::TfrmStatBase(QWidget* parent)
    : TfrmFileBase(parent, Qt::Window)
{
    // Has to come before createToolColumn, which loads its icons from these resources.
    initStatResources();
    setObjectName(QStringLiteral("frmStatBase"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setSizeGripEnabled(true);
    resize(1000, 660);

    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("pnlBody"));
    auto* body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(createTopPanel());

    m_splitter = new QSplitter(Qt::Horizontal, m_body);
    m_splitter->setObjectName(QStringLiteral("Splitter1"));
    m_splitter->setChildrenCollapsible(false);
    // Stays empty here apart from its layout; the descendant puts its item buttons into that
    // layout through ItemPanel().
    m_pnlItem = new QWidget(m_splitter);
    m_pnlItem->setObjectName(QStringLiteral("pnlItem"));
    m_pnlItem->setMinimumWidth(150);
    auto* items = new QVBoxLayout(m_pnlItem);
    items->setContentsMargins(2, 2, 2, 2);
    items->setSpacing(2);

    m_pnlMap = new QWidget(m_splitter);
    m_pnlMap->setObjectName(QStringLiteral("pnlMap"));
    auto* map = new QVBoxLayout(m_pnlMap);
    map->setContentsMargins(0, 0, 0, 0);
    map->setSpacing(0);
    auto* display = new QHBoxLayout;
    display->setSpacing(0);
    m_displayLayout = new QVBoxLayout;
    m_displayLayout->setContentsMargins(0, 0, 0, 0);
    m_webStat = new QTextBrowser(m_pnlMap);
    m_webStat->setObjectName(QStringLiteral("webStat"));
    // A click on a link must not navigate: the browser's source then remains the page that
    // ShowPage loaded, which its reload test compares against.
    m_webStat->setOpenLinks(false);
    m_chart = new TStatChart(m_pnlMap);
    // Page and chart lie in the same layout and one of them is kept hidden. Other methods ask
    // isHidden() rather than isVisible(), because the former gives the right answer even before
    // the window itself is shown.
    m_chart->hide();
    m_displayLayout->addWidget(m_webStat);
    m_displayLayout->addWidget(m_chart);
    display->addLayout(m_displayLayout, 1);
    display->addWidget(createToolColumn());
    map->addLayout(display, 1);

    m_pnlInfo = new QFrame(m_pnlMap);
    m_pnlInfo->setObjectName(QStringLiteral("pnlInfo"));
    auto* info = new QHBoxLayout(m_pnlInfo);
    info->setContentsMargins(4, 3, 4, 3);
    m_lblInfo = new QLabel(Greeting(), m_pnlInfo);
    m_lblInfo->setObjectName(QStringLiteral("lblInfo"));
    m_lblInfo->setAlignment(Qt::AlignCenter);
    m_lblInfo->setWordWrap(true);
    info->addWidget(m_lblInfo, 1);
    map->addWidget(m_pnlInfo);

    // Fixes the order of the panes: item panel at index 0, display at index 1. The stretch factors
    // and sizes below go by these indexes, so extra width goes to the display. The sizes 180 and
    // 820 add up to the initial window width of 1000.
    m_splitter->addWidget(m_pnlItem);
    m_splitter->addWidget(m_pnlMap);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({180, 820});
    body->addWidget(m_splitter, 1);

    // Holds only the body in normal use. Full screen hides the body and places the shown control
    // here beside it, which is why this layout is kept as a member.
    m_rootLayout = new QVBoxLayout(this);
    m_rootLayout->setContentsMargins(0, 0, 0, 0);
    m_rootLayout->setSpacing(0);
    m_rootLayout->addWidget(m_body);

    // The window sees these keys before its controls do, as a key preview would.
    connect(windowAction("actFullScr", QStringLiteral("全屏显示"), {Qt::Key_F12}),
            &QAction::triggered,
            this,
            &TfrmStatBase::actFullScrExecute);
    // Escape leaves full screen, and otherwise closes the window as it closes any dialog.
    connect(windowAction("actWindowScreen", QStringLiteral("恢复视窗"), {Qt::Key_Escape}),
            &QAction::triggered,
            this,
            [this] {
                // The same key serves two levels: the first press in full screen only restores the
                // window, the next one closes it. close() also passes through closeEvent.
                if (IsFullScreenShown()) {
                    actWindowScreenExecute();
                } else {
                    close();
                }
            });
    connect(windowAction("actChartMore", QStringLiteral("放大"), {Qt::Key_Equal}),
            &QAction::triggered,
            this,
            &TfrmStatBase::actChartMoreExecute);
    connect(windowAction("actChartDec", QStringLiteral("缩小"), {Qt::Key_Minus}),
            &QAction::triggered,
            this,
            &TfrmStatBase::actChartDecExecute);
    connect(windowAction("actChartPrior", QStringLiteral("后退"), {Qt::Key_Comma}),
            &QAction::triggered,
            this,
            &TfrmStatBase::actChartPriorExecute);
    connect(windowAction("actChartNext", QStringLiteral("前进"), {Qt::Key_Period}),
            &QAction::triggered,
            this,
            &TfrmStatBase::actChartNextExecute);
    // Both keys of a page action end in scrollPage with a signed number of pages, -1 for up and 1
    // for down.
    connect(windowAction("actPageUp", QStringLiteral("向上翻页"), {Qt::CTRL | Qt::Key_A, Qt::Key_PageUp}),
            &QAction::triggered,
            this,
            [this] {
                scrollPage(-1);
            });
    connect(windowAction("actPageDown", QStringLiteral("向下翻页"), {Qt::CTRL | Qt::Key_B, Qt::Key_PageDown}),
            &QAction::triggered,
            this,
            [this] {
                scrollPage(1);
            });

    AddStatAction(QStringLiteral("actCodeMap"), 2001, QStringLiteral("号码分布图"));
    AddStatAction(QStringLiteral("actCodeCount"), 2005, QStringLiteral("号码个数统计"));
    AddStatAction(QStringLiteral("actCodeSum"), 2006, QStringLiteral("号码和值统计"));
    AddStatAction(QStringLiteral("actCodeSeq"), 2007, QStringLiteral("连号个数统计"));
    AddStatAction(QStringLiteral("actCodeOther"), 2008, QStringLiteral("其他常规项目统计"));
    // Two trends without an item of their own here: a descendant that draws trends gives them theirs.
    AddStatAction(QStringLiteral("actOddCountTrend"), -1, QStringLiteral("奇号个数走势图"));
    // The id -1 equals the initial value of m_statId, which btnQueryClick treats as no item
    // chosen. SetStatItem replaces it, together with the parameter.
    AddStatAction(QStringLiteral("actBigCountTrend"), -1, QStringLiteral("大号个数走势图"));

    SetTitle(QStringLiteral("历史数据分析"));
    // Only the path is kept. WriteStatPage reads the template again for every page, so a changed
    // template takes effect at the next run.
    m_templateFile = TShareFunc::GetAppFile(TStatPage::TemplateName());
    LoadSettings();
}

TfrmStatBase::~TfrmStatBase() = default;

// Creates the range boxes, the title and the buttons, and returns the panel for the constructor to
// place. It needs m_body as parent, so m_body must exist already.
QWidget* TfrmStatBase::createTopPanel()
{
    auto* panel = new QFrame(m_body);
    panel->setObjectName(QStringLiteral("pnlTop"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(8, 5, 8, 5);

    m_title = new QLabel(panel);
    m_title->setObjectName(QStringLiteral("Label9"));
    QFont titleFont = font();
    titleFont.setPixelSize(16);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_title->setStyleSheet(QStringLiteral("color: #000080;"));

    auto* label = new QLabel(QStringLiteral("统计范围： 从"), panel);
    label->setObjectName(QStringLiteral("Label1"));
    m_cbxIssueMin = new QComboBox(panel);
    m_cbxIssueMin->setObjectName(QStringLiteral("cbxIssueMin"));
    m_cbxIssueMin->setMinimumWidth(90);
    m_cbxIssueMin->setMaxVisibleItems(20);
    m_cbxIssueMax = new QComboBox(panel);
    m_cbxIssueMax->setObjectName(QStringLiteral("cbxIssueMax"));
    m_cbxIssueMax->setMinimumWidth(90);
    m_cbxIssueMax->setMaxVisibleItems(20);
    m_btnQuery = new QPushButton(QStringLiteral("刷新"), panel);
    m_btnQuery->setObjectName(QStringLiteral("btnQuery"));
    m_btnQuery->setDefault(true);
    m_btnHelp = button(QStringLiteral("帮助"), "btnHelp", panel);
    m_btnClose = button(QStringLiteral("关闭"), "btnClose", panel);

    // The labels and both boxes sit in one widget so that a window with a range of its own can
    // hide them with a single call on IssueRangePanel().
    m_pnlIssueRange = new QWidget(panel);
    m_pnlIssueRange->setObjectName(QStringLiteral("pnlIssueRange"));
    auto* range = new QHBoxLayout(m_pnlIssueRange);
    range->setContentsMargins(0, 0, 0, 0);
    range->addWidget(label);
    range->addWidget(m_cbxIssueMin);
    range->addWidget(new QLabel(QStringLiteral("至"), m_pnlIssueRange));
    range->addWidget(m_cbxIssueMax);
    range->addWidget(new QLabel(QStringLiteral("期"), m_pnlIssueRange));
    for (QWidget* w :
         {static_cast<QWidget*>(label), static_cast<QWidget*>(m_cbxIssueMin), static_cast<QWidget*>(m_cbxIssueMax)}) {
        w->setParent(m_pnlIssueRange);
    }

    layout->addWidget(m_title);
    layout->addStretch(1);
    layout->addWidget(m_pnlIssueRange);
    layout->addSpacing(12);
    layout->addWidget(m_btnQuery);
    layout->addWidget(m_btnHelp);
    layout->addWidget(m_btnClose);

    // Kept so that AddTopPanelWidget can insert further controls later.
    m_topLayout = layout;
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::close);
    // btnQueryClick is virtual, so the button reaches a descendant's override, as the range moves
    // and chart-view buttons do.
    connect(m_btnQuery, &QPushButton::clicked, this, [this] {
        btnQueryClick();
    });
    connect(m_btnHelp, &QPushButton::clicked, this, &TfrmStatBase::btnHelpClick);
    return panel;
}

// The buttons show only an icon, so the hint is the user's only explanation of them. The name
// becomes the object name, by which style sheets and findChild can address the button.
QToolButton* TfrmStatBase::toolButton(const char* name, const QString& hint, const QIcon& icon, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1StringView(name));
    b->setToolTip(hint);
    b->setIcon(icon);
    b->setIconSize(QSize(18, 18));
    b->setFixedSize(30, 30);
    b->setAutoRaise(true);
    return b;
}

// Requires m_pnlMap as parent and m_chart as the receiver of the background button; the
// constructor creates both first. The upper group is for every display, the lower one,
// m_pnlChartTool, starts hidden and appears through ShowChartTools.
QWidget* TfrmStatBase::createToolColumn()
{
    auto* column = new QFrame(m_pnlMap);
    column->setObjectName(QStringLiteral("pnlTool"));
    column->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(2, 4, 2, 4);
    layout->setSpacing(2);

    auto* share = new QWidget(column);
    share->setObjectName(QStringLiteral("pnlToolShare"));
    auto* shareLayout = new QVBoxLayout(share);
    shareLayout->setContentsMargins(0, 0, 0, 0);
    shareLayout->setSpacing(2);
    auto* btnSave =
        toolButton("btnSave", QStringLiteral("保存统计图表"), TdtmdlSkin::icon(QStringLiteral("save")), share);
    auto* btnPrint =
        toolButton("btnPrint", QStringLiteral("打印统计图表"), TdtmdlSkin::icon(QStringLiteral("print")), share);
    auto* btnFullScreen = toolButton("btnFullScreen", QStringLiteral("全屏显示"), statIcon("fullscreen"), share);
    auto* btnDec = toolButton("btnChartDec", QStringLiteral("缩小"), statIcon("narrow"), share);
    auto* btnMore = toolButton("btnChartMore", QStringLiteral("放大"), statIcon("widen"), share);
    auto* btnPrior = toolButton("btnChartPrior", QStringLiteral("后退"), statIcon("back"), share);
    auto* btnNext = toolButton("btnChartNext", QStringLiteral("前进"), statIcon("forward"), share);
    auto* btnConfig =
        toolButton("btnConfig", QStringLiteral("参数设置"), TdtmdlSkin::icon(QStringLiteral("settings")), share);
    for (QToolButton* b : {btnSave, btnPrint, btnFullScreen, btnDec, btnMore, btnPrior, btnNext, btnConfig}) {
        shareLayout->addWidget(b);
    }
    layout->addWidget(share);

    m_pnlChartTool = new QWidget(column);
    m_pnlChartTool->setObjectName(QStringLiteral("pnlChartTool"));
    auto* chartLayout = new QVBoxLayout(m_pnlChartTool);
    chartLayout->setContentsMargins(0, 8, 0, 0);
    chartLayout->setSpacing(2);
    m_btnChart3D = toolButton("btnChart3D", QStringLiteral("三维显示"), statIcon("chart3d"), m_pnlChartTool);
    m_btnChart3D->setCheckable(true);
    chartLayout->addWidget(m_btnChart3D);
    auto* btnZFT = toolButton("btnChartZFT", QStringLiteral("直方图"), statIcon("histogram"), m_pnlChartTool);
    auto* btnZST = toolButton("btnChartZST", QStringLiteral("走势图"), statIcon("trend"), m_pnlChartTool);
    auto* btnTable = toolButton("btnHtmlTable", QStringLiteral("统计表"), statIcon("table"), m_pnlChartTool);
    m_btnChartAxis = toolButton("btnChartAxis", QStringLiteral("坐标网格线显示"), statIcon("grid"), m_pnlChartTool);
    // Each button's id is the number of its ChartView value, 0 for Histogram, 1 for Trend and 2
    // for Table, and CurrentChartView casts the checked id straight back. A new view needs both an
    // enum value and a button here.
    m_chartViews = new QButtonGroup(this);
    m_chartViews->setExclusive(true);
    m_chartViews->addButton(btnZFT, int(ChartView::Histogram));
    m_chartViews->addButton(btnZST, int(ChartView::Trend));
    m_chartViews->addButton(btnTable, int(ChartView::Table));
    for (QToolButton* b : {btnZFT, btnZST, btnTable, m_btnChartAxis}) {
        b->setCheckable(true);
        chartLayout->addWidget(b);
    }
    auto* btnClearBgImg =
        toolButton("btnClearBgImg", QStringLiteral("清除背景图案"), statIcon("clearbg"), m_pnlChartTool);
    chartLayout->addWidget(btnClearBgImg);
    // Gives the exclusive group a checked button from the start, so CurrentChartView answers Trend
    // before any click. Checking it in code starts no query, because idClicked is emitted for
    // clicks only.
    btnZST->setChecked(true);
    m_btnChartAxis->setChecked(true);
    m_pnlChartTool->hide();
    layout->addWidget(m_pnlChartTool);
    layout->addStretch(1);

    connect(btnSave, &QToolButton::clicked, this, &TfrmStatBase::btnSaveClick);
    connect(btnPrint, &QToolButton::clicked, this, &TfrmStatBase::btnPrintClick);
    connect(btnFullScreen, &QToolButton::clicked, this, &TfrmStatBase::actFullScrExecute);
    connect(btnDec, &QToolButton::clicked, this, &TfrmStatBase::actChartDecExecute);
    connect(btnMore, &QToolButton::clicked, this, &TfrmStatBase::actChartMoreExecute);
    connect(btnPrior, &QToolButton::clicked, this, &TfrmStatBase::actChartPriorExecute);
    connect(btnNext, &QToolButton::clicked, this, &TfrmStatBase::actChartNextExecute);
    connect(btnConfig, &QToolButton::clicked, this, &TfrmStatBase::btnConfigClick);
    // The id is ignored: the button is already checked when this runs, and the descendant's
    // RunStat can read the view from CurrentChartView.
    connect(m_chartViews, &QButtonGroup::idClicked, this, [this] {
        btnQueryClick();
    });
    // Both switches share one handler, which reads the state of the two buttons instead of being
    // told which one was clicked.
    connect(m_btnChart3D, &QToolButton::clicked, this, &TfrmStatBase::btnChart3DClick);
    connect(m_btnChartAxis, &QToolButton::clicked, this, &TfrmStatBase::btnChart3DClick);
    connect(btnClearBgImg, &QToolButton::clicked, m_chart, &TStatChart::ClearBackgroundImage);
    return column;
}

// The action belongs to the window itself, not to a button. Adding it to the window is what
// activates its shortcuts, and they keep working in full screen, when m_body and the tool buttons
// in it are hidden.
QAction* TfrmStatBase::windowAction(const char* name, const QString& text, const QList<QKeySequence>& keys)
{
    auto* action = new QAction(text, this);
    action->setObjectName(QLatin1StringView(name));
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
    return action;
}

// ---------------------------------------------------------------- items and state

QAction* TfrmStatBase::AddStatAction(const QString& name, int id, const QString& caption, const QString& param)
{
    // The window owns the action, but it appears nowhere until the descendant places it. Id and
    // parameter are read from the action when it is triggered, not captured here, so a later
    // SetStatItem takes effect without a new connection.
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    action->setData(id);
    action->setProperty(ParamProperty, param);
    connect(action, &QAction::triggered, this, [this, action] {
        actStatExecute(action);
    });
    m_statActions.append(action);
    return action;
}

void TfrmStatBase::SetStatItem(QAction* action, int id, const QString& param)
{
    action->setData(id);
    action->setProperty(ParamProperty, param);
}

QList<QAction*> TfrmStatBase::StatActions() const
{
    return m_statActions;
}

int TfrmStatBase::ActionId(const QAction* action)
{
    // The action must not be null. One without data yields 0, not -1, so an action not made by
    // AddStatAction would count as having a valid id.
    return action->data().toInt();
}

QString TfrmStatBase::ActionParam(const QAction* action)
{
    return action->property(ParamProperty).toString();
}

// Only stores the id. Caption and parameter keep their former values and nothing runs until
// btnQueryClick or actStatExecute is called.
void TfrmStatBase::SetStatId(int statId)
{
    m_statId = statId;
}

void TfrmStatBase::SetStatCaption(const QString& caption)
{
    m_caption = caption;
}

void TfrmStatBase::SetStatParam(const QString& param)
{
    m_param = param;
}

// These are the smallest and largest values of a result, not issues; the issue range is set by
// SetIssueRange.
void TfrmStatBase::SetRange(Currency min, Currency max)
{
    m_rangeMin = min;
    m_rangeMax = max;
}

void TfrmStatBase::SetAnswerText(const QString& text)
{
    m_answer = text;
}

void TfrmStatBase::SetHelpContext(int context)
{
    m_helpContext = context;
}

// Accepts every text and leaves the error untouched. Nothing in this class calls it, so a RunStat
// that depends on the parameter has to do so itself.
bool TfrmStatBase::ParseStatParam(int, const QString&, QString*)
{
    return true;
}

// Empty when no entry is selected, as before FillIssueRange or after a position outside the list
// was set; RunStat has to cope with that.
QString TfrmStatBase::StartIssue() const
{
    return m_cbxIssueMin->currentText().trimmed();
}

QString TfrmStatBase::EndIssue() const
{
    return m_cbxIssueMax->currentText().trimmed();
}

void TfrmStatBase::actStatExecute(QAction* item)
{
    // The three values are stored directly, not through the virtual SetStatId, so a descendant's
    // override of that is not called for a choice made by an action. The text is taken at this
    // moment, so a caption changed later is picked up.
    if (item) {
        m_statId = ActionId(item);
        m_caption = item->text();
        m_param = ActionParam(item);
    }
    RunStat(m_statId);
}

void TfrmStatBase::btnQueryClick()
{
    if (m_statId < 0) {
        TShareFunc::WarningBox(QStringLiteral("对不起，请在左边栏目中选择要统计的项目！"), this);
        return;
    }
    // Emptied before the run so that a run which offers no result cannot leave the previous answer
    // standing.
    m_answer.clear();
    RunStat(m_statId);
}

// ---------------------------------------------------------------- range

QStringList TfrmStatBase::issues() const
{
    // Read from the newer-end box alone, since FillIssueRange gives both boxes the same entries in
    // the same order.
    QStringList list;
    for (int i = 0; i < m_cbxIssueMax->count(); ++i) {
        list.append(m_cbxIssueMax->itemText(i));
    }
    return list;
}

void TfrmStatBase::FillIssueRange()
{
    // Empty parts are dropped, otherwise a line break at the end of the text would add a blank
    // issue and shift the count that the range moves work with.
    const QStringList list = TLotIssueOne::GetIssueList(true).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // The issue being entered comes first; the current issue stands in when that field is blank or
    // holds only spaces.
    QString current = BetEntry().issue.trimmed();
    if (current.isEmpty()) {
        current = TLotIssueOne::GetCurrentIssue();
    }
    for (QComboBox* box : {m_cbxIssueMin, m_cbxIssueMax}) {
        box->clear();
        box->addItems(list);
    }
    // The result is a pair of positions in the list just loaded, so it must be computed from the
    // same list that fills the boxes. Changing the boxes starts no query; the caller decides when
    // to run.
    const TStatRange range = TStatRange::Default(list, current, m_settings.DefaultIssues);
    setRange(range.start, range.end);
}

QStringList TfrmStatBase::IssueList() const
{
    return issues();
}

void TfrmStatBase::SetIssueRange(int start, int end)
{
    setRange(start, end);
}

// Positions count from the newest issue, so the older end has the larger number: start 9 and end 0
// select the tenth newest issue and the newest one. Only the boxes change; nothing is run.
void TfrmStatBase::setRange(int start, int end)
{
    m_cbxIssueMin->setCurrentIndex(start);
    m_cbxIssueMax->setCurrentIndex(end);
}

void TfrmStatBase::actChartMoreExecute()
{
    // The number of issues is passed along as the limit for the move. The query runs even if the
    // range came out unchanged, unlike the back and forward moves. With no item chosen the range
    // still moves and btnQueryClick then shows its warning.
    TStatRange r{m_cbxIssueMin->currentIndex(), m_cbxIssueMax->currentIndex()};
    r.Widen(m_cbxIssueMax->count());
    setRange(r.start, r.end);
    btnQueryClick();
}

void TfrmStatBase::actChartDecExecute()
{
    TStatRange r{m_cbxIssueMin->currentIndex(), m_cbxIssueMax->currentIndex()};
    r.Narrow(m_cbxIssueMax->count());
    setRange(r.start, r.end);
    btnQueryClick();
}

void TfrmStatBase::actChartPriorExecute()
{
    TStatRange r{m_cbxIssueMin->currentIndex(), m_cbxIssueMax->currentIndex()};
    // Back reports whether the range moved. If it did not, the boxes and the display stay as they
    // are and no run is wasted.
    if (r.Back(m_cbxIssueMax->count())) {
        setRange(r.start, r.end);
        btnQueryClick();
    }
}

void TfrmStatBase::actChartNextExecute()
{
    TStatRange r{m_cbxIssueMin->currentIndex(), m_cbxIssueMax->currentIndex()};
    if (r.Forward(m_cbxIssueMax->count())) {
        setRange(r.start, r.end);
        btnQueryClick();
    }
}

// ---------------------------------------------------------------- settings

void TfrmStatBase::LoadSettings()
{
    m_settings = TStatSettings::Load(MainIni());
    ApplySettings();
}

void TfrmStatBase::ApplySettings()
{
    // The constructor gets here with empty lists, in which case only the chart is set up.
    // Otherwise the newer end stays and the older one is recomputed from the number of issues in
    // the settings; an unselected end, index -1, is taken as 0, the newest issue. A range the user
    // had chosen loses its start this way.
    const int count = m_cbxIssueMax->count();
    if (count > 0) {
        const int end = std::max(m_cbxIssueMax->currentIndex(), 0);
        m_cbxIssueMin->setCurrentIndex(TStatRange::StartBefore(end, count, m_settings.DefaultIssues));
    }
    m_chart->ApplySettings(m_settings.LineWide,
                           TfrmStatConfig::ColorFromSetting(m_settings.GraphBgColor),
                           TfrmStatConfig::ColorFromSetting(m_settings.LineColor1));
}

void TfrmStatBase::btnChart3DClick()
{
    // Hands the state of both buttons to the chart without running the item again, since the
    // figures do not change with the look.
    m_chart->Set3D(m_btnChart3D->isChecked());
    m_chart->SetValueGrid(m_btnChartAxis->isChecked());
}

void TfrmStatBase::btnConfigClick()
{
    // The dialog returns only whether to go on; the new values are read back from the settings
    // file by LoadSettings.
    if (TfrmStatConfig::EditSettings(this)) {
        LoadSettings();
    }
}

// ---------------------------------------------------------------- display

QWidget* TfrmStatBase::ItemPanel() const
{
    return m_pnlItem;
}

QWidget* TfrmStatBase::IssueRangePanel() const
{
    return m_pnlIssueRange;
}

void TfrmStatBase::AddTopPanelWidget(QWidget* widget)
{
    // The position of the refresh button is looked up on each call, so several widgets appear in
    // the order they were added. In the layout as built that button has index 4: the first widget
    // takes 4 and pushes it to 5, the second takes 5.
    m_topLayout->insertWidget(m_topLayout->indexOf(m_btnQuery), widget);
}

QPushButton* TfrmStatBase::CloseButton() const
{
    return m_btnClose;
}

TStatChart* TfrmStatBase::Chart() const
{
    return m_chart;
}

QTextBrowser* TfrmStatBase::Browser() const
{
    return m_webStat;
}

QLabel* TfrmStatBase::InfoLabel() const
{
    return m_lblInfo;
}

QWidget* TfrmStatBase::InfoPanel() const
{
    return m_pnlInfo;
}

QString TfrmStatBase::Greeting()
{
    return QStringLiteral("感谢使用禾沐彩票系列软件产品！");
}

void TfrmStatBase::SetInfoText(const QString& text)
{
    // Removes the red that an earlier SetMissingText may have left on the same label.
    m_lblInfo->setStyleSheet(QString());
    m_lblInfo->setText(text);
}

void TfrmStatBase::SetMissingText(const QString& text)
{
    m_lblInfo->setStyleSheet(QStringLiteral("color: #B00000;"));
    m_lblInfo->setText(text);
}

void TfrmStatBase::SetTitle(const QString& title)
{
    setWindowTitle(title);
    m_title->setText(title);
}

TfrmStatBase::ChartView TfrmStatBase::CurrentChartView() const
{
    // The cast relies on a button being checked. The group is exclusive and starts with Trend
    // checked, so the -1 for none does not occur.
    return ChartView(m_chartViews->checkedId());
}

void TfrmStatBase::ClearChart()
{
    m_chart->Clear();
}

QString TfrmStatBase::PageFile() const
{
    // The name is the same for every window and every run, so each page written replaces the one
    // before.
    return AppContext::current().workFile(TStatPage::PageName());
}

bool TfrmStatBase::WriteStatPage(const QString& fileName, const QString& content, QString* error)
{
    // The template, the stored caption, the content and the present time make up the page. Whoever
    // sets the item must therefore have set the caption before this call, or the page carries the
    // previous one.
    const QString page = TStatPage::FillTemplate(
        TShareFunc::LoadFileText(m_templateFile), m_caption, content, QDateTime::currentDateTime());
    // On failure m_pageText keeps the last page that was saved, so the save button still offers a
    // complete one.
    if (!TShareFunc::SaveTextFile(fileName, page, error)) {
        return false;
    }
    // Several windows share the page file; saving takes this window's own page.
    m_pageText = page;
    return true;
}

bool TfrmStatBase::WriteAndShowPage(const QString& content)
{
    QString error;
    const QString file = PageFile();
    if (!WriteStatPage(file, content, &error)) {
        TShareFunc::WarningBox(QStringLiteral("对不起，统计页面保存失败！\r\n") + error, this);
        return false;
    }
    // Counted only after a successful write, so a caller can compare PagesWritten() before and
    // after a run to see whether a new page came of it. After a failure the display is left as it
    // was.
    ++m_pagesWritten;
    ShowPage(file);
    return true;
}

void TfrmStatBase::ShowPage(const QString& fileName)
{
    // PageFile() gives the same path each time, so from the second page on the source already
    // matches. Setting an unchanged source would not read the file again, and the old page would
    // stay in view.
    const QUrl url = QUrl::fromLocalFile(fileName);
    // The same file written again is read again.
    if (m_webStat->source() == url) {
        m_webStat->reload();
    } else {
        m_webStat->setSource(url);
    }
    m_chart->hide();
    m_webStat->show();
}

void TfrmStatBase::ShowChart()
{
    m_webStat->hide();
    m_chart->show();
    m_chart->raise();
}

void TfrmStatBase::ShowChartTools(bool visible)
{
    m_pnlChartTool->setVisible(visible);
}

void TfrmStatBase::scrollPage(int pages)
{
    // The chart has no pages to scroll, so the keys do nothing while it is shown.
    if (m_webStat->isHidden()) {
        return;
    }
    QScrollBar* bar = m_webStat->verticalScrollBar();
    // The scroll bar limits the value to its own range: at 300 with a page step of 500, one page
    // up asks for -200 and stops at 0.
    bar->setValue(bar->value() + pages * bar->pageStep());
}

// ---------------------------------------------------------------- full screen

void TfrmStatBase::actFullScrExecute()
{
    // A second call would save the full-screen state as the one to return to, and the former
    // window state would be lost.
    if (m_fullScreenControl) {
        return;
    }
    // Remembers which control was taken out; a non-null pointer is also what marks full screen as
    // active.
    m_fullScreenControl = m_webStat->isHidden() ? static_cast<QWidget*>(m_chart) : m_webStat;
    m_savedState = windowState();
    m_body->hide();
    // Adding the control to the root layout moves it out of m_body, which is hidden. A change of
    // parent hides a widget, hence the explicit show().
    m_rootLayout->addWidget(m_fullScreenControl);
    m_fullScreenControl->show();
    setWindowState((windowState() & ~Qt::WindowMaximized) | Qt::WindowFullScreen);
}

void TfrmStatBase::actWindowScreenExecute()
{
    // Makes the call harmless outside full screen, which closeEvent relies on.
    if (!m_fullScreenControl) {
        return;
    }
    QWidget* control = m_fullScreenControl;
    m_fullScreenControl = nullptr;
    m_rootLayout->removeWidget(control);
    // Puts the control back in its old place, browser at 0 and chart at 1. While one is away the
    // other is alone at index 0, so both cases restore the original order.
    m_displayLayout->insertWidget(control == m_webStat ? 0 : 1, control);
    m_body->show();
    // The saved state brings back a maximized window as maximized.
    setWindowState(m_savedState & ~Qt::WindowFullScreen);
}

bool TfrmStatBase::IsFullScreenShown() const
{
    return m_fullScreenControl != nullptr;
}

void TfrmStatBase::closeEvent(QCloseEvent* event)
{
    // Returns the borrowed control to the body and restores the window state first, so the base
    // class handles the closing of an ordinary window.
    actWindowScreenExecute();
    TfrmFileBase::closeEvent(event);
}

// ---------------------------------------------------------------- save, print, help

void TfrmStatBase::btnSaveClick()
{
    QString error;
    // What is displayed decides the format: a bitmap for the chart, a web page otherwise. An empty
    // file name ends either branch without a message.
    if (!m_chart->isHidden()) {
        const QString file =
            SelectSaveFile(QStringLiteral("位图文件(*.bmp)|*.bmp"), QString(), QString(), QStringLiteral("bmp"));
        if (!file.isEmpty() && !m_chart->SaveBitmap(file, &error)) {
            TShareFunc::WarningBox(QStringLiteral("对不起，统计图表保存失败！\r\n") + error, this);
        }
        return;
    }
    // No page has been written by this window yet, so there is nothing to save and no file dialog
    // opens.
    if (m_pageText.isEmpty()) {
        return;
    }
    const QString file =
        SelectSaveFile(QStringLiteral("网页文件(*.htm)|*.htm"), QString(), QString(), QStringLiteral("htm"));
    // Writes the text kept in memory, not a copy of the page file, which another window may have
    // overwritten since.
    if (!file.isEmpty() && !TShareFunc::SaveTextFile(file, m_pageText, &error)) {
        TShareFunc::WarningBox(QStringLiteral("对不起，统计网页保存失败！\r\n") + error, this);
    }
}

void TfrmStatBase::btnPrintClick()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    if (!PrintDisplay(printer)) {
        TShareFunc::InfoBox(QStringLiteral("对不起，打印失败！\r\n可能您没有正确安装打印机！"), this);
    }
}

bool TfrmStatBase::PrintDisplay(QPrinter& printer)
{
    if (!m_chart->isHidden()) {
        QPainter painter;
        // The painter fails to start when the printer cannot be opened, and end() can still report
        // a failure afterwards; both reach the caller as false.
        if (!painter.begin(&printer)) {
            return false;
        }
        // The viewport is the printer's paint area in device pixels, so the chart is drawn anew at
        // the size of the page and not scaled up from the screen.
        m_chart->Paint(painter, painter.viewport());
        return painter.end();
    }
    // Prints the document the browser has loaded, so it is what the user sees, even if the shared
    // page file has changed meanwhile.
    return PrintHtmlDocument(*m_webStat->document(), printer);
}

void TfrmStatBase::btnHelpClick()
{
    // The help file comes from the lottery state, the topic from SetHelpContext; without that call
    // the topic is 0.
    TShareFunc::ShowHelp(LotteryState().HelpFile, m_helpContext);
}
