#pragma once

// A prompter for tests: answers come from queues the test fills, and everything asked is recorded.
// Without a scripted answer a box returns its default button (or OK, or Cancel) and a file dialog
// is cancelled.

#include <QList>
#include <QUrl>

#include <deque>

#include "engine/base/Prompter.h"

class ScriptedPrompter : public Prompter
{
public:
    Button message(const Message& msg) override;
    FileAnswer chooseFiles(const FileRequest& request) override;
    QString chooseFolder(const QString& caption, const QString& folder, QObject* owner) override;
    // Records the address; answers openUrlResult (true: the desktop took it).
    bool openUrl(const QUrl& url) override;
    bool showPage(const QUrl& page, QObject* owner) override;
    // Without a scripted answer: the default button (or the first one), check box as given.
    TaskAnswer taskDialog(const TaskDialog& dialog) override;
    // Without a scripted answer: cancelled.
    std::optional<QString> inputText(const InputRequest& request) override;
    // modalOpen, as the test sets it.
    bool modalShown() const override;

    void answer(Button button);
    void answerTask(int button, bool checkBoxChecked = false);
    // nullopt answers Cancel.
    void answerInput(std::optional<QString> text);
    void answerFiles(const QStringList& files, int filterIndex = 1);
    void answerFolder(const QString& folder);

    // Everything asked so far, in order.
    QList<Message> messages;
    QList<FileRequest> fileRequests;
    QList<QUrl> openedUrls;
    bool openUrlResult = true;
    QList<QUrl> shownPages;
    QList<TaskDialog> tasks;
    QList<InputRequest> inputs;
    // Whether a modal window counts as open.
    bool modalOpen = false;

    // Texts of the boxes asked so far.
    QStringList texts() const;
    void clear();

private:
    std::deque<Button> m_buttons;
    std::deque<FileAnswer> m_files;
    std::deque<QString> m_folders;
    std::deque<TaskAnswer> m_tasks;
    struct InputAnswer
    {
        bool ok = false;
        QString text;
    };
    std::deque<InputAnswer> m_inputs;
};
