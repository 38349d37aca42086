// The matrix modes of the bet builder: shapes, reading the matrix data files, their failures and
// the shrink commands' dispatch.

#include <QFile>

#include "engine/builder/ChipTestFixture.h"
#include "engine/builder/MatrixShape.h"
#include "engine/builder/MatrixTableUtil.h"
#include "engine/builder/ShrinkUnit.h"
#include "engine/model/LotFunc.h"

#include <gtest/gtest.h>

using namespace chiptest;

namespace {

    QStringList itemsOf(const QString& compact)
    {
        return TAChipFunc::TextToStrArray(compact);
    }

    // The lines of a stream's records as compact texts; the raw appends of a matrix run counted first.
    QStringList textsOf(TChipStream& s)
    {
        s.RecountRecords();
        QStringList out;
        for (const TBinChipF& line : s.ReadAll()) {
            out << TAChipFunc::MasksToCompact(line);
        }
        return out;
    }

    class MatrixShrinkTest : public ChipFixture
    {
    protected:
        // A matrix run of the builder into a stream of its own.
        int64_t runRows(const QString& compact, int kind, const QString& keep, TChipStream& out)
        {
            chip->Clear();
            return chip->MatrixShrinkRun(TAChipFuncBase::CompactToCommaText(compact), out, kind, keep);
        }
    };

    const QString NoKeep = QStringLiteral("nnnnnnnnnnnnnn");
    // Three doubles and two triples: shape 2^3 x 3^2.
    const QString Mixed = QStringLiteral("(01)(01)(13)(013)(013)333333333");

} // namespace

TEST(MatrixShapeTest, SlotsOrdersAndKeys)
{
    struct Case
    {
        QString compact;
        QString keep;
        int32_t key;
        // Order numbers of matches 1 to 5.
        std::array<int, 5> orders;
    };
    const Case cases[] = {
        {QStringLiteral("31031031031031"), NoKeep, 1, {1, 2, 3, 4, 5}},
        {Mixed, NoKeep, 72, {3, 4, 5, 1, 2}},
        // A kept triple is one slot: it leaves the key and goes to the one-slot matches.
        {Mixed, QStringLiteral("nnnYnnnnnnnnnn"), 24, {2, 3, 4, 5, 1}},
        // "y" is not a keep flag.
        {Mixed, QStringLiteral("nnnynnnnnnnnnn"), 72, {3, 4, 5, 1, 2}},
    };
    for (const Case& c : cases) {
        const TMatrixShape shape = TMatrixShape::FromItems(itemsOf(c.compact), c.keep);
        EXPECT_EQ(shape.key(), c.key) << c.compact.toStdString();
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(shape.match(k).order, c.orders[size_t(k)]) << c.compact.toStdString() << " match " << k + 1;
        }
    }

    // "#" is one empty slot; an item of more than three characters is cut in three.
    const TMatrixShape odd = TMatrixShape::FromItems(
        QStringList{QStringLiteral("#"), QStringLiteral("0123"), QStringLiteral("01233")} + QStringList(11, "3"),
        NoKeep);
    EXPECT_EQ(odd.match(0).slotCount, 1);
    EXPECT_EQ(odd.match(0).outcomes[0], 0);
    EXPECT_EQ(odd.match(1).slotCount, 3);
    EXPECT_EQ(odd.match(1).outcomes, (std::array<uint8_t, 3>{1, 2, 4 | 8}));
    EXPECT_EQ(odd.match(2).outcomes, (std::array<uint8_t, 3>{1 | 2, 4 | 8, 8}));
    EXPECT_EQ(odd.key(), 9);
}

TEST(MatrixShapeTest, RowsPickSlotsAndRefuseMissingOnes)
{
    const TMatrixShape shape = TMatrixShape::FromItems(itemsOf(Mixed), NoKeep);
    TBinChipF line{};
    ASSERT_TRUE(shape.RowToMasks(matrixRow({2, 3, 1, 2, 2}), line));
    EXPECT_EQ(TAChipFunc::MasksToCompact(line), QStringLiteral("01313333333333"));
    // Slot 0 gives no outcome.
    ASSERT_TRUE(shape.RowToMasks(matrixRow({0, 3, 1, 2, 2}), line));
    EXPECT_EQ(line[3], 0);
    // A double has no third slot, a single no second.
    EXPECT_FALSE(shape.RowToMasks(matrixRow({1, 1, 3, 1, 1}), line));
    EXPECT_FALSE(shape.RowToMasks(matrixRow({1, 1, 1, 1, 1, 2}), line));
}

TEST_F(MatrixShrinkTest, ASyntheticTableGivesItsExactRows)
{
    putMatrixFile(t,
                  1,
                  matrixFile({{9, {matrixRow({1, 1})}},
                              {72, {matrixRow({2, 3, 1, 2, 2}), matrixRow({1, 1, 2, 1, 1})}},
                              {24, {matrixRow({3, 2, 1, 2})}}}));
    TChipStream out;
    EXPECT_EQ(runRows(Mixed, 1, NoKeep, out), 2);
    EXPECT_EQ(textsOf(out), (QStringList{"01313333333333", "10100333333333"}));

    // The kept triple takes all its outcomes in every row: three bets a row.
    TChipStream kept;
    EXPECT_EQ(runRows(Mixed, 1, QStringLiteral("nnnYnnnnnnnnnn"), kept), 3);
    EXPECT_EQ(textsOf(kept), (QStringList{"103(013)3333333333"}));
}

TEST_F(MatrixShrinkTest, ShrinkModeRunsTheShippedTableOfItsKind)
{
    // Four triples: 9, 3 and 3 rows for one, two and three misses.
    const QString four = QStringLiteral("(013)(013)(013)(013)3333333333");
    struct Case
    {
        QString mode;
        QString settings;
        int64_t bets;
        int records;
        int radius;
    };
    const Case cases[] = {
        {QStringLiteral("标准缩水"), QStringLiteral("中N保N-1"), 9, 9, 1},
        {QStringLiteral("标准缩水"), QStringLiteral("中14保12"), 3, 3, 2},
        {QStringLiteral("复式缩水"), QStringLiteral("中N保N-3"), 3, 3, 3},
        {QStringLiteral("复式缩水"), QStringLiteral("中14保11"), 3, 3, 3},
        // The first triple kept: three triples, five rows of three bets each.
        {QStringLiteral("加胆缩水"), QStringLiteral("中14保13:Ynnnnnnnnnnnnn"), 15, 5, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.mode, four, c.settings), c.bets) << c.settings.toStdString();
        EXPECT_EQ(result().RecordCount(), c.records);
        EXPECT_EQ(result().CompoundCount(), c.records == c.bets ? 0 : c.records);
        // Every bet of the compound is within the radius of a row.
        TArrBinChipF all;
        TChipStream::ExpandToArray(masks(four), all, 14);
        const TArrBinChipF rows = records();
        for (const TBinChipF& bet : all) {
            bool near = false;
            for (const TBinChipF& row : rows) {
                near = near || TLotFunc::Misses(bet, row) <= c.radius;
            }
            EXPECT_TRUE(near) << TAChipFunc::MasksToCompact(bet).toStdString();
        }
    }
}

TEST_F(MatrixShrinkTest, FailuresNameTheirReasonAndKeepTheList)
{
    const QString missing = QStringLiteral("对不起，缩水库文件丢失！");
    const QString unknown = QStringLiteral("对不起，暂时无法对该组合类型的投注复式进行缩水！");
    const QString damaged = QStringLiteral("对不起，缩水处理失败，可能缩水矩阵库错误！");
    const QString badCompound = QStringLiteral("投注出错，可能投注复式未正确设置！");
    const QByteArray good = matrixFile({{72, {matrixRow({1, 1, 1, 1, 1})}}});
    struct Case
    {
        const char* what;
        QByteArray file; // empty: no file
        QString compact;
        QString error;
    };
    const Case cases[] = {
        {"no file", {}, Mixed, missing},
        {"no entry for the shape", matrixFile({{9, {matrixRow({1, 1})}}}), Mixed, unknown},
        {"an entry without rows", matrixFile({{72, {matrixRow({1})}, 0}}), Mixed, unknown},
        {"no entry for 14 singles", good, QStringLiteral("31031031031031"), unknown},
        {"rows past the end", matrixFile({{72, {matrixRow({1, 1, 1, 1, 1})}, 2}}), Mixed, damaged},
        {"rows before the start", matrixFile({{72, {matrixRow({1, 1, 1, 1, 1})}, -1, 0}}), Mixed, damaged},
        {"a file shorter than its index", good.left(1000), Mixed, damaged},
        {"a slot the match does not have", matrixFile({{72, {matrixRow({1, 1, 3, 1, 1})}}}), Mixed, damaged},
        {"thirteen items", good, QStringLiteral("3,1,0,3,1,0,3,1,0,3,1,0,3"), badCompound},
        {"an empty item", good, QStringLiteral("3,,0,3,1,0,3,1,0,3,1,0,3,1"), badCompound},
    };
    for (const Case& c : cases) {
        QFile::remove(t.path(QStringLiteral("Matrix/kvr.dll")));
        if (!c.file.isEmpty()) {
            putMatrixFile(t, 1, c.file);
        }
        const QByteArray before = seedList();
        chip->Clear();
        chip->Compound = TAChipFuncBase::CompactToCommaText(c.compact);
        chip->BetMode = QStringLiteral("标准缩水");
        chip->BetSettings = QStringLiteral("中N保N-1");
        EXPECT_EQ(chip->Execute(entryOf(c.compact)), -1) << c.what;
        EXPECT_EQ(chip->LastError, c.error) << c.what;
        EXPECT_EQ(bytesOf(result()), before) << c.what;
    }
}

TEST_F(MatrixShrinkTest, ShrinkDispatchesByKind)
{
    // All 81 bets of four triples.
    const auto fill = [this] {
        result().ClearBets();
        result().AddBet(u"(013)(013)(013)(013)3333333333");
        EXPECT_TRUE(result().ExpandCompounds());
        return bytesOf(result());
    };
    for (const int kind : {0, 21, 99, 201, -1}) {
        const QByteArray before = fill();
        EXPECT_EQ(chip->Shrink(kind, 0), 0) << kind;
        EXPECT_EQ(bytesOf(result()), before) << kind;
    }
    // 102: the matrix reduction of kind 2, three bets for four triples.
    fill();
    EXPECT_EQ(chip->Shrink(102, 0), 3);
    const QByteArray byMatrix = bytesOf(result());
    fill();
    EXPECT_EQ(BitShrinkResult(CurrentResultFileName(), 2), 3);
    EXPECT_EQ(bytesOf(result()), byMatrix);
    // 3: the greedy covering with radius 3.
    fill();
    const int64_t greedy = chip->Shrink(3, 5);
    const QByteArray byGreedy = bytesOf(result());
    fill();
    EXPECT_EQ(MyChipShrink(CurrentResultFileName(), 3, 5), greedy);
    EXPECT_EQ(bytesOf(result()), byGreedy);
}
