// Effects by file name, read from the "shader" folder in the variant of the
// quality setting ("shader.fx" is read from shader_low.fx at "low" and from
// shader_minimum.fx at "minimum"), shared by pointer and owned here.
#pragma once

#include "engine/app/Singleton.h"
#include "platform/d3dx9/D3DX9.h"

#include <map>
#include <string>

class EffectCache : public Singleton<EffectCache> {
public:
    ~EffectCache();
    // The stored effect, or the newly loaded one; null on failure.
    ID3DXEffect* Load(const std::string& name);
    // Releases the effect in the slot, then creates it from the path.
    HRESULT Create(ID3DXEffect*& slot, const std::string& path);
    void MarkAllStale();
    // Null for a name never loaded. A stale effect is compiled again from
    // the current quality's file into the same object, so the pointer does
    // not change; when that file fails the old effect stays (and counts as
    // loaded). Either way the stored effect is returned.
    ID3DXEffect* Reload(const std::string& name);
    // Marked stale and not reloaded since; false for a name never loaded.
    bool IsStale(const std::string& name) const;
    // The compiler's message of the last failed load, for a debug log.
    const std::string& LastError() const { return lastError; }

    // The file read for a name under the current quality: "_low" or
    // "_minimum" before the first ".fx", or at the end of a name without one.
    static std::string VariantName(const std::string& name);
    // The compile flags of the current quality.
    static DWORD CompileFlags();

private:
    friend class Singleton<EffectCache>;
    EffectCache() = default;
    std::map<std::string, ID3DXEffect*> effects;
    std::map<std::string, bool> loaded;
    std::string lastError;
};
