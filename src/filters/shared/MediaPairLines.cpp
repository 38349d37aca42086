/*
 * Builds, reads and edits the condition lines that set two media against each other. MakeLine
 * writes a line, and AllPairs and PairsInOrder choose which media meet and share makePairs. On the
 * way back pairPart strips the code of a same-hit line, then TemplateKey and RangeText take the
 * two sides of the first colon. ApplyTemplate and ExportTemplate match lines with template entries
 * by that key. All these cuts rely on names without "|" or ":".
 */
#include "filters/shared/MediaPairLines.h"

#include <QHash>

#include <algorithm>

#include "engine/base/Progress.h"
#include "engine/base/ShareFunc.h"
#include "engine/filter/SupFilter.h"
#include "filters/shared/MediaTemplateFile.h"

namespace {

    // A same-hit line begins with its two-letter code and ":".
    constexpr qsizetype PairCodeLength = 3;

    QString range(int min, int max)
    {
        // Lines of both kinds use the MediaCompare form, the same one ExportTemplate names when it
        // parses the ranges back.
        return TMediaTemplateFile::FormatRange(TTemplateKind::MediaCompare, min, max);
    }

    // Gives the line from the first media's name on. A same-hit line whose third character is not
    // ":" gives an empty view, which makes TemplateKey and RangeText return empty texts; the two
    // letters themselves are not checked.
    QStringView pairPart(TPairKind kind, QStringView line)
    {
        if (kind == TPairKind::Compare) {
            return line;
        }
        return line.size() >= PairCodeLength && line[2] == u':' ? line.mid(PairCodeLength) : QStringView();
    }

} // namespace

QString TMediaPairLines::BadChipsMessage()
{
    return QStringLiteral(
        "对不起，请正确输入两个参与对比的媒体投注！\r\n\r\n请按数字格式输入一个复式投注结果，例如：\r\n"
        "● 0(103)3(01)31(03)10(013)1(03)33");
}

QString TMediaPairLines::SameHitCode(int kind)
{
    switch (kind) {
    case 1:
        return QStringLiteral("TC");
    case 2:
        return QStringLiteral("DC");
    default:
        return QStringLiteral("TD");
    }
}

// Each search starts behind the separator found before it, so "A|1-B|3:0-2" gives "1", "3" and
// "0-2", and the dash of the range is never reached. The results are views into text, so its
// characters must outlive them. On false they are left as they were.
bool TMediaPairLines::SplitPair(QStringView text, QStringView& chipA, QStringView& chipB, QStringView& rest)
{
    const qsizetype bar = text.indexOf(u'|');
    if (bar < 0) {
        return false;
    }
    const QStringView afterA = text.mid(bar + 1);
    const qsizetype dash = afterA.indexOf(u'-');
    if (dash < 0) {
        return false;
    }
    const QStringView afterDash = afterA.mid(dash + 1);
    const qsizetype barB = afterDash.indexOf(u'|');
    if (barB < 0) {
        return false;
    }
    const QStringView afterB = afterDash.mid(barB + 1);
    const qsizetype colon = afterB.indexOf(u':');
    if (colon < 0) {
        return false;
    }
    chipA = afterA.left(dash);
    chipB = afterB.left(colon);
    rest = afterB.mid(colon + 1);
    return true;
}

bool TMediaPairLines::PairNames(QStringView head, QString& nameA, QString& nameB)
{
    const qsizetype bar = head.indexOf(u'|');
    if (bar < 0) {
        return false;
    }
    // Searching behind the first "|" lets the first name hold a dash: "X-Y|1-B|3" gives "X-Y" and
    // "B".
    const qsizetype dash = head.indexOf(u'-', bar + 1);
    if (dash < 0) {
        return false;
    }
    const QStringView b = head.mid(dash + 1);
    const qsizetype barB = b.indexOf(u'|');
    if (barB < 0) {
        return false;
    }
    nameA = head.left(bar).trimmed().toString();
    nameB = b.left(barB).trimmed().toString();
    return true;
}

QString TMediaPairLines::MakeLine(
    TPairKind kind, const TMediaItem& a, const TMediaItem& b, const TPairRanges& r, QString* error)
{
    if (!TMediaListCodec::IsValidChip(a.Chip) || !TMediaListCodec::IsValidChip(b.Chip)) {
        if (error) {
            *error = BadChipsMessage();
        }
        return QString();
    }
    QString reversed = TShareFunc::RangeOrderError(
        kind == TPairKind::Compare ? QStringLiteral("命中场次差范围") : QStringLiteral("保留范围"), r.Min, r.Max);
    // Only a compare line carries a tolerance range, so a reversed one does not stop a same-hit
    // line. An error in the first range is reported ahead of it.
    if (reversed.isEmpty() && kind == TPairKind::Compare) {
        reversed = TShareFunc::RangeOrderError(QStringLiteral("命中场次差容错范围"), r.ErrMin, r.ErrMax);
    }
    if (!reversed.isEmpty()) {
        if (error) {
            *error = reversed;
        }
        return QString();
    }
    // A "|" or ":" left in a name would shift every later cut of the line, so names are cleaned
    // here whatever list they came from. The chips go in unchanged, which the check above allows.
    const QString pair =
        TMediaListCodec::CleanName(a.Name) + u'|' + a.Chip + u'-' + TMediaListCodec::CleanName(b.Name) + u'|' + b.Chip;
    if (kind == TPairKind::Compare) {
        // A compare line reads A|chip-B|chip:range|tolerance; a same-hit line has its code and ":"
        // in front and ends after the one range.
        return pair + u':' + range(r.Min, r.Max) + u'|' + range(r.ErrMin, r.ErrMax);
    }
    return SameHitCode(r.SameHitKind) + u':' + pair + u':' + range(r.Min, r.Max);
}

namespace {

    template <typename Pairs>
    bool makePairs(
        TPairKind kind, const TMediaList& media, const TPairRanges& r, QStringList& lines, QString* error, Pairs pairs)
    {
        QStringList made;
        bool ok = true;
        pairs([&](qsizetype i, qsizetype j) {
            // The walk over the pairs cannot be broken off, so after a failure the remaining calls
            // do nothing and error keeps the first message. Lines gather in made and reach the
            // caller's list only when all succeeded.
            if (ok) {
                const QString line = TMediaPairLines::MakeLine(kind, media[i], media[j], r, error);
                ok = !line.isEmpty();
                made.append(line);
            }
        });
        if (!ok) {
            return false;
        }
        lines.append(made);
        return true;
    }

} // namespace

bool TMediaPairLines::AllPairs(
    TPairKind kind, const TMediaList& media, const TPairRanges& r, QStringList& lines, QString* error)
{
    return makePairs(kind, media, r, lines, error, [&](auto add) {
        for (qsizetype i = 0; i < media.size(); ++i) {
            // Starting at i + 1 pairs each two media once, the earlier one first: 4 media give 6
            // lines. Fewer than two give none and still count as success.
            for (qsizetype j = i + 1; j < media.size(); ++j) {
                add(i, j);
            }
        }
    });
}

bool TMediaPairLines::PairsInOrder(
    TPairKind kind, const TMediaList& media, const TPairRanges& r, QStringList& lines, QString* error)
{
    return makePairs(kind, media, r, lines, error, [&](auto add) {
        // Takes neighbours 0-1, 2-3 and so on; with 5 media the last one is left out.
        for (qsizetype i = 0; i + 1 < media.size(); i += 2) {
            add(i, i + 1);
        }
    });
}

QString TMediaPairLines::ConditionText(const TMediaList& media, const QStringList& lines)
{
    // The list goes first because ReadConditionText parses the first line as the media list and
    // keeps the rest as condition lines.
    QString text = TMediaListCodec::ListText(media, u",") + u';';
    for (const QString& line : lines) {
        text += line + QStringLiteral("\r\n");
    }
    return text;
}

void TMediaPairLines::ReadConditionText(QStringView text, TMediaList& media, QStringList& lines)
{
    media.clear();
    lines = TSupFilter::SplitLines(TSupFilter::DecodeSettings(text));
    if (lines.isEmpty()) {
        return;
    }
    media = TMediaListCodec::ParseListLine(lines.takeFirst());
}

QString TMediaPairLines::TemplateKey(TPairKind kind, QStringView line)
{
    const QStringView pair = pairPart(kind, line);
    const qsizetype colon = pair.indexOf(u':');
    QString a;
    QString b;
    if (colon < 0 || !PairNames(pair.left(colon), a, b)) {
        return QString();
    }
    // The chips are left out, so a template also fits the same two media with other bets. The
    // order counts: "A|B" and "B|A" are different keys.
    return a + u'|' + b;
}

QString TMediaPairLines::RangeText(TPairKind kind, QStringView line)
{
    const QStringView pair = pairPart(kind, line);
    const qsizetype colon = pair.indexOf(u':');
    return colon < 0 ? QString() : pair.mid(colon + 1).trimmed().toString();
}

QList<int> TMediaPairLines::ApplyTemplate(TPairKind kind,
                                          QStringList& lines,
                                          const TMediaTemplateFile& file,
                                          const QString& templateName)
{
    QHash<QString, TTemplateEntry> byKey;
    for (const TTemplateEntry& e : file.Entries(templateName)) {
        // A later entry with the same key replaces the earlier one.
        byKey.insert(e.Key.trimmed(), e);
    }
    QList<int> unchanged;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString key = TemplateKey(kind, lines[i]);
        // A line without a readable pair is never looked up, so it cannot meet an entry whose key
        // is empty.
        const auto it = key.isEmpty() ? byKey.constEnd() : byKey.constFind(key);
        if (it == byKey.constEnd()) {
            unchanged.append(int(i));
            continue;
        }
        // Written from the numbers read, so a template value cannot bring other text into a line.
        const qsizetype offset = kind == TPairKind::Compare ? 0 : PairCodeLength;
        // The search skips the colon of the code: in "TC:A|1-B|3:0-2" it starts at 3 and finds the
        // one at 10, and everything up to there is kept. The colon is there, since TemplateKey
        // returned a key.
        const qsizetype colon = lines[i].indexOf(u':', offset);
        QString ranges = range(it->RangeMin, it->RangeMax);
        if (kind == TPairKind::Compare) {
            ranges += u'|' + range(it->TolMin, it->TolMax);
        }
        lines[i] = lines[i].left(colon + 1) + ranges;
    }
    return unchanged;
}

int TMediaPairLines::UpperIssue(const QString& issue)
{
    bool ok = false;
    // The "0" in front turns an empty issue into 0, so it gives -1 as a text that is no number
    // does; "24001" gives 24000.
    const int n = (u'0' + issue).toInt(&ok);
    return ok ? n - 1 : -1;
}

int TMediaPairLines::CoverFromHistory(QStringList& lines, const std::function<QString(const QString& line)>& rewrite)
{
    ProgressSink& progress = Progress();
    progress.ShowAnimation(false);
    progress.SetMax(lines.size());
    progress.SetInfo(QStringLiteral("正在执行批量媒体过滤条件助手，请稍等 ..."));
    progress.SetPosition(0);
    int changed = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i % 5 == 1) {
            progress.SetPosition(i + 1);
        }
        if (StopRequested()) {
            // Leaves the loop rather than the method so that the progress display is still closed.
            // Lines rewritten so far stay changed and are counted.
            break;
        }
        const QString line = rewrite(lines[i].trimmed());
        // An empty answer keeps the line as it was, with any blanks around it.
        if (!line.isEmpty()) {
            lines[i] = line;
            ++changed;
        }
    }
    progress.CloseProgress();
    ProgressFree();
    return changed;
}

void TMediaPairLines::RemoveLines(QStringList& lines, const QList<int>& indexes)
{
    QList<int> sorted = indexes;
    std::sort(sorted.begin(), sorted.end());
    for (qsizetype i = sorted.size() - 1; i >= 0; --i) {
        if (sorted[i] >= 0 && sorted[i] < lines.size() && (i + 1 == sorted.size() || sorted[i + 1] != sorted[i])) {
            lines.removeAt(sorted[i]);
        }
    }
}

bool TMediaPairLines::ExportTemplate(
    TPairKind kind, const QStringList& lines, TMediaTemplateFile& file, const QString& templateName, QString* error)
{
    QList<TTemplateEntry> entries;
    QHash<QString, qsizetype> at;
    for (const QString& line : lines) {
        TTemplateEntry e;
        e.Key = TemplateKey(kind, line);
        if (e.Key.isEmpty()) {
            // A line without a key is passed over, whereas a bad range further down ends the
            // export before SaveTemplate is called.
            continue;
        }
        const QString ranges = RangeText(kind, line);
        bool ok = false;
        if (kind == TPairKind::Compare) {
            const qsizetype bar = ranges.indexOf(u'|');
            ok =
                bar >= 0 &&
                TMediaTemplateFile::ParseRange(TTemplateKind::MediaCompare, ranges.left(bar), e.RangeMin, e.RangeMax) &&
                TMediaTemplateFile::ParseRange(TTemplateKind::MediaCompare, ranges.mid(bar + 1), e.TolMin, e.TolMax);
        } else {
            ok = TMediaTemplateFile::ParseRange(TTemplateKind::MediaCompare, ranges, e.RangeMin, e.RangeMax);
            // A same-hit line has no tolerance, so the entry gets the full span of 14 matches.
            e.TolMin = 0;
            e.TolMax = 14;
        }
        // A reversed range is no range a template may pass on.
        ok = ok && e.RangeMin <= e.RangeMax && e.TolMin <= e.TolMax;
        if (!ok) {
            if (error) {
                *error = QStringLiteral("“%1”的范围设置错误。").arg(e.Key);
            }
            return false;
        }
        const auto it = at.constFind(e.Key);
        if (it != at.constEnd()) {
            // A repeated pair keeps its first place but takes the last ranges: 0-2 followed by 1-3
            // leaves one entry with 1-3.
            entries[*it] = e;
        } else {
            at.insert(e.Key, entries.size());
            entries.append(e);
        }
    }
    return file.SaveTemplate(templateName, entries, error);
}
