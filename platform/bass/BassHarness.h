// Test access to the audio layer: a clock that tests advance by hand, and
// queries of what is playing, on which handle, how loud and whether looping.
#pragma once

#include "platform/bass/Bass.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// With the manual clock on, the output device no longer moves the layer on
// (it receives silence); only BassTest_Advance does. Set it before BASS_Init.
void BassTest_UseManualClock(bool manual);

// Mixes ms milliseconds of audio at once: positions, ends and slides move on
// exactly as if the device had played them. Nothing when not initialised.
void BassTest_Advance(DWORD ms);

// Frees every stream, sample and channel as BASS_Free does (their handles go
// stale), the output staying open. Nothing when not initialised.
void BassTest_FreeSounds();

// What the last BassTest_Advance sent to the device: interleaved left/right
// 16-bit frames (all zero on the no-sound device).
std::vector<int16_t> BassHarness_LastMix();

// Frames the output lags the sounds by (the limiter's look-ahead): what
// plays at a frame comes out this many frames later. 0 when not initialised.
size_t BassHarness_OutputDelayFrames();

// -1 before BASS_Init (and after BASS_Free), else the device number opened.
int BassHarness_Device();

// Queries of a stream or sample channel; an unknown or stale handle reads as
// not playing, not looping, volume -1, position -1.
bool BassHarness_IsPlaying(DWORD channel);
bool BassHarness_IsLooping(DWORD channel);
int BassHarness_Volume(DWORD channel); // where a slide stands now, 0..100
bool BassHarness_IsSliding(DWORD channel);
double BassHarness_PositionMs(DWORD channel);

// Channels playing now, all of them or of one sample (-1: unknown sample).
int BassHarness_ActiveCount();
int BassHarness_ActiveVoices(HSAMPLE sample);
std::vector<DWORD> BassHarness_Playing();
