/*
 * Supplies the parts of the prompter that need no window: the conversion of filter strings and the
 * fallbacks of the optional calls. The fallback task dialog goes through message(), so an
 * implementation with only the pure virtual calls can still answer it.
 */
#include "engine/base/Prompter.h"

#include <QRegularExpression>

QStringList Prompter::nameFilters(const QString& filter)
{
    QStringList out;
    const QStringList parts = filter.split(u'|');
    static const QRegularExpression trailingPatterns(QStringLiteral("\\s*[(（][^()（）]*[)）]\\s*$"));
    // A last part without a partner is ignored; an empty filter therefore gives an empty list.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        // Patterns already in the description are cut, or "Text (*.txt)" would show them twice.
        description.remove(trailingPatterns);
        description = description.trimmed();
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString& p : patterns) {
            p = p.trimmed();
        }
        out.append(description + QStringLiteral(" (") + patterns.join(u' ') + u')');
    }
    return out;
}

Prompter::TaskAnswer Prompter::taskDialog(const TaskDialog& dialog)
{
    Message msg;
    msg.icon = dialog.icon;
    msg.caption = dialog.caption;
    msg.title = dialog.title;
    msg.text = dialog.text;
    msg.owner = dialog.owner;
    const qsizetype count = dialog.buttons.size() + (dialog.okButton ? 1 : 0);
    msg.buttons = count > 1 ? (Yes | No) : Ok;
    // The OK button counts as the one after the own buttons: with one own button and okButton set,
    // index 1 is past the list and gives TaskOk.
    const auto idAt = [&dialog](qsizetype index) {
        return index < dialog.buttons.size() ? TaskFirstButton + int(index) : TaskOk;
    };
    TaskAnswer answer;
    answer.checkBoxChecked = dialog.checkBoxChecked;
    const Button chosen = message(msg);
    // A lone button is reported however the box was closed; otherwise an answer that is neither
    // Yes nor No leaves TaskCancel.
    if (count <= 1) {
        answer.button = idAt(0);
    } else if (chosen == Yes) {
        answer.button = idAt(0);
    } else if (chosen == No) {
        answer.button = idAt(1);
    }
    return answer;
}

bool Prompter::showPage(const QUrl&, QObject*)
{
    return false;
}

std::optional<QString> Prompter::inputText(const InputRequest&)
{
    return std::nullopt;
}

bool Prompter::modalShown() const
{
    return false;
}
