#pragma once

// The windows' side of filter plug-ins: their settings windows open over the main window, and
// the statistics callback answers through the filter assistant. The main window installs it.

#include <QPointer>
#include <QWidget>

#include "engine/filter/DllFilterHost.h"

class TFilterPluginHost : public TDllFilterHost
{
public:
    explicit TFilterPluginHost(QWidget* mainWindow = nullptr);

    LtFltWindow ParentWindow() const override;
    // An empty text off the GUI thread: a window can only open there.
    QString PickRange(const QString& itemName, const QString& params, int helpContext) override;

    // Hangs a host on the context and returns it.
    static TFilterPluginHost& install(AppContext& context, QWidget* mainWindow);

private:
    QPointer<QWidget> m_window;
};
