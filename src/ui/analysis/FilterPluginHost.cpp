/*
 * Lends filter plug-ins a parent window handle and a statistics answer through a guarded pointer,
 * which reads as null once the main window is destroyed.
 */
#include "ui/analysis/FilterPluginHost.h"

#include <QCoreApplication>
#include <QThread>

#include "ui/analysis/FltAssistant.h"

TFilterPluginHost::TFilterPluginHost(QWidget* mainWindow)
    : m_window(mainWindow)
{
}

LtFltWindow TFilterPluginHost::ParentWindow() const
{
    QWidget* w = m_window.data();
    // window() climbs to the top-level ancestor, so an embedded widget also yields a frame's
    // handle.
    return w ? LtFltWindow(w->window()->winId()) : 0;
}

QString TFilterPluginHost::PickRange(const QString& itemName, const QString& params, int helpContext)
{
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
        return QString();
    }
    return TFltAssistant::PickRange(itemName, params, helpContext, m_window.data());
}

TFilterPluginHost& TFilterPluginHost::install(AppContext& context, QWidget* mainWindow)
{
    return context.addPart(std::make_unique<TFilterPluginHost>(mainWindow));
}
