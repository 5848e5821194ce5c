// The host's random generator. Every default-constructed generator takes the next seed of a
// host-wide seed sequence, so successive tools draw different numbers while a fresh host with
// the same master seed (set through hostctl only) repeats exactly. rand() is never negative.
#pragma once

#include <cstdint>

class Random {
public:
    static const int s_rand_max = 0x7fffffff;
    Random();
    explicit Random(uint32_t seed) { srand(seed); }
    void srand(uint32_t seed);
    // A value in [0, s_rand_max].
    int rand();
    // A float in [0, 1).
    float getf(float max = 1.0f);
    // An int in [min, max] (inclusive).
    int get(int max, int min = 0);

private:
    uint64_t state_ = 0;
};

// Master seed of the host-wide sequence; only the host control (HostCtlSetRandomSeed) sets it.
void HostSetRandomMasterSeed(uint32_t seed);
