#include "platform/d3dx9/D3DX9.h"
#include "platform/d3dx9/DdsReader.h"

#include <epoxy/gl.h>

// The decoders of the two picture formats the data uses, and no others, kept
// in this file.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

bool EndsWith(const std::string& text, const std::string& suffix) {
    if (text.size() < suffix.size()) {
        return false;
    }
    for (size_t i = 0; i < suffix.size(); ++i) {
        char c = text[text.size() - suffix.size() + i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != suffix[i]) {
            return false;
        }
    }
    return true;
}

// The largest side the device's CreateTexture takes.
constexpr uint64_t kLargestTextureSide = 16384;

// Deflate packs at most 1032 bytes into one.
constexpr uint64_t kDeflateMostRatio = 1032;

uint32_t LittleEndian16(const uint8_t* bytes) { return bytes[0] | (bytes[1] << 8); }

bool IsPng(const std::vector<uint8_t>& file) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return file.size() >= 8 && std::memcmp(file.data(), kSignature, 8) == 0;
}

// PNG: the pixels of the size in the header, at its own bit depth, have to
// fit in what the file's compressed bytes can unpack to.
bool PngSizeFits(const std::vector<uint8_t>& file, uint64_t width, uint64_t height) {
    if (file.size() < 33 || std::memcmp(file.data() + 12, "IHDR", 4) != 0) {
        return false;
    }
    const uint64_t depth = file[24];
    uint64_t channels = 0;
    switch (file[25]) {
        case 0: case 3: channels = 1; break;
        case 2: channels = 3; break;
        case 4: channels = 2; break;
        case 6: channels = 4; break;
        default: return false;
    }
    const uint64_t pixelBytes = (width * height * depth * channels + 7) / 8;
    return pixelBytes <= kDeflateMostRatio * file.size();
}

uint32_t BigEndian32(const uint8_t* bytes) {
    return (static_cast<uint32_t>(bytes[0]) << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3];
}

// PNG: every chunk up to "IEND" has to lie inside the file. The decoder
// allocates the length a chunk declares before it finds the bytes missing.
bool PngChunksFit(const std::vector<uint8_t>& file) {
    size_t at = 8;
    while (file.size() - at >= 12) {
        const uint64_t length = BigEndian32(file.data() + at);
        if (length > file.size() - at - 12) {
            return false;
        }
        if (std::memcmp(file.data() + at + 4, "IEND", 4) == 0) {
            return true;
        }
        at += 12 + static_cast<size_t>(length);
    }
    return false;
}

// TGA has no signature: the header's colour-map and image types and pixel
// size have to be ones the format knows.
bool IsTga(const std::vector<uint8_t>& file) {
    if (file.size() < 18 || file[1] > 1) {
        return false;
    }
    const uint8_t type = file[2];
    const uint8_t bits = file[16];
    return (type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11) &&
           (bits == 8 || bits == 15 || bits == 16 || bits == 24 || bits == 32);
}

// TGA: the pixels stored whole, or in run-length packets (one count byte
// and one pixel for up to 128 pixels), have to fit in the bytes after the
// header, the image id and the colour map.
bool TgaSizeFits(const std::vector<uint8_t>& file, uint64_t width, uint64_t height) {
    const uint64_t mapBytes = file[1] == 1 ? LittleEndian16(file.data() + 5) * ((file[7] + 7u) / 8u) : 0;
    const uint64_t start = 18 + file[0] + mapBytes;
    if (start > file.size()) {
        return false;
    }
    const uint64_t data = file.size() - start;
    const uint64_t pixelBytes = (file[16] + 7u) / 8u;
    const uint64_t pixels = width * height;
    if (file[2] < 9) {
        return pixels * pixelBytes <= data;
    }
    return pixels <= (data + pixelBytes) / (1 + pixelBytes) * 128;
}

// A PNG or TGA picture, decoded only once its size is one a texture can
// have and its bytes can hold.
bool DecodePicture(const std::vector<uint8_t>& file, DdsLevel& level) {
    const bool png = IsPng(file);
    if (file.empty() || (!png && !IsTga(file)) || file.size() > static_cast<size_t>(INT32_MAX)) {
        return false;
    }
    const int length = static_cast<int>(file.size());
    int w = 0;
    int h = 0;
    int channels = 0;
    if (!stbi_info_from_memory(file.data(), length, &w, &h, &channels) || w <= 0 || h <= 0) {
        return false;
    }
    GLint deviceSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &deviceSide);
    const uint64_t largest = std::min<uint64_t>(kLargestTextureSide, static_cast<uint64_t>(std::max(deviceSide, 1)));
    const uint64_t width = static_cast<uint64_t>(w);
    const uint64_t height = static_cast<uint64_t>(h);
    if (width > largest || height > largest ||
        !(png ? PngSizeFits(file, width, height) && PngChunksFit(file) : TgaSizeFits(file, width, height))) {
        return false;
    }
    unsigned char* rgba = stbi_load_from_memory(file.data(), length, &w, &h, &channels, 4);
    if (!rgba) {
        return false;
    }
    level.width = static_cast<uint32_t>(w);
    level.height = static_cast<uint32_t>(h);
    level.bgra.assign(rgba, rgba + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(rgba);
    for (size_t i = 0; i < level.bgra.size(); i += 4) {
        std::swap(level.bgra[i], level.bgra[i + 2]);
    }
    return true;
}

// The levels of a picture file; `file` keeps the bytes the levels may
// point into.
bool ReadImage(const std::string& path, std::vector<uint8_t>& file, std::vector<DdsLevel>& levels) {
    std::error_code notFile;
    if (!std::filesystem::is_regular_file(path, notFile)) {
        return false;
    }
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        return false;
    }
    // The whole file in one read.
    const std::streamoff size = in.tellg();
    if (size < 0) {
        return false;
    }
    file.resize(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(file.data()), size)) {
        return false;
    }
    std::string error;
    if (EndsWith(path, ".dds")) {
        // Blocks stay blocks where GL stores them so; a single compressed
        // level gets its chain made from its pixels.
        if (!D3D9_TakesBlocks() || !ReadDdsBlocks(file, levels, error) ||
            (levels.size() == 1 && levels.front().blocks != DdsBlocks::None)) {
            return ReadDdsInPlace(file, levels, error);
        }
        return true;
    }
    DdsLevel level;
    if (!DecodePicture(file, level)) {
        return false;
    }
    levels.push_back(std::move(level));
    return true;
}

}  // namespace

HRESULT D3DXCreateTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT mipLevels, DWORD usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture) {
    if (!device || !texture) {
        return D3DERR_INVALIDCALL;
    }
    if (mipLevels == D3DX_DEFAULT) {
        mipLevels = 0;
    }
    return device->CreateTexture(width, height, mipLevels, usage, format, pool, texture, nullptr);
}

HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice9* device, LPCSTR file, UINT, UINT, UINT mipLevels, DWORD usage,
                                     D3DFORMAT, D3DPOOL pool, DWORD, DWORD, D3DCOLOR, void*, void*,
                                     IDirect3DTexture9** texture) {
    if (!device || !file || !texture) {
        return D3DERR_INVALIDCALL;
    }
    *texture = nullptr;
    std::vector<uint8_t> bytes;
    std::vector<DdsLevel> levels;
    if (!ReadImage(file, bytes, levels) || levels.empty()) {
        return D3DERR_INVALIDCALL;
    }
    const DdsLevel& top = levels.front();
    // A file with its own chain keeps it; otherwise the chain is made here.
    UINT wanted = levels.size() > 1 ? static_cast<UINT>(levels.size()) : (mipLevels == D3DX_DEFAULT ? 0 : mipLevels);
    D3DFORMAT format = D3DFMT_A8R8G8B8;
    switch (top.blocks) {
        case DdsBlocks::Dxt1: format = D3DFMT_DXT1; break;
        case DdsBlocks::Dxt3: format = D3DFMT_DXT3; break;
        case DdsBlocks::Dxt5: format = D3DFMT_DXT5; break;
        case DdsBlocks::None: break;
    }
    IDirect3DTexture9* made = nullptr;
    HRESULT result = device->CreateTexture(top.width, top.height, wanted, usage, format, pool, &made, nullptr);
    if (FAILED(result)) {
        return result;
    }
    for (size_t level = 0; level < levels.size() && level < made->GetLevelCount(); ++level) {
        const DdsLevel& l = levels[level];
        if (l.blocks != DdsBlocks::None) {
            made->UploadBlocks(static_cast<UINT>(level), l.width, l.height, l.inFile, l.blockBytes);
        } else {
            made->UploadLevel(static_cast<UINT>(level), l.width, l.height, l.Pixels());
        }
    }
    if (levels.size() == 1 && made->GetLevelCount() > 1) {
        glBindTexture(GL_TEXTURE_2D, made->Name());
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    *texture = made;
    return D3D_OK;
}

HRESULT D3DXCreateTextureFromFileA(IDirect3DDevice9* device, LPCSTR file, IDirect3DTexture9** texture) {
    return D3DXCreateTextureFromFileExA(device, file, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
                                        D3DPOOL_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, texture);
}
