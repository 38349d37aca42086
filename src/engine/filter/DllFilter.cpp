/*
 * Loads a filter plug-in library, binds its exported functions and passes it the bet entry's
 * fixtures and mask before its window or its preparation runs. CreatePlugin builds the object and
 * calls LoadPlugin, which checks the location, resolves the Flt entries and falls back to the Zc
 * ones when FltExecute is absent. Edit and Prepare push their data under m_callLock, then go on to
 * the base class, which takes the same lock itself. DllFltStat is the way back: the plug-in calls
 * it, and the host part of the current context supplies the answer.
 */
#include "engine/filter/DllFilter.h"

#include <QFileInfo>

#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/Gbk.h"
#include "engine/base/ShareFunc.h"
#include "engine/filter/DllFilterHost.h"

namespace {

    bool isInside(const QString& canonicalFile, const QString& folder)
    {
        // canonicalFilePath is empty for a path that does not exist, so a missing file or folder
        // is never inside. The added slash stops a sibling from matching: "/app/Com/FltX/a.so"
        // does not start with "/app/Com/Flt/".
        const QString root = QFileInfo(folder).canonicalFilePath();
        return !root.isEmpty() && !canonicalFile.isEmpty() && canonicalFile.startsWith(root + u'/');
    }

    template <typename T> T entry(void* p)
    {
        return reinterpret_cast<T>(p);
    }

} // namespace

TDllFilter::TDllFilter(const QString& name, const QString& dllPath)
    : TDllFilterBase(name, dllPath)
{
}

bool TDllFilter::IsAllowedLibrary(const QString& path)
{
    const AppContext& ctx = AppContext::current();
    const QString file = QFileInfo(path).canonicalFilePath();
    return isInside(file, ctx.appFile(QStringLiteral("Com/Flt"))) || isInside(file, ctx.runFolder());
}

std::unique_ptr<TDllFilter> TDllFilter::CreatePlugin(const QString& name, const QString& dllPath)
{
    std::unique_ptr<TDllFilter> filter(new TDllFilter(name, dllPath));
    filter->LoadPlugin();
    return filter;
}

bool TDllFilter::LoadPlugin()
{
    // ClearEntries in the base class does not know these two, so they are reset here; otherwise a
    // reload could leave them pointing into the closed module.
    m_fltSetTeamVs = nullptr;
    m_setZc9Selected = nullptr;
    ClearEntries();
    const QString notLoaded = QStringLiteral("过滤插件没有成功装入!\r\n") + DllPath;
    // A missing file skips this branch and fails in LoadLibrary instead, so the folder hint is
    // shown only for a file that exists.
    if (QFileInfo::exists(DllPath) && !IsAllowedLibrary(DllPath)) {
        TShareFunc::InfoBox(notLoaded + QStringLiteral("\r\n过滤插件只能从程序文件夹的 Com/Flt 中装入。"));
        return false;
    }
    if (!LoadLibrary(nullptr)) {
        TShareFunc::InfoBox(notLoaded);
        return false;
    }

    m_fltExecute = entry<LtFltExecuteFunc>(Resolve("FltExecute"));
    m_fltDebug = entry<LtFltDebugFunc>(Resolve("FltDebug"));
    m_open = entry<LtFltOpenFunc>(Resolve("FltOpen"));
    m_prepare = entry<LtFltPrepareFunc>(Resolve("FltPrepare"));
    m_getFilterStr = entry<LtGetFilterStrFunc>(Resolve("GetFilterStr"));
    m_setFilterStr = entry<LtSetFilterStrFunc>(Resolve("SetFilterStr"));
    m_fltSetBChipF = entry<LtFltSetBChipFFunc>(Resolve("FltSetBChipF"));
    m_fltSetBChipD = entry<LtFltSetBChipDFunc>(Resolve("FltSetBChipD"));
    m_fltSetTeamVs = entry<LtFltSetTeamVsFunc>(Resolve("FltSetTeamVs"));
    m_setFltStatFunc = entry<LtSetFltStatFuncFunc>(Resolve("SetFltStatFunc"));
    m_setZc9Selected = entry<LtSetZc9SelectedFunc>(Resolve("SetZc9Selected"));

    if (m_setFltStatFunc) {
        std::lock_guard lock(m_callLock);
        Guarded("SetFltStatFunc", [&] {
            m_setFltStatFunc(&DllFltStat);
        });
    }
    if (!m_fltExecute) {
        // The older kind.
        m_zcExecute = entry<LtZcExecuteFunc>(Resolve("ZcExecute"));
        m_zcDebug = entry<LtZcDebugFunc>(Resolve("ZcDebug"));
        // m_open and m_prepare serve both kinds, so the Zc lookups overwrite what the Flt ones
        // found, even with null. The settings entries resolved above stay in use for the older
        // kind.
        m_open = entry<LtZcOpenFunc>(Resolve("ZcOpen"));
        m_prepare = entry<LtZcPrepareFunc>(Resolve("ZcPrepare"));
        if (!m_zcExecute) {
            // Not a filter plug-in at all: it could only keep every bet.
            ClearEntries();
            m_fltSetTeamVs = nullptr;
            m_setZc9Selected = nullptr;
            UnloadLibrary();
            TShareFunc::InfoBox(QStringLiteral("定位应用入口函数失败!\r\n") + DllPath);
            return false;
        }
    }
    return true;
}

bool TDllFilter::Edit()
{
    {
        // The inner scope releases m_callLock before the base Edit locks it again; the mutex is
        // not recursive, so holding it across that call would deadlock.
        std::lock_guard lock(m_callLock);
        if (m_fltSetTeamVs) {
            const QByteArray fixtures = Gbk::encode(BetEntry().fixtureText);
            Guarded("FltSetTeamVs", [&] {
                m_fltSetTeamVs(fixtures.constData());
            });
        }
        if (m_setZc9Selected) {
            const QByteArray mask = Gbk::encode(BetEntry().selMask);
            Guarded("SetZc9Selected", [&] {
                m_setZc9Selected(mask.constData());
            });
        }
    }
    return TDllFilterBase::Edit();
}

bool TDllFilter::Prepare()
{
    if (m_setZc9Selected) {
        std::lock_guard lock(m_callLock);
        const QByteArray mask = Gbk::encode(BetEntry().selMask);
        Guarded("SetZc9Selected", [&] {
            m_setZc9Selected(mask.constData());
        });
    }
    return TDllFilterBase::Prepare();
}

extern "C" const char* DllFltStat(const char* itemName, const char* params, int helpContext)
{
    // The bytes must outlive the return, since the plug-in reads them afterwards. An emptied
    // QByteArray still gives a pointer to a zero byte, so without a host, or after an exception,
    // the plug-in gets "" and not null.
    static thread_local QByteArray answer;
    try {
        answer.clear();
        if (TDllFilterHost* host = AppContext::current().part<TDllFilterHost>()) {
            const auto text = [](const char* s) {
                return s ? Gbk::decode(QByteArrayView(s)) : QString();
            };
            answer = Gbk::encode(host->PickRange(text(itemName), text(params), helpContext));
        }
    } catch (...) {
        answer.clear();
    }
    return answer.constData();
}
