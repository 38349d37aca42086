#pragma once

// The program's global state in one object. main() creates it and destroys it at exit; a test
// creates its own on a temporary program folder. The globals the rest of the code knows by name
// (MainIni, the global bet streams, ...) are accessors to the current context.

#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "engine/base/ShippedFiles.h"

class Prompter;
class ProgressSink;
class TExtIniFile;
class TQmTempFileList;
struct TLotteryState;
struct BetEntryState;

// A piece of global state owned by a higher layer. Parts are destroyed in reverse order of adding,
// before the context's own members.
class ContextPart
{
public:
    virtual ~ContextPart() = default;
};

class AppContext
{
public:
    struct Options
    {
        // Created when missing and filled with the files the program ships.
        QString programFolder;
        Prompter* prompter = nullptr;
    };

    explicit AppContext(const Options& options);
    ~AppContext();
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    // The context created last and not yet destroyed. Code below the windows runs only while one
    // exists: the program, every test, the benchmarks and the tools make one first.
    static AppContext& current();

    // "--home DIR" in the arguments, else LANTU_HOME, else $XDG_DATA_HOME/lantu.
    static QString resolveProgramFolder(const QStringList& arguments);

    // False when the program folder or the run folder could not be made; errorString() says why.
    bool isValid() const;
    QString errorString() const;

    const QString& programFolder() const;
    // Private folder of this run (mode 0700) for the "~" work files; removed when the context goes.
    const QString& runFolder() const;
    // A name relative to the program folder ("/" or "\" separated) as a full path.
    QString appFile(const QString& relativeName) const;
    // Work files whose names begin with "~" live in the run folder, the others in the program folder.
    QString workFile(const QString& name) const;

    Prompter& prompter() const;
    TExtIniFile& mainIni() const;
    // Scratch files deleted at the end of the run.
    TQmTempFileList& tempFiles() const;
    // The progress window, created by the factory on first use; a silent sink without a factory.
    ProgressSink& progress();
    bool hasProgress() const;
    // Frees the progress window made by the factory.
    void releaseProgress();
    using ProgressFactory = std::function<std::unique_ptr<ProgressSink>()>;
    void setProgressFactory(ProgressFactory factory);
    // Start-up state of the current lottery; the data layer fills it at start-up.
    TLotteryState& lottery() const;

    // What the bet entry currently shows.
    BetEntryState& betEntry() const;

    // The part of type T installed last (a test puts its own in place of the program's), nullptr
    // when none was installed. Lock-free, so any thread may ask.
    template <typename T> T* part() const
    {
        for (size_t i = m_partCount.load(std::memory_order_acquire); i > 0; --i) {
            if (auto* t = dynamic_cast<T*>(m_parts[i - 1].get())) {
                return t;
            }
        }
        return nullptr;
    }

    // Installs a part; the layer that owns it does so in its start-up step. The table only grows and
    // a slot is filled before it is counted, so readers on other threads never see a half-made
    // entry; adding is serialized.
    template <typename T> T& addPart(std::unique_ptr<T> part)
    {
        T& ref = *part;
        addPartEntry(std::move(part));
        return ref;
    }

    // What the start did with the shipped files; reported once the logs are open.
    const ShippedFiles::Result& shippedFiles() const
    {
        return m_shippedFiles;
    }

private:
    void addPartEntry(std::unique_ptr<ContextPart> part);
    bool createProgramFolder();
    bool createRunFolder();
    void installShippedFiles();

    QString m_programFolder;
    QString m_runFolder;
    QString m_error;
    ShippedFiles::Result m_shippedFiles;
    Prompter* m_prompter;
    std::unique_ptr<ProgressSink> m_silentProgress;
    std::unique_ptr<ProgressSink> m_progress;
    ProgressFactory m_progressFactory;
    std::unique_ptr<TExtIniFile> m_mainIni;
    std::unique_ptr<TQmTempFileList> m_tempFiles;
    std::unique_ptr<TLotteryState> m_lottery;
    std::unique_ptr<BetEntryState> m_betEntry;
    // Enough for every layer's parts; addPart stops the program beyond it.
    static constexpr size_t MaxParts = 64;
    std::array<std::unique_ptr<ContextPart>, MaxParts> m_parts;
    std::atomic<size_t> m_partCount{0};
    std::mutex m_partsMutex;
    AppContext* m_previous = nullptr;
};

// The settings file "lantu.ini" of the current context.
TExtIniFile& MainIni();
// The bet-entry state of the current context.
BetEntryState& BetEntry();
