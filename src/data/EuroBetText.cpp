/*
 * Converts between a TOddsTable and its text form, three values per match with "#" after each, and
 * loads such a text from a file. A match without three readable values becomes zeros when parsed.
 */
#include <QFile>

#include "data/EuroBet.h"
#include "engine/base/Gbk.h"

// ---------------------------------------------------------------- odds text and files

void TEuroBet::ParseOdds(QStringView text, TOddsTable& table)
{
    const QList<QStringView> items = text.split(u'#');
    for (size_t i = 0; i < table.size(); ++i) {
        TOddsEntry& e = table[i];
        e.Odds.fill(Currency());
        // Match i owns items 3i to 3i + 2, so i = 2 reads items 6, 7 and 8.
        const qsizetype k = qsizetype(3 * i);
        if (k >= items.size()) {
            continue;
        }
        const QStringView head = items[k].trimmed();
        if (head.isEmpty() || head == u"-" || k + 2 >= items.size()) {
            continue;
        }
        // Collected aside and copied only when all three parse, so an entry never mixes real odds
        // with zeros.
        std::array<Currency, 3> odds{};
        bool ok = true;
        for (int j = 0; j < 3 && ok; ++j) {
            const std::optional<Currency> v = Currency::parse(items[k + j]);
            ok = v.has_value();
            if (ok) {
                odds[size_t(j)] = *v;
            }
        }
        if (ok) {
            e.Odds = odds;
        }
    }
}

QString TEuroBet::OddsText(const TOddsTable& table)
{
    QString text;
    for (const TOddsEntry& e : table) {
        for (const Currency v : e.Odds) {
            text += v.toString(2) + u'#';
        }
    }
    return text;
}

QString TEuroBet::LoadOddsFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        return QString();
    }
    const QStringList lines = Gbk::decodeLines(file.readAll());
    if (lines.isEmpty()) {
        return QString();
    }
    // A single line is taken as the bare odds text; only longer files need the section heading.
    if (lines.size() == 1) {
        return lines.constFirst();
    }
    if (!lines.constFirst().contains(QStringLiteral("[欧洲赔率]"))) {
        return QString();
    }
    // Without "=" the whole line is taken, as from a name that was left out.
    const QString& second = lines.at(1);
    return second.mid(second.indexOf(u'=') + 1, 1000).trimmed();
}
