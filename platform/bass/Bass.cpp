#include "platform/bass/Bass.h"

#include "platform/bass/BassCore.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>

using namespace bass_core;

namespace {

thread_local int g_error = BASS_OK;

// Serialises BASS_Init, BASS_Free and loading (which needs the open mixer).
std::mutex g_lifecycle;

constexpr int kDeviceFrames = 1024;

template <typename T>
T Fail(int code, T result)
{
    g_error = code;
    return result;
}

template <typename T>
T Succeed(T result)
{
    g_error = BASS_OK;
    return result;
}

// Runs on SDL's audio thread inside SDL_mixer's callback.
void SDLCALL MixHook(void* data, Uint8* stream, int bytes)
{
    Core& core = *static_cast<Core*>(data);
    if (core.manualClock.load())
        return; // SDL_mixer hands over silence; the tests drive the clock
    int16_t block[kDeviceFrames * 2];
    std::lock_guard<std::mutex> guard(core.lock);
    const size_t frameBytes = 2 * sizeof(int16_t);
    size_t frames = static_cast<size_t>(bytes) / frameBytes;
    while (frames > 0) {
        const size_t n = std::min(frames, static_cast<size_t>(kDeviceFrames));
        Mix(core, block, n);
        if (!core.silent)
            std::memcpy(stream, block, n * frameBytes);
        stream += n * frameBytes;
        frames -= n;
    }
}

// Opens SDL audio and the mixer for device 0 or 1.
bool OpenOutput(int device, int rate)
{
    bool forcedDummy = false;
    if (device == 0 && !SDL_WasInit(SDL_INIT_AUDIO)) {
        // The no-sound device still runs the mixer, on a driver that plays nothing.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        forcedDummy = true;
    }
    const int initResult = SDL_InitSubSystem(SDL_INIT_AUDIO);
    if (forcedDummy)
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (initResult != 0)
        return false;
    if (device == 1) {
        const char* driver = SDL_GetCurrentAudioDriver();
        if (driver == nullptr || std::strcmp(driver, "dummy") == 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
    }
    if (Mix_OpenAudioDevice(rate, AUDIO_S16SYS, 2, kDeviceFrames, nullptr, 0) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    int openedRate = 0;
    Uint16 format = 0;
    int channels = 0;
    if (Mix_QuerySpec(&openedRate, &format, &channels) == 0 || openedRate != rate ||
        format != AUDIO_S16SYS || channels != 2) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

uint32_t LittleEndian32(const unsigned char* bytes)
{
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

// Reads a RIFF WAVE header: false for any other file; `claimed` is the end
// the file gives itself.
bool ReadWavHeader(SDL_RWops* source, Sint64& claimed)
{
    unsigned char header[12];
    if (SDL_RWsize(source) < 12 || SDL_RWread(source, header, 1, sizeof header) != sizeof header ||
        std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0)
        return false;
    claimed = 8 + static_cast<Sint64>(LittleEndian32(header + 4));
    return true;
}

// Walks the chunks after the header that start below `end`, calling
// visit(id, length) with the source at the chunk's data, until it returns
// false; false when a chunk runs past `end`.
template <typename Visit>
bool WalkWavChunks(SDL_RWops* source, Sint64 end, Visit visit)
{
    Sint64 at = 12;
    unsigned char chunk[8];
    while (at + 8 <= end && SDL_RWseek(source, at, RW_SEEK_SET) == at &&
           SDL_RWread(source, chunk, 1, sizeof chunk) == sizeof chunk) {
        const Sint64 length = LittleEndian32(chunk + 4);
        if (at + 8 + length > end)
            return false;
        if (!visit(chunk, length))
            return true;
        at += 8 + length + (length & 1);
    }
    return true;
}

uint16_t LittleEndian16(const unsigned char* bytes)
{
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

// What one walk over a RIFF WAVE file's chunks finds.
struct WavLayout {
    bool wav = false;  // the file is RIFF WAVE
    bool fits = true;  // its own size and every chunk's lie inside the source
    unsigned char format[20] = {}; // the start of the first "fmt " chunk
    size_t formatBytes = 0;
    bool formatFirst = false; // that chunk comes before the first "data" chunk
    Sint64 dataAt = -1; // the first "data" chunk
    Sint64 dataLength = 0;
};

// Reads the layout of a RIFF WAVE file, before the decoder sizes its
// buffers by it. The source is put back at its start.
WavLayout ReadWavLayout(SDL_RWops* source)
{
    WavLayout layout;
    Sint64 claimed = 0;
    layout.wav = ReadWavHeader(source, claimed);
    if (layout.wav) {
        layout.fits = claimed <= SDL_RWsize(source) &&
                      WalkWavChunks(source, claimed, [&](const unsigned char* id, Sint64 length) {
                          if (std::memcmp(id, "fmt ", 4) == 0 && layout.formatBytes == 0) {
                              const size_t wanted = static_cast<size_t>(std::min<Sint64>(length, 20));
                              if (SDL_RWread(source, layout.format, 1, wanted) == wanted)
                                  layout.formatBytes = wanted;
                              layout.formatFirst = layout.dataAt < 0;
                          } else if (std::memcmp(id, "data", 4) == 0 && layout.dataAt < 0) {
                              layout.dataAt = SDL_RWtell(source);
                              layout.dataLength = length;
                          }
                          return true;
                      });
    }
    SDL_RWseek(source, 0, RW_SEEK_SET);
    return layout;
}

// The rates a channel may be set to play at.
constexpr uint32_t kLowestFreq = 100;
constexpr uint32_t kHighestFreq = 100000;

// False for a WAVE format whose rate lies outside the range a channel plays
// at: the decoder resamples to the output rate, and a few bytes at 1 Hz
// would become gigabytes.
bool RateFits(const WavLayout& layout)
{
    if (layout.formatBytes < 8)
        return true;
    const uint32_t rate = LittleEndian32(layout.format + 4);
    return rate >= kLowestFreq && rate <= kHighestFreq;
}

// A RIFF WAVE file, mono at the output rate, of 16-bit PCM (the mixer would
// only double each value into a stereo pair) or of IMA ADPCM blocks (which it
// would decode whole), kept as it is; null for any other file, which the
// decoder then takes. As the decoder does, only whole ADPCM blocks count and
// a "fact" chunk is not read. The source is put back at its start.
std::shared_ptr<Sound> ReadMonoAtRate(SDL_RWops* source, const WavLayout& layout, int rate)
{
    const unsigned char* format = layout.format;
    if (!layout.wav || !layout.formatFirst || layout.formatBytes < 16 || layout.dataAt < 0 ||
        LittleEndian16(format + 2) != 1 || LittleEndian32(format + 4) != static_cast<uint32_t>(rate))
        return nullptr;
    const uint16_t tag = LittleEndian16(format);
    const bool pcm = tag == 1 && LittleEndian16(format + 12) == 2 && LittleEndian16(format + 14) == 16;
    const size_t blockBytes = LittleEndian16(format + 12);
    const bool ima = tag == 0x11 && layout.formatBytes == 20 && LittleEndian16(format + 14) == 4 &&
                     LittleEndian16(format + 16) >= 2 && blockBytes > 4 &&
                     LittleEndian16(format + 18) == ima_adpcm::BlockFrames(blockBytes);
    if (!pcm && !ima)
        return nullptr;
    auto sound = std::make_shared<Sound>();
    sound->channels = 1;
    bool read = SDL_RWseek(source, layout.dataAt, RW_SEEK_SET) == layout.dataAt;
    if (pcm) {
        sound->frames = static_cast<size_t>(layout.dataLength / 2);
        sound->pcm.resize(sound->frames);
        read = read && SDL_RWread(source, sound->pcm.data(), 2, sound->frames) == sound->frames;
        for (int16_t& value : sound->pcm)
            value = static_cast<int16_t>(SDL_SwapLE16(static_cast<Uint16>(value)));
    } else {
        const size_t blocks = static_cast<size_t>(layout.dataLength) / blockBytes;
        sound->blockBytes = blockBytes;
        sound->blockFrames = ima_adpcm::BlockFrames(blockBytes);
        sound->frames = blocks * sound->blockFrames;
        sound->adpcm.resize(blocks * blockBytes);
        read = read && blocks > 0 && SDL_RWread(source, sound->adpcm.data(), blockBytes, blocks) == blocks;
    }
    SDL_RWseek(source, 0, RW_SEEK_SET);
    return read ? sound : nullptr;
}

// True for an Ogg file. With RIFF WAVE (WavLayout::wav) the only kinds the
// layer reads: the decoder would take others too (MIDI, trackers, MP3...),
// some of which synthesise minutes of sound from a few bytes. The source is
// put back at its start.
bool IsOgg(SDL_RWops* source)
{
    unsigned char header[12];
    const bool read = SDL_RWread(source, header, 1, sizeof header) == sizeof header;
    SDL_RWseek(source, 0, RW_SEEK_SET);
    return read && std::memcmp(header, "OggS", 4) == 0;
}

// Decodes a whole file (or memory block) into the mixer's format, or keeps a
// mono file at the output rate as it is.
std::shared_ptr<Sound> LoadSound(BOOL mem, const void* file, DWORD offset, DWORD length, int rate, int* error)
{
    if (file == nullptr) {
        *error = mem ? BASS_ERROR_ILLPARAM : BASS_ERROR_FILEOPEN;
        return nullptr;
    }
    std::vector<char> bytes;
    SDL_RWops* source = nullptr;
    if (mem) {
        if (length == 0) {
            *error = BASS_ERROR_ILLPARAM;
            return nullptr;
        }
        source = SDL_RWFromConstMem(static_cast<const char*>(file) + offset, static_cast<int>(length));
    } else if (offset == 0 && length == 0) {
        source = SDL_RWFromFile(static_cast<const char*>(file), "rb");
        if (source == nullptr) {
            *error = BASS_ERROR_FILEOPEN;
            return nullptr;
        }
    } else {
        std::ifstream in(static_cast<const char*>(file), std::ios::binary);
        if (!in) {
            *error = BASS_ERROR_FILEOPEN;
            return nullptr;
        }
        in.seekg(0, std::ios::end);
        const std::streamoff size = in.tellg();
        if (size < 0 || static_cast<std::streamoff>(offset) >= size) {
            *error = BASS_ERROR_ILLPARAM;
            return nullptr;
        }
        std::streamoff count = size - static_cast<std::streamoff>(offset);
        if (length != 0)
            count = std::min<std::streamoff>(count, length);
        bytes.resize(static_cast<size_t>(count));
        in.seekg(static_cast<std::streamoff>(offset));
        in.read(bytes.data(), count);
        if (!in) {
            *error = BASS_ERROR_FILEOPEN;
            return nullptr;
        }
        source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    }
    if (source == nullptr) {
        *error = BASS_ERROR_MEM;
        return nullptr;
    }
    const WavLayout layout = ReadWavLayout(source);
    if (!(layout.wav || IsOgg(source)) || !layout.fits || !RateFits(layout)) {
        SDL_RWclose(source);
        *error = BASS_ERROR_FORMAT;
        return nullptr;
    }
    if (std::shared_ptr<Sound> mono = ReadMonoAtRate(source, layout, rate)) {
        SDL_RWclose(source);
        return mono;
    }
    // Closed here: the decoder does not close the source on every failure.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(source, 0);
    SDL_RWclose(source);
    if (chunk == nullptr) {
        *error = BASS_ERROR_FORMAT;
        return nullptr;
    }
    auto sound = std::make_shared<Sound>();
    sound->frames = chunk->alen / (2 * sizeof(int16_t));
    const int16_t* pcm = reinterpret_cast<const int16_t*>(chunk->abuf);
    sound->pcm.assign(pcm, pcm + sound->frames * 2);
    Mix_FreeChunk(chunk);
    return sound;
}

// The live channel of handle, or null with the error code set.
Channel* FindChannel(Core& core, DWORD handle)
{
    if (!core.initialised)
        return Fail<Channel*>(BASS_ERROR_INIT, nullptr);
    auto it = core.channels.find(handle);
    if (it == core.channels.end())
        return Fail<Channel*>(BASS_ERROR_HANDLE, nullptr);
    return &it->second;
}

bool ValidFreq(int freq)
{
    return freq == -1 || freq == 0 ||
           (freq >= static_cast<int>(kLowestFreq) && freq <= static_cast<int>(kHighestFreq));
}

bool ValidVolume(int volume, bool slide)
{
    return volume == -1 || (slide && volume == -2) || (volume >= 0 && volume <= 100);
}

bool ValidPan(int pan)
{
    return pan == -101 || (pan >= -100 && pan <= 100);
}

Channel NewChannel(const Core& core, std::shared_ptr<const Sound> sound, HSAMPLE sample, bool loop)
{
    Channel channel;
    channel.sound = std::move(sound);
    channel.sample = sample;
    channel.loop = loop;
    channel.value[kFreq] = core.rate;
    return channel;
}

} // namespace

// At exit (a process ended by exit() with the output still open, as Xlib
// ends one whose X server went away): the mixing thread is stopped before
// the sound core's destructor frees what it mixes.
void CloseOutputAtExit()
{
    Core& core = TheCore();
    {
        std::lock_guard<std::mutex> guard(core.lock);
        if (!core.initialised)
            return;
    }
    Mix_HookMusic(nullptr, nullptr);
    Mix_CloseAudio();
}

BOOL BASS_Init(int device, DWORD freq, DWORD flags, void* win, const void* dsguid)
{
    (void)win;
    (void)dsguid;
    std::lock_guard<std::mutex> lifecycle(g_lifecycle);
    Core& core = TheCore();
    {
        std::lock_guard<std::mutex> guard(core.lock);
        if (core.initialised)
            return Fail(BASS_ERROR_ALREADY, FALSE);
    }
    if ((flags & ~BASS_DEVICE_3D) != 0 || freq < 8000 || freq > 192000)
        return Fail(BASS_ERROR_ILLPARAM, FALSE);
    if (device != 0 && device != 1)
        return Fail(BASS_ERROR_DEVICE, FALSE);
    if (!OpenOutput(device, static_cast<int>(freq)))
        return Fail(BASS_ERROR_DRIVER, FALSE);
    {
        std::lock_guard<std::mutex> guard(core.lock);
        core.initialised = true;
        core.device = device;
        core.silent = device == 0;
        core.rate = static_cast<int>(freq);
        core.channels.clear();
        core.samples.clear();
        core.limiter = MasterLimiter(core.rate);
        core.manualMs = 0;
        core.manualFrames = 0;
        core.lastMix.clear();
    }
    Mix_HookMusic(&MixHook, &core);
    // Registered after the core was made, so it runs before the core goes.
    static const bool closedAtExit = std::atexit(CloseOutputAtExit) == 0;
    (void)closedAtExit;
    return Succeed(TRUE);
}

BOOL BASS_Free()
{
    std::lock_guard<std::mutex> lifecycle(g_lifecycle);
    Core& core = TheCore();
    {
        std::lock_guard<std::mutex> guard(core.lock);
        if (!core.initialised)
            return Fail(BASS_ERROR_INIT, FALSE);
    }
    // Unhooking waits for a running callback; it must not hold core.lock.
    Mix_HookMusic(nullptr, nullptr);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    FreeSounds(core, [&] {
        core.initialised = false;
        core.device = -1;
        core.silent = false;
        core.lastMix.clear();
    });
    return Succeed(TRUE);
}

int BASS_ErrorGetCode()
{
    return g_error;
}

HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD flags)
{
    std::lock_guard<std::mutex> lifecycle(g_lifecycle);
    Core& core = TheCore();
    {
        std::lock_guard<std::mutex> guard(core.lock);
        if (!core.initialised)
            return Fail<HSTREAM>(BASS_ERROR_INIT, 0);
    }
    if ((flags & ~BASS_SAMPLE_LOOP) != 0)
        return Fail<HSTREAM>(BASS_ERROR_ILLPARAM, 0);
    int error = BASS_OK;
    int rate = 0;
    {
        std::lock_guard<std::mutex> guard(core.lock);
        rate = core.rate;
    }
    std::shared_ptr<Sound> sound = LoadSound(mem, file, offset, length, rate, &error);
    if (!sound)
        return Fail<HSTREAM>(error, 0);
    std::lock_guard<std::mutex> guard(core.lock);
    const HSTREAM handle = NewHandle(core);
    if (handle == 0)
        return Fail<HSTREAM>(BASS_ERROR_MEM, 0);
    core.channels.emplace(handle, NewChannel(core, std::move(sound), 0, (flags & BASS_SAMPLE_LOOP) != 0));
    return Succeed(handle);
}

HSAMPLE BASS_SampleLoad(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD max, DWORD flags)
{
    std::lock_guard<std::mutex> lifecycle(g_lifecycle);
    Core& core = TheCore();
    {
        std::lock_guard<std::mutex> guard(core.lock);
        if (!core.initialised)
            return Fail<HSAMPLE>(BASS_ERROR_INIT, 0);
    }
    if ((flags & ~BASS_SAMPLE_LOOP) != 0 || max < 1 || max > 65535)
        return Fail<HSAMPLE>(BASS_ERROR_ILLPARAM, 0);
    int error = BASS_OK;
    int rate = 0;
    {
        std::lock_guard<std::mutex> guard(core.lock);
        rate = core.rate;
    }
    std::shared_ptr<Sound> sound = LoadSound(mem, file, offset, length, rate, &error);
    if (!sound)
        return Fail<HSAMPLE>(error, 0);
    std::lock_guard<std::mutex> guard(core.lock);
    const HSAMPLE handle = NewHandle(core);
    if (handle == 0)
        return Fail<HSAMPLE>(BASS_ERROR_MEM, 0);
    Sample sample;
    sample.sound = std::move(sound);
    sample.max = max;
    sample.loop = (flags & BASS_SAMPLE_LOOP) != 0;
    core.samples.emplace(handle, std::move(sample));
    return Succeed(handle);
}

HCHANNEL BASS_SampleGetChannel(HSAMPLE handle, BOOL onlynew)
{
    (void)onlynew; // every channel handed out is new
    Core& core = TheCore();
    std::lock_guard<std::mutex> guard(core.lock);
    if (!core.initialised)
        return Fail<HCHANNEL>(BASS_ERROR_INIT, 0);
    auto found = core.samples.find(handle);
    if (found == core.samples.end())
        return Fail<HCHANNEL>(BASS_ERROR_HANDLE, 0);
    Sample& sample = found->second;

    // Below the cap a new voice is added; at the cap, one that is not playing
    // is recycled, so the stale handles of other idle voices stay valid longest.
    size_t slot = sample.voices.size();
    if (sample.voices.size() >= sample.max) {
        slot = std::numeric_limits<size_t>::max();
        for (size_t i = 0; i < sample.voices.size(); ++i) {
            auto it = core.channels.find(sample.voices[i]);
            if (it == core.channels.end() || !it->second.playing) {
                slot = i;
                break;
            }
        }
        if (slot == std::numeric_limits<size_t>::max())
            return Fail<HCHANNEL>(BASS_ERROR_NOCHAN, 0);
    }
    const HCHANNEL channel = NewHandle(core);
    if (channel == 0)
        return Fail<HCHANNEL>(BASS_ERROR_MEM, 0);
    if (slot < sample.voices.size()) {
        core.channels.erase(sample.voices[slot]);
        sample.voices[slot] = channel;
    } else {
        sample.voices.push_back(channel);
    }
    core.channels.emplace(channel, NewChannel(core, sample.sound, handle, sample.loop));
    return Succeed(channel);
}

BOOL BASS_ChannelPlay(DWORD handle, BOOL restart)
{
    Core& core = TheCore();
    std::lock_guard<std::mutex> guard(core.lock);
    Channel* channel = FindChannel(core, handle);
    if (channel == nullptr)
        return FALSE;
    if (restart || channel->ended) {
        channel->position = 0.0;
        channel->ended = false;
    }
    channel->playing = true;
    return Succeed(TRUE);
}

BOOL BASS_ChannelStop(DWORD handle)
{
    Core& core = TheCore();
    std::lock_guard<std::mutex> guard(core.lock);
    Channel* channel = FindChannel(core, handle);
    if (channel == nullptr)
        return FALSE;
    StopChannel(*channel);
    return Succeed(TRUE);
}

BOOL BASS_ChannelGetAttributes(DWORD handle, DWORD* freq, DWORD* volume, int* pan)
{
    Core& core = TheCore();
    std::lock_guard<std::mutex> guard(core.lock);
    Channel* channel = FindChannel(core, handle);
    if (channel == nullptr)
        return FALSE;
    if (freq != nullptr)
        *freq = static_cast<DWORD>(std::lround(channel->value[kFreq]));
    if (volume != nullptr)
        *volume = static_cast<DWORD>(std::lround(channel->value[kVolume]));
    if (pan != nullptr)
        *pan = static_cast<int>(std::lround(channel->value[kPan]));
    return Succeed(TRUE);
}

BOOL BASS_ChannelSetAttributes(DWORD handle, int freq, int volume, int pan)
{
    Core& core = TheCore();
    std::lock_guard<std::mutex> guard(core.lock);
    Channel* channel = FindChannel(core, handle);
    if (channel == nullptr)
        return FALSE;
    if (!ValidFreq(freq) || !ValidVolume(volume, false) || !ValidPan(pan))
        return Fail(BASS_ERROR_ILLPARAM, FALSE);
    if (freq != -1)
        SetValue(*channel, kFreq, freq == 0 ? core.rate : freq);
    if (volume != -1)
        SetValue(*channel, kVolume, volume);
    if (pan != -101)
        SetValue(*channel, kPan, pan);
    return Succeed(TRUE);
}

BOOL BASS_ChannelSlideAttributes(DWORD handle, int freq, int volume, int pan, DWORD time)
{
    Core& core = TheCore();
    std::lock_guard<std::mutex> guard(core.lock);
    Channel* channel = FindChannel(core, handle);
    if (channel == nullptr)
        return FALSE;
    if (!ValidFreq(freq) || !ValidVolume(volume, true) || !ValidPan(pan))
        return Fail(BASS_ERROR_ILLPARAM, FALSE);
    const int64_t frames = FramesFor(core, time);
    if (freq != -1)
        StartSlide(*channel, kFreq, freq == 0 ? core.rate : freq, frames, false);
    if (pan != -101)
        StartSlide(*channel, kPan, pan, frames, false);
    // Last, so that an immediate fade-out-and-stop also cancels the others.
    if (volume != -1)
        StartSlide(*channel, kVolume, volume == -2 ? 0 : volume, frames, volume == -2);
    return Succeed(TRUE);
}
