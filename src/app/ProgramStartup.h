#pragma once

// The program's start-up in one place: the steps of every layer, in the order of the start.

#include <QString>
#include <QStringList>

class TStartupRoutine;

// The steps of the engine, the data, the filter, the utility and the window layers. The main
// window adds its own when it is created.
void AddProgramStartupSteps(TStartupRoutine& startup);

// The project named on the command line: the first argument after the program's name that is not
// an option ("--home DIR" names the program folder); empty when there is none.
QString ProjectArgument(const QStringList& arguments);
