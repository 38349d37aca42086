#pragma once

// Small routines of the online services: the server's date texts, the files and
// programs of the system, the hand-over of a bet file to the ticket-printing program and the entry
// point of the error log.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "services/QmHash.h"

// A server time "2024-03-05T07:08:09.123+08:00" as "2024-03-05 07:08:09": the first 10 characters,
// a blank and the 8 characters from the 12th on.
QString GetGoDateTimeString(const QString& text);
// That text read as a local date and time ("yyyy-MM-dd" and "H:mm:ss", whatever the locale);
// invalid when it does not fit.
QDateTime GetGoDateTime(const QString& text);

// Ends the own process at once with the exit code; nothing is cleaned up.
[[noreturn]] void KillSelf(int exitCode = 0);
// Starts a program detached, with its own folder (or the folder given) as working folder and the
// arguments as a list (no shell); with hidden its output goes nowhere. True when it started.
bool RunExe(const QString& file, const QStringList& arguments, bool hidden, const QString& folder = QString());
// A name that can only ever name a file of the folder it is put in: letters, digits, "_", "." and
// "-", not empty, not "." and without "..".
bool IsPlainFileName(const QString& name);

// The version "major.minor.release" (".build" appended when asked) of the own program (an empty
// file name or the program file); empty for any other file, which carries no version here.
QString GetFileVersion(const QString& file, bool withBuild);

// The code the ticket-printing program knows a lottery by; 0 for a lottery it does not print.
int GetPrintLotID(int lotteryId);

enum class RegRoot
{
    CurrentUser,
};
// A value of the maker's registry file; the default when the key or the value is missing or empty.
QString FReadRegString(RegRoot root, const QString& key, const QString& valueName, const QString& defaultValue);
QString GetCurrentUserStr(const QString& key, const QString& valueName, const QString& defaultValue);

// Result codes of PrintFileToMachine.
enum : int
{
    PrintStarted = 0,
    PrintStartFailed = 157,
    PrintProgramMissing = 255,
};
// Starts the ticket-printing program (registry value "path" of "software\rvsoft\Slipmate", else of
// "software\qmsoft\Slipmate") with the lottery code and the data, every blank of the data turned
// into "|". 0 when started, 255 when the program is not installed, 157 when it could not start.
int PrintFileToMachine(int lotteryCode, const QString& data);

// Writes the message to the log "error" (level "Info"). False when the log could not be written.
bool LogError(const QString& message);
