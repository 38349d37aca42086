/*
 * Gathers bet lists into one TMerger, has it count how often each bet occurs, and hands the bets
 * within a count range to the host as the new result. Both tables are thin models over that same
 * merger, so each change to it is followed by sourceChanged or mergedChanged to refresh table and
 * label. Control runs from adding lists, through btnDoClick, which merges on a worker thread, to
 * btnReturnResultClick, which commits and closes. Returning needs a merge first, since it works on
 * the merged bets and stops when there are none.
 */
#include "ui/shell/AllInOneForm.h"

#include <QAbstractTableModel>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

#include "engine/base/AppContext.h"
#include "engine/base/LotteryState.h"
#include "engine/base/ShareFunc.h"
#include "engine/stream/ChipStream.h"
#include "engine/stream/Merger.h"
#include "ui/common/FormButtons.h"
#include "ui/common/ProgressForm.h"
#include "ui/common/RangeInput.h"
#include "ui/common/WaitCursor.h"
#include "ui/shell/ResultToolHost.h"

// The gathered records (two columns) or the merged bets with their counts (three), made on demand
// for the rows on screen.
class TfrmAllInOne::Model : public QAbstractTableModel
{
public:
    // Keeps a reference to the merger and copies nothing. The form must therefore go on using the
    // one TMerger it made in its constructor; putting another object in its place would leave both
    // models reading freed memory.
    Model(const TMerger& merger, bool merged, QObject* parent)
        : QAbstractTableModel(parent)
        , m_merger(merger)
        , m_merged(merged)
    {
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // The table is flat: only the invisible root has rows, so a valid parent, which is a cell,
        // has none.
        if (parent.isValid()) {
            return 0;
        }
        return int(m_merged ? m_merger.MergedCount() : m_merger.SourceCount());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : (m_merged ? 3 : 2);
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || role != Qt::DisplayRole) {
            return {};
        }
        // Column 0 is the row's place counted from 1, so it stays 1, 2, 3 from the top after a
        // sort. The default branch is column 2, which only the merged model has, because
        // columnCount gives 2 for the gathered records.
        switch (index.column()) {
        case 0:
            return index.row() + 1;
        case 1:
            return m_merged ? m_merger.MergedText(index.row()) : m_merger.SourceText(index.row());
        default:
            return m_merger.MergedBetCount(index.row());
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
            return {};
        }
        static const char16_t* titles[] = {u"注号", u"投注号码", u"计数"};
        // The section indexes the titles directly, so columnCount must not exceed the three
        // entries here. The gathered model uses the first two.
        return QString::fromUtf16(titles[section]);
    }
    // Makes the view drop its rows and ask for the count and texts again. No data moves here, as
    // it all lives in the merger; a reset also loses the selection.
    void reset()
    {
        beginResetModel();
        endResetModel();
    }

private:
    const TMerger& m_merger;
    bool m_merged;
};

namespace {

    using FormButtons::button;

    QTableView* betView(const char* name, QWidget* parent)
    {
        auto* view = new QTableView(parent);
        view->setObjectName(QLatin1StringView(name));
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setWordWrap(false);
        view->verticalHeader()->hide();
        // Rows of one fixed height spare the view from measuring their contents, which matters
        // with very long lists.
        view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view->verticalHeader()->setDefaultSectionSize(20);
        view->horizontalHeader()->setStretchLastSection(true);
        view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        QFont mono = view->font();
        mono.setFamily(QStringLiteral("monospace"));
        mono.setStyleHint(QFont::TypeWriter);
        view->setFont(mono);
        // The header is a child of the view and would otherwise take over the monospace font set
        // just above.
        view->horizontalHeader()->setFont(TfrmBase::standardFont());
        return view;
    }

    constexpr int AllInOneHelpContext = 603;
    const QString OpenFilter =
        QStringLiteral("投注结果文件(*.txt)|*.txt|投注结果文件(*.zsf)|*.zsf|超级媒体文件(*.zsm)|*.zsm");

} // namespace

// The merger is created in the initializer list because both models bind to it in the body. The
// two refresh calls come last, since they write to labels and models that must exist by then.
TfrmAllInOne::TfrmAllInOne(TResultToolHost& host, QWidget* parent)
    : TfrmFileBase(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint)
    , m_host(host)
    , m_merger(std::make_unique<TMerger>())
{
    setObjectName(QStringLiteral("frmAllInOne"));
    setWindowTitle(QStringLiteral("合并投注"));

    // Left: the gathered lists.
    m_sourceModel = new Model(*m_merger, false, this);
    lvwResult = betView("lvwResult", this);
    lvwResult->setModel(m_sourceModel);
    lvwResult->setColumnWidth(0, 64);
    lblSourceCount = new QLabel(this);
    lblSourceCount->setObjectName(QStringLiteral("lblSourceCount"));
    auto* left = new QVBoxLayout;
    auto* leftTitle = new QHBoxLayout;
    leftTitle->addWidget(new QLabel(QStringLiteral("投注结果："), this));
    leftTitle->addStretch(1);
    leftTitle->addWidget(lblSourceCount);
    left->addLayout(leftTitle);
    left->addWidget(lvwResult, 1);
    auto* leftButtons = new QGridLayout;
    const struct
    {
        const char* name;
        const char16_t* text;
        void (TfrmAllInOne::*click)();
    } sourceButtons[] = {{"btnLoad", u"添加", &TfrmAllInOne::btnLoadClick},
                         {"btnAddResult", u"投注结果", &TfrmAllInOne::btnAddResultClick},
                         {"btnClear", u"清除", &TfrmAllInOne::btnClearClick},
                         {"btnSave", u"保存", &TfrmAllInOne::btnSaveClick}};
    // The four buttons take columns 0 to 3 of the first row; the merge button below spans all
    // four, so a fifth entry would need a wider span.
    int col = 0;
    for (const auto& b : sourceButtons) {
        QPushButton* pb = button(b.name, QString::fromUtf16(b.text), this);
        connect(pb, &QPushButton::clicked, this, b.click);
        leftButtons->addWidget(pb, 0, col++);
    }
    QPushButton* merge = button("btnDo", QStringLiteral("合并投注 >>"), this);
    connect(merge, &QPushButton::clicked, this, &TfrmAllInOne::btnDoClick);
    leftButtons->addWidget(merge, 1, 0, 1, 4);
    left->addLayout(leftButtons);

    // Right: the merged bets.
    m_destModel = new Model(*m_merger, true, this);
    lvwDest = betView("lvwDest", this);
    lvwDest->setModel(m_destModel);
    lvwDest->setColumnWidth(0, 64);
    lvwDest->setColumnWidth(1, 150);
    // The header reports sectionClicked only for clickable sections, and lvwDestColumnClick
    // depends on that signal. The sort mark stays hidden until a column has been chosen.
    lvwDest->horizontalHeader()->setSectionsClickable(true);
    lvwDest->horizontalHeader()->setSortIndicatorShown(false);
    lblDestCount = new QLabel(this);
    lblDestCount->setObjectName(QStringLiteral("lblDestCount"));
    edtMin = new QSpinBox(this);
    edtMin->setObjectName(QStringLiteral("edtMin"));
    edtMax = new QSpinBox(this);
    edtMax->setObjectName(QStringLiteral("edtMax"));
    for (QSpinBox* s : {edtMin, edtMax}) {
        // The range is set before the values, because a spin box clamps whatever it is given.
        // Counts start at 1, as a merged bet has occurred at least once.
        s->setRange(1, 10000);
    }
    edtMin->setValue(1);
    edtMax->setValue(9);
    auto* countLabel = new QLabel(QStringLiteral("≤计数≤"), this);
    countLabel->setToolTip(QStringLiteral("某单注在本次合并投注的所有投注结果中出现的次数."));
    auto* right = new QVBoxLayout;
    auto* rightTitle = new QHBoxLayout;
    rightTitle->addWidget(new QLabel(QStringLiteral("合并结果："), this));
    rightTitle->addStretch(1);
    rightTitle->addWidget(lblDestCount);
    right->addLayout(rightTitle);
    right->addWidget(lvwDest, 1);
    auto* range = new QHBoxLayout;
    range->addWidget(edtMin);
    range->addWidget(countLabel);
    range->addWidget(edtMax);
    range->addStretch(1);
    right->addLayout(range);
    auto* rightButtons = new QHBoxLayout;
    QPushButton* ret = button("btnReturnResult", QStringLiteral("返回投注 >>"), this);
    QPushButton* cancel = button("btnCancel", QStringLiteral("取消"), this);
    QPushButton* help = button("btnHelp", QStringLiteral("帮助"), this);
    rightButtons->addWidget(ret);
    rightButtons->addStretch(1);
    rightButtons->addWidget(cancel);
    rightButtons->addWidget(help);
    right->addLayout(rightButtons);

    auto* root = new QHBoxLayout(this);
    root->addLayout(left, 1);
    root->addLayout(right, 1);
    resize(760, 520);

    connect(ret, &QPushButton::clicked, this, &TfrmAllInOne::btnReturnResultClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] {
        TShareFunc::ShowHelp(LotteryState().HelpFile, AllInOneHelpContext);
    });
    connect(lvwDest->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfrmAllInOne::lvwDestColumnClick);
    sourceChanged();
    mergedChanged();
}

TfrmAllInOne::~TfrmAllInOne() = default;

const TMerger& TfrmAllInOne::Merger() const
{
    return *m_merger;
}

// Returned() starts as true and turns false once bets are handed over, hence the negation: closing
// with "取消" gives false, a committed result gives true.
bool TfrmAllInOne::Execute(TResultToolHost& host, QWidget* parent)
{
    TfrmAllInOne form(host, parent);
    form.exec();
    return !form.Returned();
}

// Refreshes the gathered side only. The merged table is left as it is until btnDoClick runs again.
void TfrmAllInOne::sourceChanged()
{
    m_sourceModel->reset();
    lblSourceCount->setText(QStringLiteral("共 %1 条").arg(m_merger->SourceCount()));
}

void TfrmAllInOne::mergedChanged()
{
    m_destModel->reset();
    lblDestCount->setText(QStringLiteral("共 %1 注").arg(m_merger->MergedCount()));
}

// The list is read into a local stream first and joins the merger only if the whole load
// succeeded, so a bad file adds nothing. The inner block ends the wait cursor before the warning
// box opens.
bool TfrmAllInOne::AddFile(const QString& fileName)
{
    TChipStream list;
    bool loaded = false;
    {
        TWaitCursor wait;
        loaded = list.LoadBets(fileName);
        if (loaded) {
            m_merger->AddStream(list);
        }
    }
    sourceChanged();
    if (!loaded) {
        TShareFunc::WarningBox(QStringLiteral("对不起，打开文件失败！\r\n文件格式错误或文件已损坏！\r\n") + fileName,
                               this);
    }
    return loaded;
}

void TfrmAllInOne::btnLoadClick()
{
    // Several files may be picked. Each one that fails gives its own warning and the loop goes on
    // with the next; an empty selection does nothing.
    for (const QString& file : SelectOpenFiles(OpenFilter, TShareFunc::BetFolder())) {
        AddFile(file);
    }
}

void TfrmAllInOne::btnAddResultClick()
{
    // The list in memory is what "~Result.txt" would hold.
    if (const TChipStream* list = CurrentResultStream()) {
        m_merger->AddStream(*list);
    }
    sourceChanged();
}

void TfrmAllInOne::btnClearClick()
{
    m_merger->ClearSource();
    sourceChanged();
}

void TfrmAllInOne::btnSaveClick()
{
    const QString file = SelectSaveFile(
        QStringLiteral("文本文件(*.txt)|*.txt|所有文件(*.*)|*.*"), QString(), QString(), QStringLiteral("txt"));
    if (file.isEmpty()) {
        return;
    }
    QString error;
    if (!TShareFunc::SaveTextFile(file, m_merger->SourceAllText(), &error)) {
        TShareFunc::WarningBox(error, this);
    }
}

void TfrmAllInOne::btnDoClick()
{
    // Merging compares records, so at least two are needed: with 0 or 1 the message appears and
    // the earlier merged list is kept, with 2 the work goes on.
    if (m_merger->SourceCount() <= 1) {
        TShareFunc::InfoBox(QStringLiteral("当前投注结果小于2注，无法进行合并处理！"), this);
        return;
    }
    // The views keep reading the merger while the worker runs: the worker reads only the gathered
    // records, and the merged entries are put in place once it is done.
    m_merger->ClearMerged();
    // Empties the table before the worker starts, so the view holds no rows of a list that is
    // gone. The new entries grow in a local vector that no view can see.
    mergedChanged();
    QString error;
    bool merged = false;
    std::vector<TMerger::Entry> entries;
    const TMerger& merger = *m_merger;
    // The lambdas use local variables by reference, and merged and entries are read straight after
    // this call. It must therefore not return before the worker has finished.
    TfrmProgress::RunWorkThread(
        [&] {
            merged = merger.BuildMerged(entries, &error);
            return merged;
        },
        [] {
            Progress().SetPosition(0);
        },
        [] {});
    // The entries move into the merger on this thread. After a failed run the merged list simply
    // stays empty.
    if (merged) {
        m_merger->TakeMerged(std::move(entries));
    }
    // The new list has not been sorted by a click, so the remembered column is dropped. With -1
    // the next click on either sortable column counts as a new one and sorts ascending.
    m_sortColumn = -1;
    lvwDest->horizontalHeader()->setSortIndicatorShown(false);
    mergedChanged();
    // A run that failed without an error text ends quietly.
    if (!merged && !error.isEmpty()) {
        TShareFunc::WarningBox(error, this);
    }
}

void TfrmAllInOne::btnReturnResultClick()
{
    if (m_merger->MergedCount() == 0) {
        TShareFunc::WarningBox(QStringLiteral("对不起，合并后的投注结果为空！"), this);
        return;
    }
    // Each check that fails leaves the window open and the host's result untouched, so the user
    // can correct the range and try again.
    if (!TRangeInput::Accept(QStringLiteral("计数"), edtMin->value(), edtMax->value(), edtMin)) {
        return;
    }
    TChipStream out;
    QString error;
    bool built = false;
    {
        TWaitCursor wait;
        built = m_merger->Return(edtMin->value(), edtMax->value(), out, &error);
    }
    if (!built) {
        TShareFunc::WarningBox(error, this);
        return;
    }
    // Reached only with a complete stream, so the host never receives a partly built result. The
    // flag is cleared before accept so that Execute reports success.
    m_host.CommitResult(out, true);
    m_returned = false;
    accept();
}

// Sorts by text (column 1) or count (column 2); the running number in column 0 is no sort key. A
// repeated click turns the direction round: clicking 2, 2, 1 gives count ascending, count
// descending, then text ascending.
void TfrmAllInOne::lvwDestColumnClick(int column)
{
    if (column != 1 && column != 2) {
        return;
    }
    m_descending = column == m_sortColumn ? !m_descending : false;
    m_sortColumn = column;
    QHeaderView* header = lvwDest->horizontalHeader();
    header->setSortIndicatorShown(true);
    header->setSortIndicator(column, m_descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    // Fewer than two bets need no sorting, though the mark and direction are still updated. The
    // merger itself is reordered, so the model must be reset afterwards.
    if (m_merger->MergedCount() >= 2) {
        TWaitCursor wait;
        m_merger->SortMerged(column == 1 ? TMerger::SortColumn::Text : TMerger::SortColumn::Count, m_descending);
        mergedChanged();
    }
}
