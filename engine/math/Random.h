#pragma once
// The game's one random sequence. It starts from a fixed state and is never
// reseeded by the game (only tests restart it), so every run draws the same numbers; all callers share it, and
// the order of their calls decides who gets which value.

// The largest value GameRand returns.
constexpr int GAME_RAND_MAX = 32767;

// The next value of the sequence, 0 to GAME_RAND_MAX.
int GameRand();
// Restarts the sequence (the program starts at seed 1).
void SeedGameRand(unsigned seed);

// a + draw * ((b - a) / GAME_RAND_MAX) in float, with a result whose
// magnitude is below 0.0001 snapped to 0. draw is a GameRand value.
float RandomFloatFromDraw(int draw, float a, float b);

// RandomFloatFromDraw of the next GameRand value: a float from a to b.
float RandomFloat(float a, float b);
