/*
 * Turns a batch list into loaded, prepared filters and then answers for one bet at a time. SetList
 * or LoadFromFile stores the list and frees whatever was prepared from the old one, so Prepare
 * must follow before bets are tested. Prepare builds one Plan per entry in list order and stops at
 * the first failure, which fail() records for the message getters. A batch of lists nests one
 * further TBatchFltFactory per entry, so its verdicts come from the same IsRejected one level
 * down. The per-bet methods only read the plans.
 */
#include "engine/filter/BatchFltFactory.h"

#include <QFileInfo>

#include "engine/base/AppContext.h"
#include "engine/filter/FilterFactoryBase.h"

// An entry made ready: a plan's filter list, or (in a batch of batches) a batch of plans.
struct TBatchFltFactory::Plan
{
    // Prepare fills exactly one of the two pointers, by the kind of batch; the per-bet methods
    // test filters and otherwise go straight to batch.
    std::unique_ptr<TFilterFactoryBase> filters;
    std::unique_ptr<TBatchFltFactory> batch;
    bool marked = false;
};

TBatchFltFactory::TBatchFltFactory(TBatchItems items, NewList newList)
    : m_items(items)
    , m_newList(std::move(newList))
{
}

// Defined here because the header only declares Plan and TFilterFactoryBase, and destroying the
// vector needs both complete.
TBatchFltFactory::~TBatchFltFactory() = default;

void TBatchFltFactory::Clear()
{
    FreeFactories();
    m_list = {};
    m_message.clear();
    m_failedPath.clear();
    m_failure = Failure::None;
}

void TBatchFltFactory::FreeFactories()
{
    m_plans.clear();
    m_prepared = false;
}

void TBatchFltFactory::SetList(const TBatchList& list)
{
    FreeFactories();
    // Paths as given: trimmed, a name that begins or ends with a blank would be another file.
    m_list = list;
    // A switched-off range is zeroed in the stored copy too, so List() and Range() agree.
    if (!m_list.RangeOn) {
        m_list.Min = 0;
        m_list.Max = 0;
    }
}

bool TBatchFltFactory::LoadFromFile(const QString& fileName)
{
    // Loaded into a local first, so a file that fails leaves the current list and its prepared
    // plans alone.
    TBatchList list;
    QString error;
    if (!TBatchListFile::Load(fileName, list, &error)) {
        m_message = error;
        m_failedPath = fileName;
        m_failure = QFileInfo::exists(fileName) ? Failure::Settings : Failure::Missing;
        return false;
    }
    SetList(list);
    return true;
}

// Returns false so that callers can record and return in one statement. Entries prepared before
// the failure stay in m_plans until the next FreeFactories, so IsPrepared(), not Count(), tells
// whether the batch may be used.
bool TBatchFltFactory::fail(Failure kind, const QString& path, const QString& text, const QString& detail)
{
    m_failure = kind;
    m_failedPath = path;
    m_failureDetail = detail;
    m_message = detail.isEmpty() ? text : text + QStringLiteral("\r\n") + detail;
    m_prepared = false;
    return false;
}

bool TBatchFltFactory::IsEntryFile(TBatchItems items, const QString& path, QString* why)
{
    bool entry = false;
    if (items == TBatchItems::Plans) {
        entry = TFilterFactoryBase::IsPlanFile(path);
    } else {
        TBatchList list;
        entry = TBatchListFile::Load(path, list);
    }
    if (!entry && why) {
        *why =
            items == TBatchItems::Plans ? QStringLiteral("不是过滤方案文件") : QStringLiteral("不是批量方案过滤文件");
    }
    return entry;
}

bool TBatchFltFactory::Prepare()
{
    FreeFactories();
    m_message.clear();
    m_failedPath.clear();
    m_failureDetail.clear();
    m_failure = Failure::None;
    // The range is checked before any file is opened, as loading the plans could not change the
    // answer.
    const QString range = TBatchRange::Check(m_list.RangeOn, m_list.Min, m_list.Max);
    if (!range.isEmpty()) {
        return fail(Failure::Range, QString(), range);
    }
    const QString settingsText = QStringLiteral("过滤条件设置错误，批量过滤操作被取消！\r\n");
    m_plans.reserve(m_list.Projects.size());
    for (const TFltProjectSet& entry : m_list.Projects) {
        const QString& path = entry.FileName;
        // isFile() also turns down a folder that bears the entry's name.
        if (path.isEmpty() || !QFileInfo(path).isFile()) {
            return fail(Failure::Missing, path, QStringLiteral("方案文件不存在，请检查或删除后重试！\r\n") + path);
        }
        Plan plan;
        plan.marked = entry.CanErr;
        if (m_items == TBatchItems::Plans) {
            // Another file under a plan's name would run as a plan that removes nothing. (A list
            // that does not read is refused by its loading, with the line.)
            QString notPlan;
            if (!IsEntryFile(m_items, path, &notPlan)) {
                return fail(Failure::Settings, path, settingsText + path, QStringLiteral("该文件") + notPlan);
            }
            plan.filters = m_newList ? m_newList() : FilterFactory().NewList();
            // A plan's plug-ins must not share a module with another plan's or the current plan's.
            plan.filters->SetOwnPluginCopies(true);
            QString error;
            if (!plan.filters->LoadFromIni(path, &error)) {
                return fail(Failure::Settings, path, settingsText + path, error);
            }
            // No detail is passed here, so FailureDetail() stays empty and callers add no further
            // line.
            if (!plan.filters->PrepareAll()) {
                return fail(Failure::Settings, path, settingsText + path);
            }
        } else {
            // The nested batch gets the same list maker, so its plans are created just as direct
            // ones are.
            plan.batch = std::make_unique<TBatchFltFactory>(TBatchItems::Plans, m_newList);
            // Either step leaves its reason in the nested Message(), which becomes the detail of
            // this entry's failure.
            if (!plan.batch->LoadFromFile(path) || !plan.batch->Prepare()) {
                return fail(Failure::Settings, path, settingsText + path, plan.batch->Message());
            }
        }
        m_plans.push_back(std::move(plan));
    }
    // Set only after the last entry succeeded; an empty list also counts as prepared.
    m_prepared = true;
    return true;
}

bool TBatchFltFactory::IsPrepared() const
{
    return m_prepared;
}

const QString& TBatchFltFactory::Message() const
{
    return m_message;
}

const QString& TBatchFltFactory::FailedPath() const
{
    return m_failedPath;
}

const QString& TBatchFltFactory::FailureDetail() const
{
    return m_failureDetail;
}

TBatchFltFactory::Failure TBatchFltFactory::FailureKind() const
{
    return m_failure;
}

TBatchItems TBatchFltFactory::Items() const
{
    return m_items;
}

const TBatchList& TBatchFltFactory::List() const
{
    return m_list;
}

const TArrFltProject& TBatchFltFactory::Projects() const
{
    return m_list.Projects;
}

TBatchRange TBatchFltFactory::Range() const
{
    return TBatchRange::Of(m_list.RangeOn, m_list.Min, m_list.Max);
}

int TBatchFltFactory::Count() const
{
    return int(m_plans.size());
}

bool TBatchFltFactory::IsMarked(int i) const
{
    return m_plans[size_t(i)].marked;
}

bool TBatchFltFactory::PlanRejects(int i, const TBetView& bet) const
{
    const Plan& p = m_plans[size_t(i)];
    return p.filters ? p.filters->IsRejected(bet) : p.batch->IsRejected(bet);
}

bool TBatchFltFactory::IsRejected(const TBetView& bet) const
{
    // With a range of 1-2 and three marked plans, verdicts remove, keep, remove give a count of 2
    // and the bet stays. A third removal makes 3, above the maximum, and removes it. A count of 0
    // lies below the minimum, so that bet is removed after the loop.
    TBatchDecision d(Range());
    for (const Plan& p : m_plans) {
        const bool rejects = p.filters ? p.filters->IsRejected(bet) : p.batch->IsRejected(bet);
        if (d.Add(p.marked, rejects)) {
            return true;
        }
    }
    return d.Removed();
}
