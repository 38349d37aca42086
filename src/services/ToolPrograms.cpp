/*
 * Turns a tool name into the path of an executable and starts it detached. Start relies on
 * Resolve, which maps the name to a settings key, reads that setting, and searches the default
 * list only when the setting is blank. An empty string means "nothing found" at each stage, and
 * Start turns it into false.
 */
#include "services/ToolPrograms.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "engine/base/AppContext.h"
#include "engine/base/ExtIniFile.h"

namespace {

    const QString Notepad = QStringLiteral("notepad");
    const QString Calc = QStringLiteral("calc");

    // A name is looked up on PATH; a path must name an executable file itself.
    QString executableOf(const QString& program)
    {
        if (!program.contains(u'/')) {
            return QStandardPaths::findExecutable(program);
        }
        // "/usr/bin/gedit" is used as it stands, while "tools/edit" is resolved through appFile.
        // The isFile test matters because folders usually carry the execute bit too.
        const QFileInfo info(QDir::isAbsolutePath(program) ? program : AppContext::current().appFile(program));
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }

} // namespace

const QString& TToolPrograms::Section()
{
    static const QString s = QStringLiteral("Tools");
    return s;
}

// The match is case-sensitive: "notepad" gives "Notepad", but passing "Notepad" gives an empty
// key.
QString TToolPrograms::KeyOf(const QString& which)
{
    if (which == Notepad) {
        return QStringLiteral("Notepad");
    }
    if (which == Calc) {
        return QStringLiteral("Calculator");
    }
    return QString();
}

QStringList TToolPrograms::Defaults(const QString& which)
{
    if (which == Notepad) {
        return {QStringLiteral("gnome-text-editor"),
                QStringLiteral("gedit"),
                QStringLiteral("kwrite"),
                QStringLiteral("kate"),
                QStringLiteral("mousepad"),
                QStringLiteral("pluma"),
                QStringLiteral("xed"),
                QStringLiteral("leafpad")};
    }
    if (which == Calc) {
        return {QStringLiteral("gnome-calculator"),
                QStringLiteral("kcalc"),
                QStringLiteral("galculator"),
                QStringLiteral("qalculate-gtk"),
                QStringLiteral("qalculate-qt"),
                QStringLiteral("mate-calc")};
    }
    return {};
}

QString TToolPrograms::Resolve(const QString& which)
{
    const QString key = KeyOf(which);
    if (key.isEmpty()) {
        return QString();
    }
    // Trimmed, so a value of only spaces counts as unset and the defaults apply. A set program
    // that cannot be found yields an empty result, with no fallback.
    const QString program = MainIni().ReadString(Section(), key, QString()).trimmed();
    if (!program.isEmpty()) {
        // A program the player named is the only one tried.
        return executableOf(program);
    }
    for (const QString& name : Defaults(which)) {
        const QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty()) {
            return found;
        }
    }
    return QString();
}

bool TToolPrograms::Start(const QString& which)
{
    const QString program = Resolve(which);
    // The path goes in as the program with an empty argument list, so spaces in it don't split it.
    // An empty path never reaches startDetached.
    return !program.isEmpty() && QProcess::startDetached(program, {});
}

const QString& TToolPrograms::MissingText()
{
    static const QString s = QStringLiteral("对不起，欲打开的程序不存在！");
    return s;
}
