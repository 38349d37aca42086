#pragma once

// The prompter of the running program: Qt message boxes and file dialogs. Safe to call from a
// worker thread; the call is carried out on the GUI thread and waits for the answer.

#include "engine/Prompter.h"

class GuiPrompter : public Prompter
{
public:
    Button message(const Message& msg) override;
    FileAnswer chooseFiles(const FileRequest& request) override;
    QString chooseFolder(const QString& caption, const QString& folder, QObject* owner) override;
    bool openUrl(const QUrl& url) override;
};
