/*
 * Provides the common part of a winnings query: choose a past issue, enter a code and a range of
 * hits, search the current bets, then view or export what was found. The constructor creates no
 * controls, so buildForm must run first, then LoadLevels, before the window is shown. RunQuery
 * does the search, and the table and both exports work on Found, whose items refer to Levels by
 * index. The last code entered is stored when the form closes and offered again at the next first
 * show.
 */
#include "ui/analysis/ShotQueryBaseForm.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

#include <memory>

#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/Gbk.h"
#include "engine/base/LotteryState.h"
#include "engine/base/Progress.h"
#include "engine/base/ShareFunc.h"
#include "engine/model/AChipFunc.h"
#include "engine/stream/ChipStream.h"
#include "ui/common/FormButtons.h"
#include "ui/common/ProgressForm.h"
#include "ui/common/RangeInput.h"
#include "ui/common/WaitCursor.h"

// The found bets, read when shown: image, "注号", "查奖投注", "投注结果", "中奖等级", "奖金".
class TShotQueryModel : public QAbstractTableModel
{
public:
    // The model keeps references to the form's lists and copies nothing, so it shows their current
    // content, and ShowFound must be called when Found has changed.
    TShotQueryModel(const TArrBonus& found, const TArrWinMod& levels, QObject* parent)
        : QAbstractTableModel(parent)
        , m_found(found)
        , m_levels(levels)
    {
    }
    // Makes the view forget its row count and cells; without it the view could ask for rows that
    // Found no longer has.
    void reload()
    {
        beginResetModel();
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_found.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : 6;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid()) {
            return {};
        }
        // A found bet stores only the index of its prize level, so Levels must keep its order and
        // size as long as Found holds items. The index is used without a range check.
        const TBonusItem& b = m_found[size_t(index.row())];
        const TWinMod& level = m_levels[size_t(b.LevelIndex)];
        if (role == Qt::DecorationRole && index.column() == 0) {
            // A bet that wins money has its own mark.
            static const QIcon won = QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton);
            static const QIcon plain = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
            // The mark depends on the amount and not on the level: a level with a bonus of 0 gets
            // the plain file icon, one with 1 or more gets the check mark. Both icons are static
            // and created once, because this runs for each painted row.
            return level.Bonus < 1 ? plain : won;
        }
        if (role != Qt::DisplayRole) {
            return {};
        }
        switch (index.column()) {
        case 1:
            return b.Serial;
        case 2:
            return TAChipFunc::MasksToCompact(b.Bet);
        case 3:
            return TAChipFunc::MasksToCompact(b.Source);
        case 4:
            return level.Name;
        case 5:
            return QString::number(level.Bonus);
        default:
            return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const char16_t* heads[] = {u"", u"注号", u"查奖投注", u"投注结果", u"中奖等级", u"奖金"};
        // The section is checked against 0 to 5 before it is used as an index into the six
        // headings.
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 5) {
            return {};
        }
        return QString::fromUtf16(heads[section]);
    }

private:
    const TArrBonus& m_found;
    const TArrWinMod& m_levels;
};

namespace {

    using FormButtons::button;

    // Writes the text in GBK and replaces an existing file. A short write is reported like a
    // failed opening; error must not be null, as it is assigned without a check.
    bool writeText(const QString& file, const QString& text, QString* error)
    {
        QFile out(file);
        const QByteArray bytes = Gbk::encode(text);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size()) {
            *error = QStringLiteral("保存文件失败：%1\r\n%2").arg(file, out.errorString());
            return false;
        }
        return true;
    }

} // namespace

TfrmBaseShotQuery::TfrmBaseShotQuery(QWidget* parent)
    : TfrmFileBase(parent)
{
    setObjectName(QStringLiteral("frmBaseShotQuery"));
    setWindowTitle(QStringLiteral("中奖查询"));
    resize(1100, 640);
}

TfrmBaseShotQuery::~TfrmBaseShotQuery() = default;

// Creates the controls that LoadLevels, showEvent and done use without null checks, so it must
// have run before any of them. It is meant to be called once per form, since it also installs the
// top-level layout.
void TfrmBaseShotQuery::buildForm()
{
    auto* root = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("历史开奖结果："), this));
    cbxIssue = new QComboBox(this);
    cbxIssue->setObjectName(QStringLiteral("cbxIssue"));
    cbxIssue->setMinimumWidth(110);
    top->addWidget(cbxIssue);
    top->addSpacing(16);
    // The two captions share one label with a line break, and lblHisBonus uses the same break for
    // its amounts, so each amount stands beside its name.
    auto* prizeNames = new QLabel(QStringLiteral("一等奖：\n二等奖："), this);
    top->addWidget(prizeNames);
    lblHisBonus = new QLabel(this);
    lblHisBonus->setObjectName(QStringLiteral("lblHisBonus"));
    lblHisBonus->setMinimumWidth(120);
    top->addWidget(lblHisBonus);
    top->addStretch(1);
    root->addLayout(top);

    m_codeLayout = new QVBoxLayout;
    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(new QLabel(QStringLiteral("号码："), this));
    edtAChip = new QLineEdit(this);
    edtAChip->setObjectName(QStringLiteral("edtAChip"));
    // Fourteen characters is also the length from which cbxIssueChange accepts a draw result as
    // complete.
    edtAChip->setMaxLength(14);
    edtAChip->setMinimumWidth(160);
    codeRow->addWidget(edtAChip);
    codeRow->addStretch(1);
    m_codeLayout->addLayout(codeRow);
    auto* rangeRow = new QHBoxLayout;
    cbxFW1 = new QComboBox(this);
    cbxFW1->setObjectName(QStringLiteral("cbxFW1"));
    cbxFW2 = new QComboBox(this);
    cbxFW2->setObjectName(QStringLiteral("cbxFW2"));
    rangeRow->addWidget(new QLabel(QStringLiteral("查询范围："), this));
    rangeRow->addWidget(cbxFW1);
    rangeRow->addWidget(new QLabel(QStringLiteral("≤命中≤"), this));
    rangeRow->addWidget(cbxFW2);
    rangeRow->addStretch(1);
    m_codeLayout->addLayout(rangeRow);
    m_codeLayout->addStretch(1);
    // The code entry on the left, the found bets beside it.
    auto* body = new QHBoxLayout;
    body->addLayout(m_codeLayout);
    root->addLayout(body, 1);

    // Found and Levels are passed by reference, so filling Levels after this point still reaches
    // the model.
    m_model = new TShotQueryModel(Found, Levels, this);
    lvwQuery = new QTreeView(this);
    lvwQuery->setObjectName(QStringLiteral("lvwQuery"));
    lvwQuery->setRootIsDecorated(false);
    lvwQuery->setUniformRowHeights(true);
    lvwQuery->setAlternatingRowColors(true);
    lvwQuery->setModel(m_model);
    lvwQuery->setColumnWidth(0, 28);
    lvwQuery->setColumnWidth(1, 60);
    lvwQuery->setColumnWidth(2, 150);
    lvwQuery->setColumnWidth(3, 230);
    lvwQuery->setColumnWidth(4, 80);
    body->addWidget(lvwQuery, 1);

    auto* bar = new QHBoxLayout;
    stpInfo = new QLabel(this);
    stpInfo->setObjectName(QStringLiteral("stpInfo"));
    stpInfo->setWordWrap(true);
    stpInfo->setFrameShape(QFrame::StyledPanel);
    root->addWidget(stpInfo);
    bar->addStretch(1);
    btnQuery = button(QStringLiteral("中奖查询"), "btnQuery", this);
    btnQuery->setDefault(true);
    auto* save = button(QStringLiteral("保存"), "btnSave", this);
    auto* saveMenu = new QMenu(save);
    saveMenu->setObjectName(QStringLiteral("popSave"));
    QAction* saveResults = saveMenu->addAction(QStringLiteral("导出查询结果"));
    saveResults->setObjectName(QStringLiteral("mnuSaveResult"));
    QAction* saveBets = saveMenu->addAction(QStringLiteral("导出投注结果"));
    saveBets->setObjectName(QStringLiteral("mnuOutputChip"));
    // With a menu attached, pressing the save button opens the choice between the two exports,
    // which is why only the two actions are connected below.
    save->setMenu(saveMenu);
    auto* close = button(QStringLiteral("关 闭"), "btnClose", this);
    auto* help = button(QStringLiteral("帮 助"), "btnHelp", this);
    for (QPushButton* b : {btnQuery, save, close, help}) {
        bar->addWidget(b);
    }
    root->addLayout(bar);

    // This fires on each index change, including those made in code, so showEvent blocks the
    // signal while it fills the list.
    connect(cbxIssue, &QComboBox::currentIndexChanged, this, [this] {
        cbxIssueChange();
    });
    connect(btnQuery, &QPushButton::clicked, this, &TfrmBaseShotQuery::btnQueryClick);
    connect(saveResults, &QAction::triggered, this, &TfrmBaseShotQuery::btnSaveClick);
    connect(saveBets, &QAction::triggered, this, &TfrmBaseShotQuery::mnuOutputChipClick);
    connect(close, &QPushButton::clicked, this, &TfrmBaseShotQuery::reject);
    connect(help, &QPushButton::clicked, this, [] {
        TShareFunc::ShowHelp(LotteryState().HelpFile, 321);
    });
}

bool TfrmBaseShotQuery::LoadLevels()
{
    // The default is set before LoadWinLevels runs, so a different number of lines set during that
    // call is not overwritten.
    BonusLines = 2;
    // No levels means no query: the button is disabled, which also keeps Found from being filled
    // with indexes into an empty list by way of that button.
    if (!LoadWinLevels() || Levels.empty()) {
        btnQuery->setEnabled(false);
        TShareFunc::WarningBox(QStringLiteral("对不起，兑奖模板错误或丢失，无法执行中奖查询！"), this);
        return false;
    }
    // Items are appended in the order of Levels, so a combo index equals a level index. The boxes
    // are not cleared first, and a second call would list the levels twice.
    for (const TWinMod& m : Levels) {
        cbxFW1->addItem(m.HitsText);
        cbxFW2->addItem(m.HitsText);
    }
    return true;
}

void TfrmBaseShotQuery::showEvent(QShowEvent* event)
{
    TfrmFileBase::showEvent(event);
    // Only the first show that the program itself causes fills the form; restoring a minimized
    // window must not reset the chosen issue or the code.
    if (event->spontaneous() || m_shown) {
        return;
    }
    m_shown = true;
    const QString current = BetEntry().issue.trimmed();
    {
        // Without the blocker, adding the first issue and selecting the current one would each
        // load an issue and could overwrite the code. The change is handled once, after the block.
        const QSignalBlocker block(cbxIssue);
        cbxIssue->clear();
        for (const QString& issue :
             TLotIssueOne::GetIssueList(true).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            cbxIssue->addItem(issue);
        }
        // If the current issue is not in the list, findText returns -1 and nothing is selected;
        // cbxIssueChange then works with an empty issue.
        cbxIssue->setCurrentIndex(cbxIssue->findText(current));
    }
    cbxIssueChange();
    const QString last = MainIni().ReadString(objectName(), QStringLiteral("LastChip"), QString()).trimmed();
    QString code;
    GetQueryCode(code);
    // The code is read after cbxIssueChange, so it may already be the draw result. Nothing needs
    // deciding if no code was stored or it is the same one.
    if (last.isEmpty() || last == code) {
        return;
    }
    // With 13 characters or fewer there is no complete result, and cbxIssueChange has left the
    // code alone. The stored code can then be restored without asking.
    if (Issue.Result.trimmed().size() <= 13) {
        SetQueryCode(last);
        return;
    }
    const QString question = QStringLiteral("您上次录入的查询号码跟当前期开奖号码不相同，要继续导入吗？\r\n\r\n[是] "
                                            "继续导入您上次录入的查询号码\r\n[否] 导入当前期开奖号码（第") +
                             current + QStringLiteral("期）");
    // Any answer but yes keeps the draw result that cbxIssueChange has already entered.
    if (TShareFunc::QuestionBox(question, Prompter::Yes | Prompter::No, Prompter::NoButton, this) == Prompter::Yes) {
        SetQueryCode(last);
    }
}

void TfrmBaseShotQuery::done(int result)
{
    // A form that was never shown has no code from the user, and writing it would replace the
    // stored one.
    if (m_shown) {
        QString code;
        GetQueryCode(code);
        MainIni().WriteString(objectName(), QStringLiteral("LastChip"), code);
    }
    // The found bets are released on closing, and the model is reset straight away so that the
    // view does not ask for rows that are gone.
    Found.clear();
    m_model->reload();
    TfrmFileBase::done(result);
}

void TfrmBaseShotQuery::cbxIssueChange()
{
    const QString issue = cbxIssue->currentText().trimmed();
    // An empty selection gives a default record, so the bonus label does not keep the amounts of
    // the issue chosen before.
    Issue = issue.isEmpty() ? TLotIssueInfo{} : TLotIssueOne::GetIssueInfo(issue, false);
    lblHisBonus->setText(BonusLines == 1 ? QStringLiteral("%1 元").arg(Issue.Bonus1)
                                         : QStringLiteral("%1 元\n%2 元").arg(Issue.Bonus1).arg(Issue.Bonus2));
    // Only a result of at least 14 characters goes into the code entry. For an issue not yet
    // drawn, the code the user typed stays.
    if (Issue.Result.trimmed().size() > 13) {
        SetQueryCode(Issue.Result.trimmed());
    }
}

void TfrmBaseShotQuery::ShowFound()
{
    m_model->reload();
}

void TfrmBaseShotQuery::btnQueryClick()
{
    const TChipStream* list = CurrentResultStream();
    // A missing stream and one without records are treated alike: the user is told to place bets
    // first, and the former results stay in the table.
    if (!list || list->RecordCount() == 0) {
        const QString msg = QStringLiteral("对不起，请先进行投注操作！");
        stpInfo->setText(msg);
        TShareFunc::InfoBox(msg, this);
        return;
    }
    // The levels between the two hit counts are asked for; reversed, none would be.
    if (!TRangeInput::Accept(QStringLiteral("命中"), cbxFW1, cbxFW2)) {
        return;
    }
    QString msg;
    RunQuery(msg);
    // simplified() turns line breaks into single spaces for the status line, while the box shows
    // the text as it was formatted. An empty message clears the status line and opens no box.
    stpInfo->setText(msg.simplified());
    if (!msg.isEmpty()) {
        TShareFunc::InfoBox(msg, this);
    }
}

void TfrmBaseShotQuery::btnSaveClick()
{
    if (Found.empty()) {
        TShareFunc::WarningBox(QStringLiteral("对不起，查询结果集为空，无法保存！"), this);
        return;
    }
    // The prompter is asked directly because the chosen filter is needed as well as the path;
    // SelectSaveFile, used for the bets below, returns the path alone.
    Prompter::FileRequest request;
    request.mode = Prompter::FileRequest::Save;
    request.filter = QStringLiteral("文本文件(*.txt)|*.txt|逗号分隔值文件(*.csv)|*.csv");
    request.fileName = BetEntry().issue.trimmed() + QStringLiteral("中奖查询结果");
    request.owner = this;
    const Prompter::FileAnswer answer = AppContext::current().prompter().chooseFiles(request);
    if (answer.files.isEmpty()) {
        return;
    }
    // The filter index decides which extension belongs to the name, so a name typed without one
    // can still match the chosen file type.
    const QString file = TShotQuery::WithExtension(answer.files.constFirst(), answer.filterIndex);
    QString error;
    // The levels go along because each found bet holds only an index into them.
    if (!writeText(file, TShotQuery::ExportText(Found, Levels), &error)) {
        TShareFunc::WarningBox(error, this);
        return;
    }
    TShareFunc::InfoBox(QStringLiteral("恭喜，中奖查询结果文件保存成功！\r\n") + file, this);
}

void TfrmBaseShotQuery::mnuOutputChipClick()
{
    // Only bets in Found are exported, so a query must have found something first; the bets that
    // were searched are not written as a whole.
    if (Found.empty()) {
        TShareFunc::WarningBox(QStringLiteral("对不起，查询结果集为空，无法保存！"), this);
        return;
    }
    const QString file = SelectSaveFile(QStringLiteral("投注结果文件(*.txt)|*.txt"),
                                        TShareFunc::BetFolder(),
                                        BetEntry().issue.trimmed() + QStringLiteral("中奖查询投注结果.txt"),
                                        QStringLiteral("txt"));
    if (file.isEmpty()) {
        return;
    }
    QString error;
    // This export needs no levels: it takes the bets alone, without prize names or amounts.
    if (!writeText(file, TShotQuery::ExportBetsText(Found), &error)) {
        TShareFunc::WarningBox(error, this);
        return;
    }
    TShareFunc::InfoBox(QStringLiteral("恭喜，中奖查询结果文件保存成功！\r\n") + file, this);
}
