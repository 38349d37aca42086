/*
 * Turns a settings text into condition lines and converts such texts to and from the one-line
 * form. ParseSettings decodes the text if needed, splits it with SplitLines and takes up to two
 * tolerance lines off the front, leaving the rest in Conditions. OneLineProblem tells beforehand
 * whether a text would survive EncodeSettings followed by DecodePlanValue.
 */
#include "engine/filter/SupFilter.h"

namespace {

    constexpr char16_t Bel = 7;

} // namespace

TSupFilter::TSupFilter() = default;

TSupFilter::~TSupFilter() = default;

TFilterErrors TSupFilter::Test(const TBetView&) const
{
    return {};
}

bool TSupFilter::IsReady() const
{
    return true;
}

bool TSupFilter::Prepare()
{
    // Drops the second tolerance range that an earlier ParseSettings may have found.
    SupTolEnabled = false;
    return true;
}

bool TSupFilter::ParseSettings()
{
    if (Settings.trimmed().isEmpty()) {
        return false;
    }
    // Any ";" marks the text as one-line form, so "a;b" splits into "a" and "b" even without the
    // character 7.
    Conditions = SplitLines(Settings.contains(u';') ? DecodeSettings(Settings) : Settings);
    if (Conditions.isEmpty()) {
        return false;
    }
    TolEnabled = ParseTolerance(Conditions.first(), TolMin, TolMax, u'e');
    if (TolEnabled) {
        Conditions.removeFirst();
        if (Conditions.isEmpty()) {
            return false;
        }
    }
    // The order is fixed: this line is recognised only at the front, after the "e" line if there
    // is one. The checks above ensure that first() has a line to return.
    SupTolEnabled = ParseTolerance(Conditions.first(), SupTolMin, SupTolMax, u's');
    if (!SupTolEnabled) {
        return true;
    }
    Conditions.removeFirst();
    return !Conditions.isEmpty();
}

QString TSupFilter::EncodeSettings(QStringView s)
{
    QString r;
    r.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'\r') {
            r.append(u';');
            // CR LF becomes two characters again and a lone CR one, so the result is as long as
            // the input and the reserve suffices.
            if (i + 1 < s.size() && s[i + 1] == u'\n') {
                r.append(QChar(Bel));
                ++i;
            }
        } else {
            r.append(s[i]);
        }
    }
    return r;
}

QString TSupFilter::DecodeSettings(QStringView s)
{
    QString r;
    r.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u';') {
            r.append(u'\r');
            if (i + 1 < s.size() && s[i + 1] == QChar(Bel)) {
                r.append(u'\n');
                ++i;
            }
        } else {
            r.append(s[i]);
        }
    }
    return r;
}

QString TSupFilter::DecodePlanValue(QStringView s)
{
    QString r;
    r.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u';' && i + 1 < s.size() && s[i + 1] == QChar(Bel)) {
            r.append(QStringLiteral("\r\n"));
            ++i;
        } else {
            r.append(s[i]);
        }
    }
    return r;
}

QString TSupFilter::OneLineProblem(QStringView s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        // A lone CR is written as ";", so CR before the character 7 would read back as CR LF.
        // After a full CR LF the character 7 does no harm, as the pair already has its own.
        const bool loneCr = s[i] == u'\r' && (i + 1 == s.size() || s[i + 1] != u'\n');
        if ((s[i] == u';' || loneCr) && i + 1 < s.size() && s[i + 1] == QChar(Bel)) {
            return QStringLiteral("第 %1 个字符起的%2加字符 7 会被读成换行")
                .arg(i + 1)
                .arg(loneCr ? QStringLiteral("回车符") : QStringLiteral("分号（;）"));
        }
        // In CR LF LF the second LF is refused, and the message counts from 1, so it names
        // character 3.
        if (s[i] == u'\n' && (i == 0 || s[i - 1] != u'\r')) {
            return QStringLiteral("第 %1 个字符是单独的换行符（LF），方案文件的一行容不下").arg(i + 1);
        }
    }
    return QString();
}

QStringList TSupFilter::SplitLines(QStringView s)
{
    QStringList lines;
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s[i];
        if (c == u'\r' || c == u'\n') {
            lines.append(s.mid(start, i - start).toString());
            // The LF of a pair is skipped so that it ends no second line; "a", CR LF, CR LF, "b"
            // gives "a", an empty line and "b".
            if (c == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n') {
                ++i;
            }
            start = i + 1;
        }
        ++i;
    }
    if (start < s.size()) {
        lines.append(s.mid(start).toString());
    }
    return lines;
}
