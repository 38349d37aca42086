/*
 * Checks each bet of a list against a set of plans and writes the answers as an HTML page. Both
 * page writers take the same path: split the compound records, copy the plans' marks, write the
 * page head, then hand a row function to eachBlock. That loop fills a block of verdict bits, and
 * the row function feeds them to a TBatchDecision and appends the finished row to a byte buffer
 * shared with the loop, which passes it on to the page. Closing markup follows only a run that was
 * not cancelled, and FinishPage settles the outcome for the caller.
 */
#include "analysis/BatchFltCheckReport.h"

#include <algorithm>
#include <charconv>

#include "analysis/CheckPageWriter.h"
#include "engine/base/Gbk.h"
#include "engine/base/Progress.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/BetView.h"
#include "engine/stream/ChipStream.h"

namespace {

    constexpr int kLine = TChipStreamBase::LineSize;

    // A block's rows go to the file once this much page has gathered.
    constexpr qsizetype kFlushBytes = 256 * 1024;

    // The fixed pieces of the rows, in GBK once, so a row is put together without converting text.
    struct Pieces
    {
        QByteArray reject = Gbk::encode(QStringLiteral("<font color=\"red\">×</font>"));
        QByteArray keep = Gbk::encode(QStringLiteral("<font color=\"blue\">√</font>"));
        QByteArray removed = Gbk::encode(QStringLiteral("<font color=\"red\">滤除</font>"));
        QByteArray kept = Gbk::encode(QStringLiteral("<font color=\"blue\">保留</font>"));
    };

    const Pieces& pieces()
    {
        // Encoded on the first call and kept for the rest of the run; rows then append these bytes
        // as they are.
        static const Pieces p;
        return p;
    }

    void appendNumber(QByteArray& out, int64_t n)
    {
        // The longest int64_t takes 20 characters with its sign, so to_chars cannot run out of
        // room and its error code needs no check. It writes no terminating zero, hence the append
        // by length.
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
        out.append(digits, end - digits);
    }

    void appendBet(QByteArray& out, const uint8_t* record)
    {
        TBinChipF line;
        std::copy_n(record, kLine, line.begin());
        out.append(TAChipFunc::MasksToCompact(line).toLatin1());
    }

    QByteArray batchTableOpen(int plans)
    {
        // The width is the sum of the columns: 112 for the bet, 50 for each plan and 50 for each
        // of the two closing columns, so 3 plans give 362. A change to a cell width in BatchHeads
        // or in the rows has to be made here too.
        return QStringLiteral("<table width=\"%1\" border=\"1\" cellspacing=\"0\" cellpadding=\"0\" align=\"center\" "
                              "style=\"BORDER-COLLAPSE: collapse\" bordercolor=\"#669999\">")
            .arg(212 + 50 * plans)
            .toLatin1();
    }

    // Runs the plans over the bets block by block; row(block, b, record) puts bet b of the block
    // into the page buffer. The bar stands at position from x scale before the block from.
    template <class Row>
    TFltCheckReport::Outcome eachBlock(const TBatchPlanVerdicts& plans,
                                       const TChipStream& bets,
                                       int step,
                                       int64_t scale,
                                       TCheckPageWriter& page,
                                       QByteArray& buffer,
                                       const Row& row)
    {
        const int64_t count = bets.RecordCount();
        ProgressSink& progress = Progress();
        TBatchVerdictBlock block;
        // With 1200 bets and a step of 500 the blocks are [0, 500), [500, 1000) and [1000, 1200).
        // An empty list runs no block at all.
        for (int64_t from = 0; from < count && !page.failed(); from += step) {
            // The callers have already set position 0, so the first block neither moves the bar
            // nor looks for a Cancel. A list that fits in one block therefore cannot be cancelled
            // here.
            if (from > 0) {
                progress.SetPosition(from * scale);
                if (StopRequested()) {
                    // Rows still in the buffer are dropped, as the cancelled page is not going to
                    // be used.
                    return TFltCheckReport::Outcome::Cancelled;
                }
            }
            const int64_t to = std::min(count, from + step);
            const uint8_t* records = bets.RecordData(0);
            // Fill takes positions in the whole list but stores its answers from 0, so the row
            // function gets the block index b for the verdicts and a pointer to record from + b
            // for the bet itself.
            block.Fill(plans, records, from, to);
            for (int64_t b = 0; b < to - from; ++b) {
                row(block, b, records + (from + b) * kLine);
            }
            // The size is tested between blocks only, so the buffer can grow past the limit by the
            // rows of one block. Setting the size to 0 keeps the memory the callers reserved.
            if (buffer.size() >= kFlushBytes) {
                page.bytes(buffer);
                buffer.resize(0);
            }
        }
        // Writes the rows that stayed below the limit. The loop also ends here when the page has
        // failed, so Written means only that nobody cancelled.
        page.bytes(buffer);
        buffer.resize(0);
        return TFltCheckReport::Outcome::Written;
    }

    bool expand(TChipStream& bets, QString* error)
    {
        // This changes the caller's list in place. It has to come before RecordCount and
        // RecordData are read, because the loops take each 14-byte record for exactly one bet.
        if (bets.ExpandCompounds()) {
            return true;
        }
        // The list's own reason wins; the general sentence is used only when it gives none. A
        // caller that passes null just gets the false.
        if (error) {
            *error = bets.ErrorString().isEmpty() ? QStringLiteral("无法将复式投注分解为单式。") : bets.ErrorString();
        }
        return false;
    }

} // namespace

// ---------------------------------------------------------------- a prepared batch

TBatchFactoryVerdicts::TBatchFactoryVerdicts(std::unique_ptr<TBatchFltFactory> batch)
    : m_batch(std::move(batch))
{
}

TBatchFactoryVerdicts::~TBatchFactoryVerdicts() = default;

int TBatchFactoryVerdicts::PlanCount() const
{
    return m_batch->Count();
}

bool TBatchFactoryVerdicts::PlanMarked(int plan) const
{
    return m_batch->IsMarked(plan);
}

bool TBatchFactoryVerdicts::PlanRejects(int plan, const TBetView& bet) const
{
    return m_batch->PlanRejects(plan, bet);
}

std::unique_ptr<TBatchFactoryVerdicts>
TBatchFactoryVerdicts::Prepare(TBatchItems items, const TBatchList& batch, QString& error)
{
    auto factory = std::make_unique<TBatchFltFactory>(items);
    factory->SetList(batch);
    if (!factory->Prepare()) {
        error = factory->Message();
        // Only a settings failure replaces the factory's message. The new text puts the failed
        // path on its second line and the detail, if there is one, on a third. On success error is
        // not touched.
        if (factory->FailureKind() == TBatchFltFactory::Failure::Settings) {
            error = QStringLiteral("过滤条件设置错误，过滤操作被取消！\r\n") + factory->FailedPath();
            if (!factory->FailureDetail().isEmpty()) {
                error += QStringLiteral("\r\n") + factory->FailureDetail();
            }
        }
        return nullptr;
    }
    return std::make_unique<TBatchFactoryVerdicts>(std::move(factory));
}

// ---------------------------------------------------------------- the verdict block

void TBatchVerdictBlock::Reset(int plans, int64_t bets)
{
    m_plans = std::max(plans, 0);
    // Rounds up to whole 64-bit words: 64 plans need 1 word, 65 need 2. Without plans a row still
    // takes one word.
    m_rowWords = std::max<int64_t>(1, (m_plans + 63) / 64);
    m_bets = std::max<int64_t>(bets, 0);
    // Every bit has to go back to 0, since Set only turns bits on and a removal from the block
    // before would otherwise show up again. 500 bets by 70 plans make 1000 words.
    m_bits.assign(size_t(m_bets * m_rowWords), 0);
}

void TBatchVerdictBlock::Fill(const TBatchPlanVerdicts& plans, const uint8_t* records, int64_t from, int64_t to)
{
    Reset(plans.PlanCount(), to - from);
    TBetView bet;
    for (int64_t b = 0; b < m_bets; ++b) {
        // One view is refilled for each bet and then shown to all the plans, so a record is
        // unpacked once however many plans there are. The records must reach at least up to
        // position to.
        bet.fill(records + (from + b) * kLine);
        for (int p = 0; p < m_plans; ++p) {
            if (plans.PlanRejects(p, bet)) {
                Set(b, p);
            }
        }
    }
}

// ---------------------------------------------------------------- the pages

const QString& TBatchFltCheckReport::CancelledMessage()
{
    static const QString text = QStringLiteral("批量过滤操作被取消！");
    return text;
}

const QString& TBatchFltCheckReport::BatchTitle()
{
    static const QString text = QStringLiteral("澜途批量方案过滤校验结果");
    return text;
}

const QString& TBatchFltCheckReport::BatBatTitle()
{
    static const QString text = QStringLiteral("澜途批量批量方案过滤校验结果");
    return text;
}

QString TBatchFltCheckReport::EmptyListMessage(bool checkingCurrentList)
{
    return checkingCurrentList ? QStringLiteral("投注结果为空，请先进行投注操作！")
                               : QStringLiteral("过滤结果为空，请先进行投注和过滤操作！");
}

QString TBatchFltCheckReport::PageHead(const QString& title)
{
    QString head = TFltCheckReport::PageHead(title);
    // The styles go in just before the closing tag, which is put back at the end of the new text.
    // The match is case-sensitive, so the filter check's head has to spell the tag this way for
    // them to appear.
    head.replace(QStringLiteral("</STYLE>"),
                 QStringLiteral("Title {FONT-SIZE: 16px; COLOR: #666666; FONT-FAMILY: 宋体}"
                                ".input {color: #000000; background-color: #ffffff; border: 1 solid #000000}"
                                "</STYLE>"));
    return head;
}

QString TBatchFltCheckReport::BatchHeads(int plans)
{
    // The heads are a closed table of their own, because each bet below gets a separate table too.
    // The columns line up only while the widths 112 and 50 are the same in both. Here the verdict
    // column comes before the tolerance column, the reverse of BatBatHeads.
    QString heads =
        QString::fromLatin1(batchTableOpen(plans)) +
        QStringLiteral("<tr align=\"center\" bgcolor=\"#C0C0C0\" height=\"25\"><td width=\"112\">被校验投注</td>");
    for (int p = 1; p <= plans; ++p) {
        heads += QStringLiteral("<td width=\"50\">方案%1</td>").arg(p);
    }
    return heads + QStringLiteral("<td width=\"50\">判定</td><td width=\"50\">容错</td></tr></table>");
}

QString TBatchFltCheckReport::BatBatHeads(int lists)
{
    // A bare row without a table around it, as the caller places it in its one table twice, above
    // and below the bets.
    QString heads = QStringLiteral("<tr align=\"center\" bgcolor=\"#C0C0C0\"><td height=\"25\" nowrap>被校验投注</td>");
    for (int p = 1; p <= lists; ++p) {
        heads += QStringLiteral("<td width=\"40\">方案%1</td>").arg(p);
    }
    return heads + QStringLiteral("<td width=\"40\">容错</td><td width=\"40\">判定</td></tr>");
}

TFltCheckReport::Outcome TBatchFltCheckReport::WriteBatchReport(const TBatchPlanVerdicts& plans,
                                                                TBatchRange range,
                                                                TChipStream& bets,
                                                                bool showAll,
                                                                const QString& fileName,
                                                                QString* error)
{
    // Done before the page writer exists, so a list that cannot be split never starts a page.
    if (!expand(bets, error)) {
        return Outcome::Failed;
    }
    const int planCount = plans.PlanCount();
    std::vector<char> marks(static_cast<size_t>(planCount));
    for (int p = 0; p < planCount; ++p) {
        // The marks are read once here, which spares a virtual call for each plan of each bet.
        marks[size_t(p)] = plans.PlanMarked(p);
    }

    TCheckPageWriter page(fileName);
    page.line(PageHead(BatchTitle()));
    page.line(BatchHeads(planCount));

    const int64_t count = bets.RecordCount();
    ProgressSink& progress = Progress();
    progress.SetInfo(TFltCheckReport::BetProgressText());
    // The bar counts plan tests, matching the scale of planCount given to eachBlock: 1200 bets and
    // 3 plans make a maximum of 3600, with steps at 1500 and 3000. At least 1 keeps the range from
    // being empty when there are no bets or no plans.
    progress.SetMax(std::max<int64_t>(1, count * planCount));
    progress.SetPosition(0);

    const Pieces& text = pieces();
    const QByteArray open = batchTableOpen(planCount) + "<tr align=\"center\"><td width=\"112\">";
    QByteArray buffer;
    buffer.reserve(kFlushBytes + 4096);
    const Outcome outcome = eachBlock(plans,
                                      bets,
                                      BatchStep,
                                      planCount,
                                      page,
                                      buffer,
                                      [&](const TBatchVerdictBlock& block, int64_t b, const uint8_t* record) {
                                          // A new decision for each bet, so no count carries over
                                          // from the bet before. All plans are added before the
                                          // result is read.
                                          TBatchDecision decision(range);
                                          for (int p = 0; p < planCount; ++p) {
                                              decision.Add(marks[size_t(p)], block.Rejects(b, p));
                                          }
                                          const bool removed = decision.Removed();
                                          // Leaves before anything is appended, so a bet that is
                                          // not shown puts no half-built table in the buffer. This
                                          // is why the plans are gone through twice: first to
                                          // decide, then to write the cells.
                                          if (!showAll && !removed) {
                                              return;
                                          }
                                          buffer.append(open);
                                          appendBet(buffer, record);
                                          buffer.append("</td>");
                                          for (int p = 0; p < planCount; ++p) {
                                              buffer.append("<td width=\"50\">");
                                              buffer.append(block.Rejects(b, p) ? text.reject : text.keep);
                                              buffer.append("</td>");
                                          }
                                          buffer.append("<td width=\"50\">");
                                          buffer.append(removed ? text.removed : text.kept);
                                          buffer.append("</td><td width=\"50\">");
                                          appendNumber(buffer, decision.Count());
                                          buffer.append("</td></tr></table>\r\n");
                                      });
    if (outcome == Outcome::Written) {
        // The bet tables are already closed one by one, so only the body and the document remain
        // open.
        page.line(QStringLiteral("</body></html>"));
    }
    return TFltCheckReport::FinishPage(page, outcome == Outcome::Cancelled, CancelledMessage(), error);
}

TFltCheckReport::Outcome TBatchFltCheckReport::WriteBatBatReport(
    const TBatchPlanVerdicts& lists, TBatchRange range, TChipStream& bets, const QString& fileName, QString* error)
{
    if (!expand(bets, error)) {
        return Outcome::Failed;
    }
    const int listCount = lists.PlanCount();
    std::vector<char> marks(static_cast<size_t>(listCount));
    for (int p = 0; p < listCount; ++p) {
        marks[size_t(p)] = lists.PlanMarked(p);
    }
    std::vector<int64_t> removedBy(static_cast<size_t>(listCount), 0);

    TCheckPageWriter page(fileName);
    page.line(PageHead(BatBatTitle()));
    const QString heads = BatBatHeads(listCount);
    page.line(QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\" align=\"center\" "
                             "style=\"BORDER-COLLAPSE: collapse\" bordercolor=\"#669999\">") +
              heads);

    const int64_t count = bets.RecordCount();
    ProgressSink& progress = Progress();
    progress.SetInfo(TFltCheckReport::BetProgressText());
    // Here the bar counts bets, with a scale of 1: for 1000 bets it moves to 200, 400, 600 and
    // 800.
    progress.SetMax(std::max<int64_t>(1, count));
    progress.SetPosition(0);

    const Pieces& text = pieces();
    QByteArray buffer;
    buffer.reserve(kFlushBytes + 4096);
    const Outcome outcome = eachBlock(lists,
                                      bets,
                                      BatBatStep,
                                      1,
                                      page,
                                      buffer,
                                      [&](const TBatchVerdictBlock& block, int64_t b, const uint8_t* record) {
                                          TBatchDecision decision(range);
                                          // Each bet has a row on this page, so the row can be
                                          // started before the verdict is known, and one pass over
                                          // the lists both decides and writes.
                                          buffer.append("<tr align=\"center\"><td nowrap>");
                                          appendBet(buffer, record);
                                          buffer.append("</td>");
                                          for (int p = 0; p < listCount; ++p) {
                                              const bool rejects = block.Rejects(b, p);
                                              decision.Add(marks[size_t(p)], rejects);
                                              // The bool adds 1 or 0. This counts what each list
                                              // removes by itself, whatever its mark, the range or
                                              // the joint verdict say.
                                              removedBy[size_t(p)] += rejects;
                                              buffer.append("<td>");
                                              buffer.append(rejects ? text.reject : text.keep);
                                              buffer.append("</td>");
                                          }
                                          // Count first, then verdict, in the order of
                                          // BatBatHeads.
                                          buffer.append("<td>");
                                          appendNumber(buffer, decision.Count());
                                          buffer.append("</td><td>");
                                          buffer.append(decision.Removed() ? text.removed : text.kept);
                                          buffer.append("</td></tr>\r\n");
                                      });
    // A cancelled run has counted only part of the bets, so the totals are written only when the
    // run was not cancelled.
    if (outcome == Outcome::Written) {
        page.line(heads);
        QString removedRow = QStringLiteral("<tr align=\"center\"><td nowrap>过滤注数</td>");
        QString keptRow = QStringLiteral("<tr align=\"center\"><td nowrap>保留注数</td>");
        for (int64_t n : removedBy) {
            removedRow += QStringLiteral("<td>%1</td>").arg(n);
            // A bet is either removed or kept by a list, so the rest of the total is what it
            // keeps: of 1000 bets with 250 removed, 750.
            keptRow += QStringLiteral("<td>%1</td>").arg(count - n);
        }
        // The cell spans the count and verdict columns, which have no total, so the row is as wide
        // as those above.
        page.line(removedRow + QStringLiteral("<td colspan=\"2\">过滤注数</td></tr>"));
        page.line(keptRow + QStringLiteral("<td colspan=\"2\">保留注数</td></tr>"));
        page.line(QStringLiteral("</table></body></html>"));
    }
    return TFltCheckReport::FinishPage(page, outcome == Outcome::Cancelled, CancelledMessage(), error);
}
