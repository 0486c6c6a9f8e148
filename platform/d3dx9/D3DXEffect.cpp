// Effects in the game's own text format (data/shaders/README.md): named
// parameters, sampler settings, GLSL shaders and techniques of passes with
// the render states they set.
#include "platform/d3dx9/D3DX9.h"

#include <epoxy/gl.h>

#include <deque>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace {

// Float kinds keep their numbers in Parameter::values, Int and Bool in intValue, and Texture in
// texture, unit and sampler; GlslType and Components give each kind its GLSL declaration and its
// float count.
enum class ParamType { Float, Float2, Float3, Float4, Matrix, Int, Bool, Texture };

// values holds Components(type) × max(1, count) floats, so a float3 array of 4 holds 12; Load
// fills it with zeros, and matrices start as identity.
struct Parameter {
    std::string name;
    ParamType type = ParamType::Float;
    int count = 0;  // 0 = not an array
    std::vector<float> values;
    int intValue = 0;
    bool set = false;
    IDirect3DTexture9* texture = nullptr;
    // The texture unit this parameter binds to, counted among texture parameters in declaration
    // order; it stays -1 for every other kind.
    int unit = -1;
    // A GL sampler object owned by the effect: made in Load, changed by sampler lines, deleted in
    // ~Effect.
    GLuint sampler = 0;
};

struct ShaderSource {
    bool vertex = true;
    std::string code;
    // The effect-file line of the shader's first code line, written into a #line directive so GLSL
    // compile messages point into the effect file.
    int line = 0;
};

struct Pass {
    std::string vertex;
    std::string pixel;
    std::vector<std::pair<D3DRENDERSTATETYPE, DWORD>> states;
    // Shared through Effect::programs with every pass that pairs the same two shader names; the
    // pass does not own it.
    GLuint program = 0;
    // Indexed like Effect::parameters; -1 where the linked program has no active uniform of that
    // name, and Upload skips those.
    std::vector<GLint> locations;  // per parameter
};

struct Technique {
    std::string name;
    std::vector<Pass> passes;
};

// Floats per element: a float4x4 takes 16 and a float4 takes 4; Int, Bool and Texture take one,
// which stays unused.
int Components(ParamType type) {
    switch (type) {
    case ParamType::Float2: return 2;
    case ParamType::Float3: return 3;
    case ParamType::Float4: return 4;
    case ParamType::Matrix: return 16;
    default: return 1;
    }
}

const char* GlslType(ParamType type) {
    switch (type) {
    case ParamType::Float: return "float";
    case ParamType::Float2: return "vec2";
    case ParamType::Float3: return "vec3";
    case ParamType::Float4: return "vec4";
    case ParamType::Matrix: return "mat4";
    case ParamType::Int: return "int";
    case ParamType::Bool: return "bool";
    case ParamType::Texture: return "sampler2D";
    }
    return "float";
}

// Matching is exact and case-sensitive: "float4x4" gives Matrix and "Float4" is refused.
bool ParseType(const std::string& word, ParamType& type) {
    static const std::map<std::string, ParamType> types = {
        {"float", ParamType::Float},   {"float2", ParamType::Float2},   {"float3", ParamType::Float3},
        {"float4", ParamType::Float4}, {"float4x4", ParamType::Matrix}, {"int", ParamType::Int},
        {"bool", ParamType::Bool},     {"texture", ParamType::Texture},
    };
    auto found = types.find(word);
    if (found == types.end()) {
        return false;
    }
    type = found->second;
    return true;
}

bool ParseState(const std::string& name, D3DRENDERSTATETYPE& state) {
    static const std::map<std::string, D3DRENDERSTATETYPE> states = {
        {"ZENABLE", D3DRS_ZENABLE},
        {"ZWRITEENABLE", D3DRS_ZWRITEENABLE},
        {"ZFUNC", D3DRS_ZFUNC},
        {"CULLMODE", D3DRS_CULLMODE},
        {"ALPHABLENDENABLE", D3DRS_ALPHABLENDENABLE},
        {"SRCBLEND", D3DRS_SRCBLEND},
        {"DESTBLEND", D3DRS_DESTBLEND},
        {"BLENDOP", D3DRS_BLENDOP},
        {"ALPHATESTENABLE", D3DRS_ALPHATESTENABLE},
        {"ALPHAREF", D3DRS_ALPHAREF},
        {"ALPHAFUNC", D3DRS_ALPHAFUNC},
        {"COLORWRITEENABLE", D3DRS_COLORWRITEENABLE},
    };
    auto found = states.find(name);
    if (found == states.end()) {
        return false;
    }
    state = found->second;
    return true;
}

// Named words come first; anything else must be a whole number in strtoul base 0. "0xF" reads as
// 15, "017" as 15 (octal) and "15" as 15, while "15px" or an empty word fails. A value is not
// checked against its state, so "CULLMODE = LESS" stores 2.
bool ParseStateValue(const std::string& word, DWORD& value) {
    static const std::map<std::string, DWORD> values = {
        {"TRUE", TRUE},
        {"FALSE", FALSE},
        {"NONE", D3DCULL_NONE},
        {"CW", D3DCULL_CW},
        {"CCW", D3DCULL_CCW},
        {"NEVER", D3DCMP_NEVER},
        {"LESS", D3DCMP_LESS},
        {"EQUAL", D3DCMP_EQUAL},
        {"LESSEQUAL", D3DCMP_LESSEQUAL},
        {"GREATER", D3DCMP_GREATER},
        {"NOTEQUAL", D3DCMP_NOTEQUAL},
        {"GREATEREQUAL", D3DCMP_GREATEREQUAL},
        {"ALWAYS", D3DCMP_ALWAYS},
        {"ZERO", D3DBLEND_ZERO},
        {"ONE", D3DBLEND_ONE},
        {"SRCCOLOR", D3DBLEND_SRCCOLOR},
        {"INVSRCCOLOR", D3DBLEND_INVSRCCOLOR},
        {"SRCALPHA", D3DBLEND_SRCALPHA},
        {"INVSRCALPHA", D3DBLEND_INVSRCALPHA},
        {"DESTALPHA", D3DBLEND_DESTALPHA},
        {"INVDESTALPHA", D3DBLEND_INVDESTALPHA},
        {"DESTCOLOR", D3DBLEND_DESTCOLOR},
        {"INVDESTCOLOR", D3DBLEND_INVDESTCOLOR},
        {"ADD", D3DBLENDOP_ADD},
        {"SUBTRACT", D3DBLENDOP_SUBTRACT},
        {"REVSUBTRACT", D3DBLENDOP_REVSUBTRACT},
        {"MIN", D3DBLENDOP_MIN},
        {"MAX", D3DBLENDOP_MAX},
    };
    auto found = values.find(word);
    if (found != values.end()) {
        value = found->second;
        return true;
    }
    char* end = nullptr;
    unsigned long number = std::strtoul(word.c_str(), &end, 0);
    if (word.empty() || *end != '\0') {
        return false;
    }
    value = static_cast<DWORD>(number);
    return true;
}

// The same white space the word splitter skips.
constexpr const char* kSpace = " \t\r\n\v\f";

// Returns an empty string when the text is all white space, so callers can test empty() for a
// blank line.
std::string Trim(const std::string& text) {
    size_t first = text.find_first_not_of(kSpace);
    if (first == std::string::npos) {
        return "";
    }
    size_t last = text.find_last_not_of(kSpace);
    return text.substr(first, last - first + 1);
}

// Splits on runs of white space, the same characters as kSpace.
std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    std::string word;
    while (in >> word) {
        words.push_back(word);
    }
    return words;
}

// Attribute locations are fixed per semantic, so one vertex declaration serves every effect.
// mul(v, m) returns m * v: Upload sends a Direct3D row-major matrix with transpose off, GL reads
// it as its transpose, and M^T * v equals Direct3D's row-vector v * M.
const char* kVertexPrelude =
    "#version 330 core\n"
    "layout(location = 0) in vec4 POSITION;\n"
    "layout(location = 1) in vec4 NORMAL;\n"
    "layout(location = 2) in vec4 TEXCOORD0;\n"
    "layout(location = 3) in vec4 TEXCOORD1;\n"
    "layout(location = 4) in vec4 TEXCOORD2;\n"
    "layout(location = 5) in vec4 TEXCOORD3;\n"
    "uniform float d3d_flip_y;\n"
    "vec4 mul(vec4 v, mat4 m) { return m * v; }\n";

// The shader's own main was renamed d3d_main by a #define ahead of its code; after the #undef this
// real main runs it and then fixes up the result. z' = 2z - w maps Direct3D's 0..w depth to GL's
// -w..w, so z = 0 becomes -w and z = w stays w. d3d_flip_y is a prelude uniform the device sets,
// never an effect parameter.
const char* kVertexEpilogue =
    "#undef main\n"
    "void main() {\n"
    "    d3d_main();\n"
    "    gl_Position.y *= d3d_flip_y;\n"
    "    gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;\n"
    "}\n";

// Pixel shaders write their colour to out_color. The two alpha uniforms belong to the prelude and
// carry Direct3D's alpha test into GLSL.
const char* kPixelPrelude =
    "#version 330 core\n"
    "layout(location = 0) out vec4 out_color;\n"
    "uniform int d3d_alpha_func;\n"
    "uniform float d3d_alpha_ref;\n"
    "vec4 mul(vec4 v, mat4 m) { return m * v; }\n";

// d3d_alpha_func uses D3DCMP numbering, 1 = NEVER through 7 = GREATEREQUAL; 8 (ALWAYS), or any
// other value, keeps every pixel. With func 5 (GREATER) and ref 0.5, an alpha of 0.4 fails, so the
// pixel is discarded.
const char* kPixelEpilogue =
    "#undef main\n"
    "bool d3d_alpha_passes(float a) {\n"
    "    if (d3d_alpha_func == 1) return false;\n"
    "    if (d3d_alpha_func == 2) return a < d3d_alpha_ref;\n"
    "    if (d3d_alpha_func == 3) return a == d3d_alpha_ref;\n"
    "    if (d3d_alpha_func == 4) return a <= d3d_alpha_ref;\n"
    "    if (d3d_alpha_func == 5) return a > d3d_alpha_ref;\n"
    "    if (d3d_alpha_func == 6) return a != d3d_alpha_ref;\n"
    "    if (d3d_alpha_func == 7) return a >= d3d_alpha_ref;\n"
    "    return true;\n"
    "}\n"
    "void main() {\n"
    "    d3d_main();\n"
    "    if (!d3d_alpha_passes(out_color.a)) discard;\n"
    "}\n";

// Load parses the whole file and then links every pass. Drawing runs Begin, then for each pass
// BeginPass, any number of CommitChanges, and EndPass, and finally End. Set* calls only change the
// CPU-side copies in parameters; GL receives them at BeginPass or CommitChanges.
class Effect : public ID3DXEffect {
public:
    explicit Effect(IDirect3DDevice9* device) : device(device) {}

    bool Load(const std::string& path, std::string& error);
    bool IsDrawing() const { return inBegin; }
    IDirect3DDevice9* Device() const { return device; }
    // Takes over everything `other` compiled; `other` gets this effect's old
    // contents, to be released with it.
    void SwapContents(Effect& other) {
        // The name is read first because after the swap current points into the new techniques.
        // The swapped-in current is the first technique, which Load picked, and a technique of the
        // old name replaces it. inBegin, saved and device are not swapped, so the caller must not
        // be between Begin and End.
        std::string technique = current ? current->name : "";
        std::swap(parameters, other.parameters);
        std::swap(techniques, other.techniques);
        std::swap(shaders, other.shaders);
        std::swap(commonCode, other.commonCode);
        std::swap(programs, other.programs);
        std::swap(current, other.current);
        activePass = nullptr;
        other.activePass = nullptr;
        if (Technique* same = FindTechnique(technique.c_str())) {
            current = same;
        }
    }

    // A handle is the parameter's own address. Parameters live in a deque, so declaring more
    // parameters never moves the ones already handed out.
    D3DXHANDLE GetParameterByName(D3DXHANDLE parent, const char* name) override {
        if (parent || !name) {
            return nullptr;
        }
        for (Parameter& p : parameters) {
            if (p.name == name) {
                return reinterpret_cast<D3DXHANDLE>(&p);
            }
        }
        return nullptr;
    }

    D3DXHANDLE GetTechniqueByName(const char* name) override {
        if (!name) {
            return nullptr;
        }
        for (Technique& t : techniques) {
            if (t.name == name) {
                return reinterpret_cast<D3DXHANDLE>(&t);
            }
        }
        return nullptr;
    }

    D3DXHANDLE GetCurrentTechnique() override { return reinterpret_cast<D3DXHANDLE>(current); }

    // Refused between Begin and End, since BeginPass indexes current->passes by the pass number
    // Begin reported.
    HRESULT SetTechnique(D3DXHANDLE handle) override {
        Technique* technique = FindTechnique(handle);
        if (!technique || inBegin) {
            return D3DERR_INVALIDCALL;
        }
        current = technique;
        return D3D_OK;
    }

    // Copies 16 floats laid out row by row into the first 16 values, so an array parameter only
    // has element 0 changed. Upload sends them unchanged, and mul relies on that.
    HRESULT SetMatrix(D3DXHANDLE handle, const D3DXMATRIX* matrix) override {
        Parameter* p = Find(handle);
        if (!p || !matrix || p->type != ParamType::Matrix) {
            return D3DERR_INVALIDCALL;
        }
        const float* values = reinterpret_cast<const float*>(matrix);
        std::copy(values, values + 16, p->values.begin());
        p->set = true;
        return D3D_OK;
    }

    // Writes only the first component: SetFloat on a float4 changes x and leaves y, z and w as
    // they were.
    HRESULT SetFloat(D3DXHANDLE handle, float value) override { return SetFloatArray(handle, &value, 1); }

    // Int and Bool parameters keep the whole int. Any float kind, a matrix included, gets the
    // value converted to float in its first component.
    HRESULT SetInt(D3DXHANDLE handle, int value) override {
        Parameter* p = Find(handle);
        if (!p || p->type == ParamType::Texture) {
            return D3DERR_INVALIDCALL;
        }
        if (p->type == ParamType::Int || p->type == ParamType::Bool) {
            p->intValue = value;
            p->set = true;
            return D3D_OK;
        }
        float f = static_cast<float>(value);
        return SetFloatArray(handle, &f, 1);
    }

    HRESULT SetVector(D3DXHANDLE handle, const D3DXVECTOR4* vector) override {
        Parameter* p = Find(handle);
        if (!p || !vector || p->type == ParamType::Texture || p->type == ParamType::Int ||
            p->type == ParamType::Bool) {
            return D3DERR_INVALIDCALL;
        }
        // Like Direct3D, only the components the parameter has are taken.
        const float* values = reinterpret_cast<const float*>(vector);
        // Takes at most the parameter's own floats: a float2 takes x and y, a float takes only x,
        // and a matrix or a float4 array takes its first four floats.
        size_t n = std::min<size_t>(4, p->values.size());
        std::copy(values, values + n, p->values.begin());
        p->set = true;
        return D3D_OK;
    }

    HRESULT SetFloatArray(D3DXHANDLE handle, const float* values, UINT count) override {
        Parameter* p = Find(handle);
        if (!p || (!values && count) || p->type == ParamType::Texture || p->type == ParamType::Int ||
            p->type == ParamType::Bool) {
            return D3DERR_INVALIDCALL;
        }
        // The count is clipped to what the parameter holds, so passing 8 floats to a float3[2]
        // copies 6. Values past the count are left as they were. A null pointer with count 0
        // copies nothing.
        size_t n = std::min<size_t>(count, p->values.size());
        std::copy(values, values + n, p->values.begin());
        p->set = true;
        return D3D_OK;
    }

    HRESULT SetVectorArray(D3DXHANDLE handle, const D3DXVECTOR4* vectors, UINT count) override {
        Parameter* p = Find(handle);
        // Only float4 parameters are accepted here, so each vector fills exactly one array element
        // and count × 4 floats go to SetFloatArray.
        if (!p || (!vectors && count) || p->type != ParamType::Float4) {
            return D3DERR_INVALIDCALL;
        }
        return SetFloatArray(handle, reinterpret_cast<const float*>(vectors), count * 4);
    }

    HRESULT SetTexture(D3DXHANDLE handle, IDirect3DTexture9* texture) override {
        Parameter* p = Find(handle);
        if (!p || p->type != ParamType::Texture) {
            return D3DERR_INVALIDCALL;
        }
        // The new texture is AddRef'd before the old one is Released, so setting the texture
        // already held never brings its count to zero on the way. A null texture makes Upload bind
        // texture 0.
        if (texture) {
            texture->AddRef();
        }
        if (p->texture) {
            p->texture->Release();
        }
        p->texture = texture;
        p->set = true;
        return D3D_OK;
    }

    HRESULT Begin(UINT* passes, DWORD flags) override {
        if (!current || inBegin) {
            return D3DERR_INVALIDCALL;
        }
        inBegin = true;
        // D3DXFX_DONOTSAVESTATE leaves saved empty, so End then restores nothing.
        saveStates = (flags & D3DXFX_DONOTSAVESTATE) == 0;
        saved.clear();
        if (passes) {
            *passes = static_cast<UINT>(current->passes.size());
        }
        return D3D_OK;
    }

    HRESULT BeginPass(UINT index) override {
        // Only one pass may be open: EndPass must come before the next BeginPass.
        if (!inBegin || index >= current->passes.size() || activePass) {
            return D3DERR_INVALIDCALL;
        }
        activePass = &current->passes[index];
        for (const auto& [state, value] : activePass->states) {
            // Only the first change of a state within one Begin..End is remembered. If passes 0
            // and 1 both set CULLMODE, End restores the value from before pass 0.
            if (saveStates && !saved.count(state)) {
                DWORD old = 0;
                device->GetRenderState(state, &old);
                saved[state] = old;
            }
            device->SetRenderState(state, value);
        }
        // Program first, then uniforms, since glUniform* writes to the program in use.
        glUseProgram(activePass->program);
        Upload(*activePass);
        return D3D_OK;
    }

    HRESULT CommitChanges() override {
        if (!activePass) {
            return D3DERR_INVALIDCALL;
        }
        // Re-sends every parameter the pass's program uses, picking up Set* calls made since
        // BeginPass.
        Upload(*activePass);
        return D3D_OK;
    }

    HRESULT EndPass() override {
        if (!activePass) {
            return D3DERR_INVALIDCALL;
        }
        // Neither the render states nor the program are touched here; End restores and unbinds
        // them.
        activePass = nullptr;
        return D3D_OK;
    }

    HRESULT End() override {
        if (!inBegin) {
            return D3DERR_INVALIDCALL;
        }
        // Also closes a pass left open, then writes back each saved state.
        activePass = nullptr;
        inBegin = false;
        for (const auto& [state, value] : saved) {
            device->SetRenderState(state, value);
        }
        saved.clear();
        glUseProgram(0);
        return D3D_OK;
    }

protected:
    // Drops the references SetTexture took and deletes the samplers. Each cached program is
    // deleted once, and the device forgets it first because GL may give the freed name to a new
    // program.
    ~Effect() override {
        for (Parameter& p : parameters) {
            if (p.texture) {
                p.texture->Release();
            }
            if (p.sampler) {
                glDeleteSamplers(1, &p.sampler);
            }
        }
        for (auto& [key, program] : programs) {
            D3D9_ForgetProgram(program);
            glDeleteProgram(program);
        }
    }

private:
    // A parameter's address is tried first; otherwise the handle is read as a parameter name, as
    // in the sampler lines of Load.
    Parameter* Find(D3DXHANDLE handle) {
        for (Parameter& p : parameters) {
            if (reinterpret_cast<D3DXHANDLE>(&p) == handle) {
                return &p;
            }
        }
        // Direct3D also takes a parameter's name as its handle.
        if (handle) {
            for (Parameter& p : parameters) {
                if (p.name == handle) {
                    return &p;
                }
            }
        }
        return nullptr;
    }

    Technique* FindTechnique(D3DXHANDLE handle) {
        for (Technique& t : techniques) {
            // Techniques match by address or by name in one pass over the deque.
            if (reinterpret_cast<D3DXHANDLE>(&t) == handle || (handle && t.name == handle)) {
                return &t;
            }
        }
        return nullptr;
    }

    void Upload(Pass& pass) {
        for (size_t i = 0; i < parameters.size(); ++i) {
            Parameter& p = parameters[i];
            // Indexes match parameters, since Link filled locations in the same order.
            GLint location = pass.locations[i];
            if (location < 0) {
                continue;
            }
            // An array sends all its elements in one call, and a plain parameter sends one.
            GLsizei count = std::max(1, p.count);
            switch (p.type) {
            case ParamType::Float: glUniform1fv(location, count, p.values.data()); break;
            case ParamType::Float2: glUniform2fv(location, count, p.values.data()); break;
            case ParamType::Float3: glUniform3fv(location, count, p.values.data()); break;
            case ParamType::Float4: glUniform4fv(location, count, p.values.data()); break;
            // Transpose is off on purpose: the row-major data arrives as GL's transpose, which
            // mul() in the preludes expects.
            case ParamType::Matrix: glUniformMatrix4fv(location, count, GL_FALSE, p.values.data()); break;
            case ParamType::Int:
            case ParamType::Bool: glUniform1i(location, p.intValue); break;
            case ParamType::Texture:
                // Texture, sampler and sampler uniform all use the parameter's unit, so one
                // texture parameter never disturbs another's binding.
                glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(p.unit));
                glBindTexture(GL_TEXTURE_2D, p.texture ? p.texture->Name() : 0);
                glBindSampler(static_cast<GLuint>(p.unit), p.sampler);
                glUniform1i(location, p.unit);
                break;
            }
        }
        // Leaves unit 0 active for texture calls made outside the effect.
        glActiveTexture(GL_TEXTURE0);
    }

    bool Compile(GLenum stage, const std::string& source, GLuint& shader, std::string& error);
    bool Link(Pass& pass, const std::string& path, std::string& error);

    IDirect3DDevice9* device;
    std::deque<Parameter> parameters;
    std::deque<Technique> techniques;
    std::map<std::string, ShaderSource> shaders;
    std::string commonCode;
    // Keyed by (vertex shader name, pixel shader name), so passes that pair the same two shaders
    // link one shared program.
    std::map<std::pair<std::string, std::string>, GLuint> programs;
    Technique* current = nullptr;
    Pass* activePass = nullptr;
    bool inBegin = false;
    bool saveStates = true;
    // The value each state had before the first pass of the current Begin changed it.
    std::map<D3DRENDERSTATETYPE, DWORD> saved;
};

bool Effect::Compile(GLenum stage, const std::string& source, GLuint& shader, std::string& error) {
    shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) {
        return true;
    }
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The log is sized at least 1 so data() is writable when the driver reports no log, and
    // c_str() drops the null padding when it is appended.
    std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    error += log.c_str();
    glDeleteShader(shader);
    shader = 0;
    return false;
}

bool Effect::Link(Pass& pass, const std::string& path, std::string& error) {
    auto key = std::make_pair(pass.vertex, pass.pixel);
    auto cached = programs.find(key);
    if (cached == programs.end()) {
        // A name must exist and be defined with the right keyword: a pixel_shader's name given as
        // a pass's vertex_shader fails here.
        auto vs = shaders.find(pass.vertex);
        auto ps = shaders.find(pass.pixel);
        if (vs == shaders.end() || !vs->second.vertex) {
            error = path + ": no vertex shader named '" + pass.vertex + "'";
            return false;
        }
        if (ps == shaders.end() || ps->second.vertex) {
            error = path + ": no pixel shader named '" + pass.pixel + "'";
            return false;
        }
        std::string uniforms;
        // Every parameter is declared in both stages, whether or not that stage reads it:
        // "parameter float4 tint[8]" becomes "uniform vec4 tint[8];".
        for (const Parameter& p : parameters) {
            uniforms += std::string("uniform ") + GlslType(p.type) + " " + p.name +
                        (p.count ? "[" + std::to_string(p.count) + "]" : "") + ";\n";
        }
        auto source = [&](const char* prelude, const ShaderSource& s, const char* epilogue) {
            // The order is prelude, uniforms, common code, the main rename, #line, the shader's
            // code, then the epilogue. The #line makes compile messages count lines from the
            // shader's place in the effect file.
            return std::string(prelude) + uniforms + commonCode + "#define main d3d_main\n#line " +
                   std::to_string(s.line) + "\n" + s.code + epilogue;
        };
        GLuint vertex = 0;
        GLuint pixel = 0;
        if (!Compile(GL_VERTEX_SHADER, source(kVertexPrelude, vs->second, kVertexEpilogue), vertex, error)) {
            error = path + ": vertex shader '" + pass.vertex + "': " + error;
            return false;
        }
        if (!Compile(GL_FRAGMENT_SHADER, source(kPixelPrelude, ps->second, kPixelEpilogue), pixel, error)) {
            glDeleteShader(vertex);
            error = path + ": pixel shader '" + pass.pixel + "': " + error;
            return false;
        }
        GLuint program = glCreateProgram();
        glAttachShader(program, vertex);
        glAttachShader(program, pixel);
        glLinkProgram(program);
        ++d3d9Counters.programLinks;
        // The shaders are only flagged for deletion here; the program holds them until it is
        // deleted.
        glDeleteShader(vertex);
        glDeleteShader(pixel);
        GLint ok = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (ok != GL_TRUE) {
            GLint length = 0;
            glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
            std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
            glGetProgramInfoLog(program, length, nullptr, log.data());
            glDeleteProgram(program);
            error = path + ": linking '" + pass.vertex + "' with '" + pass.pixel + "': " + log.c_str();
            return false;
        }
        cached = programs.emplace(key, program).first;
    }
    // Locations are looked up for cached programs too, because each pass keeps its own
    // per-parameter table.
    pass.program = cached->second;
    pass.locations.clear();
    for (const Parameter& p : parameters) {
        pass.locations.push_back(glGetUniformLocation(pass.program, p.name.c_str()));
    }
    return true;
}

bool Effect::Load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot open";
        return false;
    }
    std::string line;
    int number = 0;
    Technique* technique = nullptr;
    Pass* pass = nullptr;
    // Messages read "path:line: message", where line is the last line read.
    auto fail = [&](const std::string& message) {
        error = path + ":" + std::to_string(number) + ": " + message;
        return false;
    };
    // Reads a code block opened by "{{" up to the line "}}".
    auto block = [&](std::string& code) {
        while (std::getline(in, line)) {
            ++number;
            if (Trim(line) == "}}") {
                return true;
            }
            code += line + "\n";
        }
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        std::string text = Trim(line);
        // Comment and blank lines are skipped only outside code blocks, since block() reads its
        // own lines.
        if (text.empty() || text[0] == '#' || text.rfind("//", 0) == 0) {
            continue;
        }
        std::vector<std::string> words = Words(text);
        if (words.empty()) {
            continue;
        }
        const std::string& head = words[0];
        if (head == "parameter") {
            Parameter p;
            // Exactly three words are needed. "weights[8]" gives count 8 and the name "weights"; a
            // count of 0 or more than 1024, or a texture array, is refused.
            if (words.size() != 3 || !ParseType(words[1], p.type)) {
                return fail("expected: parameter <type> <name>[count]");
            }
            p.name = words[2];
            size_t bracket = p.name.find('[');
            if (bracket != std::string::npos) {
                p.count = std::atoi(p.name.c_str() + bracket + 1);
                p.name.resize(bracket);
                if (p.count <= 0 || p.count > 1024 || p.type == ParamType::Texture) {
                    return fail("bad array size");
                }
            }
            // Duplicate names would make a name lookup hit only the first declaration.
            if (GetParameterByName(nullptr, p.name.c_str())) {
                return fail("parameter '" + p.name + "' declared twice");
            }
            p.values.assign(static_cast<size_t>(Components(p.type) * std::max(1, p.count)), 0.0f);
            if (p.type == ParamType::Matrix) {
                for (int i = 0; i < std::max(1, p.count); ++i) {
                    for (int d = 0; d < 4; ++d) {
                        // Index i × 16 + d × 5 visits 0, 5, 10 and 15 in each matrix: its
                        // diagonal.
                        p.values[static_cast<size_t>(i * 16 + d * 5)] = 1.0f;
                    }
                }
            }
            if (p.type == ParamType::Texture) {
                int units = 0;
                for (const Parameter& other : parameters) {
                    units += other.type == ParamType::Texture ? 1 : 0;
                }
                // The unit is the number of textures declared before this one, so the third
                // texture parameter binds to unit 2.
                p.unit = units;
                glGenSamplers(1, &p.sampler);
                glSamplerParameteri(p.sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
                glSamplerParameteri(p.sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
                glSamplerParameteri(p.sampler, GL_TEXTURE_WRAP_S, GL_REPEAT);
                glSamplerParameteri(p.sampler, GL_TEXTURE_WRAP_T, GL_REPEAT);
            }
            parameters.push_back(std::move(p));
        } else if (head == "sampler") {
            Parameter* p = words.size() >= 2 ? Find(words[1].c_str()) : nullptr;
            if (!p || p->type != ParamType::Texture) {
                return fail("sampler names no texture parameter");
            }
            // Options apply in order, so "filter=point filter=linear" ends up linear.
            for (size_t i = 2; i < words.size(); ++i) {
                const std::string& option = words[i];
                if (option == "filter=point") {
                    glSamplerParameteri(p->sampler, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
                    glSamplerParameteri(p->sampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
                } else if (option == "filter=linear") {
                    glSamplerParameteri(p->sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
                    glSamplerParameteri(p->sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
                } else if (option == "filter=mipmap") {
                    glSamplerParameteri(p->sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
                    glSamplerParameteri(p->sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
                } else if (option == "address=wrap" || option == "address=clamp") {
                    GLint mode = option == "address=wrap" ? GL_REPEAT : GL_CLAMP_TO_EDGE;
                    glSamplerParameteri(p->sampler, GL_TEXTURE_WRAP_S, mode);
                    glSamplerParameteri(p->sampler, GL_TEXTURE_WRAP_T, mode);
                } else {
                    return fail("unknown sampler option '" + option + "'");
                }
            }
        } else if (head == "code" && words.size() == 2 && words[1] == "{{") {
            // Every code block is appended, so several blocks join in file order and appear in
            // every shader after the uniforms.
            if (!block(commonCode)) {
                return fail("unterminated code block");
            }
        } else if ((head == "vertex_shader" || head == "pixel_shader") && words.size() == 3 && words[2] == "{{") {
            if (shaders.count(words[1])) {
                return fail("shader '" + words[1] + "' defined twice");
            }
            ShaderSource s;
            s.vertex = head == "vertex_shader";
            // The line after the opener, which holds the first code line.
            s.line = number + 1;
            if (!block(s.code)) {
                return fail("unterminated shader '" + words[1] + "'");
            }
            shaders[words[1]] = std::move(s);
        } else if (head == "technique" && words.size() == 2 && !technique) {
            if (GetTechniqueByName(words[1].c_str())) {
                return fail("technique '" + words[1] + "' defined twice");
            }
            techniques.push_back(Technique{words[1], {}});
            technique = &techniques.back();
        } else if (head == "pass" && technique && !pass && words.size() <= 2) {
            technique->passes.emplace_back();
            pass = &technique->passes.back();
        } else if (head == "end" && words.size() == 1 && (pass || technique)) {
            if (pass) {
                if (pass->vertex.empty() || pass->pixel.empty()) {
                    return fail("a pass needs a vertex_shader and a pixel_shader");
                }
                pass = nullptr;
            } else {
                if (technique->passes.empty()) {
                    return fail("technique '" + technique->name + "' has no pass");
                }
                technique = nullptr;
            }
        } else if (pass && (head == "vertex_shader" || head == "pixel_shader") && words.size() == 2) {
            (head == "vertex_shader" ? pass->vertex : pass->pixel) = words[1];
        } else if (pass) {
            // STATE = VALUE
            std::string name = head;
            std::string value;
            // The line splits at its first '=', so "SRCBLEND=SRCALPHA" and "SRCBLEND = SRCALPHA"
            // read the same. A state listed twice keeps both entries, and the later value stays
            // set after BeginPass.
            size_t equals = text.find('=');
            if (equals == std::string::npos) {
                return fail("expected STATE = VALUE");
            }
            name = Trim(text.substr(0, equals));
            value = Trim(text.substr(equals + 1));
            D3DRENDERSTATETYPE state;
            DWORD v = 0;
            if (!ParseState(name, state)) {
                return fail("unknown render state '" + name + "'");
            }
            if (!ParseStateValue(value, v)) {
                return fail("bad value '" + value + "' for " + name);
            }
            pass->states.emplace_back(state, v);
        } else {
            return fail("unexpected '" + text + "'");
        }
    }
    // A pass left open also lands here, since its technique is still open.
    if (technique) {
        return fail("technique '" + technique->name + "' has no end");
    }
    if (techniques.empty()) {
        return fail("no technique");
    }
    int units = 0;
    for (const Parameter& p : parameters) {
        units += p.type == ParamType::Texture ? 1 : 0;
    }
    // Units 0 to 15 fit the 16 texture units an OpenGL 3.3 context must offer.
    if (units > 16) {
        return fail("more than 16 textures");
    }
    // Every pass links now, so shader errors come back from the load rather than at draw time.
    for (Technique& t : techniques) {
        for (Pass& p : t.passes) {
            if (!Link(p, path, error)) {
                return false;
            }
        }
    }
    current = &techniques.front();
    return true;
}

}  // namespace

// The defines, include, flags and pool arguments are ignored.
HRESULT D3DXCreateEffectFromFileA(IDirect3DDevice9* device, LPCSTR file, const void*, void*, DWORD, void*,
                                  ID3DXEffect** effect, ID3DXBuffer** errors) {
    if (errors) {
        *errors = nullptr;
    }
    if (!device || !file || !effect) {
        return D3DERR_INVALIDCALL;
    }
    *effect = nullptr;
    Effect* made = new Effect(device);
    std::string error;
    // On failure the half-built effect is Released, and its destructor frees whatever GL objects
    // it had made. The message goes back in a buffer whose size counts the terminating null.
    if (!made->Load(file, error)) {
        made->Release();
        if (errors) {
            *errors = new ID3DXBuffer(error);
        }
        return E_FAIL;
    }
    *effect = made;
    return D3D_OK;
}

HRESULT D3DX9_RecompileEffectFromFile(ID3DXEffect* effect, LPCSTR file, DWORD, ID3DXBuffer** errors) {
    if (errors) {
        *errors = nullptr;
    }
    // Only effects made by this file can be recompiled; any other ID3DXEffect is refused.
    auto* target = dynamic_cast<Effect*>(effect);
    // Refused between Begin and End, since the swap would take the passes away from under the
    // active one.
    if (!target || !file || target->IsDrawing()) {
        return D3DERR_INVALIDCALL;
    }
    Effect* made = new Effect(target->Device());
    std::string error;
    // The file loads into a separate effect, so a failure leaves the target exactly as it was.
    if (!made->Load(file, error)) {
        made->Release();
        if (errors) {
            *errors = new ID3DXBuffer(error);
        }
        return E_FAIL;
    }
    // Handles got from the target before the swap point into the old contents, which the Release
    // below frees, so callers fetch them again. That Release also deletes the old programs and
    // drops the old textures.
    target->SwapContents(*made);
    made->Release();
    return D3D_OK;
}
