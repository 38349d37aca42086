/*
 * Builds lines that compare bets with a reference bet by a set of named indicators and keep or
 * delete those that agree. A line is the letter from prefix(), the bet, ":" and the indicator
 * names joined by commas; ConditionToControls() reads the same form back. GetRefBet() and
 * GetCheckedItems() check the input for the buttons and warn by themselves, so an empty result
 * just means stop. Besides the single line there are two bulk ways: one bet with the lines
 * AllItemLines() makes, or the ticked indicators with every valid bet of a file.
 */
#include "ui/filters/FltSameItemForm.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "engine/base/AppContext.h"
#include "engine/base/ShareFunc.h"
#include "engine/filter/DllFilterHost.h"
#include "engine/model/AChipFunc.h"
#include "filters/kinds/SameItemFilter.h"
#include "filters/shared/IndicatorList.h"
#include "ui/common/FileFilters.h"
#include "ui/common/FormControls.h"
#include "ui/common/LotControl.h"
#include "ui/filters/FilterEditors.h"
#include "ui/filters/FltShotAvgForm.h"

namespace {

    using FormControls::heading;

} // namespace

TfrmFltSameItem::TfrmFltSameItem(QWidget* parent)
    : TfrmSupFltBase(parent)
{
    setObjectName(QStringLiteral("frmFltSameItem"));
    setWindowTitle(QStringLiteral("相同指标过滤"));
    SetHelpContext(475);
    resize(860, 600);
    SetDuplicateQuestion(true);

    auto* top = new QHBoxLayout;
    top->addWidget(heading(QStringLiteral("[条件]  与单式结果"), FilterPage()));
    m_edtChip = new QLineEdit(FilterPage());
    m_edtChip->setObjectName(QStringLiteral("edtChip"));
    // Measured with the field's own font, so that a full bet of 14 digits fits, plus 16 pixels for
    // the frame and margins.
    m_edtChip->setMinimumWidth(m_edtChip->fontMetrics().horizontalAdvance(QStringLiteral("31031031031031")) + 16);
    TLotControl::Attach(m_edtChip);
    m_edtChip->installEventFilter(this);
    top->addWidget(m_edtChip);
    top->addStretch(1);
    ConditionLayout()->addLayout(top);

    auto* items = new QHBoxLayout;
    m_lstItem = new QListWidget(FilterPage());
    m_lstItem->setObjectName(QStringLiteral("lstItem"));
    for (const QString& name : TIndicatorList::Names()) {
        auto* item = new QListWidgetItem(name, m_lstItem);
        // The item can be ticked but not edited, because its text is what gets written into the
        // condition and searched for when a line is read back.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
    }
    items->addWidget(m_lstItem, 1);
    auto* itemButtons = new QVBoxLayout;
    const struct
    {
        const char* name;
        const char16_t* text;
        int tag;
    } selectButtons[] = {{"btnSelectAll", u"全选", 0}, {"btnClearAll", u"全清", 1}};
    for (const auto& b : selectButtons) {
        auto* button = new QPushButton(QString::fromUtf16(b.text), FilterPage());
        button->setObjectName(QLatin1StringView(b.name));
        button->setAutoDefault(false);
        button->setProperty("tag", b.tag);
        itemButtons->addWidget(button);
        // The tag is copied into the lambda, since the loop variable is gone by the time of a
        // click. Tag 0 ticks the whole list and tag 1 clears it.
        connect(button, &QPushButton::clicked, this, [this, tag = b.tag] {
            setAllChecked(tag == 0);
        });
    }
    itemButtons->addStretch(1);
    items->addLayout(itemButtons);
    ConditionLayout()->addLayout(items, 1);

    auto* action = new QHBoxLayout;
    action->addWidget(heading(QStringLiteral("[操作]"), FilterPage()));
    m_rdbKeep = new QRadioButton(QStringLiteral("保留"), FilterPage());
    m_rdbKeep->setObjectName(QStringLiteral("rdbKeep"));
    m_rdbDelete = new QRadioButton(QStringLiteral("滤除"), FilterPage());
    m_rdbDelete->setObjectName(QStringLiteral("rdbDelete"));
    m_rdbDelete->setChecked(true);
    action->addWidget(m_rdbKeep);
    action->addWidget(m_rdbDelete);
    action->addWidget(new QLabel(QStringLiteral("以上所选项目相同的投注结果"), FilterPage()));
    action->addStretch(1);
    ConditionLayout()->addLayout(action);

    auto* btnAddAllItem = new QPushButton(QStringLiteral("全部单项"), ButtonColumn());
    btnAddAllItem->setObjectName(QStringLiteral("btnAddAllItem"));
    btnAddAllItem->setAutoDefault(false);
    AddListButton(btnAddAllItem);
    connect(btnAddAllItem, &QPushButton::clicked, this, &TfrmFltSameItem::btnAddAllItemClick);
    auto* btnAddSomeChip = new QPushButton(QStringLiteral("批量单注"), ButtonColumn());
    btnAddSomeChip->setObjectName(QStringLiteral("btnAddSomeChip"));
    btnAddSomeChip->setAutoDefault(false);
    AddListButton(btnAddSomeChip);
    connect(btnAddSomeChip, &QPushButton::clicked, this, &TfrmFltSameItem::btnAddSomeChipClick);

    HisFltButton()->setText(QStringLiteral("历史走势"));
    HisFltButton()->show();
    connect(HisFltButton(), &QPushButton::clicked, this, &TfrmFltSameItem::btnHisFltClick);
    HisErrButton()->show();
    ShowSimulationPage(true);
}

TfrmFltSameItem::~TfrmFltSameItem() = default;

std::unique_ptr<TFilter> TfrmFltSameItem::NewFilter() const
{
    return std::make_unique<TSameItemFilter>();
}

// The assistant takes a single indicator, so the first ticked one in list order is used and
// further ticks are ignored. Without a tick the result is empty and no warning appears.
QString TfrmFltSameItem::GetAssistItem() const
{
    for (int i = 0; i < m_lstItem->count(); ++i) {
        if (m_lstItem->item(i)->checkState() == Qt::Checked) {
            return m_lstItem->item(i)->text().trimmed();
        }
    }
    return QString();
}

bool TfrmFltSameItem::eventFilter(QObject* watched, QEvent* event)
{
    // Entering the reference bet selects it, so that typing replaces it.
    if (watched == m_edtChip && event->type() == QEvent::FocusIn) {
        // Delayed until the current event is done: the mouse press that brings the focus also
        // places the cursor, which would drop a selection made right now.
        QTimer::singleShot(0, m_edtChip, &QLineEdit::selectAll);
    }
    // The event is still passed on, so the field gets its normal focus handling.
    return TfrmSupFltBase::eventFilter(watched, event);
}

QString TfrmFltSameItem::GetRefBet()
{
    const QString bet = m_edtChip->text().trimmed();
    // The trimmed text is written back, so the field shows exactly the bet that is checked and put
    // into the condition.
    m_edtChip->setText(bet);
    if (!TAChipFunc::IsBetStr(bet)) {
        TShareFunc::WarningBox(QStringLiteral("请按数字格式输入一个单式投注结果，例如：\r\n● 31031031031031"), this);
        m_edtChip->setFocus();
        return QString();
    }
    return bet;
}

// Joins the ticked names in list order, whatever order they were ticked in. With no tick it warns,
// moves the focus to the list and returns an empty string.
QString TfrmFltSameItem::GetCheckedItems()
{
    QStringList names;
    for (int i = 0; i < m_lstItem->count(); ++i) {
        if (m_lstItem->item(i)->checkState() == Qt::Checked) {
            names.append(m_lstItem->item(i)->text().trimmed());
        }
    }
    if (names.isEmpty()) {
        TShareFunc::WarningBox(QStringLiteral("对不起，请至少选择一个过滤项目！"), this);
        m_lstItem->setFocus();
    }
    return names.join(u',');
}

// Both the single line and the batch take their letter from here, so they follow the same radio
// buttons.
QString TfrmFltSameItem::prefix() const
{
    return m_rdbDelete->isChecked() ? QStringLiteral("D|") : QStringLiteral("K|");
}

QString TfrmFltSameItem::ControlsToCondition()
{
    // The bet is checked before the indicators and a failure ends the method, so the user sees one
    // warning at a time. Deleting by items A and B with the bet 31031031031031 gives
    // "D|31031031031031:A,B".
    const QString bet = GetRefBet();
    if (bet.isEmpty()) {
        return QString();
    }
    const QString items = GetCheckedItems();
    if (items.isEmpty()) {
        return QString();
    }
    return prefix() + bet + u':' + items;
}

void TfrmFltSameItem::ConditionToControls(const QString& line)
{
    const qsizetype colon = line.indexOf(u':');
    // Covers a missing ":" (-1) and one too early to follow a whole bet; the controls then stay as
    // they are. With a bet of 14 digits the ":" is at 2 + 14 = 16.
    if (colon < 13) {
        return;
    }
    (line.startsWith(u'D') ? m_rdbDelete : m_rdbKeep)->setChecked(true);
    // Skips the letter and the "|": with the ":" at 16 this takes the 14 characters from position
    // 2.
    m_edtChip->setText(line.mid(2, colon - 2));
    // Commas on both sides make the search match whole names. Among ",AB,C," the name "A" is not
    // found, although "AB" contains it.
    const QString names = u',' + line.mid(colon + 1) + u',';
    for (int i = 0; i < m_lstItem->count(); ++i) {
        QListWidgetItem* item = m_lstItem->item(i);
        // Names that the line lacks are unticked, so nothing remains from the line shown before.
        item->setCheckState(names.contains(u',' + item->text() + u',') ? Qt::Checked : Qt::Unchecked);
    }
}

void TfrmFltSameItem::setAllChecked(bool checked)
{
    for (int i = 0; i < m_lstItem->count(); ++i) {
        m_lstItem->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
}

void TfrmFltSameItem::btnAddAllItemClick()
{
    // Only the reference bet is needed here; the ticks in the list play no part.
    const QString bet = GetRefBet();
    if (bet.isEmpty()) {
        return;
    }
    // The present lines are handed to AllItemLines() along with the bet and the chosen action, and
    // its result is added at the end of the list.
    Conditions().AppendLines(TSameItemFilter::AllItemLines(bet, m_rdbDelete->isChecked(), Conditions().Lines()));
    // Passes the index of the last line, counted after the new ones are in.
    RefreshList(Conditions().Count() - 1);
}

void TfrmFltSameItem::btnAddSomeChipClick()
{
    // Asked before the file dialog, so that nobody picks a file just to learn that no indicator is
    // ticked. The reference field is not used, as the bets come from the file.
    const QString items = GetCheckedItems();
    if (items.isEmpty()) {
        return;
    }
    const QString file = SelectOpenFile(FileFilters::betFiles(), TShareFunc::BetFolder());
    // An empty name means that no file was chosen, which ends the action without a message.
    if (file.isEmpty()) {
        return;
    }
    QStringList bets;
    QString error;
    if (!TfrmFltShotAvg::ReadBetFile(file, bets, &error)) {
        TShareFunc::WarningBox(QStringLiteral("对不起，打开文件失败！\r\n") + error, this);
        return;
    }
    QStringList lines;
    bool skipped = false;
    for (const QString& bet : bets) {
        // The same test as for the typed reference bet. An entry that fails it is left out and
        // does not stop the others.
        if (TAChipFunc::IsBetStr(bet)) {
            lines.append(prefix() + bet + u':' + items);
        } else {
            skipped = true;
        }
    }
    // The lines are collected first and added in one go, so a file that can't be read changes
    // nothing in the list.
    Conditions().AppendLines(lines);
    RefreshList(Conditions().Count() - 1);
    // Told once at the end, however many entries were left out.
    if (skipped) {
        TShareFunc::WarningBox(QStringLiteral("注意：批量单注只支持合法单式投注结果的导入！\r\n"
                                              "文件中包含的非法单式及复式投注结果已经被自动滤除。"),
                               this);
    }
}

void TfrmFltSameItem::btnHisFltClick()
{
    // The assistant shows the indicator's history; no range is taken from it.
    const QString item = GetAssistItem();
    TDllFilterHost* host = AppContext::current().part<TDllFilterHost>();
    // Without a host or a ticked indicator the click has no effect.
    if (host && !item.isEmpty()) {
        host->PickRange(windowTitle(), item, HelpContext());
    }
}

template <> bool EditKind<TSameItemFilter>(TFilter& filter, QWidget* parent)
{
    return TfrmFltBase::EditWith<TfrmFltSameItem>(filter, parent);
}
