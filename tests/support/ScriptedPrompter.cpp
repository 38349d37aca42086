/*
 * Stands in for the user: most calls are first appended to a public list, then answered from the
 * front of the matching queue, and an empty queue gives a fallback instead of an error. The answer
 * functions push at the back, so answers are used in the order the test queued them, separately
 * for each kind of question. Folder requests are answered but not recorded, and opened addresses
 * and pages have no queue. Answers must be queued before the tested code asks, since nothing here
 * waits.
 */
#include "ScriptedPrompter.h"

Prompter::Button ScriptedPrompter::message(const Message& msg)
{
    messages.append(msg);
    if (!m_buttons.empty()) {
        // The scripted button is returned without a check against msg.buttons.
        const Button b = m_buttons.front();
        m_buttons.pop_front();
        return b;
    }
    if (msg.defaultButton != NoButton) {
        return msg.defaultButton;
    }
    return (msg.buttons & Ok) ? Ok : Cancel;
}

Prompter::FileAnswer ScriptedPrompter::chooseFiles(const FileRequest& request)
{
    fileRequests.append(request);
    if (m_files.empty()) {
        return FileAnswer{};
    }
    FileAnswer a = m_files.front();
    m_files.pop_front();
    return a;
}

QString ScriptedPrompter::chooseFolder(const QString&, const QString&, QObject*)
{
    if (m_folders.empty()) {
        return QString();
    }
    QString f = m_folders.front();
    m_folders.pop_front();
    return f;
}

bool ScriptedPrompter::openUrl(const QUrl& url)
{
    openedUrls.append(url);
    return openUrlResult;
}

bool ScriptedPrompter::showPage(const QUrl& page, QObject*)
{
    shownPages.append(page);
    return true;
}

Prompter::TaskAnswer ScriptedPrompter::taskDialog(const TaskDialog& dialog)
{
    tasks.append(dialog);
    if (!m_tasks.empty()) {
        const TaskAnswer a = m_tasks.front();
        m_tasks.pop_front();
        return a;
    }
    TaskAnswer a;
    a.checkBoxChecked = dialog.checkBoxChecked;
    // The first rule that fits wins: with defaultButton 0, two buttons and okButton set, the
    // answer is TaskFirstButton. If none fits, a.button keeps the value TaskAnswer starts with.
    if (dialog.defaultButton != 0) {
        a.button = dialog.defaultButton;
    } else if (!dialog.buttons.isEmpty()) {
        a.button = TaskFirstButton;
    } else if (dialog.okButton) {
        a.button = TaskOk;
    }
    return a;
}

std::optional<QString> ScriptedPrompter::inputText(const InputRequest& request)
{
    inputs.append(request);
    if (m_inputs.empty()) {
        return std::nullopt;
    }
    const InputAnswer a = m_inputs.front();
    m_inputs.pop_front();
    // An accepted empty text comes back as an empty string, which the caller can tell from a
    // cancelled box.
    if (!a.ok) {
        return std::nullopt;
    }
    return a.text;
}

void ScriptedPrompter::answer(Button button)
{
    m_buttons.push_back(button);
}

void ScriptedPrompter::answerTask(int button, bool checkBoxChecked)
{
    m_tasks.push_back(TaskAnswer{button, checkBoxChecked});
}

void ScriptedPrompter::answerInput(std::optional<QString> text)
{
    m_inputs.push_back(InputAnswer{text.has_value(), text.value_or(QString())});
}

void ScriptedPrompter::answerFiles(const QStringList& files, int filterIndex)
{
    m_files.push_back(FileAnswer{files, filterIndex});
}

void ScriptedPrompter::answerFolder(const QString& folder)
{
    m_folders.push_back(folder);
}

QStringList ScriptedPrompter::texts() const
{
    QStringList out;
    for (const Message& m : messages) {
        out.append(m.text);
    }
    return out;
}

// Unused answers go along with the records, so neither reaches the next step of a test;
// openUrlResult and modalOpen keep their values.
void ScriptedPrompter::clear()
{
    messages.clear();
    fileRequests.clear();
    openedUrls.clear();
    shownPages.clear();
    tasks.clear();
    inputs.clear();
    m_tasks.clear();
    m_inputs.clear();
    m_buttons.clear();
    m_files.clear();
    m_folders.clear();
}

bool ScriptedPrompter::modalShown() const
{
    return modalOpen;
}
