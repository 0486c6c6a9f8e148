// The effect format: good and broken files, names that are missing, pass
// states restored at End, parameters before Begin and through CommitChanges,
// the alpha test, and compiling into an existing effect.
#include "EffectFixture.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace {

using Effect = EffectFixture;

// Lookups are case-sensitive, so "Colour" misses. An unknown name or a null name yields a null
// handle rather than an error.
TEST_F(Effect, FindsItsParametersAndTechniquesByNameOnly) {
    ID3DXEffect* effect = Load(kTexturedEffect);
    ASSERT_NE(effect, nullptr);
    EXPECT_NE(effect->GetParameterByName(nullptr, "colour"), nullptr);
    EXPECT_NE(effect->GetParameterByName(nullptr, "diffuse_texture"), nullptr);
    EXPECT_EQ(effect->GetParameterByName(nullptr, "time"), nullptr);
    EXPECT_EQ(effect->GetParameterByName(nullptr, "Colour"), nullptr);
    EXPECT_EQ(effect->GetParameterByName(nullptr, nullptr), nullptr);
    EXPECT_NE(effect->GetTechniqueByName("solid"), nullptr);
    EXPECT_EQ(effect->GetTechniqueByName("basic_tech"), nullptr);
    // The first technique is current until another is set.
    EXPECT_EQ(effect->GetCurrentTechnique(), effect->GetTechniqueByName("textured"));
}

// A lookup of a missing name gives a null handle. Setting that handle must fail and leave "solid"
// as the current technique.
TEST_F(Effect, AMissingTechniqueKeepsTheCurrentOne) {
    ID3DXEffect* effect = Load(kTexturedEffect);
    ASSERT_NE(effect, nullptr);
    ASSERT_TRUE(SUCCEEDED(effect->SetTechnique(effect->GetTechniqueByName("solid"))));
    EXPECT_TRUE(FAILED(effect->SetTechnique(effect->GetTechniqueByName("missing"))));
    EXPECT_EQ(effect->GetCurrentTechnique(), effect->GetTechniqueByName("solid"));
}

// colour is a float4 and diffuse_texture is a texture. Each setter fails on the other kind and on
// a null handle, yet SetTexture with a null texture on a texture parameter is accepted.
TEST_F(Effect, SettersRefuseHandlesOfTheWrongKindOrNone) {
    ID3DXEffect* effect = Load(kTexturedEffect);
    ASSERT_NE(effect, nullptr);
    D3DXHANDLE colour = effect->GetParameterByName(nullptr, "colour");
    D3DXHANDLE texture = effect->GetParameterByName(nullptr, "diffuse_texture");
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    D3DXVECTOR4 v(1, 2, 3, 4);
    EXPECT_TRUE(FAILED(effect->SetMatrix(colour, &m)));
    EXPECT_TRUE(FAILED(effect->SetVector(texture, &v)));
    EXPECT_TRUE(FAILED(effect->SetVector(nullptr, &v)));
    EXPECT_TRUE(FAILED(effect->SetTexture(colour, nullptr)));
    EXPECT_TRUE(SUCCEEDED(effect->SetTexture(texture, nullptr)));
    // An array longer than the parameter is cut to its size.
    const float many[64] = {};
    EXPECT_TRUE(SUCCEEDED(effect->SetFloatArray(colour, many, 64)));
}

// Describes one file that must fail to load. message only has to appear somewhere in the error
// text.
struct Broken {
    const char* name;
    std::string text;
    const char* message;  // a part of the error text
};

// Prints only the name, so gtest output names the case instead of dumping the whole effect text.
std::ostream& operator<<(std::ostream& out, const Broken& c) { return out << c.name; }

class BrokenEffect : public EffectFixture, public testing::WithParamInterface<Broken> {};

// Load itself already expects a null effect on failure. This test also requires the error buffer
// to carry the expected words.
TEST_P(BrokenEffect, FailsToLoadWithTheMessageKept) {
    const Broken& c = GetParam();
    std::string error;
    EXPECT_EQ(Load(c.text, &error), nullptr);
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
}

const std::string kVs = "vertex_shader vs {{\nvoid main() { gl_Position = vec4(POSITION.xyz, 1.0); }\n}}\n";
const std::string kPs = "pixel_shader ps {{\nvoid main() { out_color = vec4(1.0); }\n}}\n";
const std::string kTechnique = "technique t\npass\nvertex_shader vs\npixel_shader ps\nend\nend\n";

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenEffect,
    testing::Values(
        Broken{"unknown_line", kVs + kPs + "frobnicate\n" + kTechnique, ":7: unexpected 'frobnicate'"},
        Broken{"unknown_type", "parameter float5 x\n" + kVs + kPs + kTechnique, ":1: expected: parameter"},
        Broken{"bad_array_size", "parameter float4 x[0]\n" + kVs + kPs + kTechnique, "bad array size"},
        Broken{"parameter_twice", "parameter float x\nparameter float4 x\n" + kVs + kPs + kTechnique, "declared twice"},
        Broken{"sampler_of_nothing", "sampler tex filter=point\n" + kVs + kPs + kTechnique, "no texture parameter"},
        Broken{"unknown_sampler_option", "parameter texture tex\nsampler tex filter=cubic\n" + kVs + kPs + kTechnique,
               "unknown sampler option"},
        Broken{"unterminated_shader", "vertex_shader vs {{\nvoid main() {}\n", "unterminated shader 'vs'"},
        Broken{"shader_twice", kVs + kVs + kPs + kTechnique, "defined twice"},
        Broken{"technique_without_end", kVs + kPs + "technique t\npass\nvertex_shader vs\npixel_shader ps\nend\n",
               "has no end"},
        Broken{"technique_without_pass", kVs + kPs + "technique t\nend\n", "has no pass"},
        Broken{"pass_without_pixel_shader", kVs + kPs + "technique t\npass\nvertex_shader vs\nend\nend\n",
               "needs a vertex_shader and a pixel_shader"},
        Broken{"unknown_render_state", kVs + kPs + "technique t\npass\nvertex_shader vs\npixel_shader ps\nFOG = 1\nend\nend\n",
               "unknown render state 'FOG'"},
        Broken{"bad_state_value", kVs + kPs + "technique t\npass\nvertex_shader vs\npixel_shader ps\nZFUNC = SOMETIMES\nend\nend\n",
               "bad value 'SOMETIMES'"},
        Broken{"no_technique", kVs + kPs, "no technique"},
        // Lines of white space the trimming once missed.
        Broken{"only_a_form_feed", "\f", "no technique"},
        Broken{"only_a_vertical_tab", "\v", "no technique"},
        Broken{"missing_shader", kVs + "technique t\npass\nvertex_shader vs\npixel_shader ps\nend\nend\n",
               "no pixel shader named 'ps'"},
        Broken{"glsl_error", kVs + "pixel_shader ps {{\nvoid main() { out_color = undefined_thing; }\n}}\n" + kTechnique,
               "pixel shader 'ps'"},
        Broken{"glsl_vertex_error", "vertex_shader vs {{\nvoid main() { gl_Position = 1.0 +; }\n}}\n" + kPs + kTechnique,
               "vertex shader 'vs'"},
        Broken{"link_error",
               "vertex_shader vs {{\nout vec3 a;\nvoid main() { a = vec3(1.0); gl_Position = vec4(0.0); }\n}}\n"
               "pixel_shader ps {{\nin vec2 a;\nvoid main() { out_color = vec4(a, 0.0, 1.0); }\n}}\n" + kTechnique,
               "linking 'vs' with 'ps'"}),
    [](const testing::TestParamInfo<Broken>& info) { return std::string(info.param.name); });

// A blank line made of vertical tabs, form feeds or mixed white space is placed between every
// statement. The file must still load, with technique t found.
TEST_F(Effect, LinesOfOnlyVerticalTabsOrFormFeedsAreBlank) {
    for (const char* blank : {"\v", "\f", " \f\v\t\r"}) {
        SCOPED_TRACE(testing::PrintToString(blank));
        const std::string b = std::string(blank) + "\n";
        ID3DXEffect* effect = Load(b + kVs + b + kPs + b + "technique t\n" + b + "pass\nvertex_shader vs\npixel_shader ps\n" +
                                   b + "end\nend\n" + b);
        ASSERT_NE(effect, nullptr);
        EXPECT_NE(effect->GetTechniqueByName("t"), nullptr);
    }
}

// The compiler's own diagnostic must survive, so the undefined identifier is named in the error
// text.
TEST_F(Effect, AGlslErrorKeepsTheCompilersOwnMessage) {
    std::string error;
    EXPECT_EQ(Load(kVs + "pixel_shader ps {{\nvoid main() { out_color = undefined_thing; }\n}}\n" + kTechnique, &error),
              nullptr);
    EXPECT_NE(error.find("undefined_thing"), std::string::npos) << error;
}

TEST_F(Effect, AMissingFileFailsWithAReason) {
    // effect is preset to a non-null value. This lets the test see the failed call write null into
    // it.
    ID3DXEffect* effect = reinterpret_cast<ID3DXEffect*>(this);
    ID3DXBuffer* errors = nullptr;
    const std::string path = (folder / "nowhere.fx").string();
    EXPECT_TRUE(FAILED(D3DXCreateEffectFromFileA(device, path.c_str(), nullptr, nullptr, 0, nullptr, &effect, &errors)));
    EXPECT_EQ(effect, nullptr);
    ASSERT_NE(errors, nullptr);
    EXPECT_NE(std::string(static_cast<const char*>(errors->GetBufferPointer())).find("cannot open"), std::string::npos);
    errors->Release();
    // No error buffer asked for: still a plain failure.
    EXPECT_TRUE(FAILED(D3DXCreateEffectFromFileA(device, path.c_str(), nullptr, nullptr, 0, nullptr, &effect, nullptr)));
}

// Both passes set ZENABLE, only the first sets the blend states, and only the second sets ZFUNC
// and CULLMODE.
const char* kStatefulEffect = R"(
parameter float4 colour
vertex_shader vs {{
void main() { gl_Position = vec4(POSITION.xyz, 1.0); }
}}
pixel_shader ps {{
void main() { out_color = colour; }
}}
technique two_passes
pass
    vertex_shader vs
    pixel_shader ps
    ZENABLE = FALSE
    ALPHABLENDENABLE = TRUE
    SRCBLEND = SRCALPHA
    DESTBLEND = INVSRCALPHA
end
pass
    vertex_shader vs
    pixel_shader ps
    ZENABLE = TRUE
    ZFUNC = ALWAYS
    CULLMODE = NONE
end
end
)";

// Known values are set first. After End, each one must be back, whether the first pass, the second
// pass or both changed it.
TEST_F(Effect, EndRestoresEveryStateThePassesSet) {
    ID3DXEffect* effect = Load(kStatefulEffect);
    ASSERT_NE(effect, nullptr);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    UINT passes = 0;
    ASSERT_TRUE(SUCCEEDED(effect->Begin(&passes, 0)));
    ASSERT_EQ(passes, 2u);
    DWORD value = 0;
    effect->BeginPass(0);
    device->GetRenderState(D3DRS_ZENABLE, &value);
    EXPECT_EQ(value, static_cast<DWORD>(FALSE));
    device->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
    EXPECT_EQ(value, static_cast<DWORD>(TRUE));
    effect->EndPass();
    effect->BeginPass(1);
    device->GetRenderState(D3DRS_ZFUNC, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DCMP_ALWAYS));
    effect->EndPass();
    ASSERT_TRUE(SUCCEEDED(effect->End()));
    const std::pair<D3DRENDERSTATETYPE, DWORD> before[] = {
        {D3DRS_ZENABLE, TRUE},         {D3DRS_ZFUNC, D3DCMP_LESSEQUAL}, {D3DRS_ALPHABLENDENABLE, FALSE},
        {D3DRS_SRCBLEND, D3DBLEND_ONE}, {D3DRS_DESTBLEND, D3DBLEND_ZERO}, {D3DRS_CULLMODE, D3DCULL_CCW}};
    for (const auto& [state, expected] : before) {
        device->GetRenderState(state, &value);
        EXPECT_EQ(value, expected) << "state " << state;
    }
    // The GL state must follow too: blending off and depth test on, matching ALPHABLENDENABLE
    // FALSE and ZENABLE TRUE.
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
}

// Before Begin, BeginPass, End and CommitChanges all fail. Inside Begin, a second Begin, pass
// index 2 of 2 passes and SetTechnique fail, yet End still succeeds.
TEST_F(Effect, CallsOutOfOrderFail) {
    ID3DXEffect* effect = Load(kStatefulEffect);
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(FAILED(effect->BeginPass(0)));
    EXPECT_TRUE(FAILED(effect->End()));
    EXPECT_TRUE(FAILED(effect->CommitChanges()));
    UINT passes = 0;
    ASSERT_TRUE(SUCCEEDED(effect->Begin(&passes, 0)));
    EXPECT_TRUE(FAILED(effect->Begin(&passes, 0)));
    EXPECT_TRUE(FAILED(effect->BeginPass(2)));
    EXPECT_TRUE(FAILED(effect->SetTechnique(effect->GetTechniqueByName("two_passes"))));
    EXPECT_TRUE(SUCCEEDED(effect->End()));
}

// Three vertical strips are drawn in one pass: the first after red is set before Begin, the second
// after green is set with no commit, and the third after blue is set and committed.
TEST_F(Effect, ParametersTakeEffectAtBeginPassAndAtCommitChanges) {
    ID3DXEffect* effect = Load(kTexturedEffect);
    ASSERT_NE(effect, nullptr);
    effect->SetTechnique(effect->GetTechniqueByName("solid"));
    D3DXHANDLE colour = effect->GetParameterByName(nullptr, "colour");
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 0, 0, 0), 1, 0);
    const D3DXVECTOR4 red(1, 0, 0, 1), green(0, 1, 0, 1), blue(0, 0, 1, 1);
    effect->SetVector(colour, &red);
    UINT passes = 0;
    ASSERT_TRUE(SUCCEEDED(effect->Begin(&passes, 0)));
    effect->BeginPass(0);
    DrawTextured(-1, -1, -0.34f, 1);
    // Changed inside the pass: not seen until CommitChanges.
    effect->SetVector(colour, &green);
    DrawTextured(-0.33f, -1, 0.33f, 1);
    effect->SetVector(colour, &blue);
    effect->CommitChanges();
    DrawTextured(0.34f, -1, 1, 1);
    effect->EndPass();
    effect->End();
    harness::Frame frame = Screen();
    // width / 6, width / 2 and width * 5 / 6 are the centres of the three strips. The middle strip
    // stays red because green was never committed.
    EXPECT_TRUE(IsColour(frame, width / 6, height / 2, 255, 0, 0));
    EXPECT_TRUE(IsColour(frame, width / 2, height / 2, 255, 0, 0));
    EXPECT_TRUE(IsColour(frame, width * 5 / 6, height / 2, 0, 0, 255));
}

// With alpha on the 0-255 scale of ALPHAREF, 0.25 gives about 64, which fails GREATEREQUAL 128 but
// passes LESS 128. 0.05 gives about 13, which passes reference 5. 0.0 fails it.
struct AlphaCase {
    const char* name;
    bool enabled;
    DWORD function;
    DWORD reference;
    float alpha;
    bool drawn;
};

std::ostream& operator<<(std::ostream& out, const AlphaCase& c) { return out << c.name; }

class AlphaTest : public EffectFixture, public testing::WithParamInterface<AlphaCase> {};

// Draws a full-screen white quad over black. A red channel above 200 at the centre counts as
// drawn.
TEST_P(AlphaTest, DiscardsWhatTheDeviceStateRejects) {
    const AlphaCase& c = GetParam();
    ID3DXEffect* effect = Load(kTexturedEffect);
    ASSERT_NE(effect, nullptr);
    effect->SetTechnique(effect->GetTechniqueByName("solid"));
    const D3DXVECTOR4 colour(1, 1, 1, c.alpha);
    effect->SetVector(effect->GetParameterByName(nullptr, "colour"), &colour);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, c.enabled);
    device->SetRenderState(D3DRS_ALPHAFUNC, c.function);
    device->SetRenderState(D3DRS_ALPHAREF, c.reference);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 0, 0, 0), 1, 0);
    Passes(effect, [&] { DrawTextured(-1, -1, 1, 1); });
    EXPECT_EQ(Screen().R(width / 2, height / 2) > 200, c.drawn);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AlphaTest,
    testing::Values(AlphaCase{"off", false, D3DCMP_GREATEREQUAL, 200, 0.1f, true},
                    AlphaCase{"below_the_reference", true, D3DCMP_GREATEREQUAL, 128, 0.25f, false},
                    AlphaCase{"above_the_reference", true, D3DCMP_GREATEREQUAL, 128, 0.75f, true},
                    AlphaCase{"game_reference_5_rejects_clear", true, D3DCMP_GREATEREQUAL, 5, 0.0f, false},
                    AlphaCase{"game_reference_5_keeps_faint", true, D3DCMP_GREATEREQUAL, 5, 0.05f, true},
                    AlphaCase{"never", true, D3DCMP_NEVER, 0, 1.0f, false},
                    AlphaCase{"less", true, D3DCMP_LESS, 128, 0.25f, true}),
    [](const testing::TestParamInfo<AlphaCase>& info) { return std::string(info.param.name); });

// The new file drops textured and colour and adds time and other. The same effect object must take
// them on.
TEST_F(Effect, RecompilingKeepsTheObjectAndAFailureKeepsTheOldEffect) {
    ID3DXEffect* effect = Load(kTexturedEffect);
    ASSERT_NE(effect, nullptr);
    effect->SetTechnique(effect->GetTechniqueByName("solid"));
    const std::string replacement = kVs + kPs +
                                    "parameter float time\n"
                                    "technique solid\npass\nvertex_shader vs\npixel_shader ps\nend\nend\n"
                                    "technique other\npass\nvertex_shader vs\npixel_shader ps\nend\nend\n";
    const std::string path = Write("replacement.fx", replacement);
    ASSERT_TRUE(SUCCEEDED(D3DX9_RecompileEffectFromFile(effect, path.c_str(), 0, nullptr)));
    EXPECT_NE(effect->GetTechniqueByName("other"), nullptr);
    EXPECT_EQ(effect->GetTechniqueByName("textured"), nullptr);
    EXPECT_NE(effect->GetParameterByName(nullptr, "time"), nullptr);
    EXPECT_EQ(effect->GetParameterByName(nullptr, "colour"), nullptr);
    // The technique of the same name stays current.
    EXPECT_EQ(effect->GetCurrentTechnique(), effect->GetTechniqueByName("solid"));

    // A technique line with no name and no body is enough to make the recompile fail.
    const std::string broken = Write("broken.fx", "technique\n");
    ID3DXBuffer* errors = nullptr;
    EXPECT_TRUE(FAILED(D3DX9_RecompileEffectFromFile(effect, broken.c_str(), 0, &errors)));
    ASSERT_NE(errors, nullptr);
    errors->Release();
    // After the failed recompile, the effect from replacement.fx is still in place, so solid draws
    // its single pass.
    EXPECT_NE(effect->GetTechniqueByName("other"), nullptr);
    UINT passes = 0;
    ASSERT_TRUE(SUCCEEDED(effect->Begin(&passes, 0)));
    EXPECT_EQ(passes, 1u);
    // Not while drawing.
    EXPECT_TRUE(FAILED(D3DX9_RecompileEffectFromFile(effect, path.c_str(), 0, nullptr)));
    effect->End();
}

// The device's record of a program's prelude uniforms goes with the program:
// GL may hand the name to a later program whose uniforms lie elsewhere.
TEST_F(Effect, TheDeviceForgetsTheProgramsOfARecompiledOrReleasedEffect) {
    // drawnWith reports the GL program that is bound while a pass draws.
    ID3DXEffect* effect = Load(kTexturedEffect);
    ASSERT_NE(effect, nullptr);
    effect->SetTechnique(effect->GetTechniqueByName("solid"));
    auto drawnWith = [&] {
        GLint program = 0;
        Passes(effect, [&] {
            glGetIntegerv(GL_CURRENT_PROGRAM, &program);
            DrawTextured(-1, -1, 1, 1);
        });
        return static_cast<unsigned int>(program);
    };
    const unsigned int first = drawnWith();
    ASSERT_NE(first, 0u);
    // The device records the program once it has been drawn with.
    EXPECT_TRUE(D3D9_KnowsProgram(first));

    const std::string path = Write("again.fx", kTexturedEffect);
    ASSERT_TRUE(SUCCEEDED(D3DX9_RecompileEffectFromFile(effect, path.c_str(), 0, nullptr)));
    EXPECT_FALSE(D3D9_KnowsProgram(first));
    const unsigned int second = drawnWith();
    ASSERT_NE(second, 0u);
    EXPECT_TRUE(D3D9_KnowsProgram(second));

    // The effect is taken out of the fixture's list so that TearDown does not release it a second
    // time.
    effects.erase(std::find(effects.begin(), effects.end(), effect));
    effect->Release();
    EXPECT_FALSE(D3D9_KnowsProgram(second));
}

}  // namespace
