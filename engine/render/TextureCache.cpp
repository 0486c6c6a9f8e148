/*
 * Loads textures by name through D3DX from the data locator's "texture" folder and keeps each one
 * that loads in a map keyed by the name asked for, so later Loads return the same pointer. The
 * destructor releases every stored texture once.
 */
#include "engine/render/TextureCache.h"

#include "engine/data/DataLocatorManager.h"
#include "engine/render/RenderGlobals.h"
#include "platform/d3dx9/D3DX9.h"

TextureCache::~TextureCache() {
    for (auto& [name, texture] : textures) {
        texture->Release();
    }
}

IDirect3DTexture9* TextureCache::Load(const std::string& name) {
    auto found = textures.find(name);
    if (found != textures.end()) {
        return found->second;
    }
    IDirect3DTexture9* texture = nullptr;
    std::string path = DataLocatorManager::Instance()->GetPath("texture") + name;
    HRESULT result = D3DXCreateTextureFromFileExA(direct3DDevice, path.c_str(), D3DX_DEFAULT, D3DX_DEFAULT,
                                                  D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_DEFAULT, D3DX_DEFAULT,
                                                  D3DX_DEFAULT, 0, nullptr, nullptr, &texture);
    // A failed load returns null and stores nothing, so the next Load of that name tries the file
    // again.
    if (FAILED(result) || !texture) {
        return nullptr;
    }
    textures[name] = texture;
    return texture;
}
