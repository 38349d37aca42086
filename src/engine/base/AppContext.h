#pragma once

// The program's global state in one object. main() creates it and destroys it at exit; a test
// creates its own on a temporary program folder. The globals the rest of the code knows by name
// (MainIni, the global bet streams, ...) are accessors to the current context.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

#include "engine/base/ShippedFiles.h"

class Prompter;
class ProgressSink;
class TChip;
class TChipStream;
class TExtIniFile;
class TFilterFactoryBase;
struct TDllLoadList;
class TQmTempFileList;
class TUnDoList;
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
    // The undo ring of the current result list.
    TUnDoList& undoList() const;
    // The progress window, created by the factory on first use; a silent sink without a factory.
    ProgressSink& progress();
    bool hasProgress() const;
    // Frees the progress window made by the factory.
    void releaseProgress();
    using ProgressFactory = std::function<std::unique_ptr<ProgressSink>()>;
    void setProgressFactory(ProgressFactory factory);
    // Start-up state of the current lottery; the data layer fills it at start-up.
    TLotteryState& lottery() const;

    // The two global bet streams (current result "~CurTZ.tmp", removed bets "~FltTZ.tmp"): made
    // by the main window at start-up and freed when it closes; nullptr outside that time.
    void createChipStreams();
    void freeChipStreams();
    TChipStream* currentResultStream() const;
    TChipStream* removedBetsStream() const;
    // The bet builder of the main window: made at start-up with the bet streams and freed when the
    // window closes; nullptr outside that time.
    void createBetBuilder();
    void freeBetBuilder();
    TChip* betBuilder() const;
    // What the bet entry currently shows.
    BetEntryState& betEntry() const;
    // The global filter list (the current plan). The context starts with one that keeps unknown
    // kinds as they are; the kind registry installs its own with setFilterFactory.
    TFilterFactoryBase& filterFactory() const;
    void setFilterFactory(std::unique_ptr<TFilterFactoryBase> factory);
    // The plug-in loader's counter and list of loaded libraries.
    TDllLoadList& dllLoadList() const;

    template <typename T> T* part() const
    {
        for (const auto& p : m_parts) {
            if (auto* t = dynamic_cast<T*>(p.get())) {
                return t;
            }
        }
        return nullptr;
    }

    template <typename T> T& addPart(std::unique_ptr<T> part)
    {
        T& ref = *part;
        m_parts.push_back(std::move(part));
        return ref;
    }

    // What the start did with the shipped files; reported once the logs are open.
    const ShippedFiles::Result& shippedFiles() const
    {
        return m_shippedFiles;
    }

private:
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
    std::unique_ptr<TUnDoList> m_undoList;
    std::unique_ptr<TLotteryState> m_lottery;
    std::unique_ptr<BetEntryState> m_betEntry;
    std::unique_ptr<TFilterFactoryBase> m_filterFactory;
    std::unique_ptr<TDllLoadList> m_dllLoadList;
    std::unique_ptr<TChipStream> m_currentResult;
    std::unique_ptr<TChipStream> m_removedBets;
    std::unique_ptr<TChip> m_betBuilder;
    std::vector<std::unique_ptr<ContextPart>> m_parts;
    AppContext* m_previous = nullptr;
};

// The settings file "lantu.ini" of the current context.
TExtIniFile& MainIni();
// The undo ring of the current context.
TUnDoList& UnDoList();
// The global bet streams of the current context; nullptr while they do not exist.
TChipStream* CurrentResultStream();
TChipStream* RemovedBetsStream();
// The bet builder of the current context; nullptr while it does not exist.
TChip* BetBuilder();
// The bet-entry state of the current context.
BetEntryState& BetEntry();
// The global filter list of the current context.
TFilterFactoryBase& FilterFactory();
// The plug-in loader's state of the current context.
TDllLoadList& DllLoadList();
