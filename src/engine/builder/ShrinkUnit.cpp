/*
 * Shrinks the current result list to fewer bets in two ways. BitShrinkResult has StartShrink write
 * a matrix result for the list's covering compound to a work file, loads it, and keeps the matrix
 * bets that cover list bets not covered before. MyChipShrink needs no matrix: it picks centres
 * among the list's own bets and drops the bets within the radius of each. Both compare packed
 * lines, collect their choice as one flag per record, and change the list only at the end through
 * replaceWithFlagged, so a cancel leaves it as it was.
 */
#include "engine/builder/ShrinkUnit.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "engine/base/AppContext.h"
#include "engine/base/Progress.h"
#include "engine/base/ShareFunc.h"
#include "engine/builder/Chip.h"
#include "engine/builder/ChipBase.h"
#include "engine/model/PackedLine.h"
#include "engine/stream/ChipStream.h"

namespace {

    const QString& matrixFailedText()
    {
        static const QString text = QStringLiteral("对不起，缩水处理失败，可能缩水矩阵库错误！");
        return text;
    }

    QString kindSettings(int kind)
    {
        if (kind == 2) {
            return QStringLiteral("中14保12");
        }
        if (kind == 3) {
            return QStringLiteral("中14保11");
        }
        return QStringLiteral("中14保13");
    }

    // A list bet as the loops compare it: the packed line and its used matches, folded once.
    struct PackedBet
    {
        uint64_t line;
        uint64_t used;
    };

    PackedBet pack(const uint8_t* record)
    {
        TBinChipF m;
        std::copy(record, record + TChipStreamBase::LineSize, m.begin());
        const uint64_t line = PackedLine::fromMasks(m);
        return {line, PackedLine::nonZeroNibbles(line)};
    }

    // Puts the records whose flag is set, in record order, in place of the list. False (list
    // unchanged) when memory or the counts fail.
    bool replaceWithFlagged(TChipStream& list, const TChipStreamBase& source, const std::vector<uint8_t>& keep)
    {
        // The flags are added up to size the block, so each must be exactly 0 or 1, and there must
        // be no more flags than source records.
        int64_t kept = 0;
        for (const uint8_t k : keep) {
            kept += k;
        }
        QByteArray block;
        try {
            block = TChipStreamBase::NewBlock(kept);
        } catch (const std::bad_alloc&) {
            return false;
        }
        char* out = block.data() + TChipStreamBase::HeaderSize;
        for (size_t i = 0; i < keep.size(); ++i) {
            if (keep[i]) {
                std::memcpy(out, source.RecordData(qint64(i)), TChipStreamBase::LineSize);
                out += TChipStreamBase::LineSize;
            }
        }
        // The counts passed say no compounds and one bet per record, so source must hold single
        // bets only. Source may be the list itself, which is why the records are gathered in a
        // separate block first.
        return list.TakeRecords(std::move(block), kept, 0, kept);
    }

} // namespace

int StartShrink(const QString& compound, const QString& fileName, int kind, QString* error)
{
    // The builder's matrix mode, writing into a stream of its own rather than the current list.
    TChip chip;
    chip.Clear();
    chip.BetMode = ChipMode::StandardShrink.toString();
    chip.BetSettings = kindSettings(kind);
    chip.Compound = compound;
    chip.KeepMask = QStringLiteral("nnnnnnnnnnnnnn");
    TChipStream bets;
    // Kinds other than 2 and 3 run as kind 1, in line with the default text of kindSettings.
    const int64_t total = chip.MatrixShrinkRun(compound, bets, kind == 2 || kind == 3 ? kind : 1, chip.KeepMask);
    const auto failed = [error](const QString& why) {
        if (error) {
            *error = why;
        }
        return -1;
    };
    if (total <= 0) {
        return failed(chip.LastError);
    }
    // Must come before the cast to int32_t below, which could otherwise cut the number.
    if (total > TChipStreamBase::MaxCount) {
        return failed(matrixFailedText());
    }
    bets.SetTotalBets(int32_t(total));
    bets.RecountRecords();
    // Needs the record count from RecountRecords. Equal counts are taken as single bets
    // throughout; otherwise the full record count is set, for example 40 for 40 records with 100
    // bets, as an upper figure and not an exact one.
    bets.SetCompoundCount(bets.RecordCount() == bets.TotalBets() ? 0 : bets.RecordCount());
    if (!bets.ExpandCompounds()) {
        return failed(bets.ErrorString());
    }
    if (bets.SaveBinary(fileName) < 0) {
        return failed(bets.ErrorString());
    }
    return bets.TotalBets();
}

int BitShrinkResult(const QString& fileName, int kind)
{
    Q_UNUSED(fileName);
    TChipStream* list = CurrentResultStream();
    if (!list) {
        return -1;
    }
    ProgressSink& progress = Progress();
    progress.SetInfo(QStringLiteral("正在准备缩水处理 ..."));
    progress.SetPosition(0);
    const int64_t n = list->RecordCount();
    if (n == 0) {
        return list->TotalBets();
    }

    const QString cover = list->CoverAllText();
    const QString workFile = AppContext::current().workFile(QStringLiteral("~TempTZ.tmp"));
    QString error;
    const int made = StartShrink(cover, workFile, kind, &error);
    TChipStream matrix;
    // When StartShrink succeeds but its file cannot be loaded, error is still empty and the
    // general matrix text is shown.
    if (made <= 0 || !matrix.LoadBinary(workFile)) {
        TShareFunc::InfoBox(error.isEmpty() ? matrixFailedText() : error);
        return -1;
    }

    // The bets not yet covered, compacted as they are covered.
    std::vector<PackedBet> open;
    std::vector<uint8_t> used;
    try {
        open.resize(size_t(n));
        used.assign(size_t(matrix.RecordCount()), 0);
    } catch (const std::bad_alloc&) {
        TShareFunc::InfoBox(QStringLiteral("内存不足，无法完成缩水处理！"));
        return -1;
    }
    for (int64_t j = 0; j < n; ++j) {
        open[size_t(j)] = pack(list->RecordData(j));
    }
    size_t left = open.size();

    progress.SetInfo(QStringLiteral("正在进行缩水处理 ..."));
    progress.SetMax(matrix.RecordCount());
    progress.SetPosition(0);
    // The kind is also the number of misses allowed: 1 for 13 right of 14, 2 for 12 and 3 for 11.
    const int radius = kind;
    const int64_t rows = matrix.RecordCount();
    for (int64_t i = 0; i < rows && left > 0; ++i) {
        if (i % 200 == 0) {
            progress.SetPosition(i);
            if (StopRequested()) {
                return -1;
            }
        }
        const PackedBet m = pack(matrix.RecordData(i));
        bool covers = false;
        size_t j = 0;
        if (radius == 1) {
            // At most one match where either side has outcomes and they share none.
            while (j < left) {
                const uint64_t miss = (open[j].used | m.used) & ~PackedLine::nonZeroNibbles(open[j].line & m.line);
                // Clearing the lowest set bit leaves zero exactly when miss has no bit or one bit,
                // so this tests for at most one miss without counting. It needs one bit per match:
                // 0x10 passes, while 0x11 leaves 0x10 and fails.
                if ((miss & (miss - 1)) == 0) {
                    // The last open bet moves into the gap, and j stays put because that bet has
                    // not been compared with this row yet. The order of the open bets is lost,
                    // which is harmless as the result is built from the matrix rows.
                    open[j] = open[--left];
                    covers = true;
                } else {
                    ++j;
                }
            }
        } else {
            // Matches where the list bet has outcomes and the matrix bet none of them.
            while (j < left) {
                const uint64_t miss = open[j].used & ~PackedLine::nonZeroNibbles(open[j].line & m.line);
                if (PackedLine::countLowBits(miss) <= radius) {
                    open[j] = open[--left];
                    covers = true;
                } else {
                    ++j;
                }
            }
        }
        // A row is kept only if it covers a bet that no earlier row covered, so the order of the
        // rows decides which survive. Rows after the last open bet is gone keep their 0.
        used[size_t(i)] = covers;
    }
    // A bet that no row covers would break the promised guarantee, so the list is left as it was.
    if (left > 0) {
        TShareFunc::InfoBox(matrixFailedText());
        return -1;
    }
    // The new list consists of matrix bets, which need not have been in the old list.
    if (!replaceWithFlagged(*list, matrix, used)) {
        TShareFunc::InfoBox(QStringLiteral("内存不足，无法完成缩水处理！"));
        return -1;
    }
    progress.SetPosition(rows);
    return list->TotalBets();
}

int MyChipShrink(const QString& fileName, int radius, int start)
{
    Q_UNUSED(fileName);
    TChipStream* list = CurrentResultStream();
    if (!list) {
        return -1;
    }
    // Compound records count as their single bets.
    TChipStream expanded;
    const TChipStreamBase* source = list;
    if (list->CompoundCount() > 0) {
        // A copy is expanded, so a cancel or an error leaves the compounds in the list. The index
        // start then counts the expanded bets.
        expanded.CopyFrom(*list);
        if (!expanded.ExpandCompounds()) {
            TShareFunc::InfoBox(expanded.ErrorString());
            return -1;
        }
        source = &expanded;
    }
    const int64_t n = source->RecordCount();
    if (n == 0) {
        return list->TotalBets();
    }

    // The bets still in play (neither dropped nor centres), in index order, packed side by side.
    std::vector<uint64_t> aliveLine;
    std::vector<uint32_t> index;
    std::vector<uint8_t> keep;
    try {
        aliveLine.resize(size_t(n));
        index.resize(size_t(n));
        keep.assign(size_t(n), 1);
    } catch (const std::bad_alloc&) {
        TShareFunc::InfoBox(QStringLiteral("内存不足，无法完成缩水处理！"));
        return -1;
    }
    for (int64_t i = 0; i < n; ++i) {
        aliveLine[size_t(i)] = pack(source->RecordData(i)).line;
        index[size_t(i)] = uint32_t(i);
    }
    size_t alive = size_t(n);

    ProgressSink& progress = Progress();
    progress.SetInfo(QStringLiteral("正在处理投注结果，请稍等 ..."));
    // The number of passes is not known beforehand, so step may end below or above this maximum.
    progress.SetMax(std::llround(double(n) / 3.0));
    progress.SetPosition(0);

    uint32_t centre = (start < 0 || start >= n) ? 0u : uint32_t(start);
    // Slot and record index still agree here. After the first compaction they can differ, so the
    // line of the next centre is remembered in farLine and not looked up by index.
    uint64_t c = aliveLine[centre];
    int threshold = CurLotDef::MatchCount;
    int64_t step = 0;
    QElapsedTimer shown;
    shown.start();
    do {
        ++step;
        if (step % 200 == 1 || shown.elapsed() >= 100) {
            progress.SetPosition(step);
            shown.restart();
        }
        if (StopRequested()) {
            return -1;
        }
        const uint64_t cUsed = PackedLine::nonZeroNibbles(c);
        int64_t far = -1;
        uint64_t farLine = 0;
        size_t kept = 0;
        for (size_t r = 0; r < alive; ++r) {
            if ((r & 4095) == 4095 && StopRequested()) {
                return -1;
            }
            const uint32_t i = index[r];
            if (i == centre) {
                // The centre leaves the bets in play but its keep flag stays 1, which is how it
                // gets into the result.
                continue;
            }
            const uint64_t b = aliveLine[r];
            // Counts the matches the centre uses where the two bets share no outcome; matches used
            // by b alone do not count. A duplicate of the centre has d = 0 and is dropped for any
            // radius from 0 up.
            const int d = PackedLine::countLowBits(cUsed & ~PackedLine::nonZeroNibbles(c & b));
            if (d <= radius) {
                keep[i] = 0;
                continue;
            }
            // Takes the last bet beyond the threshold, not necessarily the farthest one.
            if (d > threshold) {
                far = i;
                farLine = b;
            }
            // Compacts in place: kept never passes r, so no unread entry is overwritten. Both
            // arrays must move together.
            index[kept] = i;
            aliveLine[kept] = b;
            ++kept;
        }
        alive = kept;
        // A new centre keeps the threshold; without one, the same centre is scanned again with a
        // lower one. No distance exceeds 14, so the first pass only drops bets, and at 13 a bet
        // that misses all 14 matches can become the next centre. Once the threshold equals the
        // radius, any bet left after the dropping is far enough to be a centre, so the loop ends
        // with each bet either a centre or within the radius of one.
        if (far >= 0) {
            centre = uint32_t(far);
            c = farLine;
        } else {
            --threshold;
        }
    } while (threshold >= radius);

    ProgressInfo(QStringLiteral("保存投注结果"));
    if (!replaceWithFlagged(*list, *source, keep)) {
        TShareFunc::InfoBox(QStringLiteral("内存不足，无法完成缩水处理！"));
        return -1;
    }
    return list->TotalBets();
}
