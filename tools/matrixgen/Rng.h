#pragma once

// A small seeded generator (xoshiro256**, seeded by splitmix64): the same seed gives the same
// tables on every machine and compiler, which std::mt19937 with std::uniform_int_distribution does
// not promise.

#include <cstdint>

namespace matrixgen {

    class Rng
    {
    public:
        explicit Rng(uint64_t seed)
        {
            for (uint64_t& s : m_s) {
                seed += 0x9E3779B97F4A7C15ull;
                uint64_t z = seed;
                z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
                z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
                s = z ^ (z >> 31);
            }
        }

        uint64_t next()
        {
            const uint64_t result = rotl(m_s[1] * 5, 7) * 9;
            const uint64_t t = m_s[1] << 17;
            m_s[2] ^= m_s[0];
            m_s[3] ^= m_s[1];
            m_s[1] ^= m_s[2];
            m_s[0] ^= m_s[3];
            m_s[2] ^= t;
            m_s[3] = rotl(m_s[3], 45);
            return result;
        }

        // Uniform in 0..n-1 (n > 0), by the multiply-shift reduction.
        uint32_t below(uint32_t n)
        {
            return uint32_t(((next() >> 32) * uint64_t(n)) >> 32);
        }

        // Uniform in [0, 1).
        double unit()
        {
            return double(next() >> 11) * 0x1.0p-53;
        }

    private:
        static uint64_t rotl(uint64_t x, int k)
        {
            return (x << k) | (x >> (64 - k));
        }

        uint64_t m_s[4];
    };

} // namespace matrixgen
