/*
 * Reuses the group odds editor with another filter type and another source of data. The base
 * form's import button reaches btnLoadDBClick() here by virtual call, and the average is refreshed
 * after a successful load.
 */
#include "ui/filters/FltOddsSpFzForm.h"

#include <QPushButton>

#include "filters/kinds/OddJcFzFilter.h"
#include "ui/filters/FilterEditors.h"
#include "ui/filters/OddsGridActions.h"

TfrmFltOddJcFz::TfrmFltOddJcFz(QWidget* parent)
    : TfrmFltOddFz(parent)
{
    setObjectName(QStringLiteral("frmFltOddJcFz"));
    setWindowTitle(QStringLiteral("分组sp过滤"));
    // The base constructor has already shown this button, so it has to be hidden afterwards.
    HisFltButton()->hide();
}

TfrmFltOddJcFz::~TfrmFltOddJcFz() = default;

std::unique_ptr<TFilter> TfrmFltOddJcFz::NewFilter() const
{
    return std::make_unique<TOddJcFzFilter>();
}

void TfrmFltOddJcFz::btnLoadDBClick()
{
    if (TOddsGridActions::LoadSpValues(OddsGrid(), true)) {
        ShowFirstOddsAvg();
    }
}

template <> bool EditKind<TOddJcFzFilter>(TFilter& filter, QWidget* parent)
{
    return TfrmFltBase::EditWith<TfrmFltOddJcFz>(filter, parent);
}
