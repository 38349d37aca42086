/*
 * Judges bets by a batch of filter plans, or by a batch of plan lists, in two modal windows. An
 * opener copies the list and error range out of the batch window and gives them to a fresh form,
 * which must have both before its BuildReport runs. BuildReport passes three gates in turn, the
 * empty current list, the range and the loading of the items, and a gate that fails puts its
 * message into reportFile. After them the base's WriteReport gets a callback that writes the page
 * from the loaded verdicts.
 */
#include "ui/analysis/BatchFltValidateForm.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>

#include "analysis/BatchFltCheckReport.h"
#include "engine/base/AppContext.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/LotteryState.h"
#include "engine/model/AChipFunc.h"
#include "engine/stream/ChipStream.h"
#include "ui/common/BatchCheckSource.h"
#include "ui/common/WindowOpeners.h"

namespace {

    // Read in the constructor and written in closeEvent, both times with the form's object name,
    // so a change to either name loses the stored code.
    const QString SpecCodeKey = QStringLiteral("edtSpecCode");

    template <class Form> QWidget* execCheck(QWidget* parent)
    {
        // A cross-cast from the widget to an interface QWidget knows nothing of, so it has to be
        // checked at run time; a null parent ends in the same nullptr.
        const auto* source = dynamic_cast<const TBatchCheckSource*>(parent);
        if (!source) {
            return nullptr;
        }
        const TBatchList batch = source->BatchCheckList();
        // The form lives on the stack: exec blocks until it closes, and its destructor then takes
        // it off the parent's child list.
        Form form(parent);
        form.SetProjects(batch.Projects);
        form.SetErrRange(batch.RangeOn, batch.Min, batch.Max);
        form.exec();
        return parent;
    }

    // The tabs' notes speak of the batch's plans, not of filter conditions.
    void notesSpeakOfPlans(QWidget* form, const QString& plan)
    {
        // Finds only labels that already exist, so it has to run after the base constructor has
        // built the tabs.
        for (QLabel* label : form->findChildren<QLabel*>()) {
            QString text = label->text();
            if (text.contains(QStringLiteral("过滤条件"))) {
                text.replace(QStringLiteral("过滤条件"), plan);
                text.replace(QStringLiteral("每个条件"), QStringLiteral("每个方案"));
                label->setText(text);
            }
        }
    }

    // The common start of both checks: an empty current result list leaves nothing to check.
    bool currentListEmpty()
    {
        // No stream and a stream without bets count as the same case.
        const TChipStream* current = CurrentResultStream();
        return !current || current->TotalBets() <= 0;
    }

} // namespace

// ---------------------------------------------------------------- over plans

TfrmBatchFltValidate::TfrmBatchFltValidate(QWidget* parent)
    : TfrmFltValidateBase(parent)
{
    setObjectName(QStringLiteral("frmBatchFltValidate"));
    setWindowTitle(QStringLiteral("批量方案过滤校验"));
    notesSpeakOfPlans(this, QStringLiteral("过滤方案"));
}

TfrmBatchFltValidate::~TfrmBatchFltValidate() = default;

void TfrmBatchFltValidate::SetProjects(const TArrFltProject& projects)
{
    m_projects = projects;
}

void TfrmBatchFltValidate::SetErrRange(bool rangeOn, int min, int max)
{
    m_rangeOn = rangeOn;
    m_min = min;
    m_max = max;
}

std::unique_ptr<TBatchPlanVerdicts> TfrmBatchFltValidate::LoadPlans(QString& error)
{
    return TBatchFactoryVerdicts::Prepare(TBatchItems::Plans, TBatchList{m_rangeOn, m_min, m_max, m_projects}, error);
}

bool TfrmBatchFltValidate::BuildReport(const QString& betFile, bool showAll, QString& reportFile)
{
    if (currentListEmpty()) {
        reportFile = TBatchFltCheckReport::EmptyListMessage(CheckingPage() == PageResultList);
        return false;
    }
    // Checked before the loading, so a bad range is reported without preparing any plan.
    const QString rangeError = TBatchRange::Check(m_rangeOn, m_min, m_max);
    if (!rangeError.isEmpty()) {
        reportFile = rangeError;
        return false;
    }
    QString error;
    const std::unique_ptr<TBatchPlanVerdicts> plans = LoadPlans(error);
    if (!plans) {
        reportFile = error;
        return false;
    }
    // The callback holds references to the plans, showAll and the members' owner, so it may run
    // only while this call lasts.
    return WriteReport(
        betFile,
        [&](TChipStream& bets, const QString& page, QString* why) {
            return TBatchFltCheckReport::WriteBatchReport(
                *plans, TBatchRange::Of(m_rangeOn, m_min, m_max), bets, showAll, page, why);
        },
        reportFile);
}

// ---------------------------------------------------------------- over lists of plans

TfrmBatBatFltValidate::TfrmBatBatFltValidate(QWidget* parent)
    : TfrmFltValidateBase(parent)
{
    // Set before the code is read back below, because the object name is part of the lookup in the
    // ini file.
    setObjectName(QStringLiteral("frmBatBatFltValidate"));
    setWindowTitle(QStringLiteral("批量批量方案过滤校验"));
    notesSpeakOfPlans(this, QStringLiteral("批量过滤方案"));

    m_edtSpecCode = new QLineEdit(m_edtAChip->parentWidget());
    m_edtSpecCode->setObjectName(QStringLiteral("edtSpecCode"));
    m_edtSpecCode->setMaxLength(2);
    m_edtSpecCode->setFont(m_edtAChip->font());
    m_edtSpecCode->setFixedWidth(m_edtSpecCode->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 16);
    m_edtSpecCode->setToolTip(QStringLiteral("附加码（两位）"));
    // Beside the single-bet edit, in its row.
    for (QBoxLayout* row : m_edtAChip->parentWidget()->findChildren<QBoxLayout*>()) {
        // indexOf gives -1 for a row without the edit. With the edit at 1, the plus sign goes to 2
        // and the code to 3.
        const int at = row->indexOf(m_edtAChip);
        if (at >= 0) {
            row->insertWidget(at + 1, new QLabel(QStringLiteral("+"), m_edtAChip->parentWidget()));
            row->insertWidget(at + 2, m_edtSpecCode);
            break;
        }
    }
    m_edtSpecCode->setText(MainIni().ReadString(objectName(), SpecCodeKey, QString()).left(2));
}

TfrmBatBatFltValidate::~TfrmBatBatFltValidate() = default;

void TfrmBatBatFltValidate::SetProjects(const TArrFltProject& projects)
{
    m_projects = projects;
}

void TfrmBatBatFltValidate::SetErrRange(bool rangeOn, int min, int max)
{
    m_rangeOn = rangeOn;
    m_min = min;
    m_max = max;
}

// Only a complete code is joined: "7" leaves the bet as it is, "07" is added to it. An empty bet
// stays empty whatever the code says, so a code alone never passes for a bet.
QString TfrmBatBatFltValidate::GetSingleBet()
{
    const QString bet = TfrmFltValidateBase::GetSingleBet();
    const QString code = m_edtSpecCode->text();
    if (bet.isEmpty() || code.size() != 2) {
        return bet;
    }
    return TAChipFuncBase::JoinTexts(bet, code);
}

void TfrmBatBatFltValidate::SetSingleBet(const QString& bet)
{
    QString single;
    QString code;
    TAChipFuncBase::SplitTexts(bet, single, code);
    TfrmFltValidateBase::SetSingleBet(single);
    // Trimmed before it is cut: " 07" gives "07", while cutting first would leave " 0".
    m_edtSpecCode->setText(code.trimmed().left(2));
}

std::unique_ptr<TBatchPlanVerdicts> TfrmBatBatFltValidate::LoadLists(QString& error)
{
    return TBatchFactoryVerdicts::Prepare(TBatchItems::Lists, TBatchList{m_rangeOn, m_min, m_max, m_projects}, error);
}

// The report over lists takes no showAll, so the argument is left unnamed; the gates are those of
// the plan check.
bool TfrmBatBatFltValidate::BuildReport(const QString& betFile, bool /*showAll*/, QString& reportFile)
{
    if (currentListEmpty()) {
        reportFile = TBatchFltCheckReport::EmptyListMessage(CheckingPage() == PageResultList);
        return false;
    }
    const QString rangeError = TBatchRange::Check(m_rangeOn, m_min, m_max);
    if (!rangeError.isEmpty()) {
        reportFile = rangeError;
        return false;
    }
    QString error;
    const std::unique_ptr<TBatchPlanVerdicts> lists = LoadLists(error);
    if (!lists) {
        reportFile = error;
        return false;
    }
    return WriteReport(
        betFile,
        [&](TChipStream& bets, const QString& page, QString* why) {
            return TBatchFltCheckReport::WriteBatBatReport(
                *lists, TBatchRange::Of(m_rangeOn, m_min, m_max), bets, page, why);
        },
        reportFile);
}

void TfrmBatBatFltValidate::closeEvent(QCloseEvent* event)
{
    TfrmFltValidateBase::closeEvent(event);
    MainIni().WriteString(objectName(), SpecCodeKey, m_edtSpecCode->text());
}

void RegisterBatchCheckWindows(TWindowOpeners& openers)
{
    openers.Register(QString::fromLatin1(TBatchCheckSource::BatchCheckName), &execCheck<TfrmBatchFltValidate>);
    openers.Register(QString::fromLatin1(TBatchCheckSource::BatBatCheckName), &execCheck<TfrmBatBatFltValidate>);
}
