// IMA ADPCM, mono: 4 bits a value, in blocks that each start from a 16-bit
// value and a step index. The audio layer decodes it as it plays; the data
// generator encodes with the same steps.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace ima_adpcm {

constexpr int kSteps[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
constexpr int kLastIndex = 88;
constexpr int kIndexMoves[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

// Values in a block of `bytes` bytes: the header's one and two a byte after it.
constexpr size_t BlockFrames(size_t bytes) { return (bytes - 4) * 2 + 1; }

// Applies one 4-bit code to the running value and step index.
inline void Step(int& value, int& index, int code)
{
    const int step = kSteps[index];
    int difference = step >> 3;
    if (code & 1)
        difference += step >> 2;
    if (code & 2)
        difference += step >> 1;
    if (code & 4)
        difference += step;
    value = std::clamp(code & 8 ? value - difference : value + difference, -32768, 32767);
    index = std::clamp(index + kIndexMoves[code & 7], 0, kLastIndex);
}

// Decodes one block (its 4-byte header, then two values a byte, low nibble
// first) into BlockFrames(bytes) values.
inline void DecodeBlock(const uint8_t* block, size_t bytes, int16_t* out)
{
    int value = static_cast<int16_t>(block[0] | (block[1] << 8));
    int index = std::min<int>(block[2], kLastIndex);
    *out++ = static_cast<int16_t>(value);
    for (size_t b = 4; b < bytes; ++b) {
        Step(value, index, block[b] & 0x0F);
        *out++ = static_cast<int16_t>(value);
        Step(value, index, block[b] >> 4);
        *out++ = static_cast<int16_t>(value);
    }
}

} // namespace ima_adpcm
