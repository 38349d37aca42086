#include "ui/common/GuiPrompter.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

namespace {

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
        return QMessageBox::NoIcon;
    }

} // namespace

Prompter::Button GuiPrompter::message(const Message& msg)
{
    return onGuiThread([&]() -> Button {
        QMessageBox box(ownerWidget(msg.owner));
        box.setWindowTitle(msg.caption);
        box.setIcon(iconOf(msg.icon));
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
        if (!standard) {
            standard = QMessageBox::Ok;
        }
        box.setStandardButtons(standard);
        for (const ButtonMap& b : kButtons) {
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
        return (msg.buttons & Cancel) ? Cancel : msg.defaultButton;
    });
}

Prompter::FileAnswer GuiPrompter::chooseFiles(const FileRequest& request)
{
    return onGuiThread([&]() -> FileAnswer {
        QFileDialog dialog(ownerWidget(request.owner), request.caption, request.folder);
        const QStringList filters = Prompter::nameFilters(request.filter);
        dialog.setNameFilters(filters);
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
            answer.filterIndex = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
            if (answer.filterIndex < 1) {
                answer.filterIndex = 1;
            }
        }
        return answer;
    });
}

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
