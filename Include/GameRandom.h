#pragma once
// The game's one random generator. It draws 15-bit values (0..32767) like the
// C library the game was balanced against, so "rand() / 32767" stays in 0..1
// on every platform. Every random decision of the game goes through it.

#include <cstdint>

constexpr int kGameRandMax = 32767;

void GameSrand(unsigned seed);
int GameRand();           // 0..32767
float RandomFloat();      // GameRand() / 32767: 0..1, both ends included
unsigned GameRandState(); // what GameSrand would set to go on from here

// One step of the generator: the next state and its 15-bit draw.
inline int GameRandStep(std::uint32_t& state)
{
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFFu);
}

// Many draws in a tight loop: the state is held here while the run lives and
// handed back at its end, so the draws are the ones GameRand would give.
// Nothing else may draw while a run lives.
class CGameRandRun {
public:
    CGameRandRun() : mState(GameRandState()) {}
    ~CGameRandRun() { GameSrand(mState); }
    CGameRandRun(const CGameRandRun&) = delete;
    CGameRandRun& operator=(const CGameRandRun&) = delete;
    int Next() { return GameRandStep(mState); }
    float NextFloat() { return static_cast<float>(Next()) / static_cast<float>(kGameRandMax); }
    // The next n draws, in order, into out. Four lanes each leap four steps
    // at once (the same states, reached without waiting on one another).
    void Fill(int* out, int n)
    {
        constexpr std::uint32_t kA = 214013u, kC = 2531011u;
        constexpr std::uint32_t kA2 = kA * kA, kC2 = kA * kC + kC;
        constexpr std::uint32_t kA4 = kA2 * kA2, kC4 = kA2 * kC2 + kC2;
        int i = 0;
        if (n >= 4) {
            std::uint32_t lane[4];
            for (std::uint32_t& s : lane) {
                mState = mState * kA + kC;
                s = mState;
            }
            for (;;) {
                for (int k = 0; k < 4; ++k) out[i + k] = static_cast<int>((lane[k] >> 16) & 0x7FFFu);
                i += 4;
                if (n - i < 4) break;
                for (std::uint32_t& s : lane) s = s * kA4 + kC4;
            }
            mState = lane[3];
        }
        for (; i < n; ++i) out[i] = Next();
    }

private:
    std::uint32_t mState;
};
