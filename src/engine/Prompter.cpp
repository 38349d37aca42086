#include "engine/Prompter.h"

#include <QRegularExpression>

QStringList Prompter::nameFilters(const QString& filter)
{
    QStringList out;
    const QStringList parts = filter.split(u'|');
    static const QRegularExpression trailingPatterns(QStringLiteral("\\s*[(（][^()（）]*[)）]\\s*$"));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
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
