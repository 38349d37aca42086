#pragma once

// The shared look of the program: the style sheet of framed edits and group boxes, and the icons of
// menus, tool bars and actions. Created once before the main window and kept for the whole run.

#include <QIcon>
#include <QString>

class QApplication;

class TdtmdlSkin
{
public:
    TdtmdlSkin();

    void apply(QApplication& app) const;
    QString styleSheet() const;
    // An icon of the menu image list by name ("open", "save", "filter", ...); null when unknown.
    static QIcon icon(const QString& name);
};
