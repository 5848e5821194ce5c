/*
 * Generates pseudo-random numbers from a 64-bit state per object. Default-built objects draw their
 * seed from a shared master seed and counter, so their sequences depend on construction order;
 * setting the master seed also restarts the counter, which makes later objects repeatable.
 */
#include "host/core/random.h"

namespace {
uint64_t g_master = 0x853c49e6748fea9bULL;
uint64_t g_counter = 0;

uint64_t SplitMix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}
}  // namespace

void HostSetRandomMasterSeed(uint32_t seed) {
    g_master = SplitMix(seed);
    g_counter = 0;
}

Random::Random() { state_ = SplitMix(g_master + (++g_counter) * 0x9e3779b97f4a7c15ULL); }

void Random::srand(uint32_t seed) { state_ = SplitMix(seed); }

int Random::rand() {
    // 64-bit LCG, top 31 bits out.
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int>((state_ >> 33) & 0x7fffffffULL);
}

float Random::getf(float max) {
    return static_cast<float>(static_cast<double>(rand()) / (double(s_rand_max) + 1.0)) * max;
}

// Both ends are included: 0 to 9 has span 10. The 64-bit span keeps the full int range from
// overflowing.
int Random::get(int max, int min) {
    if (max <= min) return min;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min) + 1;
    return static_cast<int>(min + static_cast<int64_t>(static_cast<uint64_t>(rand()) % span));
}
