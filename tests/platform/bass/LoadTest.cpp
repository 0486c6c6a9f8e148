// Loading streams and samples: what fails and how it is reported, and what
// loads plays for as long as the file lasts.
#include "AudioFixture.h"

#include "platform/bass/ImaAdpcm.h"

#include <SDL.h>

using BassLoad = AudioTest;

TEST_F(BassLoad, FailuresGiveNoHandleAndAnErrorCode)
{
    OpenNoSound();
    struct Case {
        const char* what;
        std::string path;
        int error;
    };
    const Case cases[] = {
        {"missing file", (dir_ / "missing.wav").string(), BASS_ERROR_FILEOPEN},
        {"missing folder", (dir_ / "nowhere" / "a.wav").string(), BASS_ERROR_FILEOPEN},
        {"text file", Write("notes.wav", {'h', 'e', 'l', 'l', 'o', '\n'}), BASS_ERROR_FORMAT},
        {"empty file", Write("empty.wav", {}), BASS_ERROR_FORMAT},
        {"truncated header", Write("cut.wav", {'R', 'I', 'F', 'F', 0, 0}), BASS_ERROR_FORMAT},
        // A MIDI file (one note) is neither WAV nor Ogg, whatever the decoder could make of it.
        {"midi file",
         Write("tune.wav", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k', 0, 0, 0, 12, 0,
                            '\x90', 60, 100, 96, '\x80', 60, 0, 0, '\xff', 0x2f, 0}),
         BASS_ERROR_FORMAT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(0u, BASS_StreamCreateFile(FALSE, c.path.c_str(), 0, 0, BASS_SAMPLE_LOOP));
        EXPECT_EQ(c.error, BASS_ErrorGetCode());
        EXPECT_EQ(0u, BASS_SampleLoad(FALSE, c.path.c_str(), 0, 0, 5, 0));
        EXPECT_EQ(c.error, BASS_ErrorGetCode());
    }
    EXPECT_EQ(0u, BASS_StreamCreateFile(FALSE, nullptr, 0, 0, 0));
    EXPECT_EQ(BASS_ERROR_FILEOPEN, BASS_ErrorGetCode());
    EXPECT_EQ(0, BassHarness_ActiveCount());
}

// A little-endian 32-bit field of a WAV file, overwritten.
void Set32(std::vector<char>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Sizes that the file's bytes cannot back are refused before anything is
// decoded (the decoder would allocate what the data chunk claims).
TEST_F(BassLoad, WavChunksLargerThanTheFileAreRefused)
{
    OpenNoSound();
    const std::vector<char> good = WavBytes(1, Constant(100), kRate, 2); // 44 + 4 bytes
    struct Case {
        const char* what;
        std::vector<char> bytes;
    };
    std::vector<Case> cases;
    // The 48-byte file that once made the decoder ask for 3 GiB.
    cases.push_back({"data claims 3 GiB", good});
    Set32(cases.back().bytes, 40, 0xC0000000u);
    cases.push_back({"data one byte past the end", good});
    Set32(cases.back().bytes, 40, 5);
    cases.push_back({"fmt runs past the end", good});
    Set32(cases.back().bytes, 16, 1000);
    cases.push_back({"riff claims more than the file", good});
    Set32(cases.back().bytes, 4, 1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Write("lying.wav", c.bytes);
        EXPECT_EQ(0u, BASS_SampleLoad(FALSE, path.c_str(), 0, 0, 5, 0));
        EXPECT_EQ(BASS_ERROR_FORMAT, BASS_ErrorGetCode());
        EXPECT_EQ(0u, BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, BASS_SAMPLE_LOOP));
        EXPECT_EQ(BASS_ERROR_FORMAT, BASS_ErrorGetCode());
        EXPECT_EQ(0u, BASS_SampleLoad(TRUE, c.bytes.data(), 0, static_cast<DWORD>(c.bytes.size()), 5, 0));
        EXPECT_EQ(BASS_ERROR_FORMAT, BASS_ErrorGetCode());
    }

    // An extra chunk of odd length with its pad byte, and one whose pad byte
    // the file leaves out at its end, still load.
    std::vector<char> padded(good.begin(), good.begin() + 36);
    padded.insert(padded.end(), {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0});
    padded.insert(padded.end(), good.begin() + 36, good.end());
    padded.insert(padded.end(), {'n', 'o', 't', 'e', 1, 0, 0, 0, 'x'});
    Set32(padded, 4, static_cast<uint32_t>(padded.size() - 8));
    const std::string path = Write("padded.wav", padded);
    EXPECT_NE(0u, BASS_SampleLoad(FALSE, path.c_str(), 0, 0, 5, 0)) << BASS_ErrorGetCode();
    EXPECT_NE(0u, BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, 0)) << BASS_ErrorGetCode();
}

TEST_F(BassLoad, RejectsUnknownFlagsAndPlaybackCaps)
{
    OpenNoSound();
    const std::string path = WriteWav("a.wav", 100, Sine(440));
    EXPECT_EQ(0u, BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, 0x10000));
    EXPECT_EQ(BASS_ERROR_ILLPARAM, BASS_ErrorGetCode());
    for (DWORD max : {0u, 65536u}) {
        EXPECT_EQ(0u, BASS_SampleLoad(FALSE, path.c_str(), 0, 0, max, 0)) << max;
        EXPECT_EQ(BASS_ERROR_ILLPARAM, BASS_ErrorGetCode());
    }
    EXPECT_NE(0u, BASS_SampleLoad(FALSE, path.c_str(), 0, 0, 1, 0));
    EXPECT_EQ(BASS_OK, BASS_ErrorGetCode());
}

// The decoder resamples a file to the output rate: a few bytes at a rate of
// a few Hz would become gigabytes. Rates outside those a channel plays at are
// refused before decoding.
TEST_F(BassLoad, WavRatesOutsideTheChannelRangeAreRefused)
{
    OpenDevice();
    for (const int rate : {0, 1, 99, 100, 100000, 100001}) {
        SCOPED_TRACE(rate);
        const bool fits = rate >= 100 && rate <= 100000;
        const std::string path =
            Write("r" + std::to_string(rate) + ".wav", WavBytes(static_cast<size_t>(rate / 50) + 1, Constant(5000), rate, 1));
        const HSTREAM stream = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, 0);
        EXPECT_EQ(fits, stream != 0);
        EXPECT_EQ(fits ? BASS_OK : BASS_ERROR_FORMAT, BASS_ErrorGetCode());
        const HSAMPLE sample = BASS_SampleLoad(FALSE, path.c_str(), 0, 0, 1, 0);
        EXPECT_EQ(fits, sample != 0);
    }
}

TEST_F(BassLoad, OtherRatesAndStereoFilesKeepTheirDuration)
{
    OpenDevice();
    struct Case {
        int rate;
        int channels;
    };
    for (const Case c : {Case{kRate, 1}, Case{22050, 1}, Case{11025, 2}, Case{48000, 2}}) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " channels");
        // 200 ms, left at 6000 and right at -6000 for a stereo file.
        const WaveGenerator wave = [](size_t, int channel) { return static_cast<int16_t>(channel ? -6000 : 6000); };
        const std::string path = Write("r" + std::to_string(c.rate) + ".wav",
                                       WavBytes(static_cast<size_t>(c.rate / 5), wave, c.rate, c.channels));
        const HSTREAM stream = Stream(path);
        ASSERT_TRUE(BASS_ChannelPlay(stream, TRUE));
        BassTest_Advance(100);
        const auto middle = MixFrame(kRate / 20);
        EXPECT_NEAR(6000, middle.first, 60);
        EXPECT_NEAR(c.channels == 2 ? -6000 : 6000, middle.second, 60);
        BassTest_Advance(95);
        EXPECT_TRUE(BassHarness_IsPlaying(stream));
        BassTest_Advance(10);
        EXPECT_FALSE(BassHarness_IsPlaying(stream));
    }
}

TEST_F(BassLoad, LoadsFromMemoryAndFromAByteRangeOfAFile)
{
    OpenDevice();
    const std::vector<char> wav = WavBytes(kRate / 10, Constant(5000)); // 100 ms

    const HSTREAM fromMemory = BASS_StreamCreateFile(TRUE, wav.data(), 0, static_cast<DWORD>(wav.size()), 0);
    ASSERT_NE(0u, fromMemory) << BASS_ErrorGetCode();

    std::vector<char> packed(37 + wav.size() + 50, 'x'); // a WAV inside a bigger file
    std::copy(wav.begin(), wav.end(), packed.begin() + 37);
    const std::string packPath = Write("pack.bin", packed);
    const HSAMPLE fromRange =
        BASS_SampleLoad(FALSE, packPath.c_str(), 37, static_cast<DWORD>(wav.size()), 1, 0);
    ASSERT_NE(0u, fromRange) << BASS_ErrorGetCode();
    // Read from the start of the pack, the range is not a WAV.
    EXPECT_EQ(0u, BASS_SampleLoad(FALSE, packPath.c_str(), 0, 0, 1, 0));
    EXPECT_EQ(BASS_ERROR_FORMAT, BASS_ErrorGetCode());
    // A range that starts past the end of the file.
    EXPECT_EQ(0u, BASS_SampleLoad(FALSE, packPath.c_str(), 100000, 0, 1, 0));
    EXPECT_EQ(BASS_ERROR_ILLPARAM, BASS_ErrorGetCode());
    EXPECT_EQ(0u, BASS_StreamCreateFile(TRUE, wav.data(), 0, 0, 0));
    EXPECT_EQ(BASS_ERROR_ILLPARAM, BASS_ErrorGetCode());

    ASSERT_TRUE(BASS_ChannelPlay(fromMemory, TRUE));
    const HCHANNEL voice = PlaySample(fromRange, 100);
    ASSERT_NE(0u, voice);
    BassTest_Advance(50);
    EXPECT_EQ(std::make_pair(10000, 10000), MixFrame(100));
    BassTest_Advance(51);
    EXPECT_FALSE(BassHarness_IsPlaying(fromMemory));
    EXPECT_FALSE(BassHarness_IsPlaying(voice));
}

TEST_F(BassLoad, AnEmptySoundEndsAtOnceEvenWhenLooping)
{
    OpenNoSound();
    const std::string path = Write("silence.wav", WavBytes(0, Constant(0)));
    const HSTREAM once = Stream(path);
    const HSTREAM looping = Stream(path, BASS_SAMPLE_LOOP);
    ASSERT_TRUE(BASS_ChannelPlay(once, TRUE));
    ASSERT_TRUE(BASS_ChannelPlay(looping, TRUE));
    BassTest_Advance(10);
    EXPECT_FALSE(BassHarness_IsPlaying(once));
    EXPECT_FALSE(BassHarness_IsPlaying(looping));
}

// 150 ms of one stream played alone at the given attributes, then stopped
// and let out of the limiter's look-ahead, so that the next mix is its own.
std::vector<int16_t> MixAlone(HSTREAM stream, int freq, int volume, int pan)
{
    EXPECT_TRUE(BASS_ChannelSetAttributes(stream, freq, volume, pan));
    EXPECT_TRUE(BASS_ChannelPlay(stream, TRUE));
    BassTest_Advance(150);
    std::vector<int16_t> mix = BassHarness_LastMix();
    EXPECT_TRUE(BASS_ChannelStop(stream));
    BassTest_Advance(10);
    return mix;
}

// A mono file at the output rate is kept unconverted; it must mix exactly
// like its stereo copy, panned and resampled alike, and the parts of the file
// around its samples (other chunks, a padded odd chunk) must not leak in.
TEST_F(BassLoad, MonoAtTheOutputRateMixesLikeItsStereoCopy)
{
    OpenDevice();
    const size_t frames = kRate / 5; // 200 ms
    const WaveGenerator wave = Sine(330.0, 9000.0);
    std::vector<char> mono = WavBytes(frames, wave, kRate, 1);
    // Chunks the reader must step over: an odd-sized one before the format
    // and one between the format and the samples.
    const std::vector<char> list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    const std::vector<char> fact = {'f', 'a', 'c', 't', 4, 0, 0, 0, 1, 2, 3, 4};
    std::vector<char> padded(mono.begin(), mono.begin() + 12);
    padded.insert(padded.end(), list.begin(), list.end());
    padded.insert(padded.end(), mono.begin() + 12, mono.begin() + 36);
    padded.insert(padded.end(), fact.begin(), fact.end());
    padded.insert(padded.end(), mono.begin() + 36, mono.end());
    const uint32_t riff = static_cast<uint32_t>(padded.size() - 8);
    for (int i = 0; i < 4; ++i)
        padded[4 + i] = static_cast<char>((riff >> (8 * i)) & 0xFF);

    struct Case {
        const char* name;
        std::vector<char> bytes;
    };
    const std::vector<char> stereo = WavBytes(frames, wave, kRate, 2);
    for (const Case& c : {Case{"mono", mono}, Case{"padded", padded}}) {
        SCOPED_TRACE(c.name);
        const HSTREAM left = Stream(Write(std::string(c.name) + ".wav", c.bytes));
        const HSTREAM right = Stream(Write(std::string(c.name) + "_stereo.wav", stereo));
        // Opposite pans, an odd rate (so values are interpolated), and
        // one stream at a time so each mix is its own.
        for (const int freq : {0, 30011}) {
            SCOPED_TRACE(freq);
            const std::vector<int16_t> mix = MixAlone(left, freq, 80, -40);
            EXPECT_EQ(mix, MixAlone(right, freq, 80, -40));
            EXPECT_GT(PeakOf(mix), 3000);
        }
        BassTest_Advance(1);
    }
}

namespace {

// A mono IMA ADPCM WAV file at the output rate: `blocks` blocks of
// `blockBytes` from a fixed pattern (headers at the range's ends and a step
// index past the table's), then `cut` bytes of a block cut short.
std::vector<char> ImaWavBytes(size_t blocks, uint16_t blockBytes, size_t cut)
{
    std::vector<char> data;
    uint32_t noise = 12345;
    const int16_t starts[] = {0, 32767, -32768, 1200};
    const uint8_t indices[] = {0, 88, 95, 40};
    for (size_t b = 0; b < blocks + 1; ++b) {
        const size_t bytes = b < blocks ? blockBytes : cut;
        for (size_t i = 0; i < bytes; ++i) {
            noise = noise * 1103515245u + 12345u;
            uint8_t value = static_cast<uint8_t>(noise >> 16);
            if (i < 2)
                value = static_cast<uint8_t>(static_cast<uint16_t>(starts[b % 4]) >> (8 * i));
            else if (i == 2)
                value = indices[b % 4];
            else if (i == 3)
                value = 0;
            data.push_back(static_cast<char>(value));
        }
    }
    std::vector<char> bytes;
    auto put32 = [&](uint32_t v) { Put32(bytes, v); };
    auto put16 = [&](uint16_t v) { Put16(bytes, v); };
    const uint16_t blockFrames = static_cast<uint16_t>(ima_adpcm::BlockFrames(blockBytes));
    const bool pad = data.size() % 2 == 1;
    bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
    put32(static_cast<uint32_t>(4 + 8 + 20 + 8 + 4 + 8 + data.size() + pad));
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(20);
    put16(0x11);
    put16(1);
    put32(kRate);
    put32(static_cast<uint32_t>(kRate * blockBytes / blockFrames));
    put16(blockBytes);
    put16(4);
    put16(2);
    put16(blockFrames);
    // A frame count the decoder does not read either.
    bytes.insert(bytes.end(), {'f', 'a', 'c', 't'});
    put32(4);
    put32(7);
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    put32(static_cast<uint32_t>(data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
    if (pad)
        bytes.push_back(0);
    return bytes;
}

} // namespace

// A mono ADPCM file at the output rate is kept in its blocks and decoded as
// it plays; it must mix exactly like the PCM the decoder makes of it: every
// value (clipped at the range's ends), the length in whole blocks, the wrap
// of a loop and the values interpolated across a block's edge.
TEST_F(BassLoad, AdpcmAtTheOutputRateMixesLikeItsDecodedCopy)
{
    OpenDevice();
    for (const uint16_t blockBytes : {uint16_t{36}, uint16_t{1024}}) {
        SCOPED_TRACE(blockBytes);
        const std::vector<char> adpcm = ImaWavBytes(7, blockBytes, 21);
        SDL_AudioSpec spec;
        Uint8* decoded = nullptr;
        Uint32 decodedBytes = 0;
        ASSERT_NE(SDL_LoadWAV_RW(SDL_RWFromConstMem(adpcm.data(), static_cast<int>(adpcm.size())), 1, &spec,
                                 &decoded, &decodedBytes),
                  nullptr)
            << SDL_GetError();
        ASSERT_EQ(spec.format, AUDIO_S16SYS);
        ASSERT_EQ(spec.channels, 1);
        const int16_t* values = reinterpret_cast<const int16_t*>(decoded);
        const std::vector<char> pcm =
            WavBytes(decodedBytes / 2, [values](size_t frame, int) { return values[frame]; }, kRate, 1);
        SDL_FreeWAV(decoded);

        const HSTREAM kept = Stream(Write("adpcm.wav", adpcm), BASS_SAMPLE_LOOP);
        const HSTREAM plain = Stream(Write("adpcm_decoded.wav", pcm), BASS_SAMPLE_LOOP);
        for (const int freq : {0, 30011, 77777}) {
            SCOPED_TRACE(freq);
            const std::vector<int16_t> mix = MixAlone(kept, freq, 90, 25);
            EXPECT_EQ(mix, MixAlone(plain, freq, 90, 25));
            EXPECT_GT(PeakOf(mix), 3000);
        }
    }
}
