/*
 * Two maps keyed by effect name hold the compiled effect and whether it is current; Load fills
 * both, MarkAllStale clears every flag, and Reload recompiles a stale effect into the same object
 * and sets its flag again. The quality setting enters through VariantName and CompileFlags, read
 * at each compile. The destructor releases each stored effect.
 */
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

DWORD EffectCache::CompileFlags() { return gameConfig.quality == "minimum" ? D3DXSHADER_USE_LEGACY_D3DX9_31_DLL : 0; }

std::string EffectCache::VariantName(const std::string& name) {
    const std::string& quality = gameConfig.quality;
    if (quality != "low" && quality != "minimum") {
        return name;
    }
    size_t dot = name.find(".fx");
    if (dot == std::string::npos) {
        return name + "_" + quality;
    }
    // Example at "low": "water.fx" reads "water_low.fx", and "water" reads "water_low".
    return name.substr(0, dot) + "_" + quality + name.substr(dot);
}

HRESULT EffectCache::Create(ID3DXEffect*& slot, const std::string& path) {
    // The old effect is released before the new one is created, so a failed creation leaves the
    // slot without its old effect.
    if (slot) {
        slot->Release();
        slot = nullptr;
    }
    ID3DXBuffer* errors = nullptr;
    HRESULT result = D3DXCreateEffectFromFileA(direct3DDevice, path.c_str(), nullptr, nullptr, CompileFlags(), nullptr,
                                               &slot, &errors);
    // lastError is replaced whenever the compiler returns a message buffer, on success as well as
    // on failure.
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
        // A failed name is stored in neither map, so each later Load tries the compile again.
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

bool EffectCache::IsStale(const std::string& name) const {
    auto flag = loaded.find(name);
    return flag != loaded.end() && !flag->second;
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
    // Compiled into the effect in place: every holder's pointer stays good,
    // and a file that fails leaves the old effect working.
    const std::string path = DataLocatorManager::Instance()->GetPath("shader") + VariantName(name);
    ID3DXBuffer* errors = nullptr;
    if (FAILED(D3DX9_RecompileEffectFromFile(effect->second, path.c_str(), CompileFlags(), &errors)) && errors) {
        lastError = static_cast<const char*>(errors->GetBufferPointer());
    }
    if (errors) {
        errors->Release();
    }
    // Set even after a failed recompile, so the name is not tried again until the next
    // MarkAllStale.
    flag->second = true;
    return effect->second;
}
