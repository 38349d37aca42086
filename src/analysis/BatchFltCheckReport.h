#pragma once

// The pages of the batch checks. Every bet of a list is judged by every plan of a batch (or every
// list of a batch of batches), and the page shows the plans' marks, the number of plans that remove
// the bet and the batch's verdict.
//
// The verdicts of a block of bets are kept as bits, a row of bits per bet, and the block's rows go
// to the page before the next block is tested: a long list never lives in memory as page text or as
// one object per bet. The page replaces the old one only once it is complete, so a Cancel or a
// failure leaves the page that was there and never a partial one.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

#include "analysis/FltCheckReport.h"
#include "engine/filter/BatchDecision.h"
#include "engine/filter/BatchFltFactory.h"

class TChipStream;
struct TBetView;

// The plans of a batch as its check asks them. PlanRejects is const and allocates nothing.
class TBatchPlanVerdicts
{
public:
    virtual ~TBatchPlanVerdicts() = default;
    virtual int PlanCount() const = 0;
    // Marked for tolerance: the plan's removal counts against the range instead of deciding.
    virtual bool PlanMarked(int plan) const = 0;
    virtual bool PlanRejects(int plan, const TBetView& bet) const = 0;
};

// The verdicts of a batch made ready by TBatchFltFactory (plans, or lists of plans), which it owns.
class TBatchFactoryVerdicts final : public TBatchPlanVerdicts
{
public:
    explicit TBatchFactoryVerdicts(std::unique_ptr<TBatchFltFactory> batch);
    ~TBatchFactoryVerdicts() override;

    int PlanCount() const override;
    bool PlanMarked(int plan) const override;
    bool PlanRejects(int plan, const TBetView& bet) const override;

    // Loads and prepares the entries of the batch; null, with the reason in error, when one fails:
    // a plan (or list) that does not load or prepare gives "过滤条件设置错误，过滤操作被取消！", its
    // path and what went wrong inside it when known; a missing file or a bad range the batch's own
    // message.
    static std::unique_ptr<TBatchFactoryVerdicts> Prepare(TBatchItems items, const TBatchList& batch, QString& error);

private:
    std::unique_ptr<TBatchFltFactory> m_batch;
};

// The verdicts of every plan over a block of bets: bit p of bet b's row is set when plan p removes
// it. Reset keeps the memory, so the blocks of one check share it.
class TBatchVerdictBlock
{
public:
    void Reset(int plans, int64_t bets);
    // Asks every plan about the records [from, to) of a list of single bets (14 bytes each) and
    // keeps the answers as the block's bets 0 .. to - from - 1.
    void Fill(const TBatchPlanVerdicts& plans, const uint8_t* records, int64_t from, int64_t to);
    void Set(int64_t bet, int plan)
    {
        m_bits[size_t(bet * m_rowWords + plan / 64)] |= uint64_t(1) << (plan % 64);
    }
    bool Rejects(int64_t bet, int plan) const
    {
        return (m_bits[size_t(bet * m_rowWords + plan / 64)] >> (plan % 64)) & 1;
    }
    int Plans() const
    {
        return m_plans;
    }
    int64_t Bets() const
    {
        return m_bets;
    }

private:
    int m_plans = 0;
    int64_t m_rowWords = 0;
    int64_t m_bets = 0;
    std::vector<uint64_t> m_bits;
};

class TBatchFltCheckReport
{
public:
    TBatchFltCheckReport() = delete;

    using Outcome = TFltCheckReport::Outcome;

    // What a cancelled batch check gives, in place of a page: "批量过滤操作被取消！".
    static const QString& CancelledMessage();
    static const QString& BatchTitle();
    static const QString& BatBatTitle();
    // Bets between two progress steps (and Cancel checks) of the two checks.
    static constexpr int BatchStep = 500;
    static constexpr int BatBatStep = 200;

    // Why a check cannot run when the current result list is empty: "投注结果为空，请先进行投注操作！"
    // for the check of that list itself, else "过滤结果为空，请先进行投注和过滤操作！".
    static QString EmptyListMessage(bool checkingCurrentList);

    // The head of both pages: that of the filter check with the batch's title and two more styles.
    static QString PageHead(const QString& title);
    // The batch page's heads table over that many plans.
    static QString BatchHeads(int plans);
    // The batch-of-batches page's heads row over that many lists.
    static QString BatBatHeads(int lists);

    // The batch page: a table per bet, in record order, for every bet when showAll is set, else only
    // for the bets the batch removes. Records standing for several bets are split first (in memory).
    // The progress bar runs over plans x bets and Cancel ends the check with Cancelled (error gets
    // CancelledMessage()); Failed, with the reason, when the list cannot be split or the page not
    // written.
    static Outcome WriteBatchReport(const TBatchPlanVerdicts& plans,
                                    TBatchRange range,
                                    TChipStream& bets,
                                    bool showAll,
                                    const QString& fileName,
                                    QString* error);

    // The batch-of-batches page: one table, a row for every bet, then the count each list removes
    // and keeps. The progress bar runs over the bets; Cancel and failures as above.
    static Outcome WriteBatBatReport(
        const TBatchPlanVerdicts& lists, TBatchRange range, TChipStream& bets, const QString& fileName, QString* error);
};
