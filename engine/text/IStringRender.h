// Bitmap-font text: one textured quad per character, each glyph a cell of a
// texture laid out as a grid of equal cells. Each renderer names its glyph
// texture, technique and cell table; owners call Init at load and Render in
// their 2D passes under the orthogonal camera. Positions are fractions of
// the screen from its bottom left; letter widths are in clip units.
#pragma once

#include "platform/d3dx9/D3DX9.h"

#include <cstdarg>
#include <string>
#include <vector>

class IMesh;

struct GlyphCell {
    int column = 0;
    int row = 0;
};

// One character's quad: its translation in clip units and its cell's
// texture origin.
struct GlyphPlacement {
    float x = 0;
    float y = 0;
    float u = 0;
    float v = 0;
};

class IStringRender;

// Told of every text a renderer draws: its glyphs' places and the drawn
// size of one glyph, in clip units (where a screen's layout is checked).
using TextDrawnHook = void (*)(const IStringRender& renderer, const std::vector<GlyphPlacement>& glyphs,
                               float glyphWidth, float glyphHeight);
// Null for none.
void SetTextDrawnHook(TextDrawnHook hook);

// Texts are formatted into this many bytes, the last one the terminator.
inline constexpr int kTextBufferSize = 512;

// x := 2x - 1, with a magnitude below 0.0001 snapped to 0.
float ScreenToClip(float fraction);

class IStringRender {
public:
    IStringRender();
    virtual ~IStringRender() = default;

    // The unit quad, the glyph texture and "string_render.fx" from the caches.
    void Init();
    // After a quality change.
    void ReloadEffect();

    // Draws the printf-formatted text; nothing without an effect or quad.
    void Render(float x, float y, float letterWidth, float letterHeight, const char* format, ...)
        __attribute__((format(printf, 6, 7)));

    virtual const std::string& TextureName() const = 0;
    virtual const std::string& TechniqueName() const = 0;
    // In texture units.
    virtual float CellWidth() const = 0;
    virtual float CellHeight() const = 0;
    // The cell of a character (lower-cased where the table is); false when
    // it has none.
    virtual bool FindCell(unsigned char c, GlyphCell& cell) const = 0;

    // The line step and drawn glyph height: cell height / cell width x the
    // configured aspect ratio x letterHeight.
    float LetterHeight(float letterHeight) const;
    // Where each character of an already formatted text goes: a newline
    // starts the next line one LetterHeight lower at column 0; a character
    // without a cell is skipped and does not advance.
    std::vector<GlyphPlacement> Layout(float x, float y, float letterWidth, float letterHeight,
                                       const std::string& text) const;

    D3DXMATRIX transform;  // each glyph replaces its x and y translation
    IMesh* quad = nullptr;
    IDirect3DTexture9* texture = nullptr;
    ID3DXEffect* effect = nullptr;

protected:
    // The formatted text (cut to kTextBufferSize - 1 bytes), lower-cased in
    // ASCII when the table asks for it.
    static std::string Format(const char* format, va_list args, bool lowerCase);
    // Uploads the shared parameters with the drawn glyph size and draws the
    // placements.
    void DrawGlyphs(const std::vector<GlyphPlacement>& glyphs, float drawnWidth, float drawnHeight);
    // What Render does with the formatted text; PadButtonsRender differs.
    virtual void RenderText(float x, float y, float letterWidth, float letterHeight, const std::string& text);
    virtual bool LowerCases() const { return true; }
    // Also sets "time" (the countdown's technique moves with it).
    virtual bool UsesTime() const { return false; }
};

// ASCII lower-casing only; other bytes are kept as they are.
std::string LowerAscii(std::string text);

// The cell of c in a table given as rows of characters; false when no row
// holds it.
bool FindCellInRows(const char* const* rows, int rowCount, unsigned char c, GlyphCell& cell);
