/*
 * Checks, reads, writes and edits super-media condition lines and exchanges their ranges with
 * templates. Load decodes a file, passes the text through the same line checks that TextFaults,
 * LineFault and SettingsProblem use, and hands it out only when no line is faulty. The editing
 * half takes lines apart with SplitLine and puts them together with JoinLine, so both rest on the
 * order of the six fields. The class keeps no state; results go out through references, and the
 * error pointers may be null.
 */
#include "filters/shared/SupMediaFile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>

#include <algorithm>
#include <utility>

#include "engine/base/Gbk.h"
#include "engine/base/ShareFunc.h"
#include "engine/filter/SupFilter.h"
#include "engine/model/AChipFunc.h"
#include "filters/shared/MediaListCodec.h"
#include "filters/shared/MediaTemplateFile.h"

namespace {

    // These words are part of the file format: lineFault compares the last field with them and
    // MakeLine writes them, so changing one would make existing lines faulty.
    const QString KeepAction = QStringLiteral("保留");
    const QString MediaDeleteAction = QStringLiteral("删除");

    bool readBound(QStringView digits, int& value)
    {
        // Two digits at most, so "7" and "07" read alike while "007" is refused; the cap also
        // keeps the sum below from overflowing.
        if (digits.isEmpty() || digits.size() > 2) {
            return false;
        }
        int v = 0;
        for (const QChar c : digits) {
            if (c < u'0' || c > u'9') {
                return false;
            }
            v = v * 10 + (c.unicode() - u'0');
        }
        if (v > 14) {
            return false;
        }
        // Set only on success; a refused text leaves the caller's value alone.
        value = v;
        return true;
    }

    // Gives the first reason found, or an empty string for a good line. The character checks come
    // before the split, so the later messages quote fields free of control characters. With
    // encodable true the caller has already shown that GBK can hold the line, and that scan is
    // skipped.
    QString lineFault(const QString& line, bool encodable)
    {
        // A tab is a control character as well, so it is refused here.
        const auto control = std::find_if(line.begin(), line.end(), [](QChar c) {
            return c.category() == QChar::Other_Control;
        });
        if (control != line.end()) {
            return QStringLiteral("含有控制字符 0x%1")
                .arg(QString::number(control->unicode(), 16).rightJustified(2, u'0').toUpper());
        }
        if (line.contains(u';')) {
            return QStringLiteral("含有分号（;），会被读成换行");
        }
        // Text read as UTF-8 may hold what the next save could not write.
        if (const qsizetype at = encodable ? -1 : Gbk::firstUnencodable(line); at >= 0) {
            // A character outside the basic plane takes two QChars; both are cut out so that the
            // message shows it whole.
            const qsizetype n = (line[at].isHighSurrogate() && at + 1 < line.size()) ? 2 : 1;
            return QStringLiteral("含有 GBK 编码无法保存的字符“%1”").arg(line.sliced(at, n));
        }
        // Empty fields count, so a line without a chip still splits into six:
        // "Y|name||0-3|0-0|保留".
        const QList<QStringView> f = QStringView(line).split(u'|');
        if (f.size() != 6) {
            return QStringLiteral("有 %1 项，应为以“|”分隔的 6 项").arg(f.size());
        }
        // What the editor writes; the list shows any other letter as off.
        if (f[0] != u"Y" && f[0] != u"n") {
            return QStringLiteral("选择项“%1”应为 Y 或 n").arg(f[0]);
        }
        // Lines taken from a template have no chip until one is entered.
        if (!f[2].isEmpty()) {
            const QString why = TAChipFunc::CheckText(f[2], 0);
            if (!why.isEmpty()) {
                return QStringLiteral("推荐投注错误：") + why;
            }
        }
        for (const auto& [range, what] : {std::pair(f[3], u"命中范围"), std::pair(f[4], u"容错范围")}) {
            int min = 0;
            int max = 0;
            // ReadRange lets a reversed range such as "5-3" through, which is why the order is
            // tested separately below.
            if (!TSupMediaFile::ReadRange(range, min, max)) {
                return QStringLiteral("%1“%2”应为“最小值-最大值”，各为 0 到 14").arg(QStringView(what), range);
            }
            // Refused wherever a range is typed; read, a keep line would remove every bet, a delete
            // line none.
            if (min > max) {
                return QStringLiteral("%1“%2”的最小值大于最大值").arg(QStringView(what), range);
            }
        }
        // Any other text would make the filter keep the bets inside the range.
        if (f[5] != KeepAction && f[5] != MediaDeleteAction) {
            return QStringLiteral("操作“%1”应为“保留”或“删除”").arg(f[5]);
        }
        return QString();
    }

    // The faulty lines of a settings text, numbered from its first line; head, when given, gets
    // the number of tolerance lines before the conditions.
    QList<TSupMediaFile::TLineFault> textFaults(QStringView text, int* head)
    {
        QList<TSupMediaFile::TLineFault> faults;
        // Blank lines stay in the list here, so that the index plus one is the line number in the
        // text.
        const QStringList lines = TSupFilter::SplitLines(text);
        // One look at the whole text spares one at each line.
        const bool encodable = Gbk::canEncode(text);
        int min = 0;
        int max = 0;
        qsizetype first = 0;
        // The order is fixed: "E|" first, then "S|". An "E|" line after an "S|" line is taken as a
        // condition and fails on its number of fields.
        if (first < lines.size() && TFilter::ParseTolerance(lines[first], min, max, u'e')) {
            ++first;
        }
        if (first < lines.size() && TFilter::ParseTolerance(lines[first], min, max, u's')) {
            ++first;
        }
        if (head) {
            *head = int(first);
        }
        for (qsizetype i = first; i < lines.size(); ++i) {
            if (lines[i].trimmed().isEmpty()) {
                continue;
            }
            const QString reason = lineFault(lines[i], encodable);
            if (!reason.isEmpty()) {
                faults.append({int(i + 1), reason});
            }
        }
        return faults;
    }

} // namespace

bool TSupMediaFile::ReadRange(QStringView text, int& min, int& max)
{
    const qsizetype dash = text.indexOf(u'-');
    int lo = 0;
    int hi = 0;
    // Split at the first dash; a second dash or a minus sign lands in one of the bounds and is
    // refused there as no digit. Both bounds are read before either result is set, so a failure
    // leaves min and max as they were.
    if (dash < 0 || !readBound(text.first(dash), lo) || !readBound(text.sliced(dash + 1), hi)) {
        return false;
    }
    min = lo;
    max = hi;
    return true;
}

QString TSupMediaFile::LineFault(const QString& line)
{
    // A single line has had no look at its whole text, so the GBK scan must run on it.
    return lineFault(line, false);
}

QList<TSupMediaFile::TLineFault> TSupMediaFile::TextFaults(QStringView text)
{
    return textFaults(text, nullptr);
}

QString TSupMediaFile::SettingsProblem(QStringView settings)
{
    // Plans join the lines with ";", which the line check would refuse, so such a text is decoded
    // first; one without ";" is taken as it is.
    const QString text = settings.contains(u';') ? TSupFilter::DecodeSettings(settings) : settings.toString();
    int head = 0;
    const QList<TLineFault> faults = textFaults(text, &head);
    if (faults.isEmpty()) {
        return QString();
    }
    // Numbered as the editor lists the conditions, where the line is mended.
    return QStringLiteral("第 %1 行：%2").arg(faults[0].Line - head).arg(faults[0].Reason);
}

bool TSupMediaFile::Load(const QString& fileName, QString& text, QString* error, QList<TLineFault>* faults)
{
    // Cleared on entry, so a failure that leaves the list empty concerns the file itself and not
    // its lines.
    if (faults) {
        faults->clear();
    }
    const QFileInfo info(fileName);
    QString reason;
    QByteArray bytes;
    if (!info.isFile()) {
        reason = QStringLiteral("超级媒体文件“%1”不存在。").arg(fileName);
    } else if (info.size() > MaxFileSize) {
        reason = QStringLiteral("超级媒体文件“%1”太大。").arg(fileName);
    } else {
        QFile file(fileName);
        // The size is checked again on the open file, which may have grown since.
        if (!file.open(QIODevice::ReadOnly)) {
            reason = QStringLiteral("无法读取超级媒体文件“%1”：%2").arg(fileName, file.errorString());
        } else {
            // Room for what the file holds, not for the cap: a read of the cap's size would take
            // 32 MB for every small file. A file that grew since is read on up to the cap.
            const qint64 expected = std::min<qint64>(file.size(), MaxFileSize);
            // The one extra byte tells whether the file has grown: for 100 bytes it asks for 101,
            // and getting only 100 means the end was reached.
            bytes = file.read(expected + 1);
            if (bytes.size() > expected) {
                // Reads up to one byte past the cap, enough for the next test to tell a file that
                // is too large from one that just fits.
                bytes += file.read(MaxFileSize + 1 - bytes.size());
            }
            if (bytes.size() > MaxFileSize) {
                reason = QStringLiteral("超级媒体文件“%1”太大。").arg(fileName);
            }
        }
    }
    if (!reason.isEmpty()) {
        if (error) {
            *error = reason;
        }
        return false;
    }
    bool decoded = false;
    const QString all = Gbk::decodeUtf8OrGbk(bytes, &decoded);
    // Keeps one reason per line, sorted by line number, so that the first entry is the fault to
    // name in the error.
    QMap<int, QString> byLine;
    for (const TLineFault& f : TextFaults(all)) {
        byLine.insert(f.Line, f.Reason);
    }
    if (!decoded) {
        // Read as GBK, the lines that are no GBK either would hold U+FFFD where their bytes were.
        const QList<QByteArrayView> raw = Gbk::splitLines(bytes);
        // Each raw line is decoded on its own to find the ones that fail. Its reason replaces any
        // found for that line above, which would only describe the damaged text.
        for (qsizetype i = 0; i < raw.size(); ++i) {
            bool ok = false;
            Gbk::decode(raw[i], &ok);
            if (!ok) {
                byLine.insert(int(i + 1), QStringLiteral("既不是 GBK 也不是 UTF-8 编码的文字"));
            }
        }
    }
    if (!byLine.isEmpty()) {
        if (error) {
            *error = QStringLiteral("超级媒体文件“%1”第 %2 行：%3")
                         .arg(fileName, QString::number(byLine.firstKey()), byLine.first());
        }
        if (faults) {
            for (auto it = byLine.cbegin(); it != byLine.cend(); ++it) {
                faults->append({it.key(), it.value()});
            }
        }
        return false;
    }
    // A blank line is no condition: the editor would show it as an empty row and count it.
    QStringList lines = TSupFilter::SplitLines(all);
    lines.removeIf([](const QString& line) {
        return line.trimmed().isEmpty();
    });
    // The caller's text is written only here, after every check; a failed load leaves it
    // untouched.
    text = lines.join(QStringLiteral("\r\n"));
    return true;
}

bool TSupMediaFile::Save(const QString& fileName, const QString& settingsText, QString* error)
{
    QString text = settingsText;
    // CR LF is folded into LF before lone CRs are, or each CR LF would turn into two line breaks.
    // "a\r\nb\rc" becomes "a\nb\nc" and then "a\r\nb\r\nc".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    text.replace(u'\n', QStringLiteral("\r\n"));
    return TShareFunc::SaveTextFile(fileName, text, error);
}

QString TSupMediaFile::EarlierFltKey(const QStringList& keys, const QString& kindName, const QString& caption)
{
    const auto earlierForm = [&kindName](const QString& key) {
        // The length test asks for at least one character between the brackets, so the kind's name
        // followed by "()" does not count.
        return key.size() > kindName.size() + 2 && key.startsWith(kindName + u'(') && key.endsWith(u')');
    };
    // The caption is taken only when it is really among the keys; otherwise the first matching key
    // in list order is used.
    if (earlierForm(caption) && keys.contains(caption)) {
        return caption;
    }
    for (const QString& key : keys) {
        if (earlierForm(key)) {
            return key;
        }
    }
    return QString();
}

bool TSupMediaFile::SplitLine(QStringView line, TMediaSetList& r)
{
    const QList<QStringView> f = line.split(u'|');
    if (f.size() != 6) {
        return false;
    }
    // The views point into the line; toString gives r its own copies, which outlive it.
    r = {f[0].toString(), f[1].toString(), f[2].toString(), f[3].toString(), f[4].toString(), f[5].toString()};
    return true;
}

QString TSupMediaFile::JoinLine(const TMediaSetList& r)
{
    // Fields are joined as they are, without escaping, so a "|" inside one would make the line
    // split into more than six.
    return QStringList({r.Sel, r.MediaName, r.Chip, r.HitRange, r.ErrRange, r.Action}).join(u'|');
}

QString TSupMediaFile::MakeLine(bool selected,
                                QStringView mediaName,
                                QStringView chip,
                                int hitMin,
                                int hitMax,
                                int errMin,
                                int errMax,
                                bool deleteInside)
{
    // Only the name is cleaned; the chip goes in unchanged and the ranges are formatted from the
    // numbers, so the caller answers for the chip's text and the bounds.
    return JoinLine({selected ? QStringLiteral("Y") : QStringLiteral("n"),
                     TMediaListCodec::CleanName(mediaName),
                     chip.toString(),
                     TMediaTemplateFile::FormatRange(TTemplateKind::SuperMedia, hitMin, hitMax),
                     TMediaTemplateFile::FormatRange(TTemplateKind::SuperMedia, errMin, errMax),
                     deleteInside ? MediaDeleteAction : KeepAction});
}

QList<int> TSupMediaFile::ApplyTemplate(QStringList& lines, const TMediaTemplateFile& file, const QString& templateName)
{
    // Names are trimmed both here and at the look-up, so outer blanks do not prevent a match. When
    // two entries have the same trimmed name, the later one replaces the earlier.
    QHash<QString, TTemplateEntry> byName;
    for (const TTemplateEntry& e : file.Entries(templateName)) {
        byName.insert(e.Key.trimmed(), e);
    }
    QList<int> unchanged;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        TMediaSetList r;
        const bool split = SplitLine(lines[i], r);
        const auto it = split ? byName.constFind(r.MediaName.trimmed()) : byName.constEnd();
        // A line that does not split is reported as unchanged too, so the returned indexes cover
        // every line that got no ranges from the template. They fit Deselect as long as lines is
        // not reordered in between.
        if (!split || r.MediaName.trimmed().isEmpty() || it == byName.constEnd()) {
            unchanged.append(int(i));
            continue;
        }
        // Written from the numbers read, so a template value cannot bring other text into a line.
        r.HitRange = TMediaTemplateFile::FormatRange(TTemplateKind::SuperMedia, it->RangeMin, it->RangeMax);
        r.ErrRange = TMediaTemplateFile::FormatRange(TTemplateKind::SuperMedia, it->TolMin, it->TolMax);
        lines[i] = JoinLine(r);
    }
    return unchanged;
}

void TSupMediaFile::Deselect(QStringList& lines, const QList<int>& indexes)
{
    for (const int i : indexes) {
        if (i >= 0 && i < lines.size() && !lines[i].isEmpty()) {
            // Replaces one character in place, which relies on the selection field being a single
            // letter, as in "Y|..." to "n|...". Empty lines and indexes out of range are passed
            // over.
            lines[i][0] = u'n';
        }
    }
}

QStringList TSupMediaFile::ImportTemplate(const TMediaTemplateFile& file, const QString& templateName)
{
    QStringList lines;
    for (const TTemplateEntry& e : file.Entries(templateName)) {
        // The lines start out selected with an empty chip, which the line check accepts, so they
        // can be kept until a chip is entered.
        lines.append(MakeLine(true, e.Key, QStringView(), e.RangeMin, e.RangeMax, e.TolMin, e.TolMax, false));
    }
    return lines;
}

bool TSupMediaFile::ExportTemplate(const QStringList& lines,
                                   TMediaTemplateFile& file,
                                   const QString& templateName,
                                   QString* error)
{
    QList<TTemplateEntry> entries;
    // Maps each name to its position in entries. For lines A, B, A the second A overwrites entry
    // 0, so the template keeps the order A, B with the later ranges of A.
    QHash<QString, qsizetype> at;
    for (const QString& line : lines) {
        TMediaSetList r;
        // Lines without six fields or without a name are skipped silently; only a bad range stops
        // the export.
        if (!SplitLine(line, r) || r.MediaName.trimmed().isEmpty()) {
            continue;
        }
        TTemplateEntry e;
        e.Key = r.MediaName.trimmed();
        // A reversed range is no range a template may pass on.
        if (!TMediaTemplateFile::ParseRange(TTemplateKind::SuperMedia, r.HitRange, e.RangeMin, e.RangeMax) ||
            !TMediaTemplateFile::ParseRange(TTemplateKind::SuperMedia, r.ErrRange, e.TolMin, e.TolMax) ||
            e.RangeMin > e.RangeMax || e.TolMin > e.TolMax) {
            if (error) {
                *error = QStringLiteral("“%1”的命中或容错范围设置错误。").arg(e.Key);
            }
            // Returns before anything is written, so the stored template stays as it was. A bad
            // range counts even on a line that a later one of the same name would replace.
            return false;
        }
        const auto it = at.constFind(e.Key);
        if (it != at.constEnd()) {
            entries[*it] = e;
        } else {
            at.insert(e.Key, entries.size());
            entries.append(e);
        }
    }
    return file.SaveTemplate(templateName, entries, error);
}
