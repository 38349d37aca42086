// TfrmMainBase, column ②: the filter pane, the filter-plan commands and the filter run behind
// "过滤". Apart from MainBaseForm.cpp so that the window's file stays readable.

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/LotteryState.h"
#include "engine/base/Progress.h"
#include "engine/base/ShareFunc.h"
#include "engine/builder/Chip.h"
#include "engine/builder/ProjectFile.h"
#include "engine/filter/ExecuteFilter.h"
#include "engine/filter/Filter.h"
#include "engine/filter/FilterFactoryBase.h"
#include "engine/stream/ChipStream.h"
#include "filters/shared/FilterFactory.h"
#include "filters/shared/FilterPane.h"
#include "ui/analysis/FltValidateForm.h"
#include "ui/common/FltErrAssistantForm.h"
#include "ui/common/ProgressForm.h"
#include "ui/common/WaitCursor.h"
#include "ui/shell/FilterPaneWidget.h"
#include "ui/shell/MainBaseForm.h"

// Builds column 2 around the pane widget. Both popFilter and actFilter must be set by now: the
// constructor fetches the action before buildLayout runs, and buildLayout fetches the menu before
// it asks for this column.
QWidget* TfrmMainBase::buildFilterColumn()
{
    auto* menu = new QPushButton(QStringLiteral("过滤操作"), this);
    menu->setObjectName(QStringLiteral("btnFilterMenu"));
    menu->setAutoDefault(false);
    menu->setMenu(popFilter);

    m_filterPane = new TFilterPaneWidget(this);
    connect(m_filterPane, &TFilterPaneWidget::editRow, this, &TfrmMainBase::btnSupFltClick);
    connect(m_filterPane, &TFilterPaneWidget::editPlugin, this, &TfrmMainBase::btnDllFltClick);
    connect(m_filterPane, &TFilterPaneWidget::totalAssistant, this, &TfrmMainBase::lblTotalErrClick);

    auto* footer = new QWidget(this);
    auto* footerLayout = new QHBoxLayout(footer);
    footerLayout->setContentsMargins(0, 0, 0, 0);
    footerLayout->addWidget(m_filterPane->totalBar());
    footerLayout->addStretch(1);
    auto* filter = new QPushButton(QStringLiteral("过滤 >>"), footer);
    filter->setObjectName(QStringLiteral("btnFilter"));
    filter->setAutoDefault(false);
    filter->setMinimumWidth(88);
    filter->setToolTip(QStringLiteral("过滤 (F6)"));
    // The click goes through the action and not straight to the handler, so the button runs
    // whatever BindCommand attached to "actFilter".
    connect(filter, &QPushButton::clicked, actFilter, &QAction::trigger);
    footerLayout->addWidget(filter);
    return buildColumn(QStringLiteral("pnlFilter"), QStringLiteral("② 设置过滤条件并过滤"), menu, m_filterPane, footer);
}

// Runs once, from FormShow, before any project is loaded, so that the plugin rows already stand in
// the pane when a plan is put into it.
void TfrmMainBase::InitPanels()
{
    m_filterPane->BuildPluginFltRows(TFilterPane::ReadPlugins());
    m_filterPane->FillTotalLists();
    BuildPluginFuncMenu();
    ShowResultPage(CurrentResultFileName(), 1, true);
}

// Opens the editor of a built-in row. The filter is made in the local rowList, which therefore has
// to live until editRowFilter returns; the accepted setting comes back to the row as text only.
void TfrmMainBase::btnSupFltClick(int number)
{
    // The editors read the bet as it stands in the bet entry.
    BetEntry().chipText = GetCodeText();
    QLineEdit* edit = m_filterPane->rowEdit(number);
    // The edited filter lives beside the context's list: an editor's batch page replaces that list
    // while the editor is open.
    TFilterFactory rowList;
    editRowFilter(TFilterPane::RowFilter(rowList, TFilterPane::RowDef(number), edit->text()), edit);
}

// The plugin twin of btnSupFltClick, with one difference: the filter is made in the context's own
// list and not in a local one. The definition is copied out of the pane's plugin list by index.
void TfrmMainBase::btnDllFltClick(int index)
{
    BetEntry().chipText = GetCodeText();
    QLineEdit* edit = m_filterPane->pluginEdit(index);
    const TFilterPluginDef plugin = m_filterPane->Read().Plugins().value(index);
    editRowFilter(TFilterPane::PluginFilter(FilterFactory(), plugin, edit->text()), edit);
}

// Shared end of both row clicks. A null filter or an editor that was not accepted leaves the row's
// text as it was.
void TfrmMainBase::editRowFilter(TFilter* filter, QLineEdit* edit)
{
    // The filter stays in the list only until the list is next built from the pane.
    if (filter && filter->RunEdit()) {
        edit->setText(TFilterPane::EditText(*filter));
        // After setText the cursor stands at the end and a long setting would show its tail;
        // position 0 shows its start.
        edit->setCursorPosition(0);
    }
}

// Fills a list the caller supplies, under the save rules for the total tolerance, and passes the
// reason of a failure on. The overload without arguments fills the context's list under the run
// rules and drops the reason.
bool TfrmMainBase::CollectFilters(TFilterFactoryBase& list, QString* error)
{
    return m_filterPane->Read().Collect(list, TFilterPane::TotalTol::ForSave, error);
}

// Starts from what the widgets hold now, not from an empty pane, so whatever Show does not touch
// goes back to the widgets unchanged.
void TfrmMainBase::ShowFilters(const TFilterFactoryBase& list)
{
    TFilterPane pane = m_filterPane->Read();
    pane.Show(list);
    m_filterPane->Apply(pane);
}

bool TfrmMainBase::CollectFilters()
{
    ProgressInfo(QStringLiteral("加载过滤设置"));
    return m_filterPane->Read().Collect(FilterFactory(), TFilterPane::TotalTol::ForRun);
}

// The file is read into a copy of the pane and applied only after a full success, so a bad file
// leaves the widgets alone. The context's filter list is handed to Load directly and is not
// covered by that copy.
bool TfrmMainBase::LoadFltSet(const QString& fileName, QString* error)
{
    TFilterPane pane = m_filterPane->Read();
    if (!pane.Load(fileName, FilterFactory(), error)) {
        return false;
    }
    m_filterPane->Apply(pane);
    return true;
}

// Writes a settings file with the filters but without the bet entry: the two flags are false for
// the bet set and true for the filters. Without a bet builder nothing is written.
bool TfrmMainBase::SaveFltSet(const QString& fileName, QString* error)
{
    TChip* builder = BetBuilder();
    if (!builder) {
        // The reason is optional; callers may pass null.
        if (error) {
            *error = QStringLiteral("过滤方案没有保存。");
        }
        return false;
    }
    return TProjectFile::SaveSettingsFile(*this, *builder, FilterFactory(), fileName, false, true, error);
}

void TfrmMainBase::ClearFilters()
{
    TFilterPane pane = m_filterPane->Read();
    pane.Clear();
    m_filterPane->Apply(pane);
    // The list follows the pane, so that nothing reads a plan that the player has emptied.
    pane.Collect(FilterFactory(), TFilterPane::TotalTol::ForRun);
}

// Setup step of a run started from the pane. It checks the grid, then the ranges, then collects
// and prepares. Each refusal sets the refused flag and a message, which is how runFilter later
// tells it from a failure. The message is cleared first so that an old one cannot be shown.
bool TfrmMainBase::FilterSetup()
{
    RunMessage().clear();
    // The grid decides, as the player sees it: after "新建投注方案" it is empty while the list stays.
    if (resultGridEmpty()) {
        m_filterRun.refused = true;
        RunMessage() = QStringLiteral("对不起，请先进行投注操作！");
        return false;
    }
    // A reversed range is refused before anything is built from the pane.
    const QString reversed = m_filterPane->Read().RangeError();
    if (!reversed.isEmpty()) {
        m_filterRun.refused = true;
        RunMessage() = reversed;
        return false;
    }
    if (!CollectFilters()) {
        m_filterRun.refused = true;
        RunMessage() = QStringLiteral("对不起，生成过滤对象时发生错误！");
        return false;
    }
    return PrepareFilters();
}

// Second half of the setup, shared by both kinds of run. It works on the context's list as it
// stands, so an empty list is refused here whether it came from the pane or from elsewhere.
bool TfrmMainBase::PrepareFilters()
{
    if (FilterFactory().Count() == 0) {
        m_filterRun.refused = true;
        RunMessage() = QStringLiteral("对不起，请先设置过滤条件！");
        return false;
    }
    ProgressInfo(QStringLiteral("进行过滤准备操作"));
    if (!FilterFactory().PrepareAll()) {
        m_filterRun.refused = true;
        RunMessage() = QStringLiteral("过滤条件设置错误，过滤操作被取消！");
        return false;
    }
    return true;
}

void TfrmMainBase::actFilterExecute()
{
    runFilter([this] {
        return FilterSetup();
    });
}

// Runs the context's list without collecting it from the pane, for callers that have put their own
// filters there. FormCreate installs it as the filter-run hook.
void TfrmMainBase::RunFilterList()
{
    runFilter([this] {
        RunMessage().clear();
        if (resultGridEmpty()) {
            m_filterRun.refused = true;
            RunMessage() = QStringLiteral("对不起，请先进行投注操作！");
            return false;
        }
        return PrepareFilters();
    });
}

// Common frame of both runs. The worker's callbacks only set flags in m_filterRun; once RunThread
// is back, the flags choose one ending. A run with none of loaded, refused or cancelled set ends
// in FilterFailed.
void TfrmMainBase::runFilter(const std::function<bool()>& setup)
{
    m_filterRun = {};
    TExecuteFilterThread worker({}, {}, setup);
    worker.setBeforeCount([this] {
        return lblResultCount->text().trimmed();
    });
    worker.setLoadResult([this] {
        m_filterRun.loaded = true;
        ShowResultPage(CurrentResultFileName(), 1, true);
    });
    worker.setBackupDone([this](bool backedUp) {
        m_filterRun.backedUp = backedUp;
    });
    TfrmProgress::RunThread(worker, [this] {
        m_filterRun.cancelled = true;
    });
    // Undo is only ever switched on here. A run that made no backup leaves the command as it was,
    // since earlier steps may still be undone.
    if (m_filterRun.backedUp) {
        setUnDoEnabled(true);
    }
    // A Cancel that came after the last bet was tested left a complete run: the list is the new one.
    if (m_filterRun.loaded || m_filterRun.refused) {
        FilterDone();
    } else if (m_filterRun.cancelled) {
        FilterCanceled();
    } else {
        FilterFailed();
    }
}

// Ends both a completed run and a refused one. With ShowFltInfo off, a completed run stays silent
// while a refusal still shows its box.
void TfrmMainBase::FilterDone()
{
    const QString message = RunMessage();
    if (message.isEmpty()) {
        return;
    }
    // A refusal is always said; the flag governs the summary of a run.
    if (m_filterRun.refused || LotteryState().ShowFltInfo) {
        TShareFunc::InfoBox(message, this);
    }
}

void TfrmMainBase::FilterCanceled()
{
    // The run changed neither list: the page shows the bets as they were.
    ShowResultPage(CurrentResultFileName(), 1, true);
    TShareFunc::WarningBox(QStringLiteral("过滤操作被取消！"), this);
}

void TfrmMainBase::FilterFailed()
{
    const QString message = RunMessage();
    if (!message.isEmpty()) {
        TShareFunc::WarningBox(message, this);
    }
}

// The inner block ends the wait cursor before the warning box opens; the result is kept outside it
// for that reason.
void TfrmMainBase::actFileLoadFltSetExecute()
{
    const QString file = SelectOpenFile(TProjectFile::FileFilter(), QString());
    if (file.isEmpty()) {
        return;
    }
    QString error;
    bool loaded = false;
    {
        TWaitCursor wait;
        loaded = LoadFltSet(file, &error);
    }
    if (!loaded) {
        TShareFunc::WarningBox(error, this);
    }
}

void TfrmMainBase::actFileSaveFltSetExecute()
{
    // Suggested file name: issue "24001" gives "24001过滤方案".
    const QString name = BetEntry().issue + QStringLiteral("过滤方案");
    const QString file = SelectSaveFile(TProjectFile::FileFilter(), QString(), name, QStringLiteral("zcp"));
    if (file.isEmpty()) {
        return;
    }
    QString error;
    bool saved = false;
    {
        TWaitCursor wait;
        saved = SaveFltSet(file, &error);
    }
    if (!saved) {
        TShareFunc::WarningBox(error, this);
    }
}

void TfrmMainBase::mnuClearFilterClick()
{
    if (TShareFunc::QuestionBox(
            QStringLiteral("确实要清空当前全部过滤条件吗？"), Prompter::Yes | Prompter::No, Prompter::Yes, this) ==
        Prompter::Yes) {
        ClearFilters();
    }
}

bool TfrmMainBase::collectAndPrepare()
{
    CollectFilters();
    const bool prepared = FilterFactory().PrepareAll();
    // Closes the progress display that CollectFilters opened, whether or not the filters could be
    // prepared, so it does not stay under the window that opens next.
    ProgressFree();
    return prepared;
}

// Offers the assistant only for a list that prepares. An empty range means it was left without an
// answer, and the totals in the pane stay.
void TfrmMainBase::lblTotalErrClick()
{
    if (!collectAndPrepare()) {
        return;
    }
    const QString range = ExecuteTotalTolAssistant();
    if (!range.isEmpty()) {
        m_filterPane->ApplyTotalRange(range);
    }
}

void TfrmMainBase::actFltValidateExecute(int page)
{
    if (collectAndPrepare()) {
        ShowFltValidate(page);
    }
}

// Folds the dialog's refusal into an empty string, so callers need only one test.
QString TfrmMainBase::ExecuteTotalTolAssistant()
{
    QString answer;
    return TfrmFltErrAssistant::ExecuteTotal(answer, this) ? answer : QString();
}

void TfrmMainBase::ShowFltValidate(int page)
{
    TfrmFltValidate::ShowPage(page);
}
