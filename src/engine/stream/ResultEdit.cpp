/*
 * Carries out result list commands on plain values and the stream, without touching a window.
 * Paging and copying only compute a result, the search reads the records, and ReplaceRecord alone
 * changes the list. It makes all its checks before the first write, so a refused edit leaves the
 * records and counts as they were.
 */
#include "engine/stream/ResultEdit.h"

#include <algorithm>
#include <cstring>

#include "engine/model/AChipFunc.h"
#include "engine/stream/ChipStream.h"

std::optional<int> TResultEdit::TargetPage(const QString& typed, int tag, int64_t pageCount)
{
    bool ok = false;
    const qlonglong number = typed.trimmed().toLongLong(&ok);
    if (!ok) {
        return std::nullopt;
    }
    qlonglong page = 0;
    if (tag == 0) {
        page = number;
    } else if (tag == 1 || tag == -1) {
        page = number + tag;
    }
    // The upper limit is applied first, so that a page count of 0 still ends at page 1. Any other
    // tag leaves the page at 0 and also ends there.
    if (page > pageCount) {
        page = pageCount;
    }
    if (page < 1) {
        page = 1;
    }
    return int(page);
}

int TResultEdit::PageOfRecord(int64_t index)
{
    // Index PageSize - 1 is still on page 1, and index PageSize opens page 2.
    return int(index / TChipStream::PageSize) + 1;
}

bool TResultEdit::ReplaceRecord(TChipStream& list, int index, const QString& text, QString* error)
{
    const auto failWith = [error](const QString& message) {
        if (error) {
            *error = message;
        }
        return false;
    };
    if (index < 0 || index >= list.RecordCount()) {
        return failWith(QStringLiteral("投注结果序号超过上限或下限！"));
    }
    TBinChipF line{};
    TAChipFunc::TextToMasks(text, line);
    const bool empty = std::all_of(line.begin(), line.end(), [](uint8_t mask) {
        return mask == 0;
    });
    // A line without a single choice is taken as no bet, without asking BetCount.
    const int64_t after = empty ? 0 : TAChipFunc::BetCount(line);
    if (after <= 0) {
        return failWith(QStringLiteral("对不起，投注号码格式错误！"));
    }
    const int64_t before = TAChipFunc::BetCount(list.Record(index));
    // Replacing a single bet by a compound of 4 raises the total by 3 and the compound count by 1.
    const int64_t total = int64_t(list.TotalBets()) + after - before;
    if (total > TChipStream::MaxCount) {
        return failWith(QStringLiteral("对不起，投注结果超过上限！"));
    }
    int64_t compounds = list.CompoundCount();
    if (before > 1) {
        --compounds;
    }
    if (after > 1) {
        ++compounds;
    }
    list.WriteRecord(index, line);
    list.SetTotalBets(int32_t(total));
    list.SetCompoundCount(int32_t(std::max<int64_t>(compounds, 0)));
    return true;
}

QString TResultEdit::CopyText(const QStringList& topToBottom)
{
    QString text;
    for (qsizetype i = topToBottom.size() - 1; i >= 0; --i) {
        text += topToBottom[i];
        text += QStringLiteral("\r\n");
    }
    return text;
}

int TResultEdit::FindRecord(const TChipStream& list, const QString& betText)
{
    TBinChipF line{};
    TAChipFunc::TextToMasks(betText, line);
    const int64_t n = list.RecordCount();
    for (int64_t i = 0; i < n; ++i) {
        // The masks are compared byte for byte, so a single bet inside a compound record is not
        // found.
        if (std::memcmp(list.RecordData(i), line.data(), line.size()) == 0) {
            return int(i);
        }
    }
    return 0;
}
