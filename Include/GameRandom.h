#pragma once
// The game's one random generator. It draws 15-bit values (0..32767) like the
// C library the game was balanced against, so "rand() / 32767" stays in 0..1
// on every platform. Every random decision of the game goes through it.

constexpr int kGameRandMax = 32767;

void GameSrand(unsigned seed);
int GameRand();           // 0..32767
float RandomFloat();      // GameRand() / 32767: 0..1, both ends included
