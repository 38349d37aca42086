/*
 * Does the arithmetic of the point space: numbering points by mixed-radix digits, counting the
 * points in a ball, and testing whether a code covers a shape. The weights computed here let the
 * ball walk in the header change one digit of a point without encoding it again. The covering test
 * marks points in an array with one byte for each point of the shape, so its memory grows with the
 * shape's size.
 */
#include "Space.h"

namespace matrixgen {

    uint64_t power(uint64_t base, int exponent)
    {
        uint64_t p = 1;
        for (int i = 0; i < exponent; ++i) {
            p *= base;
        }
        return p;
    }

    uint32_t Shape::size() const
    {
        return uint32_t(power(3, t) * power(2, b));
    }

    int32_t Shape::key() const
    {
        return int32_t(power(2, b) * power(3, t));
    }

    // The weight of a match is the product of the radices before it: 1, 3, 9 for two ternary
    // matches and a binary one.
    detail::Weights detail::weights(const Shape& shape)
    {
        Weights w{};
        uint32_t x = 1;
        for (int i = 0; i < shape.n(); ++i) {
            w.w[i] = x;
            x *= uint32_t(shape.radix(i));
        }
        return w;
    }

    void decode(const Shape& shape, uint32_t point, uint8_t* digits)
    {
        for (int i = 0; i < shape.n(); ++i) {
            const uint32_t q = uint32_t(shape.radix(i));
            digits[i] = uint8_t(point % q);
            point /= q;
        }
    }

    // Works from the highest digit down, so digits 2, 1 on one ternary and one binary match give 1
    // * 3 + 2 = 5.
    uint32_t encode(const Shape& shape, const uint8_t* digits)
    {
        uint32_t point = 0;
        for (int i = shape.n() - 1; i >= 0; --i) {
            point = point * uint32_t(shape.radix(i)) + digits[i];
        }
        return point;
    }

    namespace {

        uint64_t binomial(int n, int k)
        {
            if (k < 0 || k > n) {
                return 0;
            }
            uint64_t c = 1;
            for (int i = 1; i <= k; ++i) {
                // The division is exact, as c is itself a binomial after each step. For 5 over 2
                // it goes 4, then 4 * 5 / 2 = 10.
                c = c * uint64_t(n - k + i) / uint64_t(i);
            }
            return c;
        }

    } // namespace

    uint64_t ballSize(const Shape& shape, int r)
    {
        // Choose i ternary and j binary coordinates to change: 2^i ways for the ternary ones.
        uint64_t total = 0;
        for (int i = 0; i <= r; ++i) {
            for (int j = 0; i + j <= r; ++j) {
                total += binomial(shape.t, i) * binomial(shape.b, j) * power(2, i);
            }
        }
        return total;
    }

    uint64_t sphereBound(const Shape& shape, int r)
    {
        const uint64_t ball = ballSize(shape, r);
        // Rounds up. Nine ternary matches at radius 1 have balls of 1 + 9 * 2 = 19 points, so
        // 19683 points need at least 1036 words.
        return (uint64_t(shape.size()) + ball - 1) / ball;
    }

    uint64_t uncovered(const Shape& shape, const Code& code, int r)
    {
        std::vector<uint8_t> seen(shape.size(), 0);
        uint64_t covered = 0;
        for (const uint32_t c : code) {
            forEachInBall(shape, c, r, [&](uint32_t p) {
                // Balls overlap, so a point counts the first time only.
                if (!seen[p]) {
                    seen[p] = 1;
                    ++covered;
                }
            });
        }
        return shape.size() - covered;
    }

    bool covers(const Shape& shape, const Code& code, int r)
    {
        // This range test has to precede uncovered, which uses codewords as indices into its
        // array.
        for (const uint32_t c : code) {
            if (c >= shape.size()) {
                return false;
            }
        }
        return uncovered(shape, code, r) == 0;
    }

} // namespace matrixgen
