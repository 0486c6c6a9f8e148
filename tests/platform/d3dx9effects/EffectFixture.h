// A device plus a folder of this process's own for effect and texture
// files, and a textured quad in clip space (uv with v = 0 at the top, as
// the game's meshes have it).
#pragma once

#include "ScratchDir.h"
#include "platform/d3d9/DeviceFixture.h"
#include "platform/d3dx9/D3DX9.h"

#include <filesystem>
#include <fstream>
#include <string>

class EffectFixture : public DeviceFixture {
protected:
    void SetUp() override {
        DeviceFixture::SetUp();
        const D3DVERTEXELEMENT9 elements[] = {
            {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
            {0, 12, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
            D3DDECL_END()};
        ASSERT_TRUE(SUCCEEDED(device->CreateVertexDeclaration(elements, &texturedDeclaration)));
    }

    void TearDown() override {
        for (ID3DXEffect* e : effects) e->Release();
        if (texturedDeclaration) texturedDeclaration->Release();
        DeviceFixture::TearDown();
    }

    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = (folder / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // Loads effect text; null on failure with the message in `error`.
    ID3DXEffect* Load(const std::string& text, std::string* error = nullptr) {
        const std::string path = Write("effect" + std::to_string(++files) + ".fx", text);
        ID3DXEffect* effect = nullptr;
        ID3DXBuffer* errors = nullptr;
        HRESULT result = D3DXCreateEffectFromFileA(device, path.c_str(), nullptr, nullptr, 0, nullptr, &effect, &errors);
        if (error) *error = errors ? static_cast<const char*>(errors->GetBufferPointer()) : "";
        if (errors) errors->Release();
        if (FAILED(result)) {
            EXPECT_EQ(effect, nullptr);
            return nullptr;
        }
        effects.push_back(effect);
        return effect;
    }

    // Corners (x, y) in clip space at depth z, uv (0, 0) at the top left.
    HRESULT DrawTextured(float x0, float y0, float x1, float y1, float z = 0.5f) {
        const float v[] = {x0, y0, z, 0, 1, x0, y1, z, 0, 0, x1, y0, z, 1, 1, x1, y1, z, 1, 0};
        const unsigned short i[] = {0, 1, 2, 1, 3, 2};
        SetBuffers(v, sizeof v, 20, i, 6);
        device->SetVertexDeclaration(texturedDeclaration);
        return device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2);
    }

    // Runs every pass of the effect's current technique around `draw`.
    template <class F>
    void Passes(ID3DXEffect* effect, F draw) {
        UINT passes = 0;
        ASSERT_TRUE(SUCCEEDED(effect->Begin(&passes, 0)));
        for (UINT p = 0; p < passes; ++p) {
            effect->BeginPass(p);
            draw();
            effect->EndPass();
        }
        effect->End();
    }

    ScratchDir folder;
    IDirect3DVertexDeclaration9* texturedDeclaration = nullptr;
    std::vector<ID3DXEffect*> effects;
    int files = 0;
};

// Clip-space positions straight through, uv passed on; the texture or a
// colour, by technique.
inline const char* kTexturedEffect = R"(
parameter texture diffuse_texture
parameter float4 colour
sampler diffuse_texture filter=mipmap address=clamp

vertex_shader vs {{
out vec2 uv;
void main() {
    gl_Position = vec4(POSITION.xyz, 1.0);
    uv = TEXCOORD0.xy;
}
}}

pixel_shader textured_ps {{
in vec2 uv;
void main() { out_color = texture(diffuse_texture, uv); }
}}

pixel_shader colour_ps {{
in vec2 uv;
void main() { out_color = colour; }
}}

technique textured
pass
    vertex_shader vs
    pixel_shader textured_ps
    CULLMODE = NONE
end
end

technique solid
pass
    vertex_shader vs
    pixel_shader colour_ps
    CULLMODE = NONE
end
end
)";
