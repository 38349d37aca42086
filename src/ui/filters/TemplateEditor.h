#pragma once

// Our own stand-in for the two template-editor libraries of the media filters: the three
// operations the program calls on them, over the template files of TMediaTemplateFile.

#include <QString>

#include "filters/shared/MediaTemplateFile.h"

class QWidget;

// The numbers the editor works with, given once by the main window before any other call.
struct TShotBound
{
    // Every number of a range lies in Low..High.
    int Low = 0;
    int High = 14;
    // The range and the tolerance a new entry starts with.
    int RangeMin = 0;
    int RangeMax = 14;
    int TolMin = 0;
    int TolMax = 0;
};

class AppContext;

namespace TTemplateEditor {

    // Puts the bounds below (at their defaults) on the context; the main window does it when it is
    // created.
    void Install(AppContext& context);

    // "IniEditor" is called with 0, 14, 6, 10, 4, 12 and "inieditor2" with -14, 14, -2, 2, -4, 4: the
    // bounds of a number, then the range and the tolerance of a new entry.
    void SetShotBound(TTemplateKind kind, int low, int high, int rangeMin, int rangeMax, int tolMin, int tolMax);
    TShotBound ShotBound(TTemplateKind kind);
    // Lets the user choose a template of the file; its name, or empty when none was chosen.
    QString SelectMod(TTemplateKind kind, const QString& fileName, QWidget* owner);
    // Lets the user add, rename, delete and edit the templates of the file.
    void ModeFileEdit(TTemplateKind kind, const QString& fileName, QWidget* owner);

} // namespace TTemplateEditor
