/*
 * Fills a bet grid with odds text from the data window, the current match list or a file, and
 * writes the grid's text back to a file. The loaders get the text first and touch the grid only
 * when it is not empty, so a cancelled dialog or an empty source leaves the grid unchanged and
 * returns false.
 */
#include "ui/filters/OddsGridActions.h"

#include <QJsonArray>

#include "data/EuroBet.h"
#include "data/LotteryData.h"
#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/ShareFunc.h"
#include "filters/shared/OddsConditionText.h"
#include "ui/common/BetEditFrame.h"
#include "ui/common/FileBaseForm.h"
#include "ui/common/LotteryDataForm.h"

namespace {

    const QString OddsFilter = QStringLiteral("赔率文件(*.pl)|*.pl");

} // namespace

bool TOddsGridActions::LoadFromDatabase(TfraBetEdit* grid, QWidget* owner)
{
    QString odds;
    if (!TfrmLotteryData::SelectOdds(odds, owner) || odds.isEmpty()) {
        return false;
    }
    grid->SetOddsText(odds);
    return true;
}

bool TOddsGridActions::LoadSpValues(TfraBetEdit* grid, bool handicap)
{
    // With no match list loaded an empty array goes in, so that case needs no branch of its own.
    const QString odds = TOddsConditionText::SpOddsText(BetEntry().matchList.value_or(QJsonArray()), handicap);
    if (odds.isEmpty()) {
        return false;
    }
    grid->SetOddsText(odds);
    return true;
}

bool TOddsGridActions::LoadFromFile(TfraBetEdit* grid, TfrmFileBase* owner)
{
    const QString file = owner->SelectOpenFile(OddsFilter, TShareFunc::BetFolder());
    if (file.isEmpty()) {
        return false;
    }
    const QString odds = TEuroBet::LoadOddsFile(file);
    // An unreadable file must not wipe odds typed but not saved yet.
    if (odds.isEmpty()) {
        TShareFunc::WarningBox(QStringLiteral("对不起，该文件中没有赔率数据！"), owner);
        return false;
    }
    grid->SetOddsText(odds);
    return true;
}

bool TOddsGridActions::SaveToFile(const TfraBetEdit* grid, TfrmFileBase* owner)
{
    // The issue is trimmed because it becomes part of a file name: " 24001 " proposes
    // "24001赔率.pl".
    const QString file = owner->SelectSaveFile(OddsFilter,
                                               TShareFunc::BetFolder(),
                                               BetEntry().issue.trimmed() + QStringLiteral("赔率.pl"),
                                               QStringLiteral("pl"));
    if (file.isEmpty()) {
        return false;
    }
    QString error;
    // False covers both a cancelled dialog and a failed write, but only the failed write shows a
    // message, the text in error.
    if (!TLotteryData::SaveOddsFile(file, grid->GetOddsText(), &error)) {
        TShareFunc::WarningBox(error, owner);
        return false;
    }
    return true;
}
