// What a thing needs to be drawn apart from its mesh: an effect file, a
// technique in it and one texture layer (a diffuse texture and, for the
// normal-mapped techniques, its normal map), plus the per-draw upload of
// the effect parameters. Effects and textures are the caches'; a material
// only shares them.
#pragma once

#include "platform/d3dx9/D3DX9.h"

#include <string>
#include <vector>

class CalModel;
class IMesh;

// The most particles (or shadows) one draw uploads: "particle_data" holds
// two float4 for each.
constexpr int kMaxParticleQuads = 50;

// One blob shadow as the effect reads it: two float4.
struct ShadowRecord {
    D3DXVECTOR3 front{0, 0, 0};
    float groundRadius = 0;  // from the planet's centre to the ground + 0.1
    D3DXVECTOR3 right{0, 0, 0};
    float size = 0;
};
static_assert(sizeof(ShadowRecord) == 32);

struct TextureLayer {
    IDirect3DTexture9* texture = nullptr;
    IDirect3DTexture9* normalMap = nullptr;
    std::string textureName;
    bool isBush = false;
    bool loaded = false;
};

class Material {
public:
    // From the names an XML material element gives. A texture or normal map
    // that fails to load leaves the material with no layer and no effect.
    Material(const std::string& technique, const std::string& textureName, const std::string& effectFile);
    // On a texture that is already loaded (the render target).
    Material(IDirect3DTexture9* texture, const std::string& effectFile, const std::string& technique);
    Material(const Material& other);
    Material& operator=(const Material&) = delete;
    ~Material();

    // The per-draw upload and the technique selection.
    void SetEffectParameters();
    // "Bones": three float4 rows per bone of the model's skeleton, in the
    // skeleton's order, at most kMaxBones of them. Nothing without a model
    // or an effect.
    void SetBones(CalModel* model);
    // "particle_data" := the first 2 x count vectors (count at most
    // kMaxParticleQuads): per particle (position, size), (r, g, b, a); then
    // "camera_up" := (current camera's up, 0) and "camera_left" := (its
    // negated left, that is its right, 0).
    void SetParticleData(const D3DXVECTOR4* data, int count);
    // "particle_data" := the records (at most kMaxParticleQuads) as two
    // float4 each; "planet_center" := (planetCentre, 0).
    void SetShadowData(const ShadowRecord* records, int count, const D3DXVECTOR3& planetCentre);
    // Drawable: it has a layer and an effect.
    bool CanDraw() const { return effect && !textureLayers.empty(); }

    std::vector<TextureLayer*> textureLayers;
    ID3DXEffect* effect = nullptr;
    std::string effectFile;
    std::string technique;
    D3DXMATRIX worldViewProj;
};

// The one drawing pattern through a material: the world matrix goes into
// worldMatrix, world x view x projection of the current camera into the
// material, then its parameters, then each pass draws the mesh subset.
// A material that cannot draw, or a subset the mesh lacks, draws nothing.
void DrawThroughMaterial(Material& material, IMesh& mesh, unsigned subset, const D3DXMATRIX& world);
// Runs every pass of the effect's current technique around `draw`;
// nothing when the effect cannot begin.
template <class Draw>
void RunEffectPasses(ID3DXEffect* effect, Draw draw) {
    UINT passes = 0;
    if (FAILED(effect->Begin(&passes, 0))) {
        return;
    }
    for (UINT pass = 0; pass < passes; ++pass) {
        effect->BeginPass(pass);
        draw();
        effect->EndPass();
    }
    effect->End();
}
// Runs the material's technique passes around `draw` (after the caller
// uploaded what its kind of draw needs); nothing for a material that cannot
// draw.
template <class Draw>
void RunMaterialPasses(Material& material, Draw draw) {
    if (!material.CanDraw()) {
        return;
    }
    material.SetEffectParameters();
    RunEffectPasses(material.effect, draw);
}

void DeleteMaterials(std::vector<Material*>& materials);
void DeleteTextureLayers(std::vector<TextureLayer*>& layers);
std::vector<TextureLayer*> CopyTextureLayers(const std::vector<TextureLayer*>& layers);
std::vector<Material*> CopyMaterials(const std::vector<Material*>& materials);
void AppendMaterialCopies(const std::vector<Material*>& source, std::vector<Material*>& target);
// "stone.dds" becomes "stone_normalmap.dds": the suffix goes before the
// first ".dds", or before the last extension dot (or at the end) of a name
// without one.
std::string NormalMapName(const std::string& textureName);
