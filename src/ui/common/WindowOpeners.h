#pragma once

// Windows one window folder offers to the others by name: the folder that owns a window registers
// an opener under its name, and a window of another folder opens it by that name without knowing
// its class. The registry hangs on the context; the window layer's start-up installs it and the
// main window registers the windows of the folders it assembles.

#include <QHash>
#include <QString>

#include <functional>

#include "engine/base/AppContext.h"

class QWidget;

class TWindowOpeners : public ContextPart
{
public:
    // Opens (or brings to the front) the window and returns it; nullptr when it could not open.
    using Opener = std::function<QWidget*(QWidget* parent)>;

    // The context's registry, hung on it when it has none yet.
    static TWindowOpeners& install(AppContext& context);
    // Through the current context's registry; nullptr when nothing is registered under the name.
    static QWidget* Open(const QString& name, QWidget* parent = nullptr);

    // A later opener of the same name replaces the earlier one.
    void Register(const QString& name, Opener opener);
    bool Contains(const QString& name) const;
    QWidget* open(const QString& name, QWidget* parent) const;

private:
    QHash<QString, Opener> m_openers;
};
