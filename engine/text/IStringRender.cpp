/*
 * Draws text as one quad per glyph. Render formats the printf arguments, lower-cases them unless
 * the subclass opts out, and hands the string to RenderText. Layout maps each character to a
 * clip-space position and a texture cell origin. DrawGlyphs uploads the shared effect parameters
 * once, then for each glyph uploads its cell origin and matrix and draws the quad. Init must run
 * first, since DrawGlyphs does nothing without a quad and an effect.
 */
#include "engine/text/IStringRender.h"

#include "engine/app/Game.h"
#include "engine/app/GameConfig.h"
#include "engine/camera/Camera.h"
#include "engine/math/MathUtil.h"
#include "engine/render/EffectCache.h"
#include "engine/render/GridMeshCache.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/TextureCache.h"

#include <cmath>
#include <cstdio>

namespace {

const std::string kEffectFile = "string_render.fx";
TextDrawnHook textDrawnHook = nullptr;

}  // namespace

void SetTextDrawnHook(TextDrawnHook hook) { textDrawnHook = hook; }

float ScreenToClip(float fraction) {
    const float clip = 2 * fraction - 1;
    // The snap keeps a centred position at exactly 0. For example, 0.5 maps to 0 and 0.75 maps to
    // 0.5.
    return std::fabs(clip) < 0.0001f ? 0.0f : clip;
}

std::string LowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

IStringRender::IStringRender() : transform(IdentityMatrix()) {}

void IStringRender::Init() {
    quad = GridMeshCache::Instance()->Get(0.5f, 0.5f, 2);
    texture = TextureCache::Instance()->Load(TextureName());
    effect = EffectCache::Instance()->Load(kEffectFile);
}

void IStringRender::ReloadEffect() { effect = EffectCache::Instance()->Reload(kEffectFile); }

void IStringRender::Render(float x, float y, float letterWidth, float letterHeight, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = Format(format, args, LowerCases());
    va_end(args);
    RenderText(x, y, letterWidth, letterHeight, text);
}

std::string IStringRender::Format(const char* format, va_list args, bool lowerCase) {
    if (!format) {
        return {};
    }
    char buffer[kTextBufferSize];
    // vsnprintf truncates to 511 characters plus the terminator. An empty result or a formatting
    // error yields an empty string.
    const int written = std::vsnprintf(buffer, sizeof buffer, format, args);
    if (written <= 0) {
        return {};
    }
    std::string text(buffer);
    return lowerCase ? LowerAscii(std::move(text)) : text;
}

float IStringRender::LetterHeight(float letterHeight) const {
    // Example: square cells (0.125 by 0.125) at aspect 16/9 give about 1.78 x letterHeight. A
    // letter one clip unit wide and 1.78 clip units high covers as many pixels across as up.
    return CellHeight() / CellWidth() * gameConfig.aspectRatio * letterHeight;
}

std::vector<GlyphPlacement> IStringRender::Layout(float x, float y, float letterWidth, float letterHeight,
                                                  const std::string& text) const {
    const float left = ScreenToClip(x);
    const float top = ScreenToClip(y);
    const float step = LetterHeight(letterHeight);
    std::vector<GlyphPlacement> glyphs;
    int line = 0;
    int column = 0;
    for (char c : text) {
        if (c == '\n') {
            ++line;
            column = 0;
            continue;
        }
        GlyphCell cell;
        if (!FindCell(static_cast<unsigned char>(c), cell)) {
            continue;
        }
        // Columns advance right by letterWidth from the left edge, and lines step down by
        // LetterHeight. For example, x 0.5 with letterWidth 0.1 puts column 2 at clip x 0.2. The
        // texture origin is the cell's column and row times the cell size, so 'j' in the alphabet
        // table maps to (0.125, 0.125).
        glyphs.push_back({letterWidth * static_cast<float>(column) + left, top - static_cast<float>(line) * step,
                          static_cast<float>(cell.column) * CellWidth(), static_cast<float>(cell.row) * CellHeight()});
        ++column;
    }
    return glyphs;
}

void IStringRender::RenderText(float x, float y, float letterWidth, float letterHeight, const std::string& text) {
    DrawGlyphs(Layout(x, y, letterWidth, letterHeight, text), letterWidth, LetterHeight(letterHeight));
}

void IStringRender::DrawGlyphs(const std::vector<GlyphPlacement>& glyphs, float drawnWidth, float drawnHeight) {
    if (glyphs.empty() || !effect || !quad || !currentCamera) {
        return;
    }
    if (textDrawnHook) {
        // The hook sees the glyphs before any drawing, and only when drawing will go ahead.
        textDrawnHook(*this, glyphs, drawnWidth, drawnHeight);
    }
    // Parameters the effect lacks are skipped, so one effect file serves renderers both with and
    // without time.
    auto set = [&](const char* name, auto apply) {
        if (D3DXHANDLE handle = effect->GetParameterByName(nullptr, name)) {
            apply(handle);
        }
    };
    set("letter_screen_width", [&](D3DXHANDLE h) { effect->SetFloat(h, drawnWidth); });
    set("letter_screen_height", [&](D3DXHANDLE h) { effect->SetFloat(h, drawnHeight); });
    if (UsesTime()) {
        set("time", [&](D3DXHANDLE h) { effect->SetFloat(h, totalTime); });
    }
    const float cellSize[2] = {CellWidth(), CellHeight()};
    set("letter_texture", [&](D3DXHANDLE h) { effect->SetFloatArray(h, cellSize, 2); });
    set("diffuse_texture", [&](D3DXHANDLE h) { effect->SetTexture(h, texture); });
    if (D3DXHANDLE technique = effect->GetTechniqueByName(TechniqueName().c_str())) {
        effect->SetTechnique(technique);
    }
    // View and projection are combined once; only the glyph's translation changes from quad to
    // quad.
    const D3DXMATRIX viewProj = currentCamera->view * currentCamera->projection;
    const D3DXHANDLE coords = effect->GetParameterByName(nullptr, "texture_coords");
    const D3DXHANDLE wvp = effect->GetParameterByName(nullptr, "world_view_proj");
    RunEffectPasses(effect, [&] {
        for (const GlyphPlacement& glyph : glyphs) {
            if (coords) {
                const float origin[2] = {glyph.u, glyph.v};
                effect->SetFloatArray(coords, origin, 2);
            }
            // The transform is copied for each glyph, so only its x and y translation are replaced
            // and the rest of the matrix stays.
            worldMatrix = transform;
            worldMatrix._41 = glyph.x;
            worldMatrix._42 = glyph.y;
            if (wvp) {
                const D3DXMATRIX m = worldMatrix * viewProj;
                effect->SetMatrix(wvp, &m);
            }
            // Inside a pass, D3DX sends parameter changes to the device only on CommitChanges.
            // Without this call each quad would draw with stale coordinates and matrix.
            effect->CommitChanges();
            quad->DrawSubset(0);
        }
    });
}

bool FindCellInRows(const char* const* rows, int rowCount, unsigned char c, GlyphCell& cell) {
    // Zero is rejected first, so a row's terminator is never reported as a cell.
    if (c == 0) {
        return false;
    }
    for (int row = 0; row < rowCount; ++row) {
        for (int column = 0; rows[row][column] != '\0'; ++column) {
            if (static_cast<unsigned char>(rows[row][column]) == c) {
                cell = {column, row};
                return true;
            }
        }
    }
    return false;
}
