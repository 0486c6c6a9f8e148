#include "engine/render/EffectCache.h"

#include "engine/app/GameConfig.h"
#include "engine/data/DataLocatorManager.h"
#include "engine/render/RenderGlobals.h"

EffectCache::~EffectCache() {
    for (auto& [name, effect] : effects) {
        if (effect) {
            effect->Release();
        }
    }
}

std::string EffectCache::VariantName(const std::string& name) {
    const std::string& quality = gameConfig.quality;
    if (quality != "low" && quality != "minimum") {
        return name;
    }
    size_t dot = name.find(".fx");
    if (dot == std::string::npos) {
        return name;
    }
    return name.substr(0, dot) + "_" + quality + name.substr(dot);
}

HRESULT EffectCache::Create(ID3DXEffect*& slot, const std::string& path) {
    if (slot) {
        slot->Release();
        slot = nullptr;
    }
    DWORD flags = gameConfig.quality == "minimum" ? D3DXSHADER_USE_LEGACY_D3DX9_31_DLL : 0;
    ID3DXBuffer* errors = nullptr;
    HRESULT result = D3DXCreateEffectFromFileA(direct3DDevice, path.c_str(), nullptr, nullptr, flags, nullptr, &slot,
                                               &errors);
    if (errors) {
        lastError = static_cast<const char*>(errors->GetBufferPointer());
        errors->Release();
    }
    return result;
}

ID3DXEffect* EffectCache::Load(const std::string& name) {
    auto found = effects.find(name);
    if (found != effects.end()) {
        return found->second;
    }
    ID3DXEffect* effect = nullptr;
    if (FAILED(Create(effect, DataLocatorManager::Instance()->GetPath("shader") + VariantName(name)))) {
        return nullptr;
    }
    effects[name] = effect;
    loaded[name] = true;
    return effect;
}

void EffectCache::MarkAllStale() {
    for (auto& [name, flag] : loaded) {
        flag = false;
    }
}

ID3DXEffect* EffectCache::Reload(const std::string& name) {
    auto effect = effects.find(name);
    auto flag = loaded.find(name);
    if (effect == effects.end() || flag == loaded.end()) {
        return nullptr;
    }
    if (flag->second) {
        return effect->second;
    }
    if (FAILED(Create(effect->second, DataLocatorManager::Instance()->GetPath("shader") + VariantName(name)))) {
        // The old effect is gone; the entry stays empty and stale, so a
        // later reload tries the file again.
        effect->second = nullptr;
        return nullptr;
    }
    flag->second = true;
    return effect->second;
}
