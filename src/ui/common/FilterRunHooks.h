#pragma once

// What a filter editor reaches in the windows above it: the main window's filter run over the
// context's filter list as it stands (the batch pages fill the list themselves), and the check
// window of a super-media batch. The main window (ui/shell) installs the run while it lives; the
// analysis windows (ui/analysis) install the check. Without them the calls do nothing and are
// false, and the editor says the command is not available.

#include <functional>

#include "engine/base/AppContext.h"

class QWidget;

class TFilterRunHooks : public ContextPart
{
public:
    using Function = std::function<void(QWidget* parent)>;

    // The context's hooks, hung on it when it has none yet.
    static TFilterRunHooks& install(AppContext& context);

    // The main window's filter run (progress window, the bets the list keeps, the run's messages)
    // with the filter list as it is; false when no main window offers it.
    static bool RunFilterList(QWidget* parent);
    // "批量超媒过滤校验", modal over parent, on the filter list as it is; false when missing.
    static bool ShowBatchMediaCheck(QWidget* parent);

    // An empty function takes the hook away.
    void SetFilterRun(Function run);
    void SetBatchMediaCheck(Function show);

private:
    Function m_filterRun;
    Function m_batchMediaCheck;
};
