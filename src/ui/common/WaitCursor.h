#pragma once

// The busy cursor for the length of a scope.

#include <QApplication>

class TWaitCursor
{
public:
    TWaitCursor()
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~TWaitCursor()
    {
        QApplication::restoreOverrideCursor();
    }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};
