/*
 * Reuses the odds editor under its own name and title, supplies TSpBetFilter as its filter and
 * loads the grid with SP values.
 */
#include "ui/filters/FltSpBetForm.h"

#include "filters/kinds/SpBetFilter.h"
#include "ui/filters/FilterEditors.h"
#include "ui/filters/OddsGridActions.h"

TfmFltspBet::TfmFltspBet(QWidget* parent)
    : TfrmFltEuroBet(parent)
{
    setObjectName(QStringLiteral("fmFltspBet"));
    setWindowTitle(QStringLiteral("sp过滤"));
}

TfmFltspBet::~TfmFltspBet() = default;

std::unique_ptr<TFilter> TfmFltspBet::NewFilter() const
{
    return std::make_unique<TSpBetFilter>();
}

void TfmFltspBet::btnLoadDBClick()
{
    // The favourites are shown again only after a successful load; otherwise the display stays as
    // it is.
    if (TOddsGridActions::LoadSpValues(OddsGrid(), false)) {
        ShowFavourites();
    }
}

template <> bool EditKind<TSpBetFilter>(TFilter& filter, QWidget* parent)
{
    return TfrmFltBase::EditWith<TfmFltspBet>(filter, parent);
}
