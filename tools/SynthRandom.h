#pragma once
// Deterministic pseudo-random numbers for the synthetic scans (splitmix64):
// the same seed gives the same sheet on every machine.
#include <cmath>
#include <cstdint>

class TRandom {
public:
    explicit TRandom(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
    double Uniform(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
    // 0 .. n - 1.
    int Below(int n) { return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<uint64_t>(n)); }
    bool Chance(double p) { return Uniform() < p; }
    // Approximately normal: the sum of four uniforms, scaled to unit variance.
    double Normal() { return (Uniform() + Uniform() + Uniform() + Uniform() - 2.0) * std::sqrt(3.0); }

private:
    uint64_t state_;
};

// A hash of a pixel position: noise that does not depend on the order or
// the region in which pixels are made.
inline uint64_t PixelHash(uint64_t seed, int64_t x, int64_t y) {
    uint64_t z = seed * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(x) * 0xC2B2AE3D27D4EB4Full ^
                 static_cast<uint64_t>(y) * 0x165667B19E3779F9ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
