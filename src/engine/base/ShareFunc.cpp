/*
 * Gathers helpers that the logic shares: message boxes, help pages, folders, GBK text files,
 * deletion by mask and small text functions. Whatever the user sees goes through the prompter of
 * the current context, so those calls belong on the GUI thread. Opening a help page or file ends
 * in a box naming it when the desktop cannot show it, whereas OpenInBrowser only returns false.
 * Character positions count from 1, with 0 for not found.
 */
#include "engine/base/ShareFunc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

#include <bit>

#include "engine/base/AppContext.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/Gbk.h"
#include "engine/base/LotteryState.h"
#include "engine/base/ServerConfig.h"

namespace {

    // The information, question and warning boxes all pass through here, which gives them the same
    // caption.
    Prompter::Button showBox(Prompter::Icon icon,
                             const QString& text,
                             Prompter::Buttons buttons,
                             Prompter::Button defaultButton,
                             QObject* owner)
    {
        Prompter::Message msg;
        msg.icon = icon;
        msg.caption = TShareFunc::BoxCaption();
        msg.text = text;
        msg.buttons = buttons;
        msg.defaultButton = defaultButton;
        msg.owner = owner;
        return AppContext::current().prompter().message(msg);
    }

    // "*" takes any run of characters, "?" any one character.
    bool wildcardMatch(QStringView name, QStringView mask)
    {
        // Walks name and mask together and remembers only the latest "*": starMask is its place in
        // the mask, starName the place in the name where its run ends for now. Earlier stars need
        // no second try, since the latest one can take up any surplus. Letters are compared with
        // case.
        qsizetype n = 0;
        qsizetype m = 0;
        qsizetype starMask = -1;
        qsizetype starName = 0;
        while (n < name.size()) {
            if (m < mask.size() && (mask[m] == u'?' || mask[m] == name[n])) {
                ++n;
                ++m;
            } else if (m < mask.size() && mask[m] == u'*') {
                starMask = m++;
                starName = n;
            } else if (starMask >= 0) {
                // On a mismatch the star takes one more character and the rest of the mask starts
                // over. Name "aab" with mask "*ab": "a" fits, "b" fails on the second "a", so
                // matching restarts at index 1 and succeeds.
                m = starMask + 1;
                n = ++starName;
            } else {
                return false;
            }
        }
        // Stars left over match an empty run; anything else left over means the name was too
        // short.
        while (m < mask.size() && mask[m] == u'*') {
            ++m;
        }
        return m == mask.size();
    }

    // As the masks have always been read: a final ".*" also takes names without a dot.
    bool matchesMask(const QString& name, const QString& mask)
    {
        if (wildcardMatch(name, mask)) {
            return true;
        }
        // Mask "*.*" with "README": the first try fails for want of a dot, then the mask is cut to
        // "*" and fits.
        return mask.endsWith(QLatin1StringView(".*")) && !name.contains(u'.') &&
               wildcardMatch(name, QStringView(mask).chopped(2));
    }

} // namespace

const QString& TShareFunc::BoxCaption()
{
    static const QString caption = QStringLiteral("系统提示");
    return caption;
}

void TShareFunc::InfoBox(const QString& text, QObject* owner)
{
    showBox(Prompter::Icon::Information, text, Prompter::Ok, Prompter::Ok, owner);
}

Prompter::Button
TShareFunc::QuestionBox(const QString& text, Prompter::Buttons buttons, Prompter::Button defaultButton, QObject* owner)
{
    return showBox(Prompter::Icon::Question, text, buttons, defaultButton, owner);
}

Prompter::Button TShareFunc::WarningBox(const QString& text, QObject* owner)
{
    return showBox(Prompter::Icon::Warning, text, Prompter::Ok, Prompter::Ok, owner);
}

QString TShareFunc::HelpPageName(int context)
{
    // Numbers below 100, zero and negative ones included, lead to page 101: 0 gives "101.htm", 250
    // gives "250.htm".
    return QString::number(context < 100 ? 101 : context) + QStringLiteral(".htm");
}

void TShareFunc::ShowHelp(const QString& helpFolder, int context)
{
    const QFileInfo folder(helpFolder);
    // A local help folder wins over the web site, even if it lacks the page asked for; the index
    // page then stands in.
    if (folder.isDir()) {
        QString page = folder.absoluteFilePath() + u'/' + HelpPageName(context);
        if (!QFileInfo::exists(page)) {
            page = folder.absoluteFilePath() + QStringLiteral("/index.htm");
        }
        OpenHelpPage(page);
        return;
    }
    const QString host = TServerConfig::WebHost();
    if (host.isEmpty()) {
        InfoBox(QStringLiteral("没有找到帮助文件，也没有设置在线帮助的网站地址（lantu.ini 的 [%1] %2）。")
                    .arg(TServerConfig::Section(), TServerConfig::WebHostKey()));
        return;
    }
    // The number goes out as given, without the change to 101 that local page names get.
    OpenInBrowser(TServerConfig::Url(host, QStringLiteral("help/?id_") + QString::number(context)));
}

void TShareFunc::OpenHelpPage(const QString& fileName, QObject* owner)
{
    const QUrl page = QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath());
    Prompter& prompter = AppContext::current().prompter();
    // The built-in viewer is tried only after the desktop has refused, and the box appears only
    // when both fail.
    if (prompter.openUrl(page) || prompter.showPage(page, owner)) {
        return;
    }
    InfoBox(QStringLiteral("无法显示帮助页面，请用浏览器打开：\r\n") + QDir::toNativeSeparators(page.toLocalFile()),
            owner);
}

bool TShareFunc::OpenFile(const QString& fileName, QObject* owner)
{
    // Made absolute because a file URL from a relative name would lack the folder.
    const QString path = QFileInfo(fileName).absoluteFilePath();
    if (AppContext::current().prompter().openUrl(QUrl::fromLocalFile(path))) {
        return true;
    }
    // The text says that the file was saved, so call this for a file already written.
    InfoBox(QStringLiteral("文件已保存：\r\n%1\r\n\r\n系统中没有设置打开该文件的程序，请自行打开它。")
                .arg(QDir::toNativeSeparators(path)),
            owner);
    return false;
}

bool TShareFunc::OpenInBrowser(const QString& address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty()) {
        return false;
    }
    // StrictMode rejects malformed text that QUrl would otherwise try to repair. The scheme and
    // host tests then keep file names and other kinds of address from reaching the desktop.
    const QUrl url(trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1StringView("http") && scheme != QLatin1StringView("https")) ||
        url.host().isEmpty()) {
        return false;
    }
    return AppContext::current().prompter().openUrl(url);
}

QString TShareFunc::RangeOrderError(const QString& what, int64_t min, int64_t max)
{
    // Equal bounds are in order; an empty result means no error.
    return min > max ? RangeOrderMessage(what, QString::number(min), QString::number(max)) : QString();
}

QString TShareFunc::RangeOrderMessage(const QString& what, const QString& minText, const QString& maxText)
{
    // One arg() call with three texts fills all places at once, so a "%2" inside the name is not
    // taken for a place.
    return QStringLiteral("%1的最小值（%2）大于最大值（%3），请重新设置！").arg(what, minText, maxText);
}

QString TShareFunc::GetAppFile(const QString& relativeName)
{
    return AppContext::current().appFile(relativeName);
}

namespace {

    QString madeFolder(QString folder)
    {
        // The closing slash lets callers append a file name directly. The name is returned whether
        // or not the folder could be made, so a failure shows only when a file in it is opened.
        if (!folder.endsWith(u'/')) {
            folder += u'/';
        }
        QDir().mkpath(folder);
        return folder;
    }

} // namespace

QString TShareFunc::BetFolder()
{
    QString folder = QDir::fromNativeSeparators(LotteryState().DefaultChipDir.trimmed());
    if (folder.isEmpty()) {
        return UserFolder();
    }
    // A relative setting is resolved through appFile and not against the working directory; an
    // absolute one is used as it stands.
    return madeFolder(QDir::isAbsolutePath(folder) ? folder : AppContext::current().appFile(folder));
}

QString TShareFunc::UserFolder()
{
    return madeFolder(AppContext::current().appFile(QStringLiteral("User")));
}

QString TShareFunc::LoadFileText(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        // To a caller testing isEmpty(), a file that cannot be opened looks like an empty one.
        return QString();
    }
    return Gbk::decode(file.readAll());
}

bool TShareFunc::SaveTextFile(const QString& fileName, const QString& text, QString* error)
{
    // The ok result is not asked for, so characters outside GBK are saved as "?"; callers who mind
    // must use Gbk::canEncode first.
    const QByteArray bytes = Gbk::encode(text);
    QSaveFile file(fileName);
    // QSaveFile writes to a temporary file and replaces the target only in commit(). The chain
    // stops at the first failure, so a short write leaves the old file in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error) {
            *error = file.errorString();
        }
        return false;
    }
    return true;
}

int TShareFunc::DeleteFiles(const QString& folder, const QString& mask)
{
    const QDir dir(folder);
    int deleted = 0;
    // The list is complete before the first removal, so deleting does not disturb the walk.
    // Subfolders are not entered.
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& info : entries) {
        // isFile() follows links, so a link to a folder or to nothing is skipped.
        if (!info.isFile() || !matchesMask(info.fileName(), mask)) {
            continue;
        }
        QFile file(info.absoluteFilePath());
        // A link goes as a link; its target's permissions are not ours to change.
        if (!info.isSymLink()) {
            file.setPermissions(file.permissions() | QFile::WriteOwner);
        }
        // A file that cannot be removed is left out of the count and does not stop the others.
        if (file.remove()) {
            ++deleted;
        }
    }
    return deleted;
}

int TShareFunc::DeleteFilesIn(const QString& folder, const QString& mask)
{
    return DeleteFiles(QDir(folder).absolutePath(), mask);
}

int TShareFunc::CountBits(uint32_t value)
{
    // 13 is binary 1101 and gives 3.
    return std::popcount(value);
}

QString TShareFunc::ReplaceChars(const QString& text, QChar a, QChar b)
{
    QString r = text;
    r.replace(a, b);
    return r;
}

int TShareFunc::CharCount(QChar c, const QString& text)
{
    return int(text.count(c));
}

int TShareFunc::LastCharPos(QChar c, const QString& text)
{
    // lastIndexOf gives -1 for none, which becomes 0; the last "a" of "banana" is at index 5 and
    // gives 6.
    return int(text.lastIndexOf(c)) + 1;
}

int TShareFunc::CharPosFrom(QChar c, const QString& text, int start)
{
    // A start of 0 would become index -1, which Qt counts from the end of the text. From start 3,
    // "a" in "banana" is found at index 3 and gives 4.
    if (start < 1 || start > text.size()) {
        return 0;
    }
    return int(text.indexOf(c, start - 1)) + 1;
}

void TShareFunc::NumberKeyPress(const QString& editText, QChar& key)
{
    // isDigit() also accepts digits of other scripts, such as full-width ones; the limit of 128
    // leaves 0 to 9.
    if (key.isDigit() && key.unicode() < 128) {
        return;
    }
    if (key == QChar(u'\b')) {
        return;
    }
    // One decimal point at most; the text is checked as it stood before this key.
    if (key == u'.' && !editText.contains(u'.')) {
        return;
    }
    // The null character, passed back through the reference, marks the key as refused; a minus
    // sign ends here too.
    key = QChar();
}
