// Textures from files, the right way up in every format the data uses, and
// the render target shown through a textured quad.
#include "EffectFixture.h"
#include "platform/d3dx9/DdsReader.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Appends v's four bytes as they lie in memory; every DDS field and DXT index word built with it
// is read back as a little-endian value.
void Put32(std::string& out, uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); }

// A DDS header: uncompressed A8R8G8B8 when fourCc is null.
std::string DdsHeader(uint32_t width, uint32_t height, const char* fourCc) {
    // The magic plus the 31 words written below come to 128 bytes, which is why the tests find
    // pixel data at offset 128; within them the flags sit at byte 8 and the level count at byte
    // 28.
    std::string out = "DDS ";
    Put32(out, 124);
    Put32(out, 0x1 | 0x2 | 0x4 | 0x1000);
    Put32(out, height);
    Put32(out, width);
    Put32(out, 0);
    Put32(out, 0);
    // One level; UpperRedChain overwrites this word, at byte 28, with 4.
    Put32(out, 1);
    for (int i = 0; i < 11; ++i) Put32(out, 0);
    // The 32-byte pixel-format block starts here at byte 76: its flags land at 80, the fourCC at
    // 84, the bit count at 88 and the four masks from 92, the offsets
    // EveryChannelLayoutReadsAsBgra patches.
    Put32(out, 32);
    // With a fourCC, the bit count and masks stay zero, so the reader has only the code to go by.
    if (fourCc) {
        Put32(out, 0x4);
        out.append(fourCc, 4);
        for (int i = 0; i < 5; ++i) Put32(out, 0);
    } else {
        // The low flag bit marks an alpha mask, as EveryChannelLayoutReadsAsBgra treats it (0x41
        // has alpha, 0x40 reads opaque); masks follow in r, g, b, a order, so a word 0xAARRGGBB
        // lies in memory as B, G, R, A.
        Put32(out, 0x41);
        Put32(out, 0);
        Put32(out, 32);
        Put32(out, 0x00FF0000);
        Put32(out, 0x0000FF00);
        Put32(out, 0x000000FF);
        Put32(out, 0xFF000000);
    }
    Put32(out, 0x1000);
    for (int i = 0; i < 4; ++i) Put32(out, 0);
    return out;
}

// One 4 x 4 colour block of a single 565 colour.
std::string SolidColourBlock(uint16_t colour) {
    // Both endpoints are equal and all 32 index bits are zero, so every texel picks entry 0, the
    // colour itself, whichever DXT1 mode the reader chooses.
    std::string out(reinterpret_cast<const char*>(&colour), 2);
    out.append(reinterpret_cast<const char*>(&colour), 2);
    Put32(out, 0);
    return out;
}

// In 565 words, the 5 red bits are on top, then 6 green, then 5 blue at the bottom.
constexpr uint16_t kRed565 = 0xF800;
constexpr uint16_t kBlue565 = 0x001F;

// 4 x 8 pictures: the upper block red, the lower block blue.
std::string UpperRedDds(const char* kind) {
    const std::string k = kind;
    // Uncompressed: rows 0 to 3 are red and rows 4 to 7 blue, stored top row first.
    if (k == "dds32") {
        std::string out = DdsHeader(4, 8, nullptr);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 4; ++x) Put32(out, y < 4 ? 0xFFFF0000u : 0xFF0000FFu);
        }
        return out;
    }
    std::string out = DdsHeader(4, 8, kind);
    // A 4 x 8 DXT picture is two blocks, upper then lower; DXT3 and DXT5 put an 8-byte alpha block
    // before each colour block.
    for (uint16_t colour : {kRed565, kBlue565}) {
        // All sixteen 4-bit alphas are 15, so every texel is fully opaque.
        if (k == "DXT3") out.append(8, '\xFF');
        // Both alpha endpoints are 255 and all indices are 0, so every texel's alpha is 255.
        if (k == "DXT5") out += std::string("\xFF\xFF", 2) + std::string(6, '\0');
        out += SolidColourBlock(colour);
    }
    return out;
}

// The same picture, top four rows red and the rest blue, encoded by stb_image_write as PNG for
// "png" and as TGA for any other kind.
std::string UpperRedStb(const char* kind) {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 4; ++x) {
            // RGBA order, always opaque.
            const uint8_t pixel[4] = {static_cast<uint8_t>(y < 4 ? 255 : 0), 0, static_cast<uint8_t>(y < 4 ? 0 : 255), 255};
            rgba.insert(rgba.end(), pixel, pixel + 4);
        }
    }
    std::string out;
    // stb_image_write hands over its output in pieces; each piece is appended to the string passed
    // as context.
    auto sink = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
    };
    if (std::string(kind) == "png") {
        // A stride of 16 is 4 pixels of 4 bytes.
        stbi_write_png_to_func(sink, &out, 4, 8, 4, rgba.data(), 16);
    } else {
        stbi_write_tga_to_func(sink, &out, 4, 8, 4, rgba.data());
    }
    return out;
}

// The parameter names the file kind, which picks both the builder and the file extension.
class TextureFile : public EffectFixture, public testing::WithParamInterface<const char*> {};

TEST_P(TextureFile, LoadsTheRightWayUp) {
    const std::string kind = GetParam();
    // rfind at position 0 is a prefix test, so DXT1, DXT3 and DXT5 go through the DDS builder with
    // dds32; png and tga keep their own extension.
    const bool dds = kind == "dds32" || kind.rfind("DXT", 0) == 0;
    const std::string path = Write("picture." + (dds ? std::string("dds") : kind),
                                   dds ? UpperRedDds(GetParam()) : UpperRedStb(GetParam()));
    IDirect3DTexture9* texture = nullptr;
    // D3DX_DEFAULT for size and levels keeps the file's size and asks for a full chain;
    // D3DFMT_UNKNOWN takes the format from the file.
    ASSERT_TRUE(SUCCEEDED(D3DXCreateTextureFromFileExA(device, path.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT,
                                                      0, D3DFMT_UNKNOWN, D3DPOOL_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                                      nullptr, nullptr, &texture)));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Width(), 4u);
    EXPECT_EQ(texture->Height(), 8u);
    // A full chain: 4 x 8, 2 x 4, 1 x 2, 1 x 1.
    EXPECT_EQ(texture->GetLevelCount(), 4u);

    ID3DXEffect* effect = Load(kTexturedEffect);
    ASSERT_NE(effect, nullptr);
    effect->SetTexture(effect->GetParameterByName(nullptr, "diffuse_texture"), texture);
    // After this the effect's reference is the only one, so the texture has to stay alive through
    // the drawing below.
    texture->Release();  // the effect holds its own reference
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    Passes(effect, [&] { DrawTextured(-1, -1, 1, 1); });
    harness::Frame frame = Screen();
    // The top eighth of the screen must show the picture's top row, red, and the bottom eighth its
    // blue; a picture read upside down would swap the two.
    EXPECT_TRUE(IsColour(frame, width / 2, height / 8, 255, 0, 0)) << kind;
    EXPECT_TRUE(IsColour(frame, width / 2, height * 7 / 8, 0, 0, 255)) << kind;
}

INSTANTIATE_TEST_SUITE_P(Formats, TextureFile, testing::Values("dds32", "DXT1", "DXT3", "DXT5", "png", "tga"));

struct BadTexture {
    const char* name;
    std::string bytes;
};

// Lets gtest print a case by its name instead of dumping its bytes.
std::ostream& operator<<(std::ostream& out, const BadTexture& c) { return out << c.name; }

class BrokenTextureFile : public EffectFixture, public testing::WithParamInterface<BadTexture> {};

TEST_P(BrokenTextureFile, FailsAndGivesNoTexture) {
    const std::string path = Write("broken.dds", GetParam().bytes);
    // Starts non-null so the check below shows that the failing call itself wrote null.
    IDirect3DTexture9* texture = reinterpret_cast<IDirect3DTexture9*>(this);
    EXPECT_TRUE(FAILED(D3DXCreateTextureFromFileA(device, path.c_str(), &texture)));
    EXPECT_EQ(texture, nullptr);
}

// pixels_cut_short keeps 60 of the 128 pixel bytes a 4 x 8 32-bit image needs, blocks_cut_short
// keeps 12 of the 16 bytes of its two DXT1 blocks, and zero_size has width 0 and no pixels.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenTextureFile,
    testing::Values(BadTexture{"empty", ""}, BadTexture{"not_a_dds", std::string(200, 'x')},
                    BadTexture{"pixels_cut_short", UpperRedDds("dds32").substr(0, 128 + 60)},
                    BadTexture{"blocks_cut_short", UpperRedDds("DXT1").substr(0, 128 + 12)},
                    BadTexture{"unknown_compression", DdsHeader(4, 4, "ATI2") + std::string(16, '\0')},
                    BadTexture{"zero_size", DdsHeader(0, 4, nullptr)}),
    [](const testing::TestParamInfo<BadTexture>& info) { return std::string(info.param.name); });

// Turns each pair of hex digits into one byte; a trailing odd digit is dropped by the i + 1 bound.
std::string Hex(const std::string& digits) {
    std::string out;
    for (size_t i = 0; i + 1 < digits.size(); i += 2) {
        out += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
    }
    return out;
}

// An uncompressed 8-bit grey TGA of the given size: header and pixels.
std::string GreyTga(uint16_t width, uint16_t height) {
    std::string out = Hex("000003000000000000000000");
    // Width and height follow as raw host-order 16-bit values.
    out.append(reinterpret_cast<const char*>(&width), 2);
    out.append(reinterpret_cast<const char*>(&height), 2);
    out += Hex("0820");
    // One byte per pixel, width times height of them, all 0x80.
    out.append(static_cast<size_t>(width) * height, '\x80');
    return out;
}

// The upper-red PNG with the size in its header made larger.
std::string PngClaiming(uint32_t width, uint32_t height) {
    // PNG starts with an 8-byte signature and then the header chunk's length and type, so width is
    // the big-endian word at byte 16 and height the one at 20.
    std::string out = UpperRedStb("png");
    for (int i = 0; i < 4; ++i) {
        // Most significant byte first: i = 0 takes bits 24 to 31.
        out[static_cast<size_t>(16 + i)] = static_cast<char>(width >> (24 - 8 * i));
        out[static_cast<size_t>(20 + i)] = static_cast<char>(height >> (24 - 8 * i));
    }
    return out;
}

// The upper-red PNG with the length of the chunk after the header changed.
std::string PngWithChunkLength(uint32_t length) {
    std::string out = UpperRedStb("png");
    for (int i = 0; i < 4; ++i) {
        // The signature (8 bytes) and the header chunk (length, type, 13 data bytes and checksum:
        // 25 bytes) end at byte 33, where the next chunk's big-endian length begins.
        out[static_cast<size_t>(33 + i)] = static_cast<char>(length >> (24 - 8 * i));
    }
    return out;
}

using PictureFile = EffectFixture;

TEST_F(PictureFile, AFolderInPlaceOfTheFileFailsAndGivesNoTexture) {
    // Written only to learn the fixture's folder; the path up to and including its last '/' names
    // that folder.
    const std::string file = Write("probe.png", "");
    IDirect3DTexture9* texture = reinterpret_cast<IDirect3DTexture9*>(this);
    // The folder the file is in, as an empty texture name in the data gives.
    EXPECT_TRUE(FAILED(D3DXCreateTextureFromFileA(device, file.substr(0, file.rfind('/') + 1).c_str(), &texture)));
    EXPECT_EQ(texture, nullptr);
}

// Only PNG and TGA are decoded, and only once their size is one a texture
// may have and their bytes can hold: the decoder would otherwise allocate
// what a tiny header claims (or, for other formats, read past its tables).
TEST_F(PictureFile, RefusedBeforeDecodingWhenNoTextureCouldHoldIt) {
    // The largest side allowed is the device limit capped at 16384, which still fits the uint16_t
    // that TGA sizes are built from.
    GLint deviceSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &deviceSide);
    const uint16_t largest = static_cast<uint16_t>(std::min(deviceSide, 16384));
    // one_past_the_device is one wider than the largest side allowed; cut_short.tga keeps the
    // 18-byte header (12 + 2 + 2 + 2) and 63 of its 64 rows; no_end_chunk drops the PNG's last 12
    // bytes; gigapixel.png claims 16384 x 16384 in a file of a few hundred bytes.
    const struct {
        const char* name;
        std::string bytes;
    } refused[] = {
        {"empty.png", ""},
        {"empty.tga", ""},
        {"huffman.jpg", Hex("ffd8ffc401a300ffa3")},
        {"huffman.png", Hex("ffd8ffc401a300ffa3")},
        {"picture.bmp", "BM" + std::string(60, '\0')},
        {"gigapixel.tga", Hex("000003000000000000000000004000400820")},
        {"run_length.tga", Hex("00000a00000000000000000065645f321820") + std::string(64, '\x7f')},
        {"many_runs.tga", Hex("00000a0000000000000000000004000418") + std::string(1, '\x20') + std::string(4000, '\xff')},
        {"gigapixel.png", PngClaiming(16384, 16384)},
        {"chunk_past_the_end.png", PngWithChunkLength(0x5300001a)},
        {"no_end_chunk.png", UpperRedStb("png").substr(0, UpperRedStb("png").size() - 12)},
        {"one_past_the_device.tga", GreyTga(static_cast<uint16_t>(largest + 1), 1)},
        {"cut_short.tga", GreyTga(64, 64).substr(0, 18 + 64 * 63)},
    };
    for (const auto& c : refused) {
        // Tags any failure inside the loop with the case's file name.
        SCOPED_TRACE(c.name);
        const std::string path = Write(c.name, c.bytes);
        IDirect3DTexture9* texture = reinterpret_cast<IDirect3DTexture9*>(this);
        EXPECT_TRUE(FAILED(D3DXCreateTextureFromFileA(device, path.c_str(), &texture)));
        EXPECT_EQ(texture, nullptr);
    }
    // At the limits themselves a picture loads.
    const std::pair<uint16_t, uint16_t> edges[] = {{largest, 1}, {1, largest}};
    for (const auto& [width, height] : edges) {
        const std::string path = Write("edge.tga", GreyTga(width, height));
        IDirect3DTexture9* texture = nullptr;
        ASSERT_TRUE(SUCCEEDED(D3DXCreateTextureFromFileA(device, path.c_str(), &texture))) << width << " x " << height;
        EXPECT_EQ(texture->Width(), width);
        EXPECT_EQ(texture->Height(), height);
        texture->Release();
    }
}

TEST(DdsBlocks, DecodeEveryPaletteEntry) {
    // DXT1 in four-colour mode: white, black and the thirds between, one
    // per row; then three-colour mode, whose fourth entry is transparent.
    std::string file = DdsHeader(4, 8, "DXT1");
    // White is the larger 565 value, so colour0 > colour1 puts the first block in four-colour
    // mode; the second block swaps them and gets three-colour mode.
    const uint16_t white = 0xFFFF, black = 0x0000;
    file.append(reinterpret_cast<const char*>(&white), 2);
    file.append(reinterpret_cast<const char*>(&black), 2);
    // 2-bit indices, one byte a row, lowest bits first: row 0 is all index 0 (white), row 1 is
    // 0x55, all index 1 (black), row 2 is 0xAA, all index 2, and row 3 is 0xFF, all index 3.
    Put32(file, 0x00u | 0x55u << 8 | 0xAAu << 16 | 0xFFu << 24);
    file.append(reinterpret_cast<const char*>(&black), 2);
    file.append(reinterpret_cast<const char*>(&white), 2);
    // Second block: rows 0 and 1 use index 0 (black), row 2 index 2 and row 3 index 3.
    Put32(file, 0xFFu << 24 | 0xAAu << 16);
    std::vector<DdsLevel> levels;
    std::string error;
    ASSERT_TRUE(ReadDds(std::vector<uint8_t>(file.begin(), file.end()), levels, error)) << error;
    ASSERT_EQ(levels.size(), 1u);
    const std::vector<uint8_t>& p = levels[0].bgra;
    // Level 0 is 4 pixels wide with 4 bytes a pixel in BGRA, so channel 2 is red and 3 is alpha.
    auto at = [&](int x, int y, int channel) { return static_cast<int>(p[(y * 4 + x) * 4 + channel]); };
    EXPECT_EQ(at(0, 0, 2), 255);
    EXPECT_EQ(at(0, 1, 2), 0);
    // Index 2 is two thirds white plus one third black, 255 * 2 / 3 = 170; index 3 is the other
    // way round, 85.
    EXPECT_EQ(at(0, 2, 2), 170);
    EXPECT_EQ(at(0, 3, 2), 85);
    EXPECT_EQ(at(0, 3, 3), 255);
    // Three-colour mode: row 6 is the half-way grey, row 7 transparent.
    EXPECT_EQ(at(0, 6, 2), 128);
    EXPECT_EQ(at(0, 6, 3), 255);
    EXPECT_EQ(at(0, 7, 3), 0);
}

TEST(DdsBlocks, DecodeInterpolatedAndExplicitAlpha) {
    // DXT5 with alphas 255 and 0: index 2 is 6/7 of the way to 255.
    std::string dxt5 = DdsHeader(4, 4, "DXT5");
    // alpha0 255 above alpha1 0 selects the eight-value mode, where index 2 is (6 * 255 + 1 * 0) /
    // 7 = 218.6, read as 219.
    dxt5 += std::string("\xFF\x00", 2);
    // Pixel 0 index 0, pixel 1 index 1, pixel 2 index 2: bits 000 001 010.
    const uint64_t bits = 0u | 1u << 3 | 2u << 6;
    // The 48 index bits follow as six bytes, low byte first.
    for (int i = 0; i < 6; ++i) dxt5 += static_cast<char>((bits >> (8 * i)) & 0xFF);
    dxt5 += SolidColourBlock(kRed565);
    std::vector<DdsLevel> levels;
    std::string error;
    ASSERT_TRUE(ReadDds(std::vector<uint8_t>(dxt5.begin(), dxt5.end()), levels, error)) << error;
    // bgra[4k + 3] is pixel k's alpha, and bgra[2] is pixel 0's red, taken from the red colour
    // block.
    EXPECT_EQ(levels[0].bgra[3], 255);
    EXPECT_EQ(levels[0].bgra[7], 0);
    EXPECT_EQ(levels[0].bgra[11], 219);
    EXPECT_EQ(levels[0].bgra[2], 255);

    // DXT3: four bits per pixel, low nibble first.
    std::string dxt3 = DdsHeader(4, 4, "DXT3");
    // 0x3F: its low nibble, 15, is pixel 0's alpha, giving 255; its high nibble, 3, is pixel 1's,
    // giving 3 * 17 = 51; all other pixels get 0.
    dxt3 += std::string("\x3F", 1) + std::string(7, '\0');
    dxt3 += SolidColourBlock(kBlue565);
    ASSERT_TRUE(ReadDds(std::vector<uint8_t>(dxt3.begin(), dxt3.end()), levels, error)) << error;
    EXPECT_EQ(levels[0].bgra[3], 255);
    EXPECT_EQ(levels[0].bgra[7], 51);
    // bgra[0] is pixel 0's blue, from the blue colour block.
    EXPECT_EQ(levels[0].bgra[0], 255);
}

// 4 x 8 DXT with its whole chain (4 x 8, 2 x 4, 1 x 2, 1 x 1), one or two
// blocks a level: the top level's upper block red, its lower block blue,
// every smaller level red.
std::string UpperRedChain(const char* kind) {
    // Starts from the one-level file and patches its header to claim four levels: one more flag
    // bit in the word at byte 8 and the count 4 at byte 28.
    std::string out = UpperRedDds(kind);
    uint32_t flags = 0;
    std::memcpy(&flags, out.data() + 8, 4);
    flags |= 0x20000;
    std::memcpy(out.data() + 8, &flags, 4);
    const uint32_t count = 4;
    std::memcpy(out.data() + 28, &count, 4);
    // Levels 1 to 3 are each no larger than 4 x 4, so one block each.
    for (int level = 1; level < 4; ++level) {
        if (std::string(kind) == "DXT3") out.append(8, '\xFF');
        if (std::string(kind) == "DXT5") out += std::string("\xFF\xFF", 2) + std::string(6, '\0');
        out += SolidColourBlock(kRed565);
    }
    return out;
}

TEST(DdsBlocks, StayBlocksInsideTheFileWhenAsked) {
    const std::string text = UpperRedChain("DXT5");
    const std::vector<uint8_t> file(text.begin(), text.end());
    std::vector<DdsLevel> levels;
    std::string error;
    // ReadDdsBlocks leaves compressed data undecoded and points each level into the vector it was
    // given, so file must outlive levels.
    ASSERT_TRUE(ReadDdsBlocks(file, levels, error)) << error;
    ASSERT_EQ(levels.size(), 4u);
    const uint32_t sizes[4][2] = {{4, 8}, {2, 4}, {1, 2}, {1, 1}};
    // DXT5 blocks are 16 bytes: 32 for the 4 x 8 top level and 16 for each smaller one, laid end
    // to end after the 128-byte header.
    size_t offset = 128;
    for (size_t i = 0; i < levels.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(levels[i].width, sizes[i][0]);
        EXPECT_EQ(levels[i].height, sizes[i][1]);
        EXPECT_EQ(levels[i].blocks, DdsBlocks::Dxt5);
        EXPECT_EQ(levels[i].inFile, file.data() + offset);
        EXPECT_EQ(levels[i].blockBytes, i == 0 ? 32u : 16u);
        EXPECT_TRUE(levels[i].bgra.empty());
        offset += levels[i].blockBytes;
    }
    // Uncompressed files read as they do in place.
    const std::string plain = UpperRedDds("dds32");
    const std::vector<uint8_t> plainFile(plain.begin(), plain.end());
    ASSERT_TRUE(ReadDdsBlocks(plainFile, levels, error)) << error;
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0].blocks, DdsBlocks::None);
    EXPECT_EQ(levels[0].inFile, plainFile.data() + 128);
}

TEST(DdsBlocks, CutShortKeepTheWholeLevelsOnly) {
    const std::string text = UpperRedChain("DXT1");
    std::vector<DdsLevel> levels;
    std::string error;
    // The chain cut inside its third level: the first two are whole.
    const std::vector<uint8_t> cut(text.begin(), text.begin() + 128 + 16 + 8 + 4);
    ASSERT_TRUE(ReadDdsBlocks(cut, levels, error)) << error;
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[1].blockBytes, 8u);
    // Cut inside the top level: nothing.
    const std::vector<uint8_t> top(text.begin(), text.begin() + 128 + 15);
    EXPECT_FALSE(ReadDdsBlocks(top, levels, error));
    EXPECT_TRUE(levels.empty());
    EXPECT_FALSE(error.empty());
    // Huge sizes claimed by a tiny file.
    std::string huge = DdsHeader(16384, 16384, "DXT5") + std::string(64, '\0');
    EXPECT_FALSE(ReadDdsBlocks(std::vector<uint8_t>(huge.begin(), huge.end()), levels, error));
    EXPECT_TRUE(levels.empty());
}

class BlockTextureFile : public EffectFixture, public testing::WithParamInterface<const char*> {};

// A file with its chain is kept as blocks by GL where GL can, and shows the
// same picture as the decoded one.
TEST_P(BlockTextureFile, KeepsItsBlocksAndLoadsTheRightWayUp) {
    const std::string path = Write("chain.dds", UpperRedChain(GetParam()));
    IDirect3DTexture9* texture = nullptr;
    ASSERT_TRUE(SUCCEEDED(D3DXCreateTextureFromFileA(device, path.c_str(), &texture)));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetLevelCount(), 4u);
    D3DSURFACE_DESC desc{};
    ASSERT_TRUE(SUCCEEDED(texture->GetLevelDesc(0, &desc)));
    const std::string kind = GetParam();
    const D3DFORMAT blocks = kind == "DXT1" ? D3DFMT_DXT1 : kind == "DXT3" ? D3DFMT_DXT3 : D3DFMT_DXT5;
    // D3D9_TakesBlocks reports whether GL stores DXT here; if it doesn't, the loader must hand
    // over decoded A8R8G8B8 instead.
    EXPECT_EQ(desc.Format, D3D9_TakesBlocks() ? blocks : D3DFMT_A8R8G8B8);
    if (D3D9_TakesBlocks()) {
        GLint compressed = 0;
        glBindTexture(GL_TEXTURE_2D, texture->Name());
        // Asks GL itself whether level 0 is compressed, rather than trusting the wrapper's format.
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPRESSED, &compressed);
        EXPECT_EQ(compressed, GL_TRUE);
    }
    ID3DXEffect* effect = Load(kTexturedEffect);
    ASSERT_NE(effect, nullptr);
    effect->SetTexture(effect->GetParameterByName(nullptr, "diffuse_texture"), texture);
    texture->Release();
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    Passes(effect, [&] { DrawTextured(-1, -1, 1, 1); });
    harness::Frame frame = Screen();
    EXPECT_TRUE(IsColour(frame, width / 2, height / 8, 255, 0, 0));
    EXPECT_TRUE(IsColour(frame, width / 2, height * 7 / 8, 0, 0, 255));
}

INSTANTIATE_TEST_SUITE_P(Formats, BlockTextureFile, testing::Values("DXT1", "DXT3", "DXT5"));

using BlockTexture = EffectFixture;

TEST_F(BlockTexture, TakesOnlyWholeLevelsOfItsOwnKind) {
    if (!D3D9_TakesBlocks()) GTEST_SKIP() << "GL stores no DXT blocks here";
    IDirect3DTexture9* texture = nullptr;
    // Zero levels asks for the full chain: 8 x 4, 4 x 2, 2 x 1, 1 x 1.
    ASSERT_TRUE(SUCCEEDED(device->CreateTexture(8, 4, 0, 0, D3DFMT_DXT1, D3DPOOL_DEFAULT, &texture, nullptr)));
    EXPECT_EQ(texture->GetLevelCount(), 4u);
    // Two 8-byte DXT1 blocks fill the 8 x 4 top level; the first 8 bytes also serve the 1 x 1
    // level.
    const std::string block = SolidColourBlock(kRed565) + SolidColourBlock(kRed565);
    EXPECT_TRUE(SUCCEEDED(texture->UploadBlocks(0, 8, 4, block.data(), 16)));
    EXPECT_TRUE(SUCCEEDED(texture->UploadBlocks(3, 1, 1, block.data(), 8)));
    EXPECT_TRUE(FAILED(texture->UploadBlocks(0, 8, 4, block.data(), 8)));   // half the level
    EXPECT_TRUE(FAILED(texture->UploadBlocks(1, 8, 4, block.data(), 16)));  // not that level's size
    EXPECT_TRUE(FAILED(texture->UploadBlocks(4, 1, 1, block.data(), 8)));   // no such level
    // Null data is refused even with the right size.
    EXPECT_TRUE(FAILED(texture->UploadBlocks(0, 8, 4, nullptr, 16)));
    const std::vector<uint8_t> pixels(8 * 4 * 4, 0xFF);
    // Uncompressed pixels may not go into a block texture.
    EXPECT_TRUE(FAILED(texture->UploadLevel(0, 8, 4, pixels.data())));
    texture->Release();

    ASSERT_TRUE(SUCCEEDED(device->CreateTexture(8, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture, nullptr)));
    // Nor may blocks go into an uncompressed texture.
    EXPECT_TRUE(FAILED(texture->UploadBlocks(0, 8, 4, block.data(), 16)));
    texture->Release();
    // Blocks are never drawn into.
    texture = nullptr;
    EXPECT_TRUE(FAILED(device->CreateTexture(8, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_DXT5, D3DPOOL_DEFAULT, &texture,
                                             nullptr)));
    EXPECT_EQ(texture, nullptr);
}

// Uncompressed pixels in the layouts a DDS file can give: the bytes already
// in BGRA order, no alpha (read as opaque), 24 bits, other channel orders
// and channels narrower than a byte.
struct PixelLayout {
    const char* name;
    // Written at byte 80; the low bit marks an alpha mask.
    uint32_t formatFlags;
    uint32_t bits;
    uint32_t masks[4];  // r, g, b, a
    // The raw bytes of one pixel, bits / 8 of them.
    std::vector<uint8_t> pixel;
    // The expected decoded bytes in B, G, R, A order.
    uint8_t bgra[4];
};

TEST(DdsPixels, EveryChannelLayoutReadsAsBgra) {
    // For a2r10g10b10, the bytes FF 03 00 80 make 0x800003FF: blue 0x3FF gives 255, red and green
    // are 0, and the two alpha bits hold 2 of 3, giving 170; in the last case the missing green
    // mask reads 255, red comes from the low byte 0x10 and blue from 0x30.
    const PixelLayout layouts[] = {
        {"a8r8g8b8", 0x41, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, {0x10, 0x20, 0x30, 0x40}, {0x10, 0x20, 0x30, 0x40}},
        {"x8r8g8b8", 0x40, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, {0x10, 0x20, 0x30, 0x40}, {0x10, 0x20, 0x30, 0xFF}},
        {"r8g8b8", 0x40, 24, {0xFF0000, 0xFF00, 0xFF, 0}, {0x10, 0x20, 0x30}, {0x10, 0x20, 0x30, 0xFF}},
        {"a8b8g8r8", 0x41, 32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}, {0x10, 0x20, 0x30, 0x40}, {0x30, 0x20, 0x10, 0x40}},
        {"a2r10g10b10", 0x41, 32, {0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000}, {0xFF, 0x03, 0x00, 0x80},
         {255, 0, 0, 170}},
        {"b8g8r8 without a green mask", 0x40, 24, {0xFF, 0, 0xFF0000, 0}, {0x10, 0x20, 0x30}, {0x30, 0xFF, 0x10, 0xFF}},
    };
    for (const PixelLayout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        std::string file = DdsHeader(2, 1, nullptr);
        // Overwrites header words in place, at the offsets DdsHeader laid out.
        auto put = [&](size_t offset, uint32_t v) { std::memcpy(file.data() + offset, &v, 4); };
        put(80, layout.formatFlags);
        put(88, layout.bits);
        for (int i = 0; i < 4; ++i) put(92 + 4 * i, layout.masks[i]);
        // Two pixels: the one under test, then a zero one.
        file.append(reinterpret_cast<const char*>(layout.pixel.data()), layout.pixel.size());
        file.append(layout.pixel.size(), '\0');
        std::vector<DdsLevel> levels;
        std::string error;
        ASSERT_TRUE(ReadDds(std::vector<uint8_t>(file.begin(), file.end()), levels, error)) << error;
        ASSERT_EQ(levels.size(), 1u);
        ASSERT_EQ(levels[0].bgra.size(), 8u);
        for (int c = 0; c < 4; ++c) EXPECT_EQ(levels[0].bgra[c], layout.bgra[c]) << "channel " << c;
        const bool opaque = !(layout.formatFlags & 0x1);
        // The zero second pixel still reads alpha 255 when the layout has no alpha bit.
        EXPECT_EQ(levels[0].bgra[7], opaque ? 255 : 0) << "the second pixel's alpha";
    }
}

using RenderTarget = EffectFixture;

TEST_F(RenderTarget, IsShownTheRightWayUpThroughAMipmapSampler) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_TRUE(SUCCEEDED(D3DXCreateTexture(device, 32, 24, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                            D3DPOOL_DEFAULT, &texture)));
    IDirect3DSurface9* surface = nullptr;
    ASSERT_TRUE(SUCCEEDED(texture->GetSurfaceLevel(0, &surface)));
    D3DSURFACE_DESC desc{};
    surface->GetDesc(&desc);
    ID3DXRenderToSurface* target = nullptr;
    // Takes size and format from the surface, so the helper matches the texture it draws into.
    ASSERT_TRUE(SUCCEEDED(D3DXCreateRenderToSurface(device, desc.Width, desc.Height, desc.Format, TRUE, D3DFMT_D24S8,
                                                    &target)));
    ID3DXEffect* effect = Load(kTexturedEffect);
    ASSERT_NE(effect, nullptr);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);

    // Until EndScene, drawing goes into the texture's surface.
    ASSERT_TRUE(SUCCEEDED(target->BeginScene(surface, nullptr)));
    // Blue everywhere first, then red over what DrawTextured(-1, 0, 1, 1) covers; once the texture
    // is shown, that red must land at the top of the screen.
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, D3DCOLOR_ARGB(255, 0, 0, 255), 1,
                  0);
    effect->SetTechnique(effect->GetTechniqueByName("solid"));
    const D3DXVECTOR4 red(1, 0, 0, 1);
    effect->SetVector(effect->GetParameterByName(nullptr, "colour"), &red);
    Passes(effect, [&] { DrawTextured(-1, 0, 1, 1); });
    ASSERT_TRUE(SUCCEEDED(target->EndScene(0)));

    // Back on the device's own target, green marks any pixel the textured quad misses.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 0, 255, 0), 1, 0);
    effect->SetTechnique(effect->GetTechniqueByName("textured"));
    effect->SetTexture(effect->GetParameterByName(nullptr, "diffuse_texture"), texture);
    Passes(effect, [&] { DrawTextured(-1, -1, 1, 1); });
    harness::Frame frame = Screen();
    EXPECT_TRUE(IsColour(frame, width / 2, height / 8, 255, 0, 0));
    EXPECT_TRUE(IsColour(frame, width / 2, height * 7 / 8, 0, 0, 255));

    target->Release();
    surface->Release();
    texture->Release();
}

TEST_F(RenderTarget, RefusesWhatItCannotMake) {
    ID3DXRenderToSurface* target = nullptr;
    // Zero width.
    EXPECT_TRUE(FAILED(D3DXCreateRenderToSurface(device, 0, 24, D3DFMT_A8R8G8B8, TRUE, D3DFMT_D24S8, &target)));
    // A depth format asked for as the colour format.
    EXPECT_TRUE(FAILED(D3DXCreateRenderToSurface(device, 32, 24, D3DFMT_D24S8, TRUE, D3DFMT_D24S8, &target)));
    IDirect3DTexture9* texture = nullptr;
    // A zero-sized render-target texture, which must also leave the out pointer null.
    EXPECT_TRUE(FAILED(D3DXCreateTexture(device, 0, 0, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                         &texture)));
    EXPECT_EQ(texture, nullptr);
}

}  // namespace
