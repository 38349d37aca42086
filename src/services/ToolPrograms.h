#pragma once

// "记事本" and "计算器" of the system menu start a program of the desktop. Which one is a setting of
// "lantu.ini":
//
//   [Tools]
//   Notepad=     the text editor: a program name looked up on PATH, or a path to the program (a
//                relative one lies below the program folder); empty: the first found of
//                gnome-text-editor, gedit, kwrite, kate, mousepad, pluma, xed, leafpad
//   Calculator=  the calculator, alike; empty: the first found of gnome-calculator, kcalc,
//                galculator, qalculate-gtk, qalculate-qt, mate-calc
//
// The program is started on its own, with no arguments and without a shell.

#include <QString>
#include <QStringList>

class TToolPrograms
{
public:
    TToolPrograms() = delete;

    static const QString& Section();
    // The key of a tool: "notepad" → "Notepad", "calc" → "Calculator"; empty for any other name.
    static QString KeyOf(const QString& which);
    // The programs tried, in order, when the setting is empty.
    static QStringList Defaults(const QString& which);
    // The full path of the executable file the tool starts; empty when there is none.
    static QString Resolve(const QString& which);
    // Starts the tool's program detached. False when there is none or it could not be started.
    static bool Start(const QString& which);

    static const QString& MissingText();
};
