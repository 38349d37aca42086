#pragma once

// The one way logic below the windows talks to the user: message boxes, questions, file
// dialogs and opening addresses. The GUI implements it with Qt dialogs; tests script the answers.
// Calls are made on the GUI thread.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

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

    virtual ~Prompter() = default;

    // "Text (*.txt)|*.txt|All|*.*" as the name filters of a file dialog: "Text (*.txt)", "All (*.*)".
    static QStringList nameFilters(const QString& filter);

    // Shows a box and returns the button pressed (Cancel or the default when the box is dismissed).
    virtual Button message(const Message& msg) = 0;
    virtual FileAnswer chooseFiles(const FileRequest& request) = 0;
    virtual QString chooseFolder(const QString& caption, const QString& folder, QObject* owner) = 0;
    // Hands an address to the desktop (browser, file manager, viewer).
    virtual bool openUrl(const QUrl& url) = 0;
};
