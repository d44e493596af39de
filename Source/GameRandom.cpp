#include "GameRandom.h"

#include <cstdint>

namespace {
std::uint32_t g_RandState = 1;
}

void GameSrand(unsigned seed) { g_RandState = seed; }

int GameRand()
{
    // Linear congruential generator with the classic 15-bit output.
    g_RandState = g_RandState * 214013u + 2531011u;
    return static_cast<int>((g_RandState >> 16) & 0x7FFFu);
}

float RandomFloat() { return static_cast<float>(GameRand()) / static_cast<float>(kGameRandMax); }
