/*
 * Runs a filter's test, explanation, editor and preparation through function pointers into a
 * module opened with dlopen. Test, Debug, Edit and Prepare take m_callLock, and their plug-in
 * calls go through Guarded, which turns an exception into a false return and a kept text. Bets are
 * copied into member buffers and settings cross as GBK text. A subclass fills the pointers by way
 * of LoadLibrary and Resolve; Prepare belongs before a run, as it checks for an execute entry and
 * sends the current settings.
 */
#include "engine/filter/DllFilterBase.h"

#include <QFile>

#include <algorithm>
#include <cstring>

#include "engine/base/AppContext.h"
#include "engine/base/Gbk.h"
#include "engine/filter/DllFilterHost.h"
#include "engine/model/BetView.h"
#include "engine/model/CompactText.h"

#include <dlfcn.h>

namespace {

    QString fromPlugin(const char* text)
    {
        return text ? Gbk::decode(QByteArrayView(text)) : QString();
    }

    // The callbacks that FltDebug reports through. Nothing may unwind into the plug-in.
    void addDebugItem(void* host, const char* caption, const char* value, int verdict)
    {
        try {
            if (host) {
                static_cast<TDebugResult*>(host)->Items.append({fromPlugin(caption), fromPlugin(value), verdict});
            }
        } catch (...) {
        }
    }

    void setDebugText(void* host, const char* text)
    {
        try {
            if (host) {
                static_cast<TDebugResult*>(host)->Text = fromPlugin(text);
            }
        } catch (...) {
        }
    }

} // namespace

TDllFilterBase::TDllFilterBase(const QString& name, const QString& dllPath)
    : DllPath(dllPath)
{
    Name = name.isEmpty() ? QStringLiteral("过滤插件") : name;
    ClearEntries();
}

TDllFilterBase::~TDllFilterBase()
{
    ClearEntries();
    UnloadLibrary();
}

// Forgets the pointers but leaves the module open. It has to accompany every unload, because a
// pointer kept past dlclose leads into unmapped code.
void TDllFilterBase::ClearEntries()
{
    m_zcExecute = nullptr;
    m_zcDebug = nullptr;
    m_open = nullptr;
    m_prepare = nullptr;
    m_getFilterStr = nullptr;
    m_setFilterStr = nullptr;
    m_fltExecute = nullptr;
    m_fltDebug = nullptr;
    m_fltSetBChipF = nullptr;
    m_fltSetBChipD = nullptr;
    m_setFltStatFunc = nullptr;
}

bool TDllFilterBase::IsLoaded() const
{
    return m_module != nullptr;
}

QString TDllFilterBase::CallError() const
{
    // Worker threads write the text inside Guarded while holding this lock, so the caller must not
    // hold it already.
    std::lock_guard lock(m_callLock);
    return m_callError;
}

bool TDllFilterBase::LoadLibrary(QString* error)
{
    UnloadLibrary();
    const QByteArray file = QFile::encodeName(DllPath);
    // RTLD_NOW makes a library with unresolved functions fail here and not at its first call;
    // RTLD_LOCAL keeps its symbols from satisfying those of libraries loaded later, so plug-ins
    // may export the same names.
    m_module = file.isEmpty() ? nullptr : ::dlopen(file.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_module) {
        if (error) {
            const char* reason = ::dlerror();
            *error = reason ? QString::fromLocal8Bit(reason) : QString();
        }
        return false;
    }
    return true;
}

void* TDllFilterBase::Resolve(const char* symbol) const
{
    return m_module ? ::dlsym(m_module, symbol) : nullptr;
}

void TDllFilterBase::UnloadLibrary()
{
    if (m_module) {
        ::dlclose(m_module);
        m_module = nullptr;
    }
}

LtFltWindow TDllFilterBase::ParentWindow()
{
    const TDllFilterHost* host = AppContext::current().part<TDllFilterHost>();
    return host ? host->ParentWindow() : 0;
}

const char* TDllFilterBase::betText(const TBetView& bet) const
{
    const QLatin1StringView text = CompactTextOf(bet);
    // m_text has 6 * 14 + 1 = 85 bytes, so at most 84 characters are copied and the last byte is
    // left for the zero. A text of 14 characters puts the zero at index 14.
    const qsizetype n = std::min<qsizetype>(text.size(), qsizetype(sizeof m_text) - 1);
    std::memcpy(m_text, text.data(), size_t(n));
    m_text[n] = '\0';
    return m_text;
}

// The caller must hold m_callLock, since m_line, m_digits and m_text are shared by the threads
// that test with this filter. The digits are sent only when the plug-in lacks the mask entry.
const char* TDllFilterBase::handBet(const TBetView& bet) const
{
    if (m_fltSetBChipF) {
        m_line = bet.masks;
        Guarded("FltSetBChipF", [&] {
            m_fltSetBChipF(m_line.data());
        });
    } else if (m_fltSetBChipD) {
        m_digits = bet.digits;
        Guarded("FltSetBChipD", [&] {
            m_fltSetBChipD(m_digits.data());
        });
    }
    return betText(bet);
}

TFilterErrors TDllFilterBase::Test(const TBetView& bet) const
{
    TFilterErrors r;
    std::lock_guard lock(m_callLock);
    if (m_fltExecute) {
        const char* text = handBet(bet);
        // If the call throws, the assignment is never reached and r keeps its initial count.
        Guarded("FltExecute", [&] {
            r.Errors = m_fltExecute(text);
        });
    } else if (m_zcExecute) {
        const char* text = betText(bet);
        Guarded("ZcExecute", [&] {
            r.Errors = m_zcExecute(text);
        });
    }
    return r;
}

TDebugResult TDllFilterBase::Debug(const TBetView& bet, bool showAll) const
{
    // Runs before the lock is taken: should the base explanation call Test on this filter, a lock
    // already held here would block it for good.
    TDebugResult r = TFilter::Debug(bet, showAll);
    std::lock_guard lock(m_callLock);
    if (m_fltExecute) {
        const char* text = handBet(bet);
        if (m_fltDebug) {
            // The plug-in reports through the two callbacks, which write straight into r while the
            // call runs. The counts travel in out and are copied only after a normal return, so a
            // throw leaves those of the base explanation.
            LtFltDebugResult out{&r, &addDebugItem, &setDebugText, 0, 0};
            if (Guarded("FltDebug", [&] {
                    m_fltDebug(&out, text, showAll ? 1 : 0);
                })) {
                r.Errors = out.Errors;
                r.SupErrors = out.SupErrors;
            }
        }
    } else if (m_zcDebug) {
        const char* text = betText(bet);
        const char* answer = nullptr;
        if (Guarded("ZcDebug", [&] {
                answer = m_zcDebug(text, showAll ? 1 : 0);
            })) {
            // Decoded while the lock is still held, before another call can make the plug-in reuse
            // its text buffer.
            r.Text = fromPlugin(answer);
        }
    }
    return r;
}

bool TDllFilterBase::Edit()
{
    // The lock stays held until the plug-in's window call returns, so a Test on another thread
    // waits that long.
    std::lock_guard lock(m_callLock);
    if (m_setFilterStr) {
        const QByteArray settings = Gbk::encode(Settings);
        Guarded("SetFilterStr", [&] {
            m_setFilterStr(settings.constData());
        });
    }
    if (!m_open) {
        return false;
    }
    int confirmed = 0;
    const LtFltWindow parent = ParentWindow();
    // A throw and a cancel (0) both leave before the settings are read back, so Settings keeps its
    // old value.
    if (!Guarded("FltOpen",
                 [&] {
                     confirmed = m_open(parent);
                 }) ||
        confirmed == 0) {
        return false;
    }
    if (m_getFilterStr) {
        const char* settings = nullptr;
        if (Guarded("GetFilterStr", [&] {
                settings = m_getFilterStr();
            })) {
            Settings = fromPlugin(settings);
        }
    }
    return true;
}

bool TDllFilterBase::IsReady() const
{
    return true;
}

bool TDllFilterBase::Prepare()
{
    if (!IsLoaded() || (!m_fltExecute && !m_zcExecute)) {
        return false;
    }
    std::lock_guard lock(m_callLock);
    // A new run: failures of an earlier one no longer count.
    m_callError.clear();
    if (m_setFilterStr) {
        const QByteArray settings = Gbk::encode(Settings);
        if (!Guarded("SetFilterStr", [&] {
                m_setFilterStr(settings.constData());
            })) {
            return false;
        }
    }
    // A plug-in without a preparation entry counts as ready. With one, 0 means refusal, and a
    // throw fails the preparation as well.
    if (!m_prepare) {
        return true;
    }
    int ok = 0;
    return Guarded("FltPrepare",
                   [&] {
                       ok = m_prepare();
                   }) &&
           ok != 0;
}
