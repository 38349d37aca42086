#pragma once

// A filter whose test, explanation, editor and preparation live in a plug-in library (see
// FilterPluginApi.h). The library is called from one thread at a time: a run on several worker
// threads takes turns at the plug-in. No exception leaves a plug-in call; the first one that
// escaped is kept in CallError().

#include <QString>

#include <exception>
#include <mutex>

#include "engine/filter/Filter.h"
#include "engine/filter/FilterPluginApi.h"
#include "engine/model/ChipTypes.h"

class TDllFilterBase : public TFilter
{
public:
    ~TDllFilterBase() override;

    // The library that was loaded (for a second filter of one library, its private copy).
    QString DllPath;

    // The bet is taken from the compact text of the view; the plug-in first receives its mask
    // line (or else its digits).
    TFilterErrors Test(const TBetView& bet) const override;
    TDebugResult Debug(const TBetView& bet, bool showAll) const override;
    // Hands the settings to the plug-in, opens its window and takes the settings back on OK.
    // False when the plug-in has no window.
    bool Edit() override;
    bool IsReady() const override;
    // Hands the settings to the plug-in and lets it prepare; false when the library is not loaded
    // or the plug-in refuses.
    bool Prepare() override;

    // Loads the library and finds its entries; false (after telling the user) when it cannot.
    virtual bool LoadPlugin() = 0;
    void ClearEntries();

    bool IsLoaded() const;
    // The first failure of a plug-in call (an exception that escaped it) since the last
    // preparation, empty when none. The bet it happened on counted no errors.
    QString CallError() const;

protected:
    // Name: the given one, or "过滤插件" when it is empty. Nothing is loaded yet.
    TDllFilterBase(const QString& name, const QString& dllPath);

    // Loads DllPath; false, with the loader's reason, when it does not load. Does not tell the user.
    bool LoadLibrary(QString* error);
    // The entry point of that name, or null.
    void* Resolve(const char* symbol) const;
    void UnloadLibrary();

    // Runs a plug-in call, turning an escaped exception into a kept error. False when it threw.
    template <typename F> bool Guarded(const char* entry, F&& call) const;

    // The parent window for plug-in windows, from the main window's host part.
    static LtFltWindow ParentWindow();

    // Entry points, empty when the library does not export them.
    LtZcExecuteFunc m_zcExecute = nullptr;
    LtZcDebugFunc m_zcDebug = nullptr;
    // FltOpen or ZcOpen.
    LtFltOpenFunc m_open = nullptr;
    // FltPrepare or ZcPrepare.
    LtFltPrepareFunc m_prepare = nullptr;
    LtGetFilterStrFunc m_getFilterStr = nullptr;
    LtSetFilterStrFunc m_setFilterStr = nullptr;
    LtFltExecuteFunc m_fltExecute = nullptr;
    LtFltDebugFunc m_fltDebug = nullptr;
    LtFltSetBChipFFunc m_fltSetBChipF = nullptr;
    LtFltSetBChipDFunc m_fltSetBChipD = nullptr;
    LtSetFltStatFuncFunc m_setFltStatFunc = nullptr;

    // Serialises the calls into the module.
    mutable std::mutex m_callLock;

private:
    // The compact text of the bet in the filter's own buffer.
    const char* betText(const TBetView& bet) const;
    // Hands the bet to the plug-in in the form it takes; returns the text of the bet.
    const char* handBet(const TBetView& bet) const;

    // A handle of our own (dlopen): no other loader of the same file can unload it under us, as
    // another QLibrary of the same file name can.
    void* m_module = nullptr;
    // What the plug-in reads during a call: the bet lives here, not in the caller's thread-local
    // view, in case the plug-in keeps the pointers.
    mutable TBinChipF m_line{};
    mutable TBinChipD m_digits{};
    mutable char m_text[6 * 14 + 1] = {};
    mutable QString m_callError;
};

template <typename F> bool TDllFilterBase::Guarded(const char* entry, F&& call) const
{
    try {
        call();
        return true;
    } catch (const std::exception& e) {
        if (m_callError.isEmpty()) {
            m_callError = QStringLiteral("%1: %2").arg(QLatin1StringView(entry), QString::fromLocal8Bit(e.what()));
        }
    } catch (...) {
        if (m_callError.isEmpty()) {
            m_callError = QStringLiteral("%1: 未知异常").arg(QLatin1StringView(entry));
        }
    }
    return false;
}
