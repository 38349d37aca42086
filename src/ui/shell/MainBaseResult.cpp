// The result column of the main window: the grid over the current result list with its paging, the
// bet run, and the commands of the result menu.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>

#include "engine/base/AppContext.h"
#include "engine/base/LotteryState.h"
#include "engine/base/Progress.h"
#include "engine/base/ShareFunc.h"
#include "engine/base/WorkThread.h"
#include "engine/builder/Chip.h"
#include "engine/filter/DllFuncBase.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/OddsProvider.h"
#include "engine/stream/ChipStream.h"
#include "engine/stream/ResultEdit.h"
#include "engine/stream/ResultPlugin.h"
#include "engine/stream/UnDoList.h"
#include "ui/common/ChipEditForm.h"
#include "ui/common/LotteryDataForm.h"
#include "ui/common/ProgressForm.h"
#include "ui/common/WaitCursor.h"
#include "ui/shell/MainBaseForm.h"
#include "ui/shell/ResultPageModel.h"
#include "ui/shell/ResultPaneWidget.h"
#include "ui/shell/ResultPrintForm.h"

namespace {

    // The 'g' format with 8 significant digits drops trailing zeros: 1500 ms reads "1.5" and 2000
    // ms reads "2".
    QString secondsText(qint64 elapsedMs)
    {
        return QString::number(double(elapsedMs) / 1000.0, 'g', 8);
    }

    // Pairs of caption and pattern, all divided by "|". Loading appends a third pair to this text
    // with its own leading "|", so the text must not end in one.
    const QString ResultFileFilter = QStringLiteral("投注结果文件(*.txt)|*.txt|投注结果文件(*.zsf)|*.zsf");
    const QString EmptyResultText = QStringLiteral("投注结果为空，请先进行投注操作！");

} // namespace

// Creates the pane and keeps its grid in lstResult; the handlers below use both pointers without a
// null check, so this has to run before any of them.
QWidget* TfrmMainBase::buildResultList(QWidget* parent)
{
    m_resultPane = new TResultPaneWidget(parent);
    lstResult = m_resultPane->grid();
    connect(m_resultPane, &TResultPaneWidget::contextMenuRequested, this, &TfrmMainBase::lstResultMouseDown);
    // The handler takes no row from the signal: it edits the row that is current in the grid.
    connect(m_resultPane, &TResultPaneWidget::rowActivated, this, [this] {
        actChipEditExecute();
    });
    // Combine and split run inside the pane, so these two signals are how their snapshot and their
    // new list reach the undo buttons and the bet count.
    connect(m_resultPane, &TResultPaneWidget::undoSnapshot, this, &TfrmMainBase::setUnDoEnabled);
    connect(m_resultPane, &TResultPaneWidget::listReplaced, this, &TfrmMainBase::UpdateResultCounts);
    return m_resultPane;
}

// Only registers functions under the menu names; no action exists until a filler is called with
// its menu. Each call appends to the menu, so a second call on the same menu would double its
// items.
void TfrmMainBase::addResultSubmenuFillers(QHash<QString, std::function<void(QMenu*)>>& fillers)
{
    fillers.insert(QStringLiteral("mnuPopFreeShrink"), [this](QMenu* freeShrink) {
        const QStringList freeCaptions = {
            QStringLiteral("中N保N-1缩水"), QStringLiteral("中N保N-2缩水"), QStringLiteral("中N保N-3缩水")};
        for (int i = 0; i < freeCaptions.size(); ++i) {
            QAction* item = freeShrink->addAction(freeCaptions[i]);
            item->setObjectName(QStringLiteral("mnuPopFreeShrink%1").arg(i + 1));
            // Gives 101, 102 and 103 for the three captions. They stay clear of the kinds 1 to 10
            // of the other shrink menu, since both menus end in the same handler.
            const int kind = 101 + i;
            connect(item, &QAction::triggered, this, [this, kind] {
                actResultFreeShrinkExecute(kind);
            });
            mnuPopFreeShrink.append(item);
        }
    });
    fillers.insert(QStringLiteral("mnuPopShrinkMenu"), [this](QMenu* shrink) {
        // The caption counts down while the kind counts up: k = 1 offers "中14保13缩水" and k = 10
        // offers "中14保4缩水".
        for (int k = 1; k <= 10; ++k) {
            QAction* item = shrink->addAction(QStringLiteral("中14保%1缩水").arg(14 - k));
            item->setObjectName(QStringLiteral("mnuPopShrink%1").arg(k));
            connect(item, &QAction::triggered, this, [this, k] {
                actResultFreeShrinkExecute(k);
            });
            mnuPopShrink.append(item);
        }
    });
    // "乱序重排" follows the sort items, after a separator.
    fillers.insert(QStringLiteral("mnuPopSort"), [this](QMenu* sort) {
        // An entry without a caption becomes a separator. The tag is passed on as the sort mode,
        // and its last digit decides in actResultSortExecute whether odds are needed, so a new tag
        // has to fit that rule.
        const struct
        {
            const char* caption;
            int tag;
        } sorts[] = {{"按字母顺序", 1},
                     {"按投注注数(由小到大)", 21},
                     {"按投注注数(由大到小)", 22},
                     {nullptr, 0},
                     {"按赔率和(由小到大)", 23},
                     {"按赔率和(由大到小)", 24},
                     {nullptr, 0},
                     {"按赔率积(由小到大)", 25},
                     {"按赔率积(由大到小)", 26}};
        for (const auto& s : sorts) {
            if (!s.caption) {
                sort->addSeparator();
                continue;
            }
            QAction* item = sort->addAction(QString::fromUtf8(s.caption));
            item->setObjectName(QStringLiteral("mnuSort%1").arg(s.tag));
            // The lambda runs long after this local table is gone, so it captures a copy of the
            // number and not the reference s.
            const int tag = s.tag;
            connect(item, &QAction::triggered, this, [this, tag] {
                actResultSortExecute(tag);
            });
        }
    });
    fillers.insert(QStringLiteral("mnuYun"), [this](QMenu* yun) {
        buildCodeShareMenu(yun);
    });
    fillers.insert(QStringLiteral("mnuDllApp"), [](QMenu* dllApp) {
        QAction* manage = dllApp->addAction(QStringLiteral("功能插件管理"));
        manage->setObjectName(QStringLiteral("mnuDllAppManage"));
        // Non-zero data marks a fixed item: BuildPluginFuncMenu removes only items whose data
        // reads 0, and PluginFuncClick ignores the others. An action with no data at all also
        // reads as 0.
        manage->setData(1);
        manage->setEnabled(false);
    });
}

void TfrmMainBase::connectResultMenu()
{
    connect(popResult, &QMenu::aboutToShow, this, [this] {
        popResultPopup();
    });
    // A right click on a row may have switched the row commands off.
    connect(popResult, &QMenu::aboutToHide, this, [this] {
        // Both come back on whatever row was clicked; actChipEditExecute checks the length of the
        // row text again for itself.
        actChipEdit->setEnabled(true);
        actChipDeleteSelect->setEnabled(true);
    });
}

// The page is drawn by the pane from the page number alone. Callers that changed the number of
// bets pass refresh as true; otherwise the count label and the page count keep their old values.
void TfrmMainBase::ShowResultPage(const QString& fileName, int page, bool refresh)
{
    Q_UNUSED(fileName);
    ProgressInfo(QStringLiteral("加载投注结果"));
    m_resultPane->showPage(page);
    if (refresh) {
        UpdateResultCounts();
    }
}

// Shows bets, not records: one compound record can stand for several bets, so this number may
// exceed RecordCount. Without a list it shows 0.
void TfrmMainBase::UpdateResultCounts()
{
    const TChipStream* list = CurrentResultStream();
    lblResultCount->setText(QString::number(list ? list->TotalBets() : 0));
    m_resultPane->updatePageCount();
}

int TfrmMainBase::CurrentResultPage() const
{
    return m_resultPane->page();
}

bool TfrmMainBase::resultGridEmpty() const
{
    return m_resultPane->isEmpty();
}

// Writes the 0 directly, because UpdateResultCounts would show the total of the list, which this
// method does not touch.
void TfrmMainBase::clearResultGrid()
{
    m_resultPane->clear();
    lblResultCount->setText(QStringLiteral("0"));
}

QString TfrmMainBase::rowBetText(int row) const
{
    return m_resultPane->betText(row);
}

// Takes the result of a Backup made just before the list is changed. False leaves redo as it was.
// Undo and redo set their actions directly, since coming through here with true would switch off
// the redo step they have just made available.
void TfrmMainBase::setUnDoEnabled(bool enabled)
{
    actUnDo->setEnabled(enabled);
    // A new snapshot drops the steps that could be redone.
    if (enabled) {
        actReDo->setEnabled(false);
    }
}

QString TfrmMainBase::GetPrimaryBet()
{
    return QString();
}

void TfrmMainBase::popResultPopup()
{
}

void TfrmMainBase::lstResultMouseDown(const QPoint& pos)
{
    const QModelIndex index = lstResult->indexAt(pos);
    // No menu opens below the last row or over an empty grid.
    if (!index.isValid() || resultGridEmpty()) {
        return;
    }
    // A row text of 3 characters or fewer does not count as a bet, so edit and delete are off for
    // it. actChipEditExecute uses the same limit, and the two must stay in step.
    const bool bet = rowBetText(index.row()).size() > 3;
    actChipDeleteSelect->setEnabled(bet);
    actChipEdit->setEnabled(bet);
    // A selection of several rows is kept, so that copy and delete can work on it. Otherwise the
    // clicked row becomes current, because the row commands act on the current row and not on the
    // mouse position.
    if (lstResult->selectionModel()->selectedRows().size() <= 1) {
        lstResult->setCurrentIndex(m_resultPane->model()->index(index.row(), TResultPageModel::ColNumber));
    }
    // popup returns at once, so the two actions cannot be switched back on after this line; the
    // menu's aboutToHide does that.
    popResult->popup(lstResult->viewport()->mapToGlobal(pos));
}

// ---- the bet run

void TfrmMainBase::actChipExecute()
{
    // ChipStart and ChipWork dereference the builder without a check of their own and rely on this
    // one.
    if (!BetBuilder() || !CurrentResultStream()) {
        return;
    }
    // The arguments are the work, the step before it and the step after it, so the order of
    // running is ChipStart, ChipWork, ChipDone. The three share their state through the m_chip
    // members and RunMessage.
    TfrmProgress::RunWorkThread(
        [this] {
            return ChipWork();
        },
        [this] {
            ChipStart();
        },
        [this] {
            ChipDone();
        });
}

void TfrmMainBase::ChipStart()
{
    // Override cursors stack, so each one set here needs the restore in ChipDone, also when the
    // settings are refused and this method returns early.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Progress().SetPosition(0);
    Progress().ShowAnimation(true);
    ProgressInfo(QStringLiteral("获取投注设置"));
    // -1 stands for no result yet. If it is still there in ChipDone, the page shown is not
    // reloaded.
    m_chipCount = -1;
    m_chipError.clear();
    TChip& builder = *BetBuilder();
    // The settings come from the window, so they are read here rather than on the worker.
    m_chipReady = GetChipSettings(builder);
    // This step returns nothing and so cannot call off the run: m_chipReady and m_chipError carry
    // the refusal to ChipWork, which then fails at once. No snapshot is taken on this path, so
    // undo and redo stay as they were.
    if (!m_chipReady) {
        m_chipError = builder.GetLastError();
        if (m_chipError.isEmpty()) {
            m_chipError = QStringLiteral("对不起，投注条件设置错误！");
        }
        return;
    }
    m_chipEntry = BetEntry();
    // Started after the settings are read, so the time reported covers the snapshot and the run
    // but not the reading.
    m_chipClock.start();
    setUnDoEnabled(UnDoList().Backup());
}

// Runs on the worker, so it touches no widget: texts are left in RunMessage for ChipDone to show.
bool TfrmMainBase::ChipWork()
{
    if (!m_chipReady) {
        RunMessage() = m_chipError;
        return false;
    }
    TChip& builder = *BetBuilder();
    // Execute tells success by a positive number, but the count reported is that of the list. With
    // 500 the count is read from GetResultCount; with 0 or -1 that value itself is kept and the
    // run fails below.
    const int64_t n = builder.Execute(m_chipEntry);
    // A run that fails or yields nothing leaves the list as it was: its old count is no result.
    m_chipCount = n > 0 ? GetResultCount() : n;
    if (m_chipCount <= 0) {
        RunMessage() = builder.GetLastError();
        if (RunMessage().isEmpty()) {
            RunMessage() = QStringLiteral("对不起，投注条件设置错误！");
        }
        return false;
    }
    RunMessage() = QStringLiteral("投注原式：") + TAChipFunc::TextSummary(m_chipEntry.chipText) +
                   QStringLiteral("\r\n") + QStringLiteral("处理后为：") + QString::number(m_chipCount) +
                   QStringLiteral(" 注") + QStringLiteral("\r") + QStringLiteral("耗时：") +
                   secondsText(m_chipClock.elapsed()) + QStringLiteral("秒") + QStringLiteral("\r\n\r\n") +
                   QStringLiteral("您可以使用条件过滤对投注结果进行进一步优化。");
    return true;
}

void TfrmMainBase::ChipDone()
{
    QApplication::restoreOverrideCursor();
    // A run that yielded 0 bets still reloads page 1, although ChipWork returned false; a negative
    // count leaves the page alone.
    if (m_chipCount >= 0) {
        ShowResultPage(CurrentResultFileName(), 1, true);
    }
    stpChip->setText(QStringLiteral("原式：") + TAChipFunc::EntrySummary(BetEntry().chipText));
    const QString message = RunMessage();
    // Success and failure share this one box, so with ShowChipInfo off this method shows neither.
    if (LotteryState().ShowChipInfo && !message.isEmpty()) {
        TShareFunc::InfoBox(message, this);
    }
}

// ---- combine and split

void TfrmMainBase::actResultCombineExecute()
{
    const TChipStream* list = CurrentResultStream();
    // Merging takes at least two records; with fewer there is nothing to do, and leaving here
    // spares a snapshot.
    if (!list || list->RecordCount() < 2) {
        return;
    }
    // The lambda works on the stream it is handed and not on list, and its return value tells the
    // pane how the work went.
    m_resultPane->runOnList(QStringLiteral("正在准备合成复式，请稍等 ..."), [](TChipStream& copy, ProgressSink&) {
        return copy.CombineToCompounds();
    });
}

void TfrmMainBase::actResultUnCombineExecute()
{
    const TChipStream* list = CurrentResultStream();
    // A list without compounds is already split.
    if (!list || list->CompoundCount() == 0) {
        return;
    }
    m_resultPane->runOnList(QStringLiteral("正在进行复式分解，请稍等 ..."), [](TChipStream& copy, ProgressSink&) {
        return copy.ExpandCompounds();
    });
}

// ---- shrinking

void TfrmMainBase::actResultFreeShrinkExecute(int kind)
{
    TChipStream* list = CurrentResultStream();
    TChip* builder = BetBuilder();
    if (!list || !builder) {
        return;
    }
    if (resultGridEmpty()) {
        TShareFunc::InfoBox(EmptyResultText, this);
        return;
    }
    QElapsedTimer clock;
    clock.start();
    // Read from the label before the page is reloaded, because the list itself will have changed
    // by the time the message is built.
    const QString before = lblResultCount->text();
    ProgressShow();
    // Must come before ExpandCompounds, which already changes the list; undo then brings the
    // compounds back as well.
    setUnDoEnabled(UnDoList().Backup());
    // Stays negative unless the shrink completes. Together with failure it gives three outcomes: a
    // failure text leads to a warning, a negative n without one to the cancel message, and n from
    // 0 up to the counts.
    int64_t n = -1;
    // Only a stop from the progress window is a cancel; a split or a shrink that fails says why.
    QString failure;
    if (!list->ExpandCompounds()) {
        failure = list->ErrorString();
    } else {
        // Cleared so that a text left by an earlier operation is not reported as the reason for
        // this one.
        builder->LastError.clear();
        // kind is 1 to 10 or 101 to 103, depending on the menu used. The record is looked up after
        // the split, because splitting can shift record positions.
        n = builder->Shrink(kind, TResultEdit::FindRecord(*list, GetPrimaryBet()));
        if (n < 0 && !StopRequested()) {
            failure = builder->LastError;
        }
    }
    frmProgressFree();
    // Reloaded on every outcome: even when the shrink fails or is stopped, the list may already
    // have been split.
    ShowResultPage(CurrentResultFileName(), 1, true);
    if (!failure.isEmpty()) {
        TShareFunc::WarningBox(QStringLiteral("缩水操作失败！\r\n") + failure, this);
        return;
    }
    // With "100" in the label and n = 20 the text reads 100 before and 20 after.
    QString message = n < 0 ? QStringLiteral("缩水操作被用户取消！")
                            : QStringLiteral("缩水处理前：%1 注\r\n缩水处理后：%2 注").arg(before).arg(n);
    message += QStringLiteral("\r") + QStringLiteral("耗时：") + secondsText(clock.elapsed()) + QStringLiteral("秒");
    if (LotteryState().ShowChipInfo) {
        TShareFunc::InfoBox(message, this);
    }
}

// ---- editing

void TfrmMainBase::actChipEditExecute()
{
    TChipStream* list = CurrentResultStream();
    const int row = lstResult->currentIndex().row();
    const QString text = rowBetText(row).trimmed();
    // The row is -1 when the grid has no current cell.
    if (!list || row < 0 || text.size() <= 3) {
        return;
    }
    // A row counts within the page shown, a record within the whole list; the model converts one
    // to the other.
    const int64_t record = m_resultPane->model()->recordOfRow(row);
    TfrmChipEdit dialog(this);
    dialog.SetRequireComplete(false);
    dialog.SetCode(text);
    dialog.exec();
    if (dialog.Cancelled()) {
        return;
    }
    const QString edited = dialog.GetCode();
    // Unchanged text ends here, before the snapshot, so no empty undo step is made and redo stays
    // available.
    if (edited == text) {
        return;
    }
    setUnDoEnabled(UnDoList().Backup());
    QString error;
    if (!TResultEdit::ReplaceRecord(*list, int(record), edited, &error)) {
        TShareFunc::WarningBox(error, this);
        return;
    }
    // One record was replaced and none added, so only its row and the bet total are renewed.
    // Reloading the page would be needless.
    m_resultPane->model()->updateRecord(record, list->RecordData(record));
    lblResultCount->setText(QString::number(list->TotalBets()));
}

void TfrmMainBase::actChipAddExecute()
{
    TChipStream* list = CurrentResultStream();
    if (!list || !list->HasBets(true)) {
        return;
    }
    TfrmChipEdit dialog(this);
    dialog.SetRequireComplete(false);
    // The dialog starts from the text of the current row, so a new bet can be made by altering an
    // existing one.
    dialog.SetCode(rowBetText(lstResult->currentIndex().row()));
    dialog.exec();
    if (dialog.Cancelled()) {
        return;
    }
    const QString text = dialog.GetCode();
    // The text must amount to at least one bet and leave at least one match without "#": with a
    // MatchCount of 14, 13 of them pass and 14 are refused.
    if (TAChipFunc::TextBetCount(text) <= 0 || text.count(u'#') >= CurLotInfo().MatchCount) {
        TShareFunc::WarningBox(QStringLiteral("对不起，投注号码格式错误！"), this);
        return;
    }
    setUnDoEnabled(UnDoList().Backup());
    if (list->AddBet(text) < 0) {
        TShareFunc::WarningBox(list->ErrorString(), this);
        return;
    }
    // The new bet is the last record, numbered from 0, so the page that holds RecordCount - 1 is
    // the one to show.
    const int last = TResultEdit::PageOfRecord(list->RecordCount() - 1);
    ShowResultPage(CurrentResultFileName(), last, true);
    // Counted after the page is loaded; the last row holding a bet is the one just added, and it
    // is made current and scrolled into view.
    const int row = m_resultPane->model()->betRows() - 1;
    lstResult->setCurrentIndex(m_resultPane->model()->index(row, TResultPageModel::ColNumber));
    lstResult->scrollTo(lstResult->currentIndex());
}

void TfrmMainBase::actChipDeleteSelectExecute()
{
    TChipStream* list = CurrentResultStream();
    if (!list || resultGridEmpty()) {
        return;
    }
    QModelIndexList rows = lstResult->selectionModel()->selectedRows();
    // selectedRows reports only rows selected in full, so a current cell without a row selection
    // counts as a selection of one.
    if (rows.isEmpty() && lstResult->currentIndex().isValid()) {
        rows.append(lstResult->currentIndex());
    }
    if (rows.isEmpty()) {
        return;
    }
    // The selection comes in no promised order, so the lowest and highest rows are searched for:
    // rows 7, 5, 6 give first 5 and last 7. They are turned into records before the deletion,
    // while the page still matches the list.
    int first = rows.first().row();
    int last = first;
    for (const QModelIndex& index : rows) {
        first = std::min(first, index.row());
        last = std::max(last, index.row());
    }
    setUnDoEnabled(UnDoList().Backup());
    list->DeleteRange(int(m_resultPane->model()->recordOfRow(first)), int(m_resultPane->model()->recordOfRow(last)));
    // The page shown, or the last one when the deletion emptied it.
    const int page = std::clamp<int>(CurrentResultPage(), 1, int(std::max<int64_t>(list->PageCount(), 1)));
    ShowResultPage(CurrentResultFileName(), page, true);
}

// Writes one compound text covering the results back into the bet entry. The result list is only
// read, so no snapshot is taken.
void TfrmMainBase::actChipResultToFsExecute()
{
    const TChipStream* list = CurrentResultStream();
    if (!list || list->TotalBets() <= 0) {
        TShareFunc::WarningBox(QStringLiteral("对不起，当前投注结果为空，无法执行还原操作！"), this);
        return;
    }
    QString text;
    {
        // The braces end the wait cursor before the message box opens.
        TWaitCursor wait;
        // The entry's order of the outcomes is the player's: its first choice is the one shrinking
        // and banker modes start from.
        text = TAChipFunc::OrderLikeEntry(list->CoverAllText(), GetCodeText());
        SetCodeText(text);
    }
    TShareFunc::InfoBox(QStringLiteral("投注结果还原完毕，结果如下：\r\n\r\n投注复式：") + text +
                            QStringLiteral("\r\n") + QStringLiteral("投注信息：") + TAChipFunc::TextSummary(text),
                        this);
}

// ---- undo and redo

void TfrmMainBase::actUnDoExecute()
{
    TWaitCursor wait;
    try {
        // The return value decides whether undo stays on. If anything here throws, the redo action
        // keeps its state, because it is switched on only after the page has been shown.
        actUnDo->setEnabled(UnDoList().Undo());
        ShowResultPage(CurrentResultFileName(), 1, true);
        actReDo->setEnabled(true);
    } catch (const std::exception&) {
        TShareFunc::WarningBox(QStringLiteral("打开文件失败！\r\n文件格式错误或文件已损坏！"), this);
    }
}

void TfrmMainBase::actReDoExecute()
{
    TWaitCursor wait;
    try {
        // The mirror of undo: the return value drives redo, and undo is switched on last.
        actReDo->setEnabled(UnDoList().Redo());
        ShowResultPage(CurrentResultFileName(), 1, true);
        actUnDo->setEnabled(true);
    } catch (const std::exception&) {
        TShareFunc::WarningBox(QStringLiteral("打开文件失败！\r\n文件格式错误或文件已损坏！"), this);
    }
}

// ---- files and clipboard

void TfrmMainBase::actLoadResultExecute()
{
    TChipStream* list = CurrentResultStream();
    if (!list) {
        return;
    }
    const QString file =
        SelectOpenFile(ResultFileFilter + QStringLiteral("|超级媒体文件(*.zsm)|*.zsm"), defaultChipDir());
    // An empty name means the dialog was cancelled; a folder or a name that does not exist is
    // passed over in the same silence.
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        return;
    }
    // Read beside the list: a file that is refused or holds no bet leaves the list as it was.
    TChipStream loaded;
    bool read = false;
    {
        TWaitCursor wait;
        read = loaded.LoadBets(file);
    }
    if (!read) {
        const QString reason = loaded.ErrorString();
        TShareFunc::WarningBox(QStringLiteral("对不起，打开文件失败！\r\n") +
                                   (reason.isEmpty() ? QStringLiteral("文件格式错误或文件已损坏！") : reason),
                               this);
        return;
    }
    // A file can be read without error and still hold no record; this is told apart from a read
    // failure by its own message.
    if (loaded.RecordCount() == 0) {
        TShareFunc::WarningBox(
            QStringLiteral("文件 %1 中没有投注，投注结果未改变。").arg(QDir::toNativeSeparators(file)), this);
        return;
    }
    TWaitCursor wait;
    setUnDoEnabled(UnDoList().Backup());
    // The bets read take the place of the list's, and the former ones go away with loaded at the
    // end of the method. The snapshot has to be taken before this line.
    list->Swap(loaded);
    ShowResultPage(CurrentResultFileName(), 1, true);
}

void TfrmMainBase::actSaveResultExecute()
{
    TChipStream* list = CurrentResultStream();
    if (!list || !list->HasBets(true)) {
        return;
    }
    // The suggested name joins the lottery name, the issue and "投注结果"; the user may change it in
    // the dialog.
    const QString name = CurLotInfo().LotName + BetEntry().issue + QStringLiteral("投注结果");
    const QString file = SelectSaveFile(ResultFileFilter, defaultChipDir(), name, QStringLiteral("txt"));
    if (file.isEmpty()) {
        return;
    }
    int written = -1;
    {
        TWaitCursor wait;
        written = list->SaveBets(file);
    }
    // Only a negative number is a failure; 0 counts as saved.
    if (written >= 0) {
        TShareFunc::InfoBox(QStringLiteral("投注结果保存成功！"), this);
    } else {
        TShareFunc::WarningBox(QStringLiteral("对不起，投注结果保存失败！"), this);
    }
}

void TfrmMainBase::mnuCopySelectClick()
{
    if (resultGridEmpty()) {
        return;
    }
    QModelIndexList rows = lstResult->selectionModel()->selectedRows();
    if (rows.isEmpty() && lstResult->currentIndex().isValid()) {
        rows.append(lstResult->currentIndex());
    }
    // The selection may come in the order of clicking, so it is sorted for the copied lines to
    // follow the grid from top to bottom.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) {
        return a.row() < b.row();
    });
    QStringList texts;
    for (const QModelIndex& index : rows) {
        texts.append(rowBetText(index.row()));
    }
    QGuiApplication::clipboard()->setText(TResultEdit::CopyText(texts));
}

// ---- sorting, shuffling, clearing

void TfrmMainBase::actResultSortExecute(int mode)
{
    TChipStream* list = CurrentResultStream();
    if (!list || list->RecordCount() < 2) {
        return;
    }
    // The last digit picks the sort key: 23 to 26 give 3 to 6 and need odds, while 1, 21 and 22
    // give 1 or 2 and do not.
    const int m = mode % 10;
    const bool byOdds = mode != 1 && m >= 3 && m <= 6;
    TIssueOdds odds;
    if (byOdds) {
        const TOddsProvider* provider = OddsProvider();
        if (provider) {
            odds = provider->CurrentIssueOdds();
        }
        if (odds.Empty) {
            if (TShareFunc::QuestionBox(QStringLiteral("本期胜负赔率数据为空，要立即进行赔率数据编辑吗？"),
                                        Prompter::Yes | Prompter::No,
                                        Prompter::Yes,
                                        this) != Prompter::Yes) {
                return;
            }
            TfrmLotteryData::Execute(TfrmLotteryData::PageOdds, this);
            // odds still holds what was fetched before the editor opened, so it is fetched again.
            // If it is still empty the sort ends here, before any snapshot.
            if (provider) {
                odds = provider->CurrentIssueOdds();
            }
            if (odds.Empty) {
                return;
            }
        }
    }
    bool sorted = false;
    {
        TWaitCursor wait;
        setUnDoEnabled(UnDoList().Backup());
        // The table is passed by address, so odds must live until Sort returns; the other modes
        // get a null pointer.
        sorted = list->Sort(mode, byOdds ? &odds.Table : nullptr);
        ProgressFree();
        ShowResultPage(CurrentResultFileName(), 1, true);
    }
    // A stop by the user is not reported, nor is a failure that left no text. By now the wait
    // cursor has ended and the page is reloaded.
    if (!sorted && !list->ErrorString().isEmpty() && !StopRequested()) {
        TShareFunc::WarningBox(list->ErrorString(), this);
    }
}

void TfrmMainBase::actResultRandSortExecute()
{
    TChipStream* list = CurrentResultStream();
    if (!list || list->RecordCount() < 2) {
        return;
    }
    TWaitCursor wait;
    setUnDoEnabled(UnDoList().Backup());
    list->Shuffle();
    // Shuffling changes the order but not the number of bets, so the counts need no refresh.
    ShowResultPage(CurrentResultFileName(), 1, false);
}

void TfrmMainBase::actResultClearExecute()
{
    TChipStream* list = CurrentResultStream();
    if (!list) {
        return;
    }
    if (TShareFunc::QuestionBox(
            QStringLiteral("确实要清除全部投注结果吗？"), Prompter::Yes | Prompter::No, Prompter::Yes, this) !=
        Prompter::Yes) {
        return;
    }
    // Taken only after the user agrees, so a refusal leaves undo and redo untouched, and the
    // clearing itself can be undone.
    setUnDoEnabled(UnDoList().Backup());
    list->ClearBets();
    ShowResultPage(CurrentResultFileName(), 1, true);
}

// ---- function plug-ins

int TfrmMainBase::BuildPluginFuncMenu()
{
    // The loop runs over its own list, because removing actions while walking the menu's would
    // disturb the walk.
    const QList<QAction*> old = mnuDllApp->actions();
    for (QAction* item : old) {
        if (item->data().toInt() == 0) {
            mnuDllApp->removeAction(item);
            // Deletion waits for the event loop, so an item whose triggered signal is still being
            // handled is not destroyed under its handler.
            item->deleteLater();
        }
    }
    int made = 0;
    for (const TResultPluginItem& plugin : TResultPlugin::Registered()) {
        QAction* item = mnuDllApp->addAction(plugin.Name);
        item->setObjectName(QStringLiteral("mnuDllApp%1").arg(made + 1));
        item->setToolTip(plugin.Library);
        // The status tip is more than a hint: PluginFuncClick reads the library to run from it, so
        // its text must stay the plain library name.
        item->setStatusTip(plugin.Library);
        item->setData(0);
        connect(item, &QAction::triggered, this, [this, item] {
            PluginFuncClick(item);
        });
        ++made;
    }
    // With no plug-in registered the whole submenu is hidden, the fixed manage item included.
    mnuDllApp->menuAction()->setVisible(made > 0);
    return made;
}

void TfrmMainBase::PluginFuncClick(QAction* item)
{
    if (item->data().toInt() != 0) {
        return;
    }
    // A plug-in of the database (SetADOConnStr, ShowMain) leaves the result list alone.
    if (TDllFuncBase::IsFunctionPlugin(item->statusTip())) {
        RunDllFunc(item->statusTip());
        return;
    }
    // The snapshot belongs here because RunPluginFunc takes none; another caller of that method
    // would have to make its own first.
    setUnDoEnabled(UnDoList().Backup());
    RunPluginFunc(item->statusTip());
}

void TfrmMainBase::RunPluginFunc(const QString& fileName)
{
    TChipStream* list = CurrentResultStream();
    if (!list) {
        return;
    }
    QString error;
    // The plug-in gets the list itself, not a copy, along with the native handle of the top-level
    // window.
    const bool ran = TResultPlugin::Run(fileName, *list, CurrentResultFileName(), uintptr_t(window()->winId()), &error);
    // The plug-in may have changed the list (or its compounds were split): the counts come from it.
    ShowResultPage(CurrentResultFileName(), 1, true);
    if (!ran) {
        TShareFunc::WarningBox(error, this);
    }
}

// ---- printing

void TfrmMainBase::actPrintExecute()
{
    // The dialog calls the lambda back when it needs the settings written to a file. Its result
    // tells only whether the list was split, not whether anything was printed.
    const bool split = TfrmResultPrint::Execute(
        [this](const QString& file, bool bets, bool filters, QString*) {
            return SaveSettingsFile(file, bets, filters);
        },
        this);
    // Undo is set from the state of the undo list and not from a new Backup, which would store the
    // list after the split.
    if (split) {
        // The dialog took a snapshot before it split the list.
        setUnDoEnabled(UnDoList().Enabled());
        ShowResultPage(CurrentResultFileName(), 1, true);
    }
}
