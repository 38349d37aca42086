/*
 * Runs filter checks on one bet, a bet list or drawn history, in two windows of one class told
 * apart by object name. For the list checks the base window calls BuildReport with a bet file, and
 * the check list must exist by then. The history check is handled in btnValidateHisClick: it locks
 * the window, builds the list, writes the report, frees the list, unlocks, and only then shows the
 * page or the reason of a failure.
 */
#include "ui/analysis/FltValidateForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "analysis/FltCheckReport.h"
#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/LotteryState.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/CurLotDef.h"
#include "engine/stream/ChipStream.h"
#include "ui/common/WaitCursor.h"

namespace {

    const QString ListWindowName = QStringLiteral("frmFltValidate");
    const QString HistoryWindowName = QStringLiteral("frmHisValidate");

} // namespace

TfrmFltValidate::TfrmFltValidate(QWidget* parent)
    : TfrmFltValidateBase(parent)
{
    setObjectName(ListWindowName);
    SetHelpContext(2005);
    m_btnAdjustChip->show();
    m_chkAutoToN->show();
    connect(m_btnAdjustChip, &QPushButton::clicked, this, &TfrmFltValidate::btnAdjustChipClick);
    connect(m_btnValidateHis, &QPushButton::clicked, this, &TfrmFltValidate::btnValidateHisClick);
}

TfrmFltValidate::~TfrmFltValidate() = default;

TfrmFltValidate* TfrmFltValidate::Instance(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == name) {
            if (auto* form = qobject_cast<TfrmFltValidate*>(w)) {
                return form;
            }
        }
    }
    return nullptr;
}

TfrmFltValidate* TfrmFltValidate::ShowPage(int page)
{
    const QString name = page == PageHistory ? HistoryWindowName : ListWindowName;
    TfrmFltValidate* form = Instance(name);
    if (!form) {
        form = new TfrmFltValidate;
        // The constructor has already named the window for the list checks, so the history window
        // needs its own name here, or the next Instance call would take it for the other one.
        form->setObjectName(name);
    }
    // The range is filled at each call, not just on creation, so a window kept from before follows
    // the current issue.
    if (page == PageHistory) {
        form->SetHistoryTabVisible(true);
        form->FillIssueRange();
    }
    form->m_pageValidate->setCurrentIndex(page);
    form->show();
    QCoreApplication::processEvents();
    form->raise();
    form->activateWindow();
    return form;
}

void TfrmFltValidate::FreeInstances()
{
    for (const QString& name : {ListWindowName, HistoryWindowName}) {
        if (TfrmFltValidate* form = Instance(name)) {
            // close comes first so that closeEvent runs; deleting alone would not cause it.
            form->close();
            delete form;
        }
    }
}

QString TfrmFltValidate::GetSingleBet()
{
    const QString text = m_edtAChip->text().trimmed();
    if (text != m_edtAChip->text()) {
        m_edtAChip->setText(text);
    }
    // Short text is padded and long text cut: "310" becomes 310 and eleven "#", and an empty edit
    // gives fourteen "#".
    QString bet = text.leftJustified(CurLotDef::MatchCount, u'#', true);
    // isHidden is true only if the box itself was hidden. isVisible would also be false while
    // another tab is in front, and the mask would then be skipped.
    if (!m_chkAutoToN->isHidden() && m_chkAutoToN->isChecked()) {
        bet = TAChipFunc::ApplyMatchMask(bet, BetEntry().selMask);
    }
    return bet;
}

void TfrmFltValidate::btnAdjustChipClick()
{
    SetSingleBet(TAChipFunc::ApplyMatchMask(m_edtAChip->text(), BetEntry().selMask));
}

bool TfrmFltValidate::BuildReport(const QString& betFile, bool showAll, QString& reportFile)
{
    TFilterFactoryBase* plan = CheckList();
    if (!plan) {
        return false;
    }
    return WriteReport(
        betFile,
        [&](TChipStream& bets, const QString& page, QString* error) {
            return TFltCheckReport::WriteBetReport(*plan, bets, showAll, page, error);
        },
        reportFile);
}

void TfrmFltValidate::btnValidateHisClick()
{
    if (!BeginCheck()) {
        return;
    }
    m_pageValidate->setCurrentIndex(PageHistory);
    bool made = false;
    bool prepared = false;
    QString error;
    const QString page = LotteryState().WorkFiles.FltCheck;
    {
        TWaitCursor wait;
        // A false result means that the user stopped at a filter. prepared then stays false and
        // the run ends without a message.
        if (BuildCheckList()) {
            prepared = true;
            TCheckDraws draws;
            // The report is not started when the draws cannot be read, so error holds the reason
            // of the first step that failed.
            made = TFltCheckReport::ReadDraws(
                       m_cbxIssueMin->currentText().trimmed(), m_cbxIssueMax->currentText().trimmed(), draws, &error) &&
                   TFltCheckReport::WriteHistoryReport(*CheckList(), draws, BetEntry().selMask, page, &error);
            FreeCheckList();
        }
    }
    EndCheck();
    if (made) {
        ShowReport(page);
    } else if (prepared) {
        ShowFailure(error);
    }
}
