#include "GameRandom.h"

#include <cstdint>

namespace {
std::uint32_t g_RandState = 1;
}

void GameSrand(unsigned seed) { g_RandState = seed; }

unsigned GameRandState() { return g_RandState; }

// Linear congruential generator with the classic 15-bit output.
int GameRand() { return GameRandStep(g_RandState); }

float RandomFloat() { return static_cast<float>(GameRand()) / static_cast<float>(kGameRandMax); }
