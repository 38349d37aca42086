#include "services/QmDialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "engine/base/AppContext.h"
#include "engine/base/Prompter.h"
#include "services/AppPath.h"
#include "services/DBIniFile.h"
#include "services/QmUtils.h"

namespace {

    Prompter::TaskDialog taskBox(const QString& text, const QString& title, QObject* owner)
    {
        Prompter::TaskDialog dialog;
        dialog.icon = Prompter::Icon::Question;
        dialog.title = title.isEmpty() ? DefaultBoxTitle() : title;
        dialog.text = text;
        dialog.owner = owner;
        return dialog;
    }

} // namespace

const QString& DefaultBoxTitle()
{
    static const QString title = QStringLiteral("提示信息");
    return title;
}

bool ShowQuestion(const QString& text, const QString& title, QObject* owner)
{
    Prompter::TaskDialog dialog = taskBox(text, title, owner);
    dialog.buttons = {QStringLiteral("是"), QStringLiteral("否")};
    return AppContext::current().prompter().taskDialog(dialog).button == Prompter::TaskFirstButton;
}

void ShowBox(const QString& text, const QString& title, QObject* owner)
{
    Prompter::TaskDialog dialog = taskBox(text, title, owner);
    dialog.buttons = {QStringLiteral("关闭")};
    AppContext::current().prompter().taskDialog(dialog);
}

void ShowFileSaveOk(const QString& path)
{
    if (ShowQuestion(QStringLiteral("文件保存完毕！是否打开保存目录？"), QStringLiteral("提示"))) {
        ShowFile(path);
    }
}

void ShowFile(const QString& path)
{
    // File managers are handed a folder; the saved file is in the one opened.
    const QFileInfo info(path);
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    AppContext::current().prompter().openUrl(QUrl::fromLocalFile(QDir::cleanPath(folder)));
}

void ShowTip(const QString& text)
{
    const QString key = MD5(text);
    const QString section = QStringLiteral("tip");
    TDBIniFile* ini = AppPath().DialogIni();
    if (ini && ini->ReadBool(section, key, false)) {
        return;
    }
    Prompter::TaskDialog dialog;
    dialog.icon = Prompter::Icon::Information;
    dialog.title = QStringLiteral("友情提示");
    dialog.text = text;
    dialog.okButton = true;
    dialog.checkBoxText = QStringLiteral("不再提醒");
    const Prompter::TaskAnswer answer = AppContext::current().prompter().taskDialog(dialog);
    if (ini) {
        ini->WriteString(section, key, answer.checkBoxChecked ? QStringLiteral("1") : QStringLiteral("0"));
    }
}

std::optional<QString> InputQuery(const QString& caption, const QString& prompt, const QString& value)
{
    Prompter::InputRequest request;
    request.caption = caption;
    request.prompt = prompt;
    request.value = value;
    request.maxLength = 255;
    std::optional<QString> answer = AppContext::current().prompter().inputText(request);
    if (answer && answer->size() > request.maxLength) {
        answer->truncate(request.maxLength);
    }
    return answer;
}

bool DoIntegerKeyPress(QChar& key)
{
    const char16_t c = key.unicode();
    if (c == 22 || c == 3 || c == 8 || (c >= u'0' && c <= u'9')) {
        return true;
    }
    ShowBox(QStringLiteral("请输入有效数字（0~9）!"));
    key = QChar();
    return false;
}

void SetIniFile(TDBIniFile* ini)
{
    AppPath().SetDialogIni(ini);
}
