#include "ui/common/FilterRunHooks.h"

#include <memory>
#include <utility>

TFilterRunHooks& TFilterRunHooks::install(AppContext& context)
{
    if (auto* existing = context.part<TFilterRunHooks>()) {
        return *existing;
    }
    return context.addPart(std::make_unique<TFilterRunHooks>());
}

bool TFilterRunHooks::RunFilterList(QWidget* parent)
{
    const auto* hooks = AppContext::current().part<TFilterRunHooks>();
    if (!hooks || !hooks->m_filterRun) {
        return false;
    }
    // A copy: the run may replace the hooks while it goes on.
    const Function run = hooks->m_filterRun;
    run(parent);
    return true;
}

bool TFilterRunHooks::ShowBatchMediaCheck(QWidget* parent)
{
    const auto* hooks = AppContext::current().part<TFilterRunHooks>();
    if (!hooks || !hooks->m_batchMediaCheck) {
        return false;
    }
    const Function show = hooks->m_batchMediaCheck;
    show(parent);
    return true;
}

void TFilterRunHooks::SetFilterRun(Function run)
{
    m_filterRun = std::move(run);
}

void TFilterRunHooks::SetBatchMediaCheck(Function show)
{
    m_batchMediaCheck = std::move(show);
}
