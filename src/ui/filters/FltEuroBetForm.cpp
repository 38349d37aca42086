/*
 * Edits one condition text that combines a grid of match odds with up to four optional parts: a
 * range for the odds sum and three sets of hit counts. Unlike a list of lines, the whole form is
 * one condition, which GetConditionText and SetConditionText carry through a TEuroBetCondition
 * while TOddsConditionText does the formatting and parsing. Grid changes flow into three read-only
 * boxes that show the choices derived from the odds. The check boxes decide which parts count and
 * which controls are enabled, and OK goes on only when a valid text can be built.
 */
#include "ui/filters/FltEuroBetForm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "data/EuroBet.h"
#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/ShareFunc.h"
#include "filters/kinds/EuroBetFilter.h"
#include "filters/shared/OddsConditionText.h"
#include "ui/common/BetEditFrame.h"
#include "ui/common/EditKeyFilter.h"
#include "ui/common/FormButtons.h"
#include "ui/filters/FilterEditors.h"
#include "ui/filters/OddsGridActions.h"

namespace {

    // Builds one bound of the sum range: at most six characters, with a key filter for numbers.
    // The content stays text, and it is judged when the condition is built.
    QLineEdit* euroBoundEdit(const QString& text, const char* name, QWidget* parent)
    {
        auto* e = new QLineEdit(text, parent);
        e->setObjectName(QLatin1StringView(name));
        e->setMaxLength(6);
        e->setFixedWidth(64);
        EditKeyFilter::install(e, EditKeyFilter::Kind::Number);
        return e;
    }

    using FormButtons::button;

} // namespace

TfrmFltEuroBet::TfrmFltEuroBet(QWidget* parent)
    : TfrmFltBase(parent)
{
    setObjectName(QStringLiteral("frmFltEuroBet"));
    setWindowTitle(QStringLiteral("胜负赔率过滤"));
    resize(900, 600);

    auto* page = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    m_fraBet = new TfraBetEdit(FilterPage());
    m_fraBet->setObjectName(QStringLiteral("fraBet"));
    m_fraBet->Init(BetEntry().issue.trimmed());
    m_fraBet->SetFixtureFill(true);
    left->addWidget(m_fraBet, 1);
    auto* gridButtons = new QHBoxLayout;
    QPushButton* btnLoadDB = button(QStringLiteral("导入数据"), "btnLoadDB", FilterPage());
    QPushButton* btnLoadFile = button(QStringLiteral("导入文件"), "btnLoadFile", FilterPage());
    QPushButton* btnSaveFile = button(QStringLiteral("保存文件"), "btnSaveFile", FilterPage());
    for (QPushButton* b : {btnLoadDB, btnLoadFile, btnSaveFile}) {
        gridButtons->addWidget(b);
    }
    left->addLayout(gridButtons);
    page->addLayout(left);

    auto* settings = new QGroupBox(QStringLiteral("过滤设置(&F)"), FilterPage());
    settings->setObjectName(QStringLiteral("grpSettings"));
    auto* set = new QVBoxLayout(settings);
    auto* sumRow = new QHBoxLayout;
    m_chkBetSum = new QCheckBox(QStringLiteral("赔率和："), settings);
    m_chkBetSum->setObjectName(QStringLiteral("chkBetSum"));
    m_edtMinVal = euroBoundEdit(QStringLiteral("25.0"), "edtMinVal", settings);
    m_edtMaxVal = euroBoundEdit(QStringLiteral("35.0"), "edtMaxVal", settings);
    sumRow->addWidget(m_chkBetSum);
    sumRow->addWidget(m_edtMinVal);
    sumRow->addWidget(new QLabel(QStringLiteral("~"), settings));
    sumRow->addWidget(m_edtMaxVal);
    sumRow->addStretch(1);
    set->addLayout(sumRow);
    const QString captions[3] = {QStringLiteral("第一赔率注命中场数："),
                                 QStringLiteral("第二赔率注命中场数："),
                                 QStringLiteral("第三赔率注命中场数：")};
    const char* edits[3] = {"edtChip1st", "edtChip2nd", "edtChip3rd"};
    for (size_t j = 0; j < 3; ++j) {
        auto* row = new QHBoxLayout;
        m_chkBet[j] = new QCheckBox(captions[j], settings);
        m_chkBet[j]->setObjectName(QStringLiteral("chkBet%1").arg(j + 1));
        m_edtChip[j] = new QLineEdit(settings);
        m_edtChip[j]->setObjectName(QLatin1StringView(edits[j]));
        m_edtChip[j]->setReadOnly(true);
        m_edtChip[j]->setMinimumWidth(130);
        row->addWidget(m_chkBet[j]);
        row->addWidget(m_edtChip[j], 1);
        set->addLayout(row);
        m_grpShot[j] = new QGroupBox(QStringLiteral("命中场数(&F)"), settings);
        m_grpShot[j]->setObjectName(QStringLiteral("grpShot%1").arg(j + 1));
        auto* boxes = new QGridLayout(m_grpShot[j]);
        boxes->setContentsMargins(6, 4, 6, 4);
        boxes->setVerticalSpacing(2);
        // Hit counts run from 0 to 14, which makes 15 boxes per choice. Eight fit in a row, so 0
        // to 7 fill the first row and 10 lands in row 1, column 2, both counted from 0.
        for (int k = 0; k <= 14; ++k) {
            auto* box = new QCheckBox(QString::number(k), m_grpShot[j]);
            box->setObjectName(QStringLiteral("chkShot%1_%2").arg(j + 1).arg(k));
            boxes->addWidget(box, k / 8, k % 8);
            m_shots[j][size_t(k)] = box;
        }
        set->addWidget(m_grpShot[j]);
    }
    set->addStretch(1);
    page->addWidget(settings, 1);
    FilterLayout()->addLayout(page, 1);

    // One error per part: at most four.
    for (const char* name : {"edtCanErr1", "edtCanErr2"}) {
        // The spin boxes are looked up by object name, and one that is not found is skipped.
        if (auto* spin = findChild<QSpinBox*>(QLatin1StringView(name))) {
            spin->setRange(0, 4);
        }
    }
    ShowSimulationPage(true);
    // No signal is connected yet, so the enabled states are brought in line with the unticked
    // boxes by a direct call.
    chkBet1Click();

    for (QCheckBox* box : {m_chkBetSum, m_chkBet[0], m_chkBet[1], m_chkBet[2]}) {
        // clicked comes from the user's clicks and not from setChecked, so code that ticks these
        // boxes must call chkBet1Click itself, as SetConditionText does.
        connect(box, &QCheckBox::clicked, this, &TfrmFltEuroBet::chkBet1Click);
    }
    connect(m_fraBet->Grid(), &QTableWidget::itemChanged, this, &TfrmFltEuroBet::ShowFavourites);
    connect(btnLoadDB, &QPushButton::clicked, this, [this] {
        // The call is virtual, so a derived form that overrides the handler supplies its own
        // source of odds for the same button.
        btnLoadDBClick();
    });
    connect(btnLoadFile, &QPushButton::clicked, this, [this] {
        TOddsGridActions::LoadFromFile(m_fraBet, this);
    });
    connect(btnSaveFile, &QPushButton::clicked, this, [this] {
        TOddsGridActions::SaveToFile(m_fraBet, this);
    });
    ShowFavourites();
}

TfrmFltEuroBet::~TfrmFltEuroBet() = default;

// Only enables or disables. The bounds and hit counts of a part that is switched off keep their
// values and are there again when it is switched back on.
void TfrmFltEuroBet::chkBet1Click()
{
    m_edtMinVal->setEnabled(m_chkBetSum->isChecked());
    m_edtMaxVal->setEnabled(m_chkBetSum->isChecked());
    for (size_t j = 0; j < 3; ++j) {
        m_edtChip[j]->setEnabled(m_chkBet[j]->isChecked());
        m_grpShot[j]->setEnabled(m_chkBet[j]->isChecked());
    }
}

// The three boxes are derived from the grid and are not read back into the condition, so they must
// be refreshed whenever the odds change.
void TfrmFltEuroBet::ShowFavourites()
{
    QString first, second, third;
    TEuroBet::GetFavouritesText(m_fraBet->GetOddsText(), first, second, third);
    m_edtChip[0]->setText(first);
    m_edtChip[1]->setText(second);
    m_edtChip[2]->setText(third);
}

void TfrmFltEuroBet::btnLoadDBClick()
{
    TOddsGridActions::LoadFromDatabase(m_fraBet, this);
}

// Copies every control into the condition, including the parts that are switched off, whose flags
// tell the builder to leave them out. An empty result means failure, and the warning has then
// already been shown.
QString TfrmFltEuroBet::GetConditionText() const
{
    TEuroBetCondition c;
    c.OddsText = m_fraBet->GetOddsText();
    c.SumEnabled = m_chkBetSum->isChecked();
    c.SumMin = m_edtMinVal->text();
    c.SumMax = m_edtMaxVal->text();
    for (size_t j = 0; j < 3; ++j) {
        c.ShotEnabled[j] = m_chkBet[j]->isChecked();
        for (size_t k = 0; k < 15; ++k) {
            c.Shots[j][k] = m_shots[j][k]->isChecked();
        }
    }
    QString error;
    const QString text = TOddsConditionText::EuroBetText(c, &error);
    if (text.isEmpty()) {
        // The method is const, but the warning box takes the form as a parent that is not const.
        auto* self = const_cast<TfrmFltEuroBet*>(this);
        TShareFunc::WarningBox(error, self);
        // With the odds complete, what is wrong is the range.
        if (c.SumEnabled && TOddsConditionText::IsComplete(c.OddsText)) {
            m_edtMinVal->setFocus();
        }
    }
    return text;
}

void TfrmFltEuroBet::SetConditionText(const QString& text)
{
    // The condition starts from what the controls show now, so a field that the reader does not
    // fill keeps its present value instead of becoming blank.
    TEuroBetCondition c;
    c.SumEnabled = m_chkBetSum->isChecked();
    c.SumMin = m_edtMinVal->text();
    c.SumMax = m_edtMaxVal->text();
    for (size_t j = 0; j < 3; ++j) {
        c.ShotEnabled[j] = m_chkBet[j]->isChecked();
        for (size_t k = 0; k < 15; ++k) {
            c.Shots[j][k] = m_shots[j][k]->isChecked();
        }
    }
    // The reader works on the local copy, so a text that cannot be read leaves the whole form as
    // it was.
    if (!TOddsConditionText::ReadEuroBetText(text, c)) {
        return;
    }
    m_fraBet->SetOddsText(c.OddsText);
    m_chkBetSum->setChecked(c.SumEnabled);
    m_edtMinVal->setText(c.SumMin);
    m_edtMaxVal->setText(c.SumMax);
    for (size_t j = 0; j < 3; ++j) {
        m_chkBet[j]->setChecked(c.ShotEnabled[j]);
        for (size_t k = 0; k < 15; ++k) {
            m_shots[j][k]->setChecked(c.Shots[j][k]);
        }
    }
    // setChecked above does not emit clicked, so the enabled states have to follow here.
    chkBet1Click();
    // Shows the choices for the new odds even if setting the grid did not signal a change.
    ShowFavourites();
}

std::unique_ptr<TFilter> TfrmFltEuroBet::NewFilter() const
{
    return std::make_unique<TEuroBetFilter>();
}

void TfrmFltEuroBet::btnOKClick()
{
    // Building the text is the validity check: it warns by itself, and on an empty result the base
    // handler is not reached, so the dialog is not accepted from here.
    if (!GetConditionText().isEmpty()) {
        TfrmFltBase::btnOKClick();
    }
}

template <> bool EditKind<TEuroBetFilter>(TFilter& filter, QWidget* parent)
{
    return TfrmFltBase::EditWith<TfrmFltEuroBet>(filter, parent);
}
