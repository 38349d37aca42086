#pragma once

// The point space of a shape: t matches with three slots followed by b matches with two, each
// point a mixed-radix number whose lowest digit is the first ternary match. A covering table of the
// shape is a set of points (a code) such that every point lies within the radius of one of them.

#include <cstdint>
#include <vector>

namespace matrixgen {

    using Code = std::vector<uint32_t>;

    struct Shape
    {
        int t = 0;
        int b = 0;

        int n() const
        {
            return t + b;
        }
        int radix(int i) const
        {
            return i < t ? 3 : 2;
        }
        uint32_t size() const;
        // 2^b x 3^t: the key of the matrix file's index.
        int32_t key() const;
        bool operator==(const Shape&) const = default;
    };

    uint64_t power(uint64_t base, int exponent);

    // Digits of a point, coordinate 0 first.
    void decode(const Shape& shape, uint32_t point, uint8_t* digits);
    uint32_t encode(const Shape& shape, const uint8_t* digits);

    // Points within distance r of a point (the same for every point).
    uint64_t ballSize(const Shape& shape, int r);
    // The sphere-covering lower bound: ceil(size / ballSize).
    uint64_t sphereBound(const Shape& shape, int r);

    // Calls f(point) for every point within distance r of centre, the centre too; points at distance
    // d come once for each way of reaching them, so f sees each point exactly once.
    template <typename F> void forEachInBall(const Shape& shape, uint32_t centre, int r, F&& f);

    // True when every point of the shape lies within distance r of some codeword. Every codeword
    // must be a point of the shape.
    bool covers(const Shape& shape, const Code& code, int r);
    // The number of points that no codeword reaches within r.
    uint64_t uncovered(const Shape& shape, const Code& code, int r);

    // ---- implementation of the template

    namespace detail {

        struct Weights
        {
            uint32_t w[32];
        };
        Weights weights(const Shape& shape);

        template <typename F>
        void ballRec(const Shape& shape, const Weights& w, const uint8_t* digits, uint32_t point, int from, int r, F& f)
        {
            for (int i = from; i < shape.n(); ++i) {
                const int q = shape.radix(i);
                const uint32_t base = point - digits[i] * w.w[i];
                for (int v = 0; v < q; ++v) {
                    if (v == digits[i]) {
                        continue;
                    }
                    const uint32_t p = base + uint32_t(v) * w.w[i];
                    f(p);
                    if (r > 1) {
                        ballRec(shape, w, digits, p, i + 1, r - 1, f);
                    }
                }
            }
        }

    } // namespace detail

    template <typename F> void forEachInBall(const Shape& shape, uint32_t centre, int r, F&& f)
    {
        uint8_t digits[32];
        decode(shape, centre, digits);
        const detail::Weights w = detail::weights(shape);
        f(centre);
        if (r > 0) {
            detail::ballRec(shape, w, digits, centre, 0, r, f);
        }
    }

} // namespace matrixgen
