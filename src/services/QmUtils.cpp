/*
 * Turns server times into QDateTime values, starts and ends programs, checks file names, and hands
 * bet data to the ticket-printing program. The routines report failure through an invalid date, an
 * empty string, zero, false or a result code. Printing takes the longest path: PrintFileToMachine
 * finds the program through GetCurrentUserStr and FReadRegString, then starts it with RunExe.
 */
#include "services/QmUtils.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <cstdlib>

#include "engine/base/AppInfo.h"
#include "engine/base/ShareFunc.h"
#include "services/AppPath.h"
#include "services/QmRegistry.h"
#include "services/SimpleLog.h"

namespace {

    struct LotCode
    {
        int lotteryId;
        int code;
    };

    // 0 is what GetPrintLotID returns for an id without an entry, so no entry may use 0 as its
    // code.
    constexpr LotCode kPrintLotCodes[] = {
        {11, 130011},
        {19, 130019},
        {33, 110033},
        {51, 220051},
        {52, 210053},
    };

} // namespace

QString GetGoDateTimeString(const QString& text)
{
    return text.left(10) + u' ' + text.mid(11, 8);
}

// A text without a time gives midnight, because toInt turns the empty groups into 0. A date
// without leading zeros fails: "2024-3-5T07:08:09" is cut to "2024-3-5T0", which the pattern
// refuses.
QDateTime GetGoDateTime(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(\\d{1,4})-(\\d{1,2})-(\\d{1,2})(?:\\s+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?\\s*$"));
    const QRegularExpressionMatch m = pattern.match(GetGoDateTimeString(text));
    if (!m.hasMatch()) {
        return QDateTime();
    }
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    // The pattern limits only the number of digits, so month 13 or hour 25 is first stopped here.
    if (!date.isValid() || !time.isValid()) {
        return QDateTime();
    }
    return QDateTime(date, time);
}

void KillSelf(int exitCode)
{
    std::_Exit(exitCode);
}

bool RunExe(const QString& file, const QStringList& arguments, bool hidden, const QString& folder)
{
    const QFileInfo info(file);
    if (file.isEmpty() || !info.isFile() || !info.isExecutable()) {
        return false;
    }
    QProcess process;
    // Absolute, because a relative name was checked against the current folder and the working
    // folder set below may be another.
    process.setProgram(info.absoluteFilePath());
    process.setArguments(arguments);
    process.setWorkingDirectory(folder.isEmpty() ? info.absolutePath() : folder);
    if (hidden) {
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
    }
    return process.startDetached();
}

bool IsPlainFileName(const QString& name)
{
    // ".." is refused anywhere, so "a..b" fails too; path separators, colons and non-ASCII letters
    // are refused in the loop.
    if (name.isEmpty() || name == QLatin1StringView(".") || name.contains(QLatin1StringView(".."))) {
        return false;
    }
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        const bool ok = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_' ||
                        u == u'.' || u == u'-';
        if (!ok) {
            return false;
        }
    }
    return true;
}

QString GetFileVersion(const QString& file, bool withBuild)
{
    const QString self = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    // Canonical paths let a link to the program count as the program itself.
    if (!file.isEmpty() &&
        (self.isEmpty() || QFileInfo(file).canonicalFilePath() != QFileInfo(self).canonicalFilePath())) {
        return QString();
    }
    QStringList parts = AppInfo::versionText().split(u'.');
    while (parts.size() < 4) {
        parts.append(QStringLiteral("0"));
    }
    return parts.mid(0, withBuild ? 4 : 3).join(u'.');
}

int GetPrintLotID(int lotteryId)
{
    for (const LotCode& c : kPrintLotCodes) {
        if (c.lotteryId == lotteryId) {
            return c.code;
        }
    }
    return 0;
}

QString FReadRegString(RegRoot root, const QString& key, const QString& valueName, const QString& defaultValue)
{
    if (root != RegRoot::CurrentUser) {
        return defaultValue;
    }
    return AppPath().Registry().ReadString(key, valueName, defaultValue);
}

QString GetCurrentUserStr(const QString& key, const QString& valueName, const QString& defaultValue)
{
    return FReadRegString(RegRoot::CurrentUser, key, valueName, defaultValue);
}

int PrintFileToMachine(int lotteryCode, const QString& data)
{
    const QString valueName = QStringLiteral("path");
    QString program = GetCurrentUserStr(QStringLiteral("\\software\\rvsoft\\Slipmate"), valueName, QString());
    // The second key is read only when the first gives nothing; a first path whose file is gone
    // ends in PrintProgramMissing.
    if (program.isEmpty()) {
        program = GetCurrentUserStr(QStringLiteral("\\software\\qmsoft\\Slipmate"), valueName, QString());
    }
    if (program.isEmpty() || !QFileInfo(program).isFile()) {
        return PrintProgramMissing;
    }
    // The data stays one argument: "01 02" arrives as "01|02".
    const QStringList arguments = {QString::number(lotteryCode), TShareFunc::ReplaceChars(data, u' ', u'|')};
    if (!RunExe(program, arguments, false)) {
        return PrintStartFailed;
    }
    QThread::msleep(50);
    return PrintStarted;
}

bool LogError(const QString& message)
{
    return GetSimpleLog().Write(QStringLiteral("error"), message, TSimpleLog::LevelInfo);
}
