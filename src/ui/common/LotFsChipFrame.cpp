/*
 * Lets the user build a compound bet by clicking outcome labels, and keeps the widgets, the model
 * and the linked bet entry in step. Edits go to the model first; showMatch or showAll then copies
 * it into the widgets, and UpdateSelection passes the result on to the counter and the outside.
 * Changes that go through afterMatchChange run that last step when the model reports a changed
 * box, while whole-frame edits such as SelectAll run it unconditionally. A subclass can hand its
 * own model to the protected constructor.
 */
#include "ui/common/LotFsChipFrame.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRandomGenerator>

#include "engine/base/BetEntryState.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/FsChipModel.h"
#include "ui/common/InputForm.h"

namespace {

    constexpr int ChipSize = 22;

} // namespace

TfraLotFsChip::TfraLotFsChip(QWidget* parent)
    : TfraLotFsChip(parent, std::make_unique<TFsChipModel>())
{
}

TfraLotFsChip::TfraLotFsChip(QWidget* parent, std::unique_ptr<TFsChipModel> model)
    : TfraLotTeam(parent)
    , m_model(std::move(model))
{
    setObjectName(QStringLiteral("fraLotFsChip"));
    // build comes first because the two calls after it write into the widgets it makes. Virtual
    // calls from here run this class's versions even while a subclass is being built, so a
    // subclass with its own showMatch has to repaint in its own constructor.
    build();
    showAll();
    UpdateSelection();
}

TfraLotFsChip::~TfraLotFsChip() = default;

void TfraLotFsChip::build()
{
    m_btnInput310 = new QPushButton(QStringLiteral("数字"), this);
    m_btnInput310->setObjectName(QStringLiteral("btnInput310"));
    m_btnInput310->setAutoDefault(false);
    m_btnInput310->setToolTip(QStringLiteral("输入投注"));
    m_lblSelCaption = new QLabel(QStringLiteral("已选场次："), this);
    m_lblSelCaption->setObjectName(QStringLiteral("lblSelCaption"));
    m_lblSelCount = new QLabel(this);
    m_lblSelCount->setObjectName(QStringLiteral("lblSelCount"));
    m_lblSelCount->setTextFormat(Qt::PlainText);
    QFont bold = m_lblSelCount->font();
    bold.setBold(true);
    m_lblSelCount->setFont(bold);
    // Room for two digits from the start, so the counter does not widen when the count goes from 9
    // to 10.
    m_lblSelCount->setMinimumWidth(m_lblSelCount->fontMetrics().horizontalAdvance(QStringLiteral("00")));
    // "数字" and the counter share the row of the column heads, and the rows are no taller than
    // their outcome labels, so that all fourteen matches fit a window on a 1366×768 screen.
    rowsLayout()->addWidget(m_btnInput310, 0, ColBox, 1, ColFirst - ColBox, Qt::AlignLeft | Qt::AlignVCenter);
    auto* counter = new QHBoxLayout;
    counter->setSpacing(2);
    counter->addWidget(m_lblSelCaption);
    counter->addWidget(m_lblSelCount);
    counter->addStretch();
    // The counter starts at column 3 + 3 = 6 and spans 8 - 3 - 3 + 1 = 3 columns, 6 to 8; column 8
    // is the stretch column of TfraLotTeam, so the text can run on to the right.
    rowsLayout()->addLayout(counter, 0, ColFirst + 3, 1, ColumnCount - ColFirst - 3 + 1);
    connect(m_btnInput310, &QPushButton::clicked, this, &TfraLotFsChip::btnInput310Click);

    const QString heads[] = {QStringLiteral("首"), QStringLiteral("次"), QStringLiteral("末")};
    for (int j = 1; j <= 3; ++j) {
        auto* head = new QLabel(heads[j - 1], this);
        head->setObjectName(QStringLiteral("lblHead%1").arg(j));
        head->setAlignment(Qt::AlignCenter);
        m_lblHead[size_t(j - 1)] = head;
        rowsLayout()->addWidget(head, 0, ColFirst + j - 1);
    }

    for (int i = 1; i <= CurLotDef::MatchCount; ++i) {
        auto* box = new QCheckBox(this);
        box->setObjectName(QStringLiteral("chk%1").arg(i));
        m_chk[size_t(i - 1)] = box;
        rowsLayout()->addWidget(box, i, ColBox);
        // clicked reports user clicks but not setChecked, so showMatch can set the box from the
        // model without starting another change step.
        connect(box, &QCheckBox::clicked, this, [this, i](bool checked) {
            m_model->SetChecked(i, checked);
            UpdateSelection();
        });

        for (int j = 1; j <= 3; ++j) {
            auto* label = new QLabel(this);
            label->setObjectName(QStringLiteral("lblChip%1%2").arg(i).arg(j));
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(Qt::AlignCenter);
            label->setFixedSize(ChipSize, ChipSize - 2);
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            label->setAutoFillBackground(true);
            label->setBackgroundRole(QPalette::Base);
            label->setCursor(Qt::PointingHandCursor);
            // A QLabel has no click signal; presses reach labelPressed through eventFilter.
            label->installEventFilter(this);
            m_lblChip[size_t(i - 1)][size_t(j - 1)] = label;
            rowsLayout()->addWidget(label, i, ColFirst + j - 1);
        }

        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("edtChip%1").arg(i));
        edit->setReadOnly(true);
        // The limit also cuts text set by code, so showMatch can display at most four characters
        // here.
        edit->setMaxLength(4);
        edit->setProperty("tag", i);
        edit->setFocusPolicy(Qt::NoFocus);
        edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
        edit->setFixedHeight(ChipSize - 2);
        m_edtChip[size_t(i - 1)] = edit;
        rowsLayout()->addWidget(edit, i, ColFirst + 3);
    }
}

bool TfraLotFsChip::eventFilter(QObject* watched, QEvent* event)
{
    // The second press of a fast pair arrives as a double click instead of a press. Without that
    // case every other click of a quick series would be lost and the label would lag behind the
    // user.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        for (int i = 1; i <= CurLotDef::MatchCount; ++i) {
            for (int j = 1; j <= 3; ++j) {
                if (watched == ChipLabel(i, j)) {
                    labelPressed(i, j, static_cast<QMouseEvent*>(event)->button());
                    return true;
                }
            }
        }
    }
    return TfraLotTeam::eventFilter(watched, event);
}

void TfraLotFsChip::labelPressed(int i, int j, Qt::MouseButton button)
{
    // The model decides what the click does to the label. The row is redrawn in any case, but the
    // change step waits for a true result.
    const bool changed = m_model->ClickLabel(i, j, button == Qt::RightButton);
    showMatch(i);
    if (changed) {
        UpdateSelection();
    }
}

void TfraLotFsChip::showMatch(int i)
{
    const TFsChipModel::Match& m = m_model->match(i);
    for (int j = 1; j <= 3; ++j) {
        ChipLabel(i, j)->setText(m.labels[size_t(j - 1)]);
    }
    ChipEdit(i)->setText(m.edit);
    UseBox(i)->setChecked(m.checked);
}

void TfraLotFsChip::showAll()
{
    for (int i = 1; i <= CurLotDef::MatchCount; ++i) {
        showMatch(i);
    }
}

void TfraLotFsChip::afterMatchChange(bool boxChanged)
{
    // All rows are redrawn, not just one, because SetAll comes through here as well.
    showAll();
    if (boxChanged) {
        UpdateSelection();
    }
}

void TfraLotFsChip::ClearMatch(int i)
{
    afterMatchChange(m_model->ClearMatch(i));
}

void TfraLotFsChip::SelectAllMatch(int i)
{
    afterMatchChange(m_model->SelectAllMatch(i));
}

void TfraLotFsChip::SetMatch(int i, const QString& text)
{
    afterMatchChange(m_model->SetMatch(i, text));
}

void TfraLotFsChip::SetAll(const QString& text)
{
    afterMatchChange(m_model->SetAll(text));
}

void TfraLotFsChip::RandomMatch(int i)
{
    afterMatchChange(m_model->RandomMatch(i, *QRandomGenerator::global()));
}

bool TfraLotFsChip::SetCode(const QString& text)
{
    // Blank text is refused before it reaches the model, so the present selection stays and no
    // change step runs.
    if (text.trimmed().isEmpty()) {
        return false;
    }
    // A false result undoes nothing: whatever the model took from the text is displayed and
    // counted, and the caller learns that it was not complete.
    const bool complete = m_model->SetCode(text);
    showAll();
    UpdateSelection();
    return complete;
}

QString TfraLotFsChip::GetCode() const
{
    return m_model->GetCode();
}

void TfraLotFsChip::SelectAll()
{
    m_model->SelectAll();
    showAll();
    UpdateSelection();
}

void TfraLotFsChip::ClearAll()
{
    m_model->ClearAll();
    showAll();
    UpdateSelection();
}

void TfraLotFsChip::RandomSelect()
{
    m_model->RandomSelect(*QRandomGenerator::global());
    showAll();
    UpdateSelection();
}

void TfraLotFsChip::SmartSelect()
{
    UpdateSelection();
}

void TfraLotFsChip::RefreshTeams(const QString& issue)
{
    // The base Init lands here after it has dropped the bet-entry link, so the change step that
    // follows reaches the callback but no bet entry.
    TfraLotTeam::RefreshTeams(issue);
    UpdateSelection();
}

QString TfraLotFsChip::GetPrimaryBet() const
{
    return m_model->GetPrimaryBet();
}

int TfraLotFsChip::GetSelCount() const
{
    return m_model->GetSelCount();
}

int TfraLotFsChip::GetUnselCount() const
{
    return m_model->GetUnselCount();
}

QString TfraLotFsChip::GetSelMask()
{
    const QString mask = m_model->GetSelMask();
    // The rows are redrawn without the change step; a caller that needs the counter or the
    // callback brought up to date has to call UpdateSelection.
    showAll();
    return mask;
}

void TfraLotFsChip::SyncChecks()
{
    afterMatchChange(m_model->SyncChecks());
}

void TfraLotFsChip::LoadMatches(const QJsonValue& value)
{
    if (!value.isArray()) {
        return;
    }
    const QJsonArray list = value.toArray();
    // The qualified call skips this class's override, whose change step would run too early, with
    // the old boxes still checked. It lays down the rows of the frame's own issue before the
    // picked matches go over them.
    TfraLotTeam::RefreshTeams(Issue());
    for (int i = 1; i <= CurLotDef::MatchCount; ++i) {
        m_model->SetChecked(i, false);
    }
    TLotTeamRows::ApplyPickedMatches(list, teamRows());
    showTeamRows();
    // With a list of three matches, boxes 1 to 3 end up checked and 4 to 14 stay cleared; a list
    // longer than the frame is cut at the last row.
    for (int i = 1; i <= CurLotDef::MatchCount && i <= list.size(); ++i) {
        m_model->SetChecked(i, true);
    }
    showAll();
    // One change step for the whole list, so that a list of one match is counted too.
    UpdateSelection();
}

void TfraLotFsChip::UpdateSelection()
{
    const int count = m_model->GetSelCount();
    m_lblSelCount->setText(QString::number(count));
    QPalette palette = m_lblSelCount->palette();
    palette.setColor(QPalette::WindowText, TFsChipModel::IsCountHighlighted(count) ? Qt::red : Qt::blue);
    m_lblSelCount->setPalette(palette);
    // The linked state is written before the callback, so whoever answers the callback reads the
    // new selection there.
    if (BetEntryState* state = betEntry()) {
        storeSelection(*state);
    }
    if (QLabel* label = linkedLabel()) {
        label->setText(TAChipFunc::TextSummary(GetCode()));
    }
    callOnChange();
}

void TfraLotFsChip::storeSelection(BetEntryState& state)
{
    // LinkBetEntry calls this directly too, so linking fills the state without touching the
    // counter or running the callback.
    m_model->StoreIn(state);
    showAll();
}

void TfraLotFsChip::btnInput310Click()
{
    TfrmInput input(this);
    input.setWindowTitle(QStringLiteral("输入投注"));
    input.SetBetText(GetCode());
    input.exec();
    if (!input.Cancelled()) {
        // Confirming an empty input changes nothing, since SetCode refuses blank text. Otherwise
        // the typed bet replaces the old one and the change step runs.
        SetCode(input.GetBetText());
    }
}
