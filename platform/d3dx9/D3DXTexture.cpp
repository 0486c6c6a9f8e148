#include "platform/d3dx9/D3DX9.h"
#include "platform/d3dx9/DdsReader.h"

#include <epoxy/gl.h>
#include <stb_image.h>

#include <fstream>
#include <iterator>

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

bool ReadImage(const std::string& path, std::vector<DdsLevel>& levels) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    if (EndsWith(path, ".dds")) {
        return ReadDds(file, levels, error);
    }
    int w = 0;
    int h = 0;
    int channels = 0;
    unsigned char* rgba = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &w, &h, &channels, 4);
    if (!rgba) {
        return false;
    }
    DdsLevel level;
    level.width = static_cast<uint32_t>(w);
    level.height = static_cast<uint32_t>(h);
    level.bgra.assign(rgba, rgba + static_cast<size_t>(w) * h * 4);
    stbi_image_free(rgba);
    for (size_t i = 0; i < level.bgra.size(); i += 4) {
        std::swap(level.bgra[i], level.bgra[i + 2]);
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
    std::vector<DdsLevel> levels;
    if (!ReadImage(file, levels) || levels.empty()) {
        return D3DERR_INVALIDCALL;
    }
    const DdsLevel& top = levels.front();
    // A file with its own chain keeps it; otherwise the chain is made here.
    UINT wanted = levels.size() > 1 ? static_cast<UINT>(levels.size()) : (mipLevels == D3DX_DEFAULT ? 0 : mipLevels);
    IDirect3DTexture9* made = nullptr;
    HRESULT result = device->CreateTexture(top.width, top.height, wanted, usage, D3DFMT_A8R8G8B8, pool, &made, nullptr);
    if (FAILED(result)) {
        return result;
    }
    for (size_t level = 0; level < levels.size() && level < made->GetLevelCount(); ++level) {
        made->UploadLevel(static_cast<UINT>(level), levels[level].width, levels[level].height,
                          levels[level].bgra.data());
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
