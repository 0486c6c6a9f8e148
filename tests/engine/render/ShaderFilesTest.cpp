// The effect files the game ships: every quality variant compiles and holds
// the whole technique and parameter contract of the material upload.
#include "platform/d3dx9/D3DX9.h"
#include "render/RenderTestKit.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

namespace {

// Each variant must define every one of these techniques, and each one is also begun to check that
// it has at least one pass.
const char* const kTechniques[] = {
    "basic_tech",   "normal_tech", "skinning_tech",       "skinning_normal_tech", "lava_normal_tech",
    "godray_tech",  "title_tech",  "quad_tech",           "render_texture_tech",  "particle_tech",
    "shadow_tech",  "dummy_tech",  "dummy2_tech",
};

// These are looked up at the top level, with a null parent handle.
const char* const kParameters[] = {
    "world_view_proj", "world",  "diffuse_texture", "normal_texture", "time",      "light_pos",     "camera_pos",
    "Bones",           "particle_data", "camera_up", "camera_left",   "planet_center",
};

class ShaderFile : public testing::TestWithParam<const char*> {};

TEST_P(ShaderFile, CompilesWithEveryTechniqueAndParameter) {
    RenderDevice device;
    ASSERT_TRUE(device.ready);
    // The file comes from the built data folder rather than a test copy, so these checks apply to
    // what ships.
    const std::string path = (TestData::BuiltData() / "shaders" / GetParam()).string();
    ID3DXEffect* effect = nullptr;
    ID3DXBuffer* errors = nullptr;
    HRESULT result = D3DXCreateEffectFromFileA(direct3DDevice, path.c_str(), nullptr, nullptr, 0, nullptr, &effect,
                                               &errors);
    // On failure the compiler's message is printed when an error buffer came back, and nothing
    // otherwise.
    ASSERT_TRUE(SUCCEEDED(result)) << (errors ? static_cast<const char*>(errors->GetBufferPointer()) : "");
    ASSERT_NE(effect, nullptr);
    for (const char* technique : kTechniques) {
        D3DXHANDLE handle = effect->GetTechniqueByName(technique);
        ASSERT_NE(handle, nullptr) << technique;
        ASSERT_TRUE(SUCCEEDED(effect->SetTechnique(handle))) << technique;
        UINT passes = 0;
        // Begin fills in the pass count, and End follows each successful Begin before the next
        // technique is set.
        ASSERT_TRUE(SUCCEEDED(effect->Begin(&passes, 0))) << technique;
        EXPECT_GE(passes, 1u) << technique;
        effect->End();
    }
    for (const char* parameter : kParameters) {
        EXPECT_NE(effect->GetParameterByName(nullptr, parameter), nullptr) << parameter;
    }
    // The palette takes 40 bones of 12 floats, the particle data 100 float4.
    std::vector<float> palette(480, 1.0f);
    EXPECT_TRUE(SUCCEEDED(effect->SetFloatArray(effect->GetParameterByName(nullptr, "Bones"), palette.data(), 480)));
    std::vector<D3DXVECTOR4> particles(100);
    EXPECT_TRUE(SUCCEEDED(
        effect->SetVectorArray(effect->GetParameterByName(nullptr, "particle_data"), particles.data(), 100)));
    effect->Release();
}

INSTANTIATE_TEST_SUITE_P(Variants, ShaderFile, testing::Values("shader.fx", "shader_low.fx", "shader_minimum.fx"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // gtest test names allow no dots, so the part before the first '.' is
                             // used: shader, shader_low and shader_minimum.
                             std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
