/*
 * Edits lines that rank the three outcomes of a match and tick some of them. The caption of a box
 * holds the outcome and its tick holds the choice, so the grid of boxes is itself the store:
 * SetCodes() and GetCodes() work on the captions, SetFlags() and flagsOrWarn() on the ticks. A
 * bet, the odds or media tips are turned into codes by TRankFilter and go through SetCodes(),
 * which leaves the ticks alone. ControlsToCondition() joins codes, flags and range into a line,
 * and ConditionToControls() takes it apart again.
 */
#include "ui/filters/FltRankForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include "data/EuroBet.h"
#include "data/MediaFunc.h"
#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/ShareFunc.h"
#include "filters/kinds/RankFilter.h"
#include "ui/common/FormControls.h"
#include "ui/common/LotCodeCheckFrame.h"
#include "ui/common/WaitCursor.h"
#include "ui/filters/ChipFsForm.h"
#include "ui/filters/FilterEditors.h"

namespace {

    constexpr int RankChoiceWidth = 34;
    const QString NoChoiceWarning = QStringLiteral("对不起，请至少选择一个以上号码！");

    // Makes the holder for one row of three equal columns, 3 * 34 = 102 pixels wide. The head
    // buttons and the boxes use the same holder, which keeps a button above its column.
    QWidget* rankChoiceRow(const QString& name, QWidget* parent)
    {
        auto* row = new QWidget(parent);
        row->setObjectName(name);
        row->setFixedWidth(RankChoiceWidth * TfrmFltRank::Choices);
        auto* grid = new QGridLayout(row);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(0);
        for (int c = 0; c < TfrmFltRank::Choices; ++c) {
            grid->setColumnMinimumWidth(c, RankChoiceWidth);
            grid->setColumnStretch(c, 1);
        }
        return row;
    }

    using FormControls::usable;

} // namespace

template <> bool EditKind<TRankFilter>(TFilter& filter, QWidget* parent)
{
    return TfrmFltBase::EditWith<TfrmFltRank>(filter, parent);
}

TfrmFltRank::TfrmFltRank(QWidget* parent)
    : TfrmFzFltBase(parent)
{
    setObjectName(QStringLiteral("frmFltRank"));
    setWindowTitle(QStringLiteral("过滤"));
    resize(1040, 600);
    RangeLabel()->setText(QStringLiteral("≤所选号码组合命中≤"));

    // The frame keeps its team rows; the 42 choices take the place of its boxes.
    TfraLotCodeCheck* frame = CheckFrame();
    frame->AllButton()->hide();
    const QString mask = BetEntry().selMask;
    QWidget* head = rankChoiceRow(QStringLiteral("pnlChoiceHead"), frame);
    const struct
    {
        const char* name;
        const char16_t* text;
    } columns[Choices] = {{"btnFirstChip", u"首"}, {"btnSecondChip", u"次"}, {"btnLastChip", u"末"}};
    for (int j = 1; j <= Choices; ++j) {
        auto* button = new QToolButton(head);
        button->setObjectName(QLatin1StringView(columns[j - 1].name));
        button->setText(QString::fromUtf16(columns[j - 1].text));
        button->setProperty("tag", j);
        button->setAutoRaise(true);
        // The cast is valid because rankChoiceRow() gives its widget a QGridLayout.
        static_cast<QGridLayout*>(head->layout())->addWidget(button, 0, j - 1, Qt::AlignCenter);
        connect(button, &QToolButton::clicked, this, [this, j] {
            btnColumnClick(j);
        });
    }
    frame->AddRowWidget(head, 0, 0);
    for (int i = 1; i <= CurLotDef::MatchCount; ++i) {
        frame->TeamBox(i)->hide();
        frame->MatchLabel(i)->show();
        QWidget* row = rankChoiceRow(QStringLiteral("pnlChoice%1").arg(i), frame);
        // The length is tested before the character, so a mask shorter than the list disables the
        // boxes of the remaining matches instead of reading past its end.
        const bool inBet = i <= mask.size() && mask[i - 1] == u'Y';
        for (int j = 1; j <= Choices; ++j) {
            // The captions start as 3, 1, 0, so GetCodes() has a character for every box even when
            // no bet can be ranked.
            auto* box = new QCheckBox(QString(QStringLiteral("310")[j - 1]), row);
            box->setObjectName(QStringLiteral("chkTeam%1%2").arg(i).arg(j));
            box->setEnabled(inBet);
            static_cast<QGridLayout*>(row->layout())->addWidget(box, 0, j - 1, Qt::AlignLeft);
            // Matches and choices count from 1 in the names and in ChoiceBox(), but from 0 in the
            // array.
            m_chkTeam[size_t(i - 1)][size_t(j - 1)] = box;
        }
        frame->AddRowWidget(row, i, 0);
    }

    // "首次末": where the ranking comes from.
    auto* btnRank = new QPushButton(QStringLiteral("首次末"), ButtonColumn());
    btnRank->setObjectName(QStringLiteral("btnRank"));
    btnRank->setAutoDefault(false);
    auto* menu = new QMenu(btnRank);
    menu->setObjectName(QStringLiteral("popRank"));
    auto* manual = menu->addAction(QStringLiteral("手工设置号码"));
    manual->setObjectName(QStringLiteral("mnuManual"));
    menu->addSeparator();
    auto* fromBet = menu->addAction(QStringLiteral("根据投注复式生成"));
    fromBet->setObjectName(QStringLiteral("mnuFromBet"));
    auto* fromOdds = menu->addAction(QStringLiteral("根据本期赔率生成"));
    fromOdds->setObjectName(QStringLiteral("mnuFromOdds"));
    auto* fromMedia = menu->addAction(QStringLiteral("根据本期媒体生成"));
    fromMedia->setObjectName(QStringLiteral("mnuFromMedia"));
    btnRank->setMenu(menu);
    AddListButton(btnRank);
    connect(manual, &QAction::triggered, this, &TfrmFltRank::mnuManualClick);
    connect(fromBet, &QAction::triggered, this, [this] {
        SetCodesFromBet(BetEntry().chipText);
    });
    connect(fromOdds, &QAction::triggered, this, &TfrmFltRank::mnuFromOddsClick);
    connect(fromMedia, &QAction::triggered, this, &TfrmFltRank::mnuFromMediaClick);

    // Two filter assistants in place of the one of the base: over odds and over media tips.
    HisFltButton()->hide();
    const struct
    {
        const char* name;
        const char16_t* text;
    } history[] = {{"btnHisOdds", u"历史赔率"}, {"btnHisMedia", u"历史媒体"}};
    for (int source = 0; source < 2; ++source) {
        auto* button = new QPushButton(QString::fromUtf16(history[source].text), ButtonColumn());
        button->setObjectName(QLatin1StringView(history[source].name));
        button->setAutoDefault(false);
        button->setProperty("tag", source);
        AddListButton(button);
        connect(button, &QPushButton::clicked, this, [this, source] {
            btnHistoryClick(source);
        });
    }

    const int matches = BetEntry().selCount;
    // The bounds run from 0 to the number of selected matches, since a ticked chip can't hit more
    // often than that: with 9 matches the range offered is 0~9.
    FillRangeCombo(MinCombo(), 0, matches, 0);
    FillRangeCombo(MaxCombo(), 0, matches, matches);
    // A combo without a current entry would give no upper bound, so its last entry is taken.
    if (MaxCombo()->currentIndex() < 0) {
        MaxCombo()->setCurrentIndex(MaxCombo()->count() - 1);
    }

    // Has to follow the loop that creates the boxes, because SetCodes() writes into them.
    SetCodesFromBet(BetEntry().chipText);
    BoundBar()->show();
    ShowSimulationPage(true);
}

TfrmFltRank::~TfrmFltRank() = default;

std::unique_ptr<TFilter> TfrmFltRank::NewFilter() const
{
    return std::make_unique<TRankFilter>();
}

// Empty codes mean that the bet could not be ranked, and the captions then keep their present
// order.
void TfrmFltRank::SetCodesFromBet(const QString& bet)
{
    const QString codes = TRankFilter::CodesFromBet(bet);
    if (!codes.isEmpty()) {
        SetCodes(codes);
    }
}

// Character i of group j becomes the caption of match i + 1, choice j + 1. With the first group
// starting "31", match 1 has 3 and match 2 has 1 as first choice. Missing groups or characters
// leave their captions unchanged, and surplus ones are ignored.
void TfrmFltRank::SetCodes(const QString& text)
{
    const QStringList groups = text.split(u',');
    for (int j = 0; j < Choices && j < groups.size(); ++j) {
        for (int i = 0; i < CurLotDef::MatchCount && i < groups[j].size(); ++i) {
            m_chkTeam[size_t(i)][size_t(j)]->setText(QString(groups[j][i]));
        }
    }
}

void TfrmFltRank::SetFlags(const QString& text)
{
    const QStringList groups = text.split(u',');
    for (int j = 0; j < Choices; ++j) {
        // value() gives an empty string for a missing group. Unlike in SetCodes(), whatever is
        // missing clears its tick, so no tick of an earlier line survives.
        const QString group = groups.value(j);
        for (int i = 0; i < CurLotDef::MatchCount; ++i) {
            const bool on = i < group.size() && (group[i] == u'Y' || group[i] == u'y');
            m_chkTeam[size_t(i)][size_t(j)]->setChecked(on);
        }
    }
}

// Writes the groups by choice and not by match: the first choices of the 14 matches, then the
// second, then the last. With two commas that makes 3 * 14 + 2 = 44 characters, in the order
// SetCodes() reads.
QString TfrmFltRank::GetCodes() const
{
    QStringList groups;
    for (int j = 0; j < Choices; ++j) {
        QString group;
        for (int i = 0; i < CurLotDef::MatchCount; ++i) {
            group += m_chkTeam[size_t(i)][size_t(j)]->text();
        }
        groups.append(group);
    }
    return groups.join(u',');
}

// Uses the same order as GetCodes(), so a flag and a code at the same position belong to the same
// box. A tick is written as "Y" and its absence as "n".
QString TfrmFltRank::flagsOrWarn() const
{
    QStringList groups;
    bool any = false;
    for (int j = 0; j < Choices; ++j) {
        QString group;
        for (int i = 0; i < CurLotDef::MatchCount; ++i) {
            const bool on = m_chkTeam[size_t(i)][size_t(j)]->isChecked();
            any = any || on;
            group += on ? u'Y' : u'n';
        }
        groups.append(group);
    }
    if (!any) {
        TShareFunc::WarningBox(NoChoiceWarning, const_cast<TfrmFltRank*>(this));
        return QString();
    }
    return groups.join(u',');
}

QString TfrmFltRank::GetAssistItem() const
{
    const QString flags = flagsOrWarn();
    if (flags.isEmpty()) {
        return flags;
    }
    // Any source other than 1 counts as odds, which is also the state before a history button has
    // been used.
    return (m_source == 1 ? QStringLiteral("媒体|") : QStringLiteral("赔率|")) + flags;
}

QString TfrmFltRank::ControlsToCondition()
{
    const QString flags = flagsOrWarn();
    // The ticks are examined first, and the range is not looked at when there are none.
    if (flags.isEmpty() || !RangeInOrder()) {
        return QString();
    }
    return (IsKeep() ? QStringLiteral("K|") : QStringLiteral("D|")) + GetCodes() + u':' + flags + u':' + GetRangeText();
}

void TfrmFltRank::ConditionToControls(const QString& line)
{
    // Rejects a line without ":" or with one too early to follow a list of codes, before line[0]
    // is read. In a line from ControlsToCondition() the first ":" is at 2 + 44 = 46.
    if (line.indexOf(u':') < 13) {
        return;
    }
    // Any letter other than K is taken as delete.
    SetKeep(line[0] == u'K' || line[0] == u'k');
    // Drops the letter and the "|", which leaves codes, flags and range as sections 0, 1 and 2.
    const QString rest = line.mid(2);
    SetCodes(rest.section(u':', 0, 0));
    SetFlags(rest.section(u':', 1, 1));
    SetRangeText(rest.section(u':', 2));
}

void TfrmFltRank::btnColumnClick(int choice)
{
    // The first usable box decides for the column. If it is ticked, the whole column is cleared;
    // if not, the usable boxes are ticked and the others cleared, even where they were mixed
    // before.
    const QCheckBox* first = nullptr;
    for (const auto& match : m_chkTeam) {
        if (usable(match[size_t(choice - 1)])) {
            first = match[size_t(choice - 1)];
            break;
        }
    }
    // Without a usable box the column ends up unchecked.
    const bool state = first && !first->isChecked();
    for (const auto& match : m_chkTeam) {
        QCheckBox* box = match[size_t(choice - 1)];
        box->setChecked(state && usable(box));
    }
}

void TfrmFltRank::mnuManualClick()
{
    const std::optional<QString> bet = TfrmChipFs::Execute(QString(), this);
    // A dialog without a result and an empty bet both leave the captions alone.
    if (bet && !bet->isEmpty()) {
        SetCodesFromBet(*bet);
    }
}

void TfrmFltRank::mnuFromOddsClick()
{
    QString error;
    const QString codes = TRankFilter::CodesFromOdds(TEuroBet::GetIssueOdds(BetEntry().issue.trimmed()), &error);
    // A failure is explained and the present captions stay, so the user keeps the ranking made
    // before.
    if (codes.isEmpty()) {
        TShareFunc::WarningBox(error, this);
        return;
    }
    SetCodes(codes);
}

void TfrmFltRank::mnuFromMediaClick()
{
    QStringList tips;
    {
        // The inner block ends the wait object before the warning box below can open.
        TWaitCursor wait;
        tips =
            TMediaFunc::GetIssueCommends(BetEntry().issue.trimmed()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    QString error;
    const QString codes = TRankFilter::CodesFromCommends(tips, &error);
    if (codes.isEmpty()) {
        TShareFunc::WarningBox(error, this);
        return;
    }
    SetCodes(codes);
}

void TfrmFltRank::btnHistoryClick(int source)
{
    // Set before the handler of the base runs, because GetAssistItem() chooses its prefix by it.
    // The value stays until the other history button is used.
    m_source = source;
    btnHisFltClick();
}
