#pragma once

#include <QDir>
#include <QString>
#include <QWidget>

namespace WindowShots {

    // Saves a picture of the window when LANTU_SHOTS names a folder, for looking at it.
    inline void shoot(QWidget* w, const QString& name)
    {
        const QString folder = qEnvironmentVariable("LANTU_SHOTS");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            w->grab().save(folder + u'/' + name + QStringLiteral(".png"));
        }
    }

} // namespace WindowShots
