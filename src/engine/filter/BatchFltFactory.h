#pragma once

// One batch made ready for testing: the plans a batch list names, each loaded and prepared once,
// with the marks and the error range of the list. Two kinds of batch:
//   - a batch of plans (".zcb" list): each entry is a plan file (".zcp"), loaded through the plan
//     sections of the filter list (LoadFromIni) into a list of the global list's kind registry;
//   - a batch of batches (".zbb" list): each entry is a ".zcb" list, loaded and prepared in turn as
//     a batch of plans; that batch's own decision is the entry's verdict.
//
// Use, on the main thread:
//   TBatchFltFactory batch(TBatchItems::Plans);
//   batch.SetList(list);                 // or batch.LoadFromFile("a.zcb")
//   if (!batch.Prepare()) show(batch.Message());
// then, from any number of threads at once, for each bet (a TBetView filled by the caller):
//   for (int i = 0; i < batch.Count(); ++i) { batch.IsMarked(i); batch.PlanRejects(i, bet); }
//   batch.IsRejected(bet);               // the batch decision, stopping at the first plan that decides
//
// The per-bet calls are const, take no lock and allocate nothing: every plan keeps only what its
// preparation built, and the bet lives in the caller's TBetView, so a worker needs no scratch of
// its own. Nothing may load, prepare or change the batch while a run or check is testing it.
//
// Plug-ins that the plans name load only as the filter list loads them: registered in the settings
// file and from the plug-in folder, each plan's plug-in filters from private copies of their
// libraries, so no two plans (nor the current plan) share a plug-in's global state.

#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "engine/filter/BatchDecision.h"
#include "engine/filter/BatchListFile.h"

class TFilterFactoryBase;
struct TBetView;

enum class TBatchItems
{
    // Entries are plan files (".zcp").
    Plans,
    // Entries are batch lists of plans (".zcb").
    Lists,
};

class TBatchFltFactory
{
public:
    // A new empty filter list for one plan; by default one of the global list's kind registry.
    using NewList = std::function<std::unique_ptr<TFilterFactoryBase>()>;

    // Why Prepare failed.
    enum class Failure
    {
        None,
        // The range's minimum lies above its maximum.
        Range,
        // An entry's file does not exist.
        Missing,
        // A plan (or a plan of a list) does not load, or its preparation was refused.
        Settings,
    };

    explicit TBatchFltFactory(TBatchItems items = TBatchItems::Plans, NewList newList = {});
    ~TBatchFltFactory();
    TBatchFltFactory(const TBatchFltFactory&) = delete;
    TBatchFltFactory& operator=(const TBatchFltFactory&) = delete;

    // Back to an empty batch, range off at 0-0; prepared plans are freed.
    void Clear();
    // Frees every prepared plan; the list stays.
    void FreeFactories();

    // The list to prepare (entries, marks, range); prepared plans are freed.
    void SetList(const TBatchList& list);
    // Reads a batch list file; false, with Message() saying why and the batch as it was, when it
    // does not exist or cannot be read.
    bool LoadFromFile(const QString& fileName);

    // Whether an existing file can be an entry of a batch of this kind: a plan (a file with plan
    // sections, TFilterFactoryBase::IsPlanFile), or a batch list that reads (TBatchListFile::Load).
    // False with what it is not ("不是过滤方案文件", "不是批量方案过滤文件") in why otherwise.
    static bool IsEntryFile(TBatchItems items, const QString& path, QString* why = nullptr);

    // Loads and prepares every entry in list order, each once. Filters that fail to prepare are put
    // to the user through the prompter (go on without it, or stop), so this runs on the main thread.
    // False at the first entry that fails, with Message(), FailedPath() and FailureKind() set; the
    // plans prepared so far are freed with the batch.
    bool Prepare();
    bool IsPrepared() const;

    // The last failure, ready to show:
    //   "方案文件不存在，请检查或删除后重试！\r\n" + path for a missing entry,
    //   "过滤条件设置错误，批量过滤操作被取消！\r\n" + path for a plan that fails (for a list, the
    //   reason inside it follows on the next lines; for a file that is no plan or no list, what it
    //   is not),
    //   TBatchRange::Check's text for a minimum above the maximum.
    const QString& Message() const;
    // The entry's path that failed (empty for the range).
    const QString& FailedPath() const;
    Failure FailureKind() const;
    // What went wrong inside the failed entry, when known: why a plan file could not be read, or a
    // list's own failure (empty for a filter the user chose not to go on without).
    const QString& FailureDetail() const;

    TBatchItems Items() const;
    const TBatchList& List() const;
    const TArrFltProject& Projects() const;
    // The range the decision uses: 0-0 while it is off.
    TBatchRange Range() const;

    // Per bet, after Prepare; i in 0..Count()-1.
    int Count() const;
    // The entry is marked for tolerance.
    bool IsMarked(int i) const;
    // Plan i's own verdict on the bet: its filters with its own total tolerance (a plan), or its
    // batch decision (a list).
    bool PlanRejects(int i, const TBetView& bet) const;
    // The batch's decision: the plans asked in order until one decides.
    bool IsRejected(const TBetView& bet) const;

private:
    struct Plan;

    bool fail(Failure kind, const QString& path, const QString& text, const QString& detail = {});

    TBatchItems m_items;
    NewList m_newList;
    TBatchList m_list;
    std::vector<Plan> m_plans;
    bool m_prepared = false;
    QString m_message;
    QString m_failedPath;
    QString m_failureDetail;
    Failure m_failure = Failure::None;
};
