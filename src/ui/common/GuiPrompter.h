#pragma once

// The prompter of the running program: Qt message boxes and file dialogs. Safe to call from a
// worker thread; the call is carried out on the GUI thread and waits for the answer.

#include "engine/base/Prompter.h"

class GuiPrompter : public Prompter
{
public:
    Button message(const Message& msg) override;
    FileAnswer chooseFiles(const FileRequest& request) override;
    QString chooseFolder(const QString& caption, const QString& folder, QObject* owner) override;
    bool openUrl(const QUrl& url) override;
    // The help viewer of the program, not modal.
    bool showPage(const QUrl& page, QObject* owner) override;
    // A message box with the dialog's own buttons and check box; without a caption of its own the
    // window title is the main window's caption ("frmMain"), else the application's name.
    TaskAnswer taskDialog(const TaskDialog& dialog) override;
    std::optional<QString> inputText(const InputRequest& request) override;
    bool modalShown() const override;

    // The title a task dialog gets when it has no caption of its own.
    static QString mainWindowCaption();
};
