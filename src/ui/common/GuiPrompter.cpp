/*
 * Answers the program's prompts with Qt dialogs. Each method that opens something runs its body
 * through onGuiThread, so a worker thread may ask too and waits until the user has answered. The
 * dialogs live on the stack of that body, and their result is turned into the Prompter's own types
 * before they go. mainWindowCaption supplies the title for a task dialog that has none, and is
 * called from inside such a body.
 */
#include "ui/common/GuiPrompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

#include <vector>

#include "ui/common/HelpViewForm.h"
#include "ui/common/InputQueryForm.h"

namespace {

    // Runs f on the GUI thread and returns its result. The thread test is essential: a blocking
    // queued call to one's own thread would deadlock. For the same reason the GUI thread must not
    // be waiting for the calling worker. The captures by reference hold because the caller stays
    // blocked until f is done. The result type must be default-constructible and assignable, so f
    // cannot return void.
    template <typename F> auto onGuiThread(F&& f) -> decltype(f())
    {
        if (QThread::currentThread() == qApp->thread()) {
            return f();
        }
        decltype(f()) result{};
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                result = f();
            },
            Qt::BlockingQueuedConnection);
        return result;
    }

    // A child widget is replaced by its top-level window. A null owner, or one that is no widget,
    // falls back to the active window, which may itself be null; the dialog then has no parent.
    QWidget* ownerWidget(QObject* owner)
    {
        if (auto* w = qobject_cast<QWidget*>(owner)) {
            return w->window();
        }
        return QApplication::activeWindow();
    }

    struct ButtonMap
    {
        Prompter::Button ours;
        QMessageBox::StandardButton theirs;
    };

    // Read in both directions: from the requested flags to Qt's buttons, and from the clicked
    // button back to ours. A button without a row here is not shown.
    constexpr ButtonMap kButtons[] = {
        {Prompter::Ok, QMessageBox::Ok},
        {Prompter::Cancel, QMessageBox::Cancel},
        {Prompter::Yes, QMessageBox::Yes},
        {Prompter::No, QMessageBox::No},
        {Prompter::Abort, QMessageBox::Abort},
        {Prompter::Retry, QMessageBox::Retry},
        {Prompter::Ignore, QMessageBox::Ignore},
    };

    QMessageBox::Icon iconOf(Prompter::Icon icon)
    {
        switch (icon) {
        case Prompter::Icon::Information:
            return QMessageBox::Information;
        case Prompter::Icon::Question:
            return QMessageBox::Question;
        case Prompter::Icon::Warning:
            return QMessageBox::Warning;
        case Prompter::Icon::Error:
            return QMessageBox::Critical;
        }
        // Reached only by a value outside the enumerators; the box then has no icon.
        return QMessageBox::NoIcon;
    }

} // namespace

Prompter::Button GuiPrompter::message(const Message& msg)
{
    return onGuiThread([&]() -> Button {
        QMessageBox box(ownerWidget(msg.owner));
        box.setWindowTitle(msg.caption);
        box.setIcon(iconOf(msg.icon));
        // With a title, the title becomes the main text and the message moves to the smaller text
        // below it.
        if (msg.title.isEmpty()) {
            box.setText(msg.text);
        } else {
            box.setText(msg.title);
            box.setInformativeText(msg.text);
        }
        QMessageBox::StandardButtons standard;
        for (const ButtonMap& b : kButtons) {
            if (msg.buttons & b.ours) {
                standard |= b.theirs;
            }
        }
        // With no known flag set the box gets "OK" alone, and a click on it returns Ok although
        // the caller did not list it.
        if (!standard) {
            standard = QMessageBox::Ok;
        }
        box.setStandardButtons(standard);
        for (const ButtonMap& b : kButtons) {
            // A default that is not among the shown buttons is ignored, and QMessageBox chooses
            // its own.
            if (b.ours == msg.defaultButton && (standard & b.theirs)) {
                box.setDefaultButton(b.theirs);
            }
        }
        box.exec();
        const auto clicked = box.standardButton(box.clickedButton());
        for (const ButtonMap& b : kButtons) {
            if (b.theirs == clicked) {
                return b.ours;
            }
        }
        // Reached when the box ended without a button from the table. Cancel wins if it was
        // offered; otherwise the caller gets its own default back.
        return (msg.buttons & Cancel) ? Cancel : msg.defaultButton;
    });
}

Prompter::FileAnswer GuiPrompter::chooseFiles(const FileRequest& request)
{
    return onGuiThread([&]() -> FileAnswer {
        QFileDialog dialog(ownerWidget(request.owner), request.caption, request.folder);
        const QStringList filters = Prompter::nameFilters(request.filter);
        dialog.setNameFilters(filters);
        // Filter numbers start at 1, so 2 selects filters[1]. Zero or a number past the end leaves
        // the dialog's own choice.
        if (request.filterIndex >= 1 && request.filterIndex <= filters.size()) {
            dialog.selectNameFilter(filters[request.filterIndex - 1]);
        }
        if (request.mode == FileRequest::Save) {
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setFileMode(QFileDialog::AnyFile);
            // The caller asks about replacing an existing file itself.
            dialog.setOption(QFileDialog::DontConfirmOverwrite);
        } else {
            dialog.setAcceptMode(QFileDialog::AcceptOpen);
            dialog.setFileMode(request.mode == FileRequest::OpenMany ? QFileDialog::ExistingFiles
                                                                     : QFileDialog::ExistingFile);
        }
        if (!request.fileName.isEmpty()) {
            dialog.selectFile(request.fileName);
        }
        FileAnswer answer;
        if (dialog.exec() == QDialog::Accepted) {
            answer.files = dialog.selectedFiles();
            // Back to counting from 1: the third filter has index 2 and gives 3. A name not in the
            // list gives -1 + 1 = 0, which is raised to 1. After a cancel the answer stays as
            // constructed.
            answer.filterIndex = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
            if (answer.filterIndex < 1) {
                answer.filterIndex = 1;
            }
        }
        return answer;
    });
}

// A cancelled dialog gives a null string, so callers can test isEmpty.
QString GuiPrompter::chooseFolder(const QString& caption, const QString& folder, QObject* owner)
{
    return onGuiThread([&]() -> QString {
        return QFileDialog::getExistingDirectory(ownerWidget(owner), caption, folder);
    });
}

bool GuiPrompter::openUrl(const QUrl& url)
{
    return onGuiThread([&]() -> bool {
        return QDesktopServices::openUrl(url);
    });
}

bool GuiPrompter::showPage(const QUrl& page, QObject* owner)
{
    return onGuiThread([&]() -> bool {
        // Over the window that asked, so that a modal dialog's help button gives a usable viewer.
        TfrmHelpView::ShowPage(page, ownerWidget(owner));
        // The viewer's call reports no result here; the fixed value also gives onGuiThread
        // something to return.
        return true;
    });
}

// The main window is found by its object name, so renaming "frmMain" would make this fall back to
// the application's display name.
QString GuiPrompter::mainWindowCaption()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        if (w->objectName() == QLatin1StringView("frmMain")) {
            return w->windowTitle();
        }
    }
    return QGuiApplication::applicationDisplayName();
}

Prompter::TaskAnswer GuiPrompter::taskDialog(const TaskDialog& dialog)
{
    return onGuiThread([&]() -> TaskAnswer {
        QMessageBox box(ownerWidget(dialog.owner));
        box.setObjectName(QStringLiteral("dlgTask"));
        box.setWindowTitle(dialog.caption.isEmpty() ? mainWindowCaption() : dialog.caption);
        box.setIcon(iconOf(dialog.icon));
        if (dialog.title.isEmpty()) {
            box.setText(dialog.text);
        } else {
            box.setText(dialog.title);
            box.setInformativeText(dialog.text);
        }
        // Pairs each button with the id the caller knows, because QMessageBox reports a click on a
        // custom button only as a pointer.
        std::vector<std::pair<QAbstractButton*, int>> ids;
        const qsizetype count = dialog.buttons.size();
        for (qsizetype i = 0; i < count; ++i) {
            // With two buttons the second answers Escape and the close button, as "否" should.
            QMessageBox::ButtonRole role = QMessageBox::ActionRole;
            // Three or more buttons keep ActionRole, which QMessageBox does not take as its escape
            // button, so such a dialog waits for one of them to be pressed.
            if (count == 1) {
                role = QMessageBox::AcceptRole;
            } else if (count == 2) {
                role = i == 0 ? QMessageBox::YesRole : QMessageBox::NoRole;
            }
            QPushButton* b = box.addButton(dialog.buttons[i], role);
            // Ids follow the order of the captions: the third button has i = 2 and gets
            // TaskFirstButton + 2. The object name carries the same number.
            const int id = TaskFirstButton + int(i);
            b->setObjectName(QStringLiteral("btnTask%1").arg(id));
            ids.emplace_back(b, id);
        }
        if (dialog.okButton) {
            QPushButton* b = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
            b->setObjectName(QStringLiteral("btnTask%1").arg(int(TaskOk)));
            ids.emplace_back(b, int(TaskOk));
        }
        // A request without buttons still gets one, so the user can close the box and ids.front()
        // below is valid.
        if (ids.empty()) {
            QPushButton* b = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
            ids.emplace_back(b, int(TaskOk));
        }
        // The first button is the default unless the requested id matches one of the pairs.
        auto* defaultButton = qobject_cast<QPushButton*>(ids.front().first);
        for (const auto& [button, id] : ids) {
            if (id == dialog.defaultButton) {
                defaultButton = qobject_cast<QPushButton*>(button);
            }
        }
        box.setDefaultButton(defaultButton);
        QCheckBox* check = nullptr;
        if (!dialog.checkBoxText.isEmpty()) {
            check = new QCheckBox(dialog.checkBoxText);
            check->setObjectName(QStringLiteral("chkTask"));
            check->setChecked(dialog.checkBoxChecked);
            // The box takes ownership of the check box, so its state has to be read while the box
            // still exists, as is done right after exec.
            box.setCheckBox(check);
        }
        box.exec();
        TaskAnswer answer;
        // Without a check box the caller's own value is handed back unchanged.
        answer.checkBoxChecked = check ? check->isChecked() : dialog.checkBoxChecked;
        for (const auto& [button, id] : ids) {
            if (button == box.clickedButton()) {
                answer.button = id;
            }
        }
        return answer;
    });
}

// An empty optional means cancelled, while an accepted empty text comes back as an empty string.
// Unlike ownerWidget, an owner that is missing or no widget gives a form without a parent, not one
// over the active window.
std::optional<QString> GuiPrompter::inputText(const InputRequest& request)
{
    return onGuiThread([&]() -> std::optional<QString> {
        QWidget* owner = qobject_cast<QWidget*>(request.owner.data());
        TInputQueryForm form(
            request.caption, request.prompt, request.value, request.maxLength, owner ? owner->window() : nullptr);
        if (form.exec() != QDialog::Accepted) {
            return std::nullopt;
        }
        return form.value();
    });
}

// Open popups such as menus and drop-down lists count as well, not only modal dialogs.
bool GuiPrompter::modalShown() const
{
    return QApplication::activeModalWidget() != nullptr || QApplication::activePopupWidget() != nullptr;
}
