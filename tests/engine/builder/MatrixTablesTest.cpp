// The matrix data files the program ships, checked point by point: for every shape of every kind,
// each of the shape's points lies within the kind's radius of some row. The tables are read the way
// the program reads them, from the program folder a new context fills.

#include <QFile>
#include <QtEndian>

#include <set>
#include <vector>

#include "TestContext.h"
#include "engine/builder/MatrixFile.h"

#include <gtest/gtest.h>

namespace {

    struct Shape
    {
        int t; // matches with three slots
        int b; // matches with two
    };

    int64_t power(int64_t base, int exponent)
    {
        int64_t p = 1;
        for (int i = 0; i < exponent; ++i) {
            p *= base;
        }
        return p;
    }

    int32_t keyOf(const Shape& s)
    {
        return int32_t(power(2, s.b) * power(3, s.t));
    }

    // Marks every point within `left` changes of the point, changing coordinates from `from` on.
    void markBall(const Shape& s,
                  const int* radix,
                  const int64_t* weight,
                  const uint8_t* digits,
                  int64_t point,
                  int from,
                  int left,
                  std::vector<uint8_t>& covered)
    {
        for (int i = from; i < s.t + s.b; ++i) {
            const int64_t base = point - digits[i] * weight[i];
            for (int v = 0; v < radix[i]; ++v) {
                if (v == digits[i]) {
                    continue;
                }
                const int64_t p = base + v * weight[i];
                covered[size_t(p)] = 1;
                if (left > 1) {
                    markBall(s, radix, weight, digits, p, i + 1, left - 1, covered);
                }
            }
        }
    }

    // Empty when the rows are a covering of the shape with the radius, else what is wrong.
    std::string checkCovering(const Shape& s, int radius, const std::vector<uint32_t>& rows)
    {
        const int n = s.t + s.b;
        int radix[14];
        int64_t weight[14];
        int64_t size = 1;
        for (int i = 0; i < n; ++i) {
            radix[i] = i < s.t ? 3 : 2;
            weight[i] = size;
            size *= radix[i];
        }
        std::vector<uint8_t> covered(size_t(size), 0);
        uint8_t digits[14];
        for (const uint32_t row : rows) {
            if (row >> 28) {
                return "a row with bits above the 14 fields";
            }
            int64_t point = 0;
            for (int o = 0; o < 14; ++o) {
                const int slot = int((row >> (2 * o)) & 3);
                if (o >= n) {
                    if (slot != 1) {
                        return "a one-slot match that does not take slot 1";
                    }
                    continue;
                }
                if (slot < 1 || slot > radix[o]) {
                    return "a slot the match does not have";
                }
                digits[o] = uint8_t(slot - 1);
                point += (slot - 1) * weight[o];
            }
            covered[size_t(point)] = 1;
            markBall(s, radix, weight, digits, point, 0, radius, covered);
        }
        for (int64_t p = 0; p < size; ++p) {
            if (!covered[size_t(p)]) {
                return "point " + std::to_string(p) + " is farther than the radius from every row";
            }
        }
        return {};
    }

    class MatrixTablesTest : public ::testing::TestWithParam<int>
    {
    };

} // namespace

TEST_P(MatrixTablesTest, EveryShapeIsCoveredWithinTheKindsRadius)
{
    const int kind = GetParam();
    TestContext t;
    const QString fileName = t.path(TMatrixFile::RelativeName(kind));
    ASSERT_TRUE(QFile::exists(fileName));

    std::set<int32_t> expectedKeys;
    for (int level = 1; level <= 14; ++level) {
        for (int tern = 0; tern <= level; ++tern) {
            const Shape s{tern, level - tern};
            expectedKeys.insert(keyOf(s));
            std::vector<uint32_t> rows;
            ASSERT_EQ(TMatrixFile::ReadRows(fileName, keyOf(s), rows), TMatrixFile::Status::Ok)
                << "ternary " << s.t << " binary " << s.b;
            EXPECT_EQ(checkCovering(s, kind, rows), "") << "ternary " << s.t << " binary " << s.b;
        }
    }
    // 14 single outcomes need no table: that shape gets the "cannot shrink" answer.
    std::vector<uint32_t> rows;
    EXPECT_EQ(TMatrixFile::ReadRows(fileName, 1, rows), TMatrixFile::Status::NoShape);

    // The index holds exactly the 119 shapes.
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    std::set<int32_t> keys;
    for (int i = 0; i < TMatrixFile::IndexEntries; ++i) {
        keys.insert(qFromLittleEndian<int32_t>(bytes.constData() + TMatrixFile::HeaderSize + i * 16));
    }
    EXPECT_EQ(expectedKeys.size(), size_t(TMatrixFile::IndexEntries));
    EXPECT_EQ(keys, expectedKeys);
}

INSTANTIATE_TEST_SUITE_P(Kinds, MatrixTablesTest, ::testing::Values(1, 2, 3));
