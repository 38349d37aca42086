#include "filters/shared/SupMediaFile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

#include "engine/base/Gbk.h"
#include "engine/base/ShareFunc.h"
#include "filters/shared/MediaListCodec.h"
#include "filters/shared/MediaTemplateFile.h"

namespace {

    const QString KeepAction = QStringLiteral("保留");
    const QString MediaDeleteAction = QStringLiteral("删除");

} // namespace

bool TSupMediaFile::Load(const QString& fileName, QString& text, QString* error)
{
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
            bytes = file.read(expected + 1);
            if (bytes.size() > expected) {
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
    text = Gbk::decodeLines(bytes).join(QStringLiteral("\r\n"));
    return true;
}

bool TSupMediaFile::Save(const QString& fileName, const QString& settingsText, QString* error)
{
    QString text = settingsText;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    text.replace(u'\n', QStringLiteral("\r\n"));
    return TShareFunc::SaveTextFile(fileName, text, error);
}

QString TSupMediaFile::EarlierFltKey(const QStringList& keys, const QString& kindName, const QString& caption)
{
    const auto earlierForm = [&kindName](const QString& key) {
        return key.size() > kindName.size() + 2 && key.startsWith(kindName + u'(') && key.endsWith(u')');
    };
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
    r = {f[0].toString(), f[1].toString(), f[2].toString(), f[3].toString(), f[4].toString(), f[5].toString()};
    return true;
}

QString TSupMediaFile::JoinLine(const TMediaSetList& r)
{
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
    return JoinLine({selected ? QStringLiteral("Y") : QStringLiteral("n"),
                     TMediaListCodec::CleanName(mediaName),
                     chip.toString(),
                     TMediaTemplateFile::FormatRange(TTemplateKind::SuperMedia, hitMin, hitMax),
                     TMediaTemplateFile::FormatRange(TTemplateKind::SuperMedia, errMin, errMax),
                     deleteInside ? MediaDeleteAction : KeepAction});
}

QList<int> TSupMediaFile::ApplyTemplate(QStringList& lines, const TMediaTemplateFile& file, const QString& templateName)
{
    QHash<QString, TTemplateEntry> byName;
    for (const TTemplateEntry& e : file.Entries(templateName)) {
        byName.insert(e.Key.trimmed(), e);
    }
    QList<int> unchanged;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        TMediaSetList r;
        const bool split = SplitLine(lines[i], r);
        const auto it = split ? byName.constFind(r.MediaName.trimmed()) : byName.constEnd();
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
            lines[i][0] = u'n';
        }
    }
}

QStringList TSupMediaFile::ImportTemplate(const TMediaTemplateFile& file, const QString& templateName)
{
    QStringList lines;
    for (const TTemplateEntry& e : file.Entries(templateName)) {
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
    QHash<QString, qsizetype> at;
    for (const QString& line : lines) {
        TMediaSetList r;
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
