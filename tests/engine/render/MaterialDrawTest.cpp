// Real draws through materials under the offscreen driver, read back: a
// textured, lit, depth-tested mesh from a mesh file, front faces kept and
// back faces culled, and the quality variants of the effect file.
#include "engine/app/GameConfig.h"
#include "engine/camera/Camera.h"
#include "engine/render/EffectCache.h"
#include "engine/render/Material.h"
#include "engine/render/MeshCache.h"
#include "engine/render/QuadBatchCache.h"
#include "platform/harness/Harness.h"
#include "render/RenderTestKit.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Rgb holds channel values 0-255 read back from the frame. Sum stands for brightness, and it is 0
// only on the black clear colour.
struct Rgb {
    int r, g, b;
    int Sum() const { return r + g + b; }
};

// This lets assertion messages print a colour as (r, g, b).
std::ostream& operator<<(std::ostream& out, const Rgb& c) { return out << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

// A 2 x 2 square in the XY plane facing +Z, wound clockwise as seen from +Z.
std::string SquareFacingZ() {
    // Each Corner gives a position, a +Z normal and a uv. The uv layout matches the grid cache's
    // screen quad.
    const std::vector<Corner> corners = {{{-1, -1, 0}, {0, 0, 1}, {0, 1}},
                                         {{-1, 1, 0}, {0, 0, 1}, {0, 0}},
                                         {{1, -1, 0}, {0, 0, 1}, {1, 1}},
                                         {{1, 1, 0}, {0, 0, 1}, {1, 0}}};
    const float box[6] = {-1, -1, 0, 1, 1, 0};
    // MeshBytes takes the vertex and face counts, the corners, the indices and the box as min xyz
    // then max xyz. The indices reach 4 with 4 corners, so they are one-based: they name the same
    // clockwise triangles as the grid's 0,1,2,1,3,2.
    return MeshBytes(4, 2, corners, {1, 2, 3, 2, 4, 3}, box);
}

// This builds a 4 x 4 single-colour opaque picture, 4 bytes per pixel.
harness::Frame Solid(uint8_t r, uint8_t g, uint8_t b) {
    harness::Frame picture;
    picture.width = 4;
    picture.height = 4;
    for (int i = 0; i < 16; ++i) picture.rgba.insert(picture.rgba.end(), {r, g, b, 255});
    return picture;
}

class MaterialDraw : public testing::Test {
protected:
    // Every test gets near-white (230) and strong-red textures, the square mesh and a copy of the
    // built sphere. WriteLocation is called only after all of them are written.
    MaterialDraw() {
        const std::string textures = data.OwnFolder("texture");
        harness::WritePng(Solid(230, 230, 230), textures + "white.png");
        harness::WritePng(Solid(230, 20, 20), textures + "red.png");
        data.Write("mesh", "square.mesh", SquareFacingZ());
        data.CopyBuilt("mesh", "meshes", "sphere.mesh");
        data.WriteLocation();
    }
    // currentCamera is global, and clearing it keeps it from pointing at this fixture's camera
    // after the fixture is gone.
    ~MaterialDraw() override { currentCamera = nullptr; }

    void LookFrom(const D3DXVECTOR3& eye) {
        camera.up = D3DXVECTOR3(0, 1, 0);
        camera.SetLookAt(eye, D3DXVECTOR3(0, 0, 0));
        // This is a right-handed perspective with a 45-degree vertical field, a 4:3 aspect, and
        // near and far planes at 1 and 100.
        D3DXMatrixPerspectiveFovRH(&camera.projection, D3DX_PI / 4, 4.0f / 3.0f, 1.0f, 100.0f);
        currentCamera = &camera;
    }

    // The target is cleared to black and depth to 1.0. LESSEQUAL depth testing with writes on lets
    // the nearer surface win whatever the draw order.
    void BeginOpaque() {
        direct3DDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_ARGB(255, 0, 0, 0), 1.0f, 0);
        direct3DDevice->SetRenderState(D3DRS_ZENABLE, TRUE);
        direct3DDevice->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
        direct3DDevice->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    }

    // Fractions map to pixels by truncation. On a 640-wide frame, fx = 0.5 gives x = int(0.5 x
    // 639) = 319.
    Rgb At(float fx, float fy) {
        const harness::Frame& f = frame;
        const int x = static_cast<int>(fx * static_cast<float>(f.width - 1));
        const int y = static_cast<int>(fy * static_cast<float>(f.height - 1));
        return {f.R(x, y), f.G(x, y), f.B(x, y)};
    }

    // The back buffer is read at its own size and saved as a PNG named for the test, so failures
    // can be looked at.
    void ReadBack(const std::string& name) {
        frame = harness::ReadBackBuffer(static_cast<int>(direct3DDevice->BackBufferWidth()),
                                        static_cast<int>(direct3DDevice->BackBufferHeight()));
        harness::WritePng(frame, TestData::FramePath(name));
    }

    static D3DXMATRIX Translation(float x, float y, float z) {
        D3DXMATRIX m;
        D3DXMatrixTranslation(&m, x, y, z);
        return m;
    }

    TestData data;
    RenderDevice device;
    Camera camera;
    harness::Frame frame;
};

// From z = 6 the view's half-height is 6 x tan(22.5 degrees), about 2.49. Moved up by 1.2, the
// square covers y from 0.2 to 2.2. Sample fy = 0.3 is world y of about 0.99, inside it, and 0.8 is
// below it. At fx = 0.05, world x is about -2.98, well outside x = ±1.
TEST_F(MaterialDraw, AFrontFacingSquareIsDrawnWhereItStands) {
    ASSERT_TRUE(device.ready);
    LookFrom(D3DXVECTOR3(0, 0, 6));
    Material white("basic_tech", "white.png", "shader.fx");
    ASSERT_TRUE(white.CanDraw());
    IMesh* square = MeshCache::Instance()->Load("square.mesh");
    ASSERT_NE(square, nullptr);
    BeginOpaque();
    // Moved up: it covers the upper middle of the screen only.
    DrawThroughMaterial(white, *square, 0, Translation(0, 1.2f, 0));
    ReadBack("material-square.png");
    EXPECT_GT(At(0.5f, 0.3f).Sum(), 200) << At(0.5f, 0.3f);
    EXPECT_EQ(At(0.5f, 0.8f).Sum(), 0) << At(0.5f, 0.8f);
    EXPECT_EQ(At(0.05f, 0.3f).Sum(), 0);
}

// Seen from -Z the clockwise winding turns counter-clockwise, so the square is culled and the
// centre stays black.
TEST_F(MaterialDraw, ItsBackIsCulled) {
    ASSERT_TRUE(device.ready);
    LookFrom(D3DXVECTOR3(0, 0, -6));
    Material white("basic_tech", "white.png", "shader.fx");
    IMesh* square = MeshCache::Instance()->Load("square.mesh");
    ASSERT_NE(square, nullptr);
    BeginOpaque();
    DrawThroughMaterial(white, *square, 0, Translation(0, 0, 0));
    ReadBack("material-square-back.png");
    EXPECT_EQ(At(0.5f, 0.5f).Sum(), 0) << At(0.5f, 0.5f);
}

// The red copy at z = 1 is nearer the eye at z = 6 than the white one at z = 0. In both draw
// orders red must win at the centre. The white texture has equal channels, so r > 2g can only hold
// for red.
TEST_F(MaterialDraw, TheNearerMeshWinsWhicheverIsDrawnFirst) {
    ASSERT_TRUE(device.ready);
    LookFrom(D3DXVECTOR3(0, 0, 6));
    Material white("basic_tech", "white.png", "shader.fx");
    Material red("basic_tech", "red.png", "shader.fx");
    IMesh* square = MeshCache::Instance()->Load("square.mesh");
    ASSERT_NE(square, nullptr);
    for (bool redFirst : {true, false}) {
        BeginOpaque();
        if (redFirst) DrawThroughMaterial(red, *square, 0, Translation(0, 0, 1));
        DrawThroughMaterial(white, *square, 0, Translation(0, 0, 0));
        if (!redFirst) DrawThroughMaterial(red, *square, 0, Translation(0, 0, 1));
        ReadBack(redFirst ? "material-depth-a.png" : "material-depth-b.png");
        const Rgb centre = At(0.5f, 0.5f);
        EXPECT_GT(centre.r, 2 * centre.g) << centre << (redFirst ? " red drawn first" : " red drawn last");
    }
}

// The sample at (0.56, 0.42) lies up and to the right of the centre, nearer the light, and (0.44,
// 0.58) lies down and to the left. A dark sum above 0 shows the far side still gets some light,
// while x = 0.1 is off the sphere.
TEST_F(MaterialDraw, TheLitSideOfASphereFacesTheLight) {
    ASSERT_TRUE(device.ready);
    // The light stands at (60, 85, 50): up, right and towards the viewer.
    LookFrom(D3DXVECTOR3(0, 0, 5));
    Material white("basic_tech", "white.png", "shader.fx");
    IMesh* sphere = MeshCache::Instance()->Load("sphere.mesh");
    ASSERT_NE(sphere, nullptr);
    BeginOpaque();
    DrawThroughMaterial(white, *sphere, 0, Translation(0, 0, 0));
    ReadBack("material-sphere.png");
    const Rgb lit = At(0.56f, 0.42f);
    const Rgb dark = At(0.44f, 0.58f);
    EXPECT_GT(lit.Sum(), dark.Sum() + 60) << "lit " << lit << " dark " << dark;
    EXPECT_GT(dark.Sum(), 0) << "the sky light reaches the far side";
    EXPECT_EQ(At(0.1f, 0.5f).Sum(), 0);
}

TEST_F(MaterialDraw, ParticlesStandAtTheirPositionFacingTheCamera) {
    ASSERT_TRUE(device.ready);
    LookFrom(D3DXVECTOR3(0, 0, 6));
    Material white("particle_tech", "white.png", "shader.fx");
    ASSERT_TRUE(white.CanDraw());
    // This is a batch of two quads, one for each particle.
    IMesh* quads = QuadBatchCache::Instance()->Get(2);
    // Particle 1 to the right of the centre, tinted green; particle 0 too
    // small to see.
    const D3DXVECTOR4 particles[4] = {{0, 0, 0, 0.001f}, {1, 1, 1, 1}, {1.5f, 0, 0, 1}, {0, 1, 0, 1}};
    ID3DXEffect* effect = white.effect;
    effect->SetVectorArray(effect->GetParameterByName(nullptr, "particle_data"), particles, 4);
    const D3DXVECTOR4 up(camera.cameraUp.x, camera.cameraUp.y, camera.cameraUp.z, 0);
    // The camera_left parameter receives the camera's right direction, the negated left.
    const D3DXVECTOR4 right(-camera.left.x, -camera.left.y, -camera.left.z, 0);
    effect->SetVector(effect->GetParameterByName(nullptr, "camera_up"), &up);
    effect->SetVector(effect->GetParameterByName(nullptr, "camera_left"), &right);
    BeginOpaque();
    DrawThroughMaterial(white, *quads, 0, Translation(0, 0, 0));
    ReadBack("material-particles.png");
    // The half-width at distance 6 is 6 x tan(pi/8) x 4/3, about 3.31. x = 1.5 is 0.453 of that,
    // so the particle centre lands at fx of about 0.5 + 0.226 = 0.726.
    const Rgb particle = At(0.5f + 1.5f / (6 * std::tan(D3DX_PI / 8) * 4 / 3) / 2, 0.5f);
    EXPECT_GT(particle.g, 150) << particle;
    EXPECT_LT(particle.r, 60) << particle;
    // The tiny particle 0 covers no pixel at the centre, and nothing stands at the left quarter.
    EXPECT_EQ(At(0.5f, 0.5f).Sum(), 0) << At(0.5f, 0.5f);
    EXPECT_EQ(At(0.25f, 0.5f).Sum(), 0);
}

// Each case pairs a quality setting with the effect file name it should resolve to.
struct QualityCase {
    const char* quality;
    const char* file;
};

class Quality : public testing::TestWithParam<QualityCase> {};

// Each case loads shader.fx at high quality, then adds a marker technique to that quality's file.
// "medium" resolves to plain shader.fx, so that case changes the base file itself.
TEST_P(Quality, PicksTheVariantFileAndReloadsInPlace) {
    TestData data;
    const std::string shaders = data.OwnFolder("shader");
    data.CopyBuilt("shader", "shaders", "shader.fx");
    data.CopyBuilt("shader", "shaders", "shader_low.fx");
    data.CopyBuilt("shader", "shaders", "shader_minimum.fx");
    data.WriteLocation();
    RenderDevice device;
    ASSERT_TRUE(device.ready);
    gameConfig.quality = "high";
    ID3DXEffect* effect = EffectCache::Instance()->Load("shader.fx");
    ASSERT_NE(effect, nullptr);
    EXPECT_NE(effect->GetTechniqueByName("normal_tech"), nullptr);

    // Each variant is marked by a technique only it has.
    const std::string marker = std::string("\ntechnique only_") + GetParam().quality +
                               "\npass\nvertex_shader textured_vs\npixel_shader textured_ps\nend\nend\n";
    std::ifstream in(shaders + GetParam().file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    data.Write("shader", GetParam().file, text + marker);

    gameConfig.quality = GetParam().quality;
    EXPECT_EQ(EffectCache::VariantName("shader.fx"), GetParam().file);
    // Load on a stale name still returns the held effect without compiling. Reload compiles the
    // variant into the same object, so pointers already handed out stay valid.
    EffectCache::Instance()->MarkAllStale();
    // Load keeps what it has; Reload compiles the variant into the same object.
    EXPECT_EQ(EffectCache::Instance()->Load("shader.fx"), effect);
    EXPECT_EQ(EffectCache::Instance()->Reload("shader.fx"), effect);
    const std::string only = std::string("only_") + GetParam().quality;
    EXPECT_NE(effect->GetTechniqueByName(only.c_str()), nullptr);
    // A second reload does nothing more.
    data.Write("shader", GetParam().file, text);
    EXPECT_EQ(EffectCache::Instance()->Reload("shader.fx"), effect);
    EXPECT_NE(effect->GetTechniqueByName(only.c_str()), nullptr);
    // A name never loaded gives null.
    EXPECT_EQ(EffectCache::Instance()->Reload("never.fx"), nullptr);
    // gameConfig is global, so quality goes back to high for the tests that follow.
    gameConfig.quality = "high";
}

INSTANTIATE_TEST_SUITE_P(Variants, Quality,
                         testing::Values(QualityCase{"low", "shader_low.fx"},
                                         QualityCase{"minimum", "shader_minimum.fx"},
                                         QualityCase{"medium", "shader.fx"}),
                         [](const testing::TestParamInfo<QualityCase>& info) { return std::string(info.param.quality); });

// The folder holds only shader.fx, so a switch to minimum points at a file that is not there.
TEST(QualityReload, AVariantThatFailsKeepsTheOldEffect) {
    TestData data;
    data.OwnFolder("shader");
    data.CopyBuilt("shader", "shaders", "shader.fx");
    data.WriteLocation();
    RenderDevice device;
    ASSERT_TRUE(device.ready);
    gameConfig.quality = "high";
    ID3DXEffect* effect = EffectCache::Instance()->Load("shader.fx");
    ASSERT_NE(effect, nullptr);
    // No shader_minimum.fx in this folder.
    gameConfig.quality = "minimum";
    EffectCache::Instance()->MarkAllStale();
    // The failed reload keeps the same object with its old techniques and records the missing
    // file's name in LastError.
    EXPECT_EQ(EffectCache::Instance()->Reload("shader.fx"), effect);
    EXPECT_NE(effect->GetTechniqueByName("dummy_tech"), nullptr);
    EXPECT_NE(EffectCache::Instance()->LastError().find("shader_minimum.fx"), std::string::npos)
        << EffectCache::Instance()->LastError();
    // It counts as loaded: the next reload does not try again.
    data.Write("shader", "shader_minimum.fx", "broken");
    EXPECT_EQ(EffectCache::Instance()->Reload("shader.fx"), effect);
    gameConfig.quality = "high";
}

// high and medium add no suffix. Other qualities insert _<quality> before the first ".fx"
// ("a.fx.fx" becomes "a_minimum.fx.fx"), or at the end of a name without one.
TEST(EffectNames, TakeTheQualitySuffixBeforeTheExtension) {
    const struct {
        const char* quality;
        const char* name;
        const char* file;
    } cases[] = {
        {"high", "shader.fx", "shader.fx"},          {"medium", "fade.fx", "fade.fx"},
        {"low", "fade.fx", "fade_low.fx"},           {"minimum", "string_render.fx", "string_render_minimum.fx"},
        {"low", "plain", "plain_low"},               {"minimum", "a.fx.fx", "a_minimum.fx.fx"},
    };
    for (const auto& c : cases) {
        gameConfig.quality = c.quality;
        EXPECT_EQ(EffectCache::VariantName(c.name), c.file) << c.quality << " " << c.name;
    }
    gameConfig.quality = "minimum";
    // Only minimum compiles with the legacy D3DX9_31 flag; high uses no flags.
    EXPECT_EQ(EffectCache::CompileFlags(), D3DXSHADER_USE_LEGACY_D3DX9_31_DLL);
    gameConfig.quality = "high";
    EXPECT_EQ(EffectCache::CompileFlags(), 0u);
}

}  // namespace
