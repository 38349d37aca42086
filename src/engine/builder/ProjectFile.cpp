#include "engine/builder/ProjectFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "engine/base/LotteryState.h"
#include "engine/base/QmTempFile.h"
#include "engine/builder/Chip.h"
#include "engine/filter/FilterFactoryBase.h"

namespace {

    QString shown(const QString& fileName)
    {
        return QDir::toNativeSeparators(fileName);
    }

    bool fail(QString* error, const QString& text)
    {
        if (error) {
            *error = text;
        }
        return false;
    }

    bool writeChipSet(TProjectView& view, TChip& builder, const QString& fileName, QString* error)
    {
        // Saved as shown, also when the builder finds the settings incomplete.
        view.GetChipSettings(builder);
        return builder.SaveToIni(fileName) || fail(error, builder.LastError);
    }

    bool writeFilters(TProjectView& view, TFilterFactoryBase& list, const QString& fileName, QString* error)
    {
        return view.CollectFilters(list, error) && list.SaveToIni(fileName, error);
    }

} // namespace

const QString& TProjectFile::FileFilter()
{
    static const QString s = QStringLiteral("投注方案文件(*.zcp)|*.zcp");
    return s;
}

bool TProjectFile::Load(
    TProjectView& view, TChip& builder, TFilterFactoryBase& list, const QString& fileName, QString* error)
{
    if (!QFileInfo(fileName).isFile()) {
        return fail(error, QStringLiteral("投注方案文件不存在：%1").arg(shown(fileName)));
    }
    // The bet settings first: a file that holds none is no project and changes nothing. Then the
    // plan: a plan that cannot be read leaves the list as it was.
    if (!builder.LoadFromIni(fileName)) {
        return fail(error, builder.LastError);
    }
    if (!list.LoadFromIni(fileName, error)) {
        return false;
    }
    // Both halves were read: from here on the window shows the file, whatever it makes of it, and
    // showing must not mark the project as changed.
    const bool shownChips = view.SetChipSettings(builder, error);
    if (shownChips) {
        view.ShowFilters(list);
    }
    LotteryState().ProjectChanged = false;
    return shownChips;
}

bool TProjectFile::Save(
    TProjectView& view, TChip& builder, TFilterFactoryBase& list, const QString& fileName, QString* error)
{
    return SaveSettingsFile(view, builder, list, fileName, true, true, error);
}

bool TProjectFile::SaveSettingsFile(TProjectView& view,
                                    TChip& builder,
                                    TFilterFactoryBase& list,
                                    const QString& fileName,
                                    bool withChipSet,
                                    bool withFilters,
                                    QString* error)
{
    if (fileName.isEmpty()) {
        return true;
    }
    // Both halves are written into a scratch file first, which then replaces the file in one step.
    const QString scratch = GetTempFile(QStringLiteral("project.zcp"));
    if (scratch.isEmpty()) {
        return fail(error, QStringLiteral("无法建立临时文件，投注方案没有保存。"));
    }
    QFile::remove(scratch);
    bool ok = (!withChipSet || writeChipSet(view, builder, scratch, error)) &&
              (!withFilters || writeFilters(view, list, scratch, error));
    if (ok) {
        QFile in(scratch);
        QByteArray bytes;
        if (in.open(QIODevice::ReadOnly)) {
            bytes = in.readAll();
            in.close();
        }
        QSaveFile out(fileName);
        ok = out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
        if (!ok) {
            fail(error, QStringLiteral("无法写入投注方案文件：%1\r\n%2").arg(shown(fileName), out.errorString()));
        }
    }
    QFile::remove(scratch);
    return ok;
}

bool TProjectFile::LoadChipSet(TProjectView& view, TChip& builder, const QString& fileName, QString* error)
{
    if (!builder.LoadFromIni(fileName)) {
        return fail(error, builder.LastError);
    }
    return view.SetChipSettings(builder, error);
}

bool TProjectFile::SaveChipSet(TProjectView& view, TChip& builder, const QString& fileName, QString* error)
{
    return writeChipSet(view, builder, fileName, error);
}
