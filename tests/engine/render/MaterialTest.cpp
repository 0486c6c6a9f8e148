// Materials built from names: which textures they ask for, what a failed
// texture leaves, copies, and draws that must not happen.
#include "engine/camera/Camera.h"
#include "engine/render/EffectCache.h"
#include "engine/render/GridMeshCache.h"
#include "engine/render/Material.h"
#include "engine/render/TextureCache.h"
#include "platform/harness/Harness.h"
#include "render/RenderTestKit.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

namespace {

// _normalmap goes in front of the first ".dds" ("a.dds.dds"). Otherwise it goes in front of the
// last extension in the final path part, so the dot in "maps.v2/" is skipped. An empty name gives
// just the suffix.
TEST(NormalMapName, GoesBeforeTheFirstDdsOrTheLastExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"stone.dds", "stone_normalmap.dds"},       {"a.dds.dds", "a_normalmap.dds.dds"},
        {"bush.tga", "bush_normalmap.tga"},         {"rock.DDS", "rock_normalmap.DDS"},
        {"plain", "plain_normalmap"},               {"maps.v2/plain", "maps.v2/plain_normalmap"},
        {"", "_normalmap"},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(NormalMapName(name), expected) << name;
    }
}

// Every texture is the same 2 x 2 grey PNG: 2 x 2 pixels x 4 bytes = 16 bytes of 128. rock.png has
// a normal map and plain.png does not. bush.tga and Bush.tga differ only in case.
class MaterialNames : public testing::Test {
protected:
    MaterialNames() {
        textures = data.OwnFolder("texture");
        harness::Frame grey;
        grey.width = grey.height = 2;
        grey.rgba.assign(16, 128);
        for (const char* name : {"rock.png", "rock_normalmap.png", "plain.png", "bush.tga", "Bush.tga"}) {
            harness::WritePng(grey, textures + name);
        }
        data.WriteLocation();
    }
    TestData data;
    std::string textures;
    RenderDevice device;
};

// Pointer equality with TextureCache and EffectCache loads shows the material takes its texture,
// normal map and effect from those caches. basic_tech loads no normal map.
TEST_F(MaterialNames, ANormalTechniqueTakesTheNormalMapToo) {
    ASSERT_TRUE(device.ready);
    Material material("normal_tech", "rock.png", "shader.fx");
    ASSERT_TRUE(material.CanDraw());
    ASSERT_EQ(material.textureLayers.size(), 1u);
    const TextureLayer& layer = *material.textureLayers[0];
    EXPECT_EQ(layer.texture, TextureCache::Instance()->Load("rock.png"));
    EXPECT_EQ(layer.normalMap, TextureCache::Instance()->Load("rock_normalmap.png"));
    EXPECT_TRUE(layer.loaded);
    EXPECT_EQ(layer.textureName, "rock.png");
    EXPECT_EQ(material.effect, EffectCache::Instance()->Load("shader.fx"));
    Material basic("basic_tech", "rock.png", "shader.fx");
    EXPECT_EQ(basic.textureLayers[0]->normalMap, nullptr);
}

// The cases are a missing texture, and normal-mapped techniques on plain.png, whose
// plain_normalmap.png does not exist. Either failure leaves no layer and no effect.
TEST_F(MaterialNames, AMissingTextureOrNormalMapLeavesNoLayerAndNoEffect) {
    ASSERT_TRUE(device.ready);
    for (const auto& [technique, texture] : {std::pair{"basic_tech", "missing.png"}, std::pair{"normal_tech", "plain.png"},
                                            std::pair{"skinning_normal_tech", "plain.png"},
                                            std::pair{"lava_normal_tech", "plain.png"}}) {
        Material material(technique, texture, "shader.fx");
        EXPECT_TRUE(material.textureLayers.empty()) << technique << " " << texture;
        EXPECT_EQ(material.effect, nullptr);
        EXPECT_FALSE(material.CanDraw());
        // Nothing to draw and nothing indexed: the upload and the draw skip it.
        material.SetEffectParameters();
        // DrawThroughMaterial needs a current camera. The orthogonal one is set only for this
        // call, then cleared.
        currentCamera = &orthogonalCamera;
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        DrawThroughMaterial(material, *GridMeshCache::Instance()->Get(1, 1, 2), 0, identity);
        currentCamera = nullptr;
        int draws = 0;
        // RunMaterialPasses calls the callback once for each pass it runs. Zero calls means the
        // material is skipped entirely.
        RunMaterialPasses(material, [&] { ++draws; });
        EXPECT_EQ(draws, 0);
    }
    Material good("basic_tech", "plain.png", "shader.fx");
    int draws = 0;
    // A working basic_tech material runs exactly one pass.
    RunMaterialPasses(good, [&] { ++draws; });
    EXPECT_EQ(draws, 1);
    // This constructor takes a texture pointer, and a null texture leaves it without an effect.
    Material onNothing(static_cast<IDirect3DTexture9*>(nullptr), "shader.fx", "dummy2_tech");
    EXPECT_FALSE(onNothing.CanDraw());
    EXPECT_EQ(onNothing.effect, nullptr);
}

// An effect put in by hand does not make the material drawable, because CanDraw also needs a
// texture layer.
TEST_F(MaterialNames, AnEffectHandedToAMaterialWithoutLayersStillDrawsNothing) {
    ASSERT_TRUE(device.ready);
    Material material("basic_tech", "missing.png", "shader.fx");
    material.effect = EffectCache::Instance()->Load("shader.fx");
    ASSERT_NE(material.effect, nullptr);
    material.SetEffectParameters();
    EXPECT_FALSE(material.CanDraw());
    int draws = 0;
    RunMaterialPasses(material, [&] { ++draws; });
    EXPECT_EQ(draws, 0);
}

// The bush flag is set only for the exact, case-sensitive name "bush.tga".
TEST_F(MaterialNames, OnlyExactlyBushTgaIsABush) {
    ASSERT_TRUE(device.ready);
    EXPECT_TRUE(Material("basic_tech", "bush.tga", "shader.fx").textureLayers[0]->isBush);
    EXPECT_FALSE(Material("basic_tech", "Bush.tga", "shader.fx").textureLayers[0]->isBush);
}

// CopyMaterials makes new layer objects but keeps the same texture, normal map and effect
// pointers. AppendMaterialCopies adds copies of both sources to the existing two, giving 4.
// DeleteMaterials deletes and empties the vector, so the second call on source finds nothing to
// do.
TEST_F(MaterialNames, ACopySharesTexturesAndEffectButOwnsItsLayers) {
    ASSERT_TRUE(device.ready);
    std::vector<Material*> source = {new Material("normal_tech", "rock.png", "shader.fx"),
                                     new Material("basic_tech", "plain.png", "shader.fx")};
    std::vector<Material*> copies = CopyMaterials(source);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_NE(copies[0]->textureLayers[0], source[0]->textureLayers[0]);
    EXPECT_EQ(copies[0]->textureLayers[0]->texture, source[0]->textureLayers[0]->texture);
    EXPECT_EQ(copies[0]->textureLayers[0]->normalMap, source[0]->textureLayers[0]->normalMap);
    EXPECT_EQ(copies[0]->effect, source[0]->effect);
    EXPECT_EQ(copies[1]->technique, "basic_tech");
    AppendMaterialCopies(source, copies);
    EXPECT_EQ(copies.size(), 4u);
    DeleteMaterials(copies);
    EXPECT_TRUE(copies.empty());
    // The source is intact.
    EXPECT_EQ(source[0]->textureLayers[0]->textureName, "rock.png");
    EXPECT_TRUE(source[0]->CanDraw());
    DeleteMaterials(source);
    DeleteMaterials(source);
}

// A failed load is not remembered. Once the file exists the next load succeeds, and loads after
// that return the same pointer.
TEST_F(MaterialNames, AFailedTextureIsTriedAgainLater) {
    ASSERT_TRUE(device.ready);
    EXPECT_EQ(TextureCache::Instance()->Load("late.png"), nullptr);
    std::filesystem::copy_file(textures + "plain.png", textures + "late.png");
    EXPECT_NE(TextureCache::Instance()->Load("late.png"), nullptr);
    EXPECT_EQ(TextureCache::Instance()->Load("late.png"), TextureCache::Instance()->Load("late.png"));
}

// SetBones(nullptr) on a drawable material and on one without an effect must both simply return.
TEST_F(MaterialNames, BonesWithoutAModelOrEffectDoNothing) {
    ASSERT_TRUE(device.ready);
    Material material("skinning_tech", "plain.png", "shader.fx");
    material.SetBones(nullptr);
    Material broken("skinning_tech", "missing.png", "shader.fx");
    broken.SetBones(nullptr);
    SUCCEED();
}

// An effect that declares every parameter and records which ones a draw set.
class RecordingEffect : public ID3DXEffect {
public:
    // Handles are c_str pointers into a std::set, whose nodes never move. A name therefore always
    // yields the same handle, and it stays valid while the recorder lives. Set turns the handle
    // back into a name.
    D3DXHANDLE GetParameterByName(D3DXHANDLE, const char* name) override { return names.insert(name).first->c_str(); }
    D3DXHANDLE GetTechniqueByName(const char*) override { return nullptr; }
    D3DXHANDLE GetCurrentTechnique() override { return nullptr; }
    HRESULT SetTechnique(D3DXHANDLE) override { return D3D_OK; }
    HRESULT SetMatrix(D3DXHANDLE h, const D3DXMATRIX*) override { return Set(h); }
    HRESULT SetFloat(D3DXHANDLE h, float) override { return Set(h); }
    HRESULT SetInt(D3DXHANDLE h, int) override { return Set(h); }
    HRESULT SetVector(D3DXHANDLE h, const D3DXVECTOR4*) override { return Set(h); }
    HRESULT SetFloatArray(D3DXHANDLE h, const float*, UINT) override { return Set(h); }
    HRESULT SetVectorArray(D3DXHANDLE h, const D3DXVECTOR4*, UINT) override { return Set(h); }
    // The texture given to each parameter is kept by name, so the test can check exactly which
    // texture was bound.
    HRESULT SetTexture(D3DXHANDLE h, IDirect3DTexture9* texture) override {
        textures[h] = texture;
        return Set(h);
    }
    HRESULT Begin(UINT*, DWORD) override { return D3D_OK; }
    HRESULT BeginPass(UINT) override { return D3D_OK; }
    HRESULT CommitChanges() override { return D3D_OK; }
    HRESULT EndPass() override { return D3D_OK; }
    HRESULT End() override { return D3D_OK; }

    // names holds every parameter looked up; set holds only those that were given a value.
    std::set<std::string> names;
    std::set<std::string> set;
    std::map<std::string, IDirect3DTexture9*> textures;

private:
    HRESULT Set(D3DXHANDLE h) {
        set.insert(h);
        return D3D_OK;
    }
};

// Which techniques get the time, the light and camera positions and the
// normal map; every draw gets the matrices and the diffuse texture.
TEST_F(MaterialNames, EachTechniqueGetsItsOwnParameters) {
    // The time, light and normal columns add to the three parameters every technique gets.
    // "Basic_tech" shows that technique names are matched case-sensitively: it gets no light.
    ASSERT_TRUE(device.ready);
    const struct {
        const char* technique;
        bool time, light, normal;
    } cases[] = {
        {"basic_tech", false, true, false},         {"normal_tech", false, true, true},
        {"skinning_tech", false, true, false},      {"skinning_normal_tech", false, true, true},
        {"lava_normal_tech", true, true, true},     {"godray_tech", true, true, false},
        {"title_tech", true, false, false},         {"quad_tech", true, false, false},
        {"render_texture_tech", true, false, false}, {"particle_tech", false, false, false},
        {"shadow_tech", false, false, false},       {"dummy_tech", false, false, false},
        {"dummy2_tech", false, false, false},       {"fade_tech", false, false, false},
        {"texture_fade_tech", false, false, false}, {"timeout_tech", false, false, false},
        {"Basic_tech", false, false, false},
    };
    // The perspective camera supplies the matrices and the camera position the upload reads.
    currentCamera = &perspectiveCamera;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.technique);
        Material material(c.technique, "rock.png", "shader.fx");
        ASSERT_TRUE(material.CanDraw());
        RecordingEffect effect;
        // The recorder replaces the cached effect after construction, so only the parameter upload
        // is observed.
        material.effect = &effect;
        material.SetEffectParameters();
        std::set<std::string> expected = {"world_view_proj", "world", "diffuse_texture"};
        if (c.time) expected.insert("time");
        if (c.light) expected.insert({"light_pos", "camera_pos"});
        if (c.normal) expected.insert("normal_texture");
        // The sets must be equal, so a parameter set that a technique should not get fails the
        // test just as a missing one does.
        EXPECT_EQ(effect.set, expected);
        EXPECT_EQ(effect.textures["diffuse_texture"], TextureCache::Instance()->Load("rock.png"));
        if (c.normal) {
            EXPECT_EQ(effect.textures["normal_texture"], TextureCache::Instance()->Load("rock_normalmap.png"));
        }
    }
}

}  // namespace
