#pragma once

// Common routines of the whole program: message boxes with one caption, help, web pages, small
// file and string helpers. A library of static functions; boxes go through the context's prompter.

#include <QChar>
#include <QObject>
#include <QString>

#include <cstdint>
#include <utility>

#include "engine/base/Prompter.h"

class TShareFunc
{
public:
    TShareFunc() = delete;

    static const QString& BoxCaption();

    // The line break of the files and texts the program writes.
    static inline const QString CrLf = QStringLiteral("\r\n");

    static void InfoBox(const QString& text, QObject* owner = nullptr);
    // Buttons and the default button as the question needs them; the question icon is added.
    static Prompter::Button QuestionBox(const QString& text,
                                        Prompter::Buttons buttons = Prompter::Yes | Prompter::No,
                                        Prompter::Button defaultButton = Prompter::NoButton,
                                        QObject* owner = nullptr);
    static Prompter::Button WarningBox(const QString& text, QObject* owner = nullptr);

    // Opens the help page of the context number from the help folder "helpFolder"; without that
    // folder, the online help of the configured web site.
    static void ShowHelp(const QString& helpFolder, int context);
    // A local help page: in the desktop's browser, else in the program's own viewer, else a box
    // that names the file.
    static void OpenHelpPage(const QString& fileName, QObject* owner = nullptr);
    // A file the program wrote for the player (a report, a worksheet) handed to the desktop; when
    // the desktop has nothing to open it with, a box says where it is. False in that case.
    static bool OpenFile(const QString& fileName, QObject* owner = nullptr);
    // The local help page of a context number: "<n>.htm", 101 for numbers under 100.
    static QString HelpPageName(int context);
    // Only http and https addresses are opened; false for anything else.
    static bool OpenInBrowser(const QString& address);

    // Why a range entered as minimum and maximum is refused, naming it ("本级容错", "命中场数"...):
    // a minimum above the maximum would take nothing (or remove every bet). Empty when min <= max.
    static QString RangeOrderError(const QString& what, int64_t min, int64_t max);
    // The same refusal for numbers the caller compared itself, shown as written.
    static QString RangeOrderMessage(const QString& what, const QString& minText, const QString& maxText);

    // A name relative to the program folder made absolute; an absolute name is not one to pass.
    static QString GetAppFile(const QString& relativeName);
    // Start folders of the file dialogs, with a trailing "/", made when missing so that a dialog
    // opens in them: the bet folder (setting "DefaultChipDir"; a relative one lies in the program
    // folder), and the program folder's own "User/".
    static QString BetFolder();
    static QString UserFolder();
    // The whole file decoded from GBK; empty when it does not exist or cannot be read.
    static QString LoadFileText(const QString& fileName);
    // Replaces the file atomically with the text in GBK; false with the reason in error on failure.
    static bool SaveTextFile(const QString& fileName, const QString& text, QString* error = nullptr);
    // Deletes the files of a folder whose names match a mask ("~*.*": "*.*" also takes names without
    // a dot), read-only ones too; folders are left alone. Returns the number deleted.
    static int DeleteFiles(const QString& folder, const QString& mask);
    static int DeleteFilesIn(const QString& folder, const QString& mask);

    static int CountBits(uint32_t value);
    static QString ReplaceChars(const QString& text, QChar a, QChar b);
    static int CharCount(QChar c, const QString& text);
    // 1-based; 0 when absent.
    static int LastCharPos(QChar c, const QString& text);
    // 1-based position of the first occurrence at or after start; 0 when none or start is past the end.
    static int CharPosFrom(QChar c, const QString& text, int start);

    static void SwapByte(uint8_t& a, uint8_t& b)
    {
        std::swap(a, b);
    }
    static void SwapByte(QChar& a, QChar& b)
    {
        std::swap(a, b);
    }
    static void SwapInt64(int64_t& a, int64_t& b)
    {
        std::swap(a, b);
    }
    static void SwapStr(QString& a, QString& b)
    {
        a.swap(b);
    }
    static void SwapSingle(float& a, float& b)
    {
        std::swap(a, b);
    }

    // Key filter of numeric edit boxes: digits and backspace pass, "." passes once; any other key is
    // cleared (set to the null character). editText is the edit's text before the key.
    static void NumberKeyPress(const QString& editText, QChar& key);
};
