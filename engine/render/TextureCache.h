// Textures by file name from the "texture" folder, shared by pointer and
// owned here. A texture that fails to load is not remembered.
#pragma once

#include "engine/app/Singleton.h"
#include "platform/d3d9/D3D9.h"

#include <map>
#include <string>

class TextureCache : public Singleton<TextureCache> {
public:
    ~TextureCache();
    IDirect3DTexture9* Load(const std::string& name);

private:
    friend class Singleton<TextureCache>;
    TextureCache() = default;
    std::map<std::string, IDirect3DTexture9*> textures;
};
