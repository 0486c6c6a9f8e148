// The audio library calls the game makes: one output device, looping file
// streams for the music, preloaded samples with a cap on simultaneous
// playbacks, per-channel frequency/volume/pan with timed slides. Backed by
// SDL2_mixer, which opens the device and decodes WAV and Ogg Vorbis files;
// the layer mixes every channel itself, so any number of them sound at once,
// and limits the sum so that it never reaches full scale.
//
// Handles (streams, samples, sample channels) are nonzero integers that are
// never handed out twice in a process, not even across BASS_Free/BASS_Init:
// a call with a stale handle fails with BASS_ERROR_HANDLE and touches
// nothing else. Every call sets the calling thread's error code.
#pragma once

#include "platform/win32/Win32.h"

#include <cstdint>

typedef DWORD HSTREAM;  // a file stream; also a channel
typedef DWORD HSAMPLE;  // a loaded sample; not itself a channel
typedef DWORD HCHANNEL; // one playback of a sample

// BASS_Init flags. 3D output is accepted; nothing in the layer depends on it.
constexpr DWORD BASS_DEVICE_3D = 4;

// Stream and sample flags: play from the start again on reaching the end.
constexpr DWORD BASS_SAMPLE_LOOP = 4;

// Error codes (BASS_ErrorGetCode).
constexpr int BASS_OK = 0;
constexpr int BASS_ERROR_MEM = 1;      // out of memory or out of handles
constexpr int BASS_ERROR_FILEOPEN = 2; // the file could not be opened
constexpr int BASS_ERROR_DRIVER = 3;   // no usable output driver
constexpr int BASS_ERROR_HANDLE = 5;   // not a live handle of the right kind
constexpr int BASS_ERROR_FORMAT = 6;   // not a sound file the decoder reads
constexpr int BASS_ERROR_INIT = 8;     // BASS_Init has not succeeded
constexpr int BASS_ERROR_ALREADY = 14; // already initialised
constexpr int BASS_ERROR_NOCHAN = 18;  // every playback of the sample is busy
constexpr int BASS_ERROR_ILLPARAM = 20;
constexpr int BASS_ERROR_DEVICE = 23;  // no such device number

// Opens output. device 1: the first real output device (SDL's default; SDL's
// "dummy" driver does not count as one). device 0: the no-sound device: the
// layer runs in full (loads, plays, counts voices, slides) but outputs
// silence. freq: output rate in Hz (8000..192000). win and dsguid are unused.
BOOL BASS_Init(int device, DWORD freq, DWORD flags, void* win, const void* dsguid);

// Stops output and frees every stream, sample and channel.
BOOL BASS_Free();

int BASS_ErrorGetCode();

// A stream of a whole WAV or Ogg Vorbis file, decoded at once. mem FALSE:
// file is a path; offset/length pick a byte range of it (length 0 = to the
// end). mem TRUE: file points at length bytes in memory, from offset on.
// flags: 0 or BASS_SAMPLE_LOOP. Returns 0 on failure.
HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD flags);

// A sample, loaded like a stream, of which at most max (1..65535) channels
// play at once. flags: 0 or BASS_SAMPLE_LOOP (for its channels). 0 on failure.
HSAMPLE BASS_SampleLoad(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD max, DWORD flags);

// A new channel of the sample, stopped, at volume 100, centre pan and the
// sample's own rate. Once the sample has max channels, one of them that is
// not playing is recycled (its handle goes stale); when all max are playing,
// fails with BASS_ERROR_NOCHAN. The returned handle is always new, so onlynew
// makes no difference.
HCHANNEL BASS_SampleGetChannel(HSAMPLE sample, BOOL onlynew);

// Plays a stream or sample channel. restart TRUE: from the start; FALSE: from
// where it stopped (from the start when it had reached its end).
BOOL BASS_ChannelPlay(DWORD handle, BOOL restart);

// Stops the channel where it is and cancels its slides. Stopping a stopped or
// ended channel succeeds and does nothing.
BOOL BASS_ChannelStop(DWORD handle);

// freq in Hz, volume 0..100, pan -100 (left)..100 (right). Any pointer may be
// null. While a slide runs, the values are where the slide stands now.
BOOL BASS_ChannelGetAttributes(DWORD handle, DWORD* freq, DWORD* volume, int* pan);

// freq: -1 unchanged, 0 the channel's own rate, else 100..100000 Hz.
// volume: -1 unchanged, else 0..100. pan: -101 unchanged, else -100..100.
// A slide running on an attribute that is set goes on from the new value to
// its target in the time it has left (so a fade-out-and-stop still stops).
// Out-of-range values fail with BASS_ERROR_ILLPARAM and change nothing.
BOOL BASS_ChannelSetAttributes(DWORD handle, int freq, int volume, int pan);

// Moves each named attribute linearly from its value now to the target over
// time milliseconds, replacing that attribute's running slide. Values as for
// BASS_ChannelSetAttributes, plus volume -2: slide the volume to 0 and then
// stop the channel. time 0 applies the targets at once.
BOOL BASS_ChannelSlideAttributes(DWORD handle, int freq, int volume, int pan, DWORD time);
