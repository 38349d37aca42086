// The shrinking modes of the bet builder: the matrix modes and the shrink commands on the list.

#include <vector>

#include "engine/base/AppContext.h"
#include "engine/base/Progress.h"
#include "engine/builder/Chip.h"
#include "engine/builder/MatrixFile.h"
#include "engine/builder/MatrixShape.h"
#include "engine/builder/ShrinkUnit.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/CurLotDef.h"
#include "engine/stream/ChipStream.h"

int64_t TChip::ShrinkMode()
{
    int kind = 1;
    if (BetSettings == u"中14保12" || BetSettings == u"中N保N-2") {
        kind = 2;
    } else if (BetSettings == u"中14保11" || BetSettings == u"中N保N-3") {
        kind = 3;
    }
    return MatrixShrinkRun(Compound, Output(), kind, KeepMask);
}

int64_t TChip::MatrixShrinkRun(const QString& compound, TChipStream& stream, int kind, const QString& keepMask)
{
    const QStringList items = TAChipFunc::TextToStrArray(compound);
    if (TAChipFunc::TextBetCount(compound) == 0 || items.size() != CurLotDef::MatchCount) {
        LastError = QStringLiteral("投注出错，可能投注复式未正确设置！");
        return -1;
    }
    const TMatrixShape shape = TMatrixShape::FromItems(items, keepMask);
    const QString relative = TMatrixFile::RelativeName(kind);
    std::vector<uint32_t> rows;
    const TMatrixFile::Status status =
        relative.isEmpty() ? TMatrixFile::Status::Missing
                           : TMatrixFile::ReadRows(AppContext::current().appFile(relative), shape.key(), rows);
    switch (status) {
    case TMatrixFile::Status::Ok:
        break;
    case TMatrixFile::Status::Missing:
        LastError = QStringLiteral("对不起，缩水库文件丢失！");
        return -1;
    case TMatrixFile::Status::NoShape:
        LastError = QStringLiteral("对不起，暂时无法对该组合类型的投注复式进行缩水！");
        return -1;
    case TMatrixFile::Status::Damaged:
        LastError = QStringLiteral("对不起，缩水处理失败，可能缩水矩阵库错误！");
        return -1;
    }
    stream.ReserveRecords(stream.RecordCount() + qint64(rows.size()));
    TBinChipF line{};
    for (const uint32_t row : rows) {
        // A row that names a slot the match does not have is a damaged table, not a bet.
        if (!shape.RowToMasks(row, line)) {
            LastError = QStringLiteral("对不起，缩水处理失败，可能缩水矩阵库错误！");
            return -1;
        }
        stream.AppendRecord(line);
    }
    // Every row stands for the same number of bets.
    return int64_t(rows.size()) * TAChipFunc::BetCount(line);
}

int64_t TChip::Shrink(int kind, int start)
{
    const bool greedy = kind >= 1 && kind <= 20;
    if (!greedy && !(kind >= 100 && kind <= 200)) {
        return 0;
    }
    const QString fileName = CurrentResultFileName();
    // The progress window brings the busy cursor while the loops run; closing it when they end puts
    // the normal cursor back, also after a cancel or a failure.
    const int64_t result = greedy ? MyChipShrink(fileName, kind, start) : BitShrinkResult(fileName, kind % 100);
    if (AppContext::current().hasProgress()) {
        Progress().CloseProgress();
    }
    return result;
}
