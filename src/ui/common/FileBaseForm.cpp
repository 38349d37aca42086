#include "ui/common/FileBaseForm.h"

#include <QFileInfo>

#include "engine/base/AppContext.h"
#include "engine/base/ShareFunc.h"

TfrmFileBase::TfrmFileBase(QWidget* parent, Qt::WindowFlags flags)
    : TfrmBase(parent, flags)
{
}

TfrmFileBase::~TfrmFileBase() = default;

QString TfrmFileBase::SelectOpenFile(const QString& filter, const QString& folder, bool multiSelect)
{
    Prompter::FileRequest request;
    request.mode = multiSelect ? Prompter::FileRequest::OpenMany : Prompter::FileRequest::OpenOne;
    request.filter = filter;
    request.folder = folder;
    request.owner = this;
    const Prompter::FileAnswer answer = AppContext::current().prompter().chooseFiles(request);
    if (answer.files.isEmpty()) {
        return QString();
    }
    return multiSelect ? answer.files.join(QStringLiteral("\r\n")) : answer.files.constFirst();
}

QStringList TfrmFileBase::SelectOpenFiles(const QString& filter, const QString& folder)
{
    Prompter::FileRequest request;
    request.mode = Prompter::FileRequest::OpenMany;
    request.filter = filter;
    request.folder = folder;
    request.owner = this;
    return AppContext::current().prompter().chooseFiles(request).files;
}

QString TfrmFileBase::SelectSaveFile(const QString& filter,
                                     const QString& folder,
                                     const QString& defaultName,
                                     const QString& defaultExt)
{
    return selectSave(filter, folder, defaultName, defaultExt, nullptr);
}

QString TfrmFileBase::SelectSaveFileIndex(const QString& filter, int& filterIndex)
{
    return selectSave(filter, QString(), QString(), QString(), &filterIndex);
}

QString TfrmFileBase::selectSave(const QString& filter,
                                 const QString& folder,
                                 const QString& defaultName,
                                 const QString& defaultExt,
                                 int* filterIndex)
{
    Prompter::FileRequest request;
    request.mode = Prompter::FileRequest::Save;
    request.filter = filter;
    request.folder = folder;
    request.fileName = defaultName;
    request.defaultExt = defaultExt;
    request.owner = this;
    const Prompter::FileAnswer answer = AppContext::current().prompter().chooseFiles(request);
    if (filterIndex) {
        *filterIndex = answer.filterIndex;
    }
    if (answer.files.isEmpty()) {
        return QString();
    }
    QString path = answer.files.constFirst();
    // Whether the name has an extension is read from the file name, not from the folders above it.
    if (!defaultExt.isEmpty() && !QFileInfo(path).fileName().contains(u'.')) {
        path += u'.' + defaultExt;
    }
    if (QFileInfo::exists(path)) {
        const auto answerButton = TShareFunc::QuestionBox(QStringLiteral("该文件已经存在,确实要覆盖吗？\r\n") + path,
                                                          Prompter::Yes | Prompter::No,
                                                          Prompter::No,
                                                          this);
        if (answerButton != Prompter::Yes) {
            return QString();
        }
    }
    return path;
}
