/*
 * Runs the batch settings dialog once for a caller and fits two steps of the base to this program,
 * leaving the code masking and the file parsing to TBatFltSetData.
 */
#include "ui/common/BatFltSetForm.h"

#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "ui/common/WaitCursor.h"

TfrmBatFltSet::TfrmBatFltSet(QWidget* parent)
    : TfrmBatFltSetBase(parent)
{
    setObjectName(QStringLiteral("frmBatFltSet"));
}

TfrmBatFltSet::~TfrmBatFltSet() = default;

bool TfrmBatFltSet::Execute(TBatFltSet& set, bool lockSource, QWidget* parent)
{
    return CreateDialog(parent)->Run(set, lockSource);
}

std::unique_ptr<TfrmBatFltSetBase> TfrmBatFltSet::CreateDialog(QWidget* parent)
{
    return std::make_unique<TfrmBatFltSet>(parent);
}

QString TfrmBatFltSet::GetDrawCodes()
{
    const QString codes = TfrmBatFltSetBase::GetDrawCodes();
    // An empty text stops here because split would turn it into a list holding one empty code,
    // which would then go through the mask.
    if (codes.isEmpty()) {
        return codes;
    }
    return TBatFltSetData::ApplyMatchMask(codes.split(QStringLiteral("\r\n")), BetEntry().selMask)
        .join(QStringLiteral("\r\n"));
}

bool TfrmBatFltSet::LoadBetFile(const QString& fileName, QStringList& lines, QString* error)
{
    const TWaitCursor busy;
    return TBatFltSetData::LoadBetFile(fileName, lines, error);
}
