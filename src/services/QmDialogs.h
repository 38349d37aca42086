#pragma once

// The boxes of the online services and utility routines: task dialogs with a main instruction and
// buttons of their own, a one-time tip, a text input and the key filter of whole-number fields. They
// go through the context's prompter; the window title is the main window's caption.

#include <QChar>
#include <QObject>
#include <QString>

#include <optional>

class TDBIniFile;

// The main instruction of a box whose title is left empty.
const QString& DefaultBoxTitle();

// "是" and "否", question icon; true only when "是" was chosen (closing the box is not "是").
bool ShowQuestion(const QString& text, const QString& title = QString(), QObject* owner = nullptr);
// The one button "关闭", question icon.
void ShowBox(const QString& text, const QString& title = QString(), QObject* owner = nullptr);
// Asks whether to open the folder of a file just saved, and opens it on "是".
void ShowFileSaveOk(const QString& path);
// Opens a folder, or the folder of a file, in the file manager.
void ShowFile(const QString& path);
// A tip shown until the user ticks "不再提醒"; remembered by the MD5 of its text in the section "tip"
// of the INI object given to SetIniFile (shown every time while there is none).
void ShowTip(const QString& text);
// The text typed (at most 255 characters) on OK, nothing on Cancel.
std::optional<QString> InputQuery(const QString& caption, const QString& prompt, const QString& value);

// Key filter of whole-number fields: digits, backspace, Ctrl+C and Ctrl+V (as the characters 8, 3
// and 22) pass; any other character is cleared to the null character after the box
// "请输入有效数字（0~9）!". True when the key passes.
bool DoIntegerKeyPress(QChar& key);

// The INI object of the user settings, for the tips; nullptr forgets it.
void SetIniFile(TDBIniFile* ini);
