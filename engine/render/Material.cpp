/*
 * A material gets its texture from TextureCache and its effect from EffectCache at construction
 * and holds both only as shared pointers; the one TextureLayer it allocates is its own. Per-draw
 * arrays (bones, particles, shadows) are uploaded by the Set methods, and SetEffectParameters,
 * called by RunMaterialPasses just before the passes, sends the matrices, texture, time, light and
 * camera the technique uses, then selects the technique. DrawThroughMaterial fills the global
 * worldMatrix and the material's worldViewProj before running the passes. Copies duplicate the
 * layer objects but share textures and effect.
 */
#include "engine/render/Material.h"

#include "engine/app/Game.h"
#include "engine/camera/Camera.h"
#include "engine/math/MathUtil.h"
#include "engine/render/EffectCache.h"
#include "engine/render/Mesh.h"
#include "engine/render/TextureCache.h"

#include <algorithm>

#include <cal3d/bone.h>
#include <cal3d/model.h>
#include <cal3d/skeleton.h>

namespace {

// Fixed world position of the light, sent as light_pos with w = 1.
const D3DXVECTOR3 lightPosition(60, 85, 50);

bool IsNormalTechnique(const std::string& technique) {
    return technique == "normal_tech" || technique == "skinning_normal_tech" || technique == "lava_normal_tech";
}

// These lists decide which optional parameters SetEffectParameters sends; a technique in none of
// them gets neither time nor light.
bool UsesTime(const std::string& technique) {
    return technique == "quad_tech" || technique == "title_tech" || technique == "lava_normal_tech" ||
           technique == "render_texture_tech" || technique == "godray_tech";
}

bool UsesLight(const std::string& technique) {
    return technique == "basic_tech" || IsNormalTechnique(technique) || technique == "skinning_tech" ||
           technique == "godray_tech";
}

}  // namespace

std::string NormalMapName(const std::string& textureName) {
    std::string name = textureName;
    // Example: "rock.tga" has no ".dds", so the suffix goes before its last dot, giving
    // "rock_normalmap.tga"; in "maps.v2/rock" that dot is followed by a '/', so the suffix goes at
    // the end.
    size_t at = name.find(".dds");
    if (at == std::string::npos) {
        at = name.rfind('.');
        if (at == std::string::npos || name.find('/', at) != std::string::npos) {
            at = name.size();
        }
    }
    name.insert(at, "_normalmap");
    return name;
}

Material::Material(const std::string& technique, const std::string& textureName, const std::string& effectFile)
    : effectFile(effectFile), technique(technique), worldViewProj(IdentityMatrix()) {
    TextureLayer* layer = new TextureLayer;
    layer->textureName = textureName;
    layer->texture = TextureCache::Instance()->Load(textureName);
    // A failed texture leaves no layer and a null effect, so CanDraw is false and every draw
    // through this material does nothing.
    if (!layer->texture) {
        delete layer;
        return;
    }
    if (IsNormalTechnique(technique)) {
        layer->normalMap = TextureCache::Instance()->Load(NormalMapName(textureName));
        if (!layer->normalMap) {
            delete layer;
            return;
        }
    }
    layer->loaded = true;
    layer->isBush = textureName == "bush.tga";
    textureLayers.push_back(layer);
    effect = EffectCache::Instance()->Load(effectFile);
}

Material::Material(IDirect3DTexture9* texture, const std::string& effectFile, const std::string& technique)
    : effectFile(effectFile), technique(technique), worldViewProj(IdentityMatrix()) {
    if (!texture) {
        return;
    }
    TextureLayer* layer = new TextureLayer;
    layer->texture = texture;
    layer->loaded = true;
    textureLayers.push_back(layer);
    effect = EffectCache::Instance()->Load(effectFile);
}

// The layers are new objects holding the same texture pointers, so each material deletes only its
// own layers; the effect pointer is shared.
Material::Material(const Material& other)
    : textureLayers(CopyTextureLayers(other.textureLayers)),
      effect(other.effect),
      effectFile(other.effectFile),
      technique(other.technique),
      worldViewProj(other.worldViewProj) {}

Material::~Material() { DeleteTextureLayers(textureLayers); }

void Material::SetEffectParameters() {
    if (!effect) {
        return;
    }
    // Each parameter is looked up by name and skipped when the effect lacks it, so one effect file
    // can serve techniques that use different parameters.
    auto set = [&](const char* name, auto apply) {
        if (D3DXHANDLE handle = effect->GetParameterByName(nullptr, name)) {
            apply(handle);
        }
    };
    set("world_view_proj", [&](D3DXHANDLE h) { effect->SetMatrix(h, &worldViewProj); });
    set("world", [&](D3DXHANDLE h) { effect->SetMatrix(h, &worldMatrix); });
    IDirect3DTexture9* diffuse = textureLayers.empty() ? nullptr : textureLayers.front()->texture;
    set("diffuse_texture", [&](D3DXHANDLE h) { effect->SetTexture(h, diffuse); });
    if (UsesTime(technique)) {
        set("time", [&](D3DXHANDLE h) { effect->SetFloat(h, totalTime); });
    }
    if (UsesLight(technique)) {
        D3DXVECTOR4 light(lightPosition.x, lightPosition.y, lightPosition.z, 1);
        set("light_pos", [&](D3DXHANDLE h) { effect->SetVector(h, &light); });
        // Without a current camera, camera_pos is not sent and the effect keeps whatever value it
        // held.
        if (currentCamera) {
            D3DXVECTOR4 eye(currentCamera->eye.x, currentCamera->eye.y, currentCamera->eye.z, 1);
            set("camera_pos", [&](D3DXHANDLE h) { effect->SetVector(h, &eye); });
        }
        if (IsNormalTechnique(technique) && !textureLayers.empty()) {
            set("normal_texture", [&](D3DXHANDLE h) { effect->SetTexture(h, textureLayers.front()->normalMap); });
        }
    }
    // Selected last; an unknown technique name leaves the effect's current technique in place.
    if (D3DXHANDLE handle = effect->GetTechniqueByName(technique.c_str())) {
        effect->SetTechnique(handle);
    }
}

void Material::SetBones(CalModel* model) {
    if (!effect || !model || !model->getSkeleton()) {
        return;
    }
    D3DXHANDLE handle = effect->GetParameterByName(nullptr, "Bones");
    if (!handle) {
        return;
    }
    // Per bone a 3 x 4 row-major block: each row of the rotation followed by one translation
    // component.
    float palette[kMaxBones * 12];
    UINT count = 0;
    for (CalBone* bone : model->getSkeleton()->getVectorBone()) {
        // Bones past kMaxBones are dropped; 20 bones upload 240 floats, that is 60 float4.
        if (count == kMaxBones) {
            break;
        }
        const CalMatrix& r = bone->getTransformMatrix();
        const CalVector& t = bone->getTranslationBoneSpace();
        const float rows[12] = {r.dxdx, r.dxdy, r.dxdz, t.x, r.dydx, r.dydy, r.dydz, t.y,
                                r.dzdx, r.dzdy, r.dzdz, t.z};
        std::copy(rows, rows + 12, palette + count * 12);
        ++count;
    }
    effect->SetFloatArray(handle, palette, count * 12);
}

void Material::SetParticleData(const D3DXVECTOR4* data, int count) {
    if (!effect) {
        return;
    }
    // Held to 0..kMaxParticleQuads: -3 sends nothing, and 80 sends the first 50 particles as 100
    // vectors.
    count = std::clamp(count, 0, kMaxParticleQuads);
    if (D3DXHANDLE handle = effect->GetParameterByName(nullptr, "particle_data"); handle && data && count > 0) {
        effect->SetVectorArray(handle, data, static_cast<UINT>(2 * count));
    }
    if (!currentCamera) {
        return;
    }
    const D3DXVECTOR4 up(currentCamera->cameraUp.x, currentCamera->cameraUp.y, currentCamera->cameraUp.z, 0);
    const D3DXVECTOR4 right(-currentCamera->left.x, -currentCamera->left.y, -currentCamera->left.z, 0);
    if (D3DXHANDLE handle = effect->GetParameterByName(nullptr, "camera_up")) {
        effect->SetVector(handle, &up);
    }
    if (D3DXHANDLE handle = effect->GetParameterByName(nullptr, "camera_left")) {
        effect->SetVector(handle, &right);
    }
}

void Material::SetShadowData(const ShadowRecord* records, int count, const D3DXVECTOR3& planetCentre) {
    if (!effect) {
        return;
    }
    count = std::clamp(count, 0, kMaxParticleQuads);
    if (D3DXHANDLE handle = effect->GetParameterByName(nullptr, "particle_data"); handle && records && count > 0) {
        D3DXVECTOR4 data[2 * kMaxParticleQuads];
        // Record i becomes vectors 2i (front, groundRadius) and 2i + 1 (right, size).
        for (int i = 0; i < count; ++i) {
            const ShadowRecord& r = records[i];
            data[2 * i] = D3DXVECTOR4(r.front.x, r.front.y, r.front.z, r.groundRadius);
            data[2 * i + 1] = D3DXVECTOR4(r.right.x, r.right.y, r.right.z, r.size);
        }
        effect->SetVectorArray(handle, data, static_cast<UINT>(2 * count));
    }
    // planet_center is sent even when no records are.
    const D3DXVECTOR4 centre(planetCentre.x, planetCentre.y, planetCentre.z, 0);
    if (D3DXHANDLE handle = effect->GetParameterByName(nullptr, "planet_center")) {
        effect->SetVector(handle, &centre);
    }
}

void DrawThroughMaterial(Material& material, IMesh& mesh, unsigned subset, const D3DXMATRIX& world) {
    if (!material.CanDraw() || subset >= mesh.subsets.size() || !currentCamera) {
        return;
    }
    // worldMatrix is the global SetEffectParameters sends as "world", so it is set before the
    // passes start; in D3DX's row-vector order world x view x projection maps object space to clip
    // space.
    worldMatrix = world;
    material.worldViewProj = worldMatrix * currentCamera->view * currentCamera->projection;
    RunMaterialPasses(material, [&] { mesh.DrawSubset(subset); });
}

void DeleteMaterials(std::vector<Material*>& materials) {
    // Deletes from the back and pops, leaving the vector empty.
    while (!materials.empty()) {
        delete materials.back();
        materials.pop_back();
    }
}

void DeleteTextureLayers(std::vector<TextureLayer*>& layers) {
    for (TextureLayer* layer : layers) {
        delete layer;
    }
    // Swapping with an empty vector frees the capacity as well as the elements.
    std::vector<TextureLayer*>().swap(layers);
}

std::vector<TextureLayer*> CopyTextureLayers(const std::vector<TextureLayer*>& layers) {
    std::vector<TextureLayer*> copies;
    for (const TextureLayer* layer : layers) {
        copies.push_back(new TextureLayer(*layer));
    }
    return copies;
}

std::vector<Material*> CopyMaterials(const std::vector<Material*>& materials) {
    std::vector<Material*> copies;
    AppendMaterialCopies(materials, copies);
    return copies;
}

void AppendMaterialCopies(const std::vector<Material*>& source, std::vector<Material*>& target) {
    for (const Material* material : source) {
        // Appends without clearing target; each copy is a new Material the caller must delete, for
        // example with DeleteMaterials.
        target.push_back(new Material(*material));
    }
}
