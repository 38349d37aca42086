#pragma once

#include <QString>
#include <QWidget>

namespace WidgetFind {

    // The child widget of that name and type, or null.
    template <typename T> T* child(QWidget* w, const char* name)
    {
        return w->findChild<T*>(QString::fromLatin1(name));
    }

} // namespace WidgetFind
