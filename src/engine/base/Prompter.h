#pragma once

// The one way logic below the windows talks to the user: message boxes, questions, file
// dialogs and opening addresses. The GUI implements it with Qt dialogs; tests script the answers.
// Calls are made on the GUI thread.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class Prompter
{
public:
    enum Button
    {
        NoButton = 0,
        Ok = 0x1,
        Cancel = 0x2,
        Yes = 0x4,
        No = 0x8,
        Abort = 0x10,
        Retry = 0x20,
        Ignore = 0x40,
    };
    using Buttons = int;

    enum class Icon
    {
        Information,
        Question,
        Warning,
        Error,
    };

    struct Message
    {
        Icon icon = Icon::Information;
        QString caption;
        // A main instruction shown above the text (task-dialog style boxes); empty for plain boxes.
        QString title;
        QString text;
        Buttons buttons = Ok;
        Button defaultButton = NoButton;
        // The owning window, or none for the application's main window.
        QPointer<QObject> owner;
    };

    struct FileRequest
    {
        enum Mode
        {
            OpenOne,
            OpenMany,
            Save,
        };
        Mode mode = OpenOne;
        QString caption;
        // Filter in the "description|pattern|description|pattern" form that the dialogs are given.
        QString filter;
        int filterIndex = 1;
        QString folder;
        QString fileName;
        QString defaultExt;
        QPointer<QObject> owner;
    };

    struct FileAnswer
    {
        // Empty when the user cancelled.
        QStringList files;
        // 1-based index of the filter the user chose.
        int filterIndex = 1;
    };

    // A task dialog: a main instruction over the text, buttons of its own and an optional check box.
    struct TaskDialog
    {
        Icon icon = Icon::Information;
        // The window title; empty for the main window's caption.
        QString caption;
        QString title;
        QString text;
        // Buttons of the dialog's own, answered with the ids TaskFirstButton, TaskFirstButton + 1, ...
        QStringList buttons;
        // The common OK button (answered with TaskOk), after the own buttons.
        bool okButton = false;
        // The id of the default button; 0 for the first button.
        int defaultButton = 0;
        // Text of the check box under the buttons; empty for none.
        QString checkBoxText;
        bool checkBoxChecked = false;
        QPointer<QObject> owner;
    };

    enum TaskButton
    {
        TaskOk = 1,
        // The dialog was closed without a button.
        TaskCancel = 2,
        TaskFirstButton = 100,
    };

    struct TaskAnswer
    {
        int button = TaskCancel;
        bool checkBoxChecked = false;
    };

    // A one-line text asked for with OK and Cancel.
    struct InputRequest
    {
        QString caption;
        QString prompt;
        QString value;
        int maxLength = 255;
        QPointer<QObject> owner;
    };

    virtual ~Prompter() = default;

    // "Text (*.txt)|*.txt|All|*.*" as the name filters of a file dialog: "Text (*.txt)", "All (*.*)".
    static QStringList nameFilters(const QString& filter);

    // Shows a box and returns the button pressed (Cancel or the default when the box is dismissed).
    virtual Button message(const Message& msg) = 0;
    virtual FileAnswer chooseFiles(const FileRequest& request) = 0;
    virtual QString chooseFolder(const QString& caption, const QString& folder, QObject* owner) = 0;
    // Hands an address to the desktop (browser, file manager, viewer).
    virtual bool openUrl(const QUrl& url) = 0;
    // Shows a local HTML page in the program's own viewer, for when the desktop has nothing to open
    // it with; the default has no viewer and returns false.
    virtual bool showPage(const QUrl& page, QObject* owner);
    // Shows a task dialog; the default shows it as a plain box (one button: OK, two: Yes and No).
    virtual TaskAnswer taskDialog(const TaskDialog& dialog);
    // The text entered, or nothing when the user cancelled; the default cancels.
    virtual std::optional<QString> inputText(const InputRequest& request);
    // A modal window (a box, a dialog, the progress window) or a popup is open now; the default
    // knows of none.
    virtual bool modalShown() const;
};
