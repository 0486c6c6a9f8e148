/*
 * Loads TrueType fonts with stb_truetype and measures or draws UTF-8 text into an Image. FromBytes
 * checks the font's table directory before handing the bytes to stbtt_InitFont, and keeps them in
 * Impl, which the font info points into. Measure and Draw share Place: it decodes the text, lays
 * the glyphs out with kerning and sub-pixel pen positions, and aligns their ink box to the given
 * point on a whole-pixel origin. Draw sums every glyph's coverage into one mask the size of that
 * box, blends an optional blurred and shifted copy as a shadow first, then blends the mask in the
 * text colour.
 */
#include "Font.h"

#include "Output.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

namespace datagen {

// Impl keeps the bytes alive as long as info, since moving the Font moves the pointer to Impl and
// not the bytes; ascent and descent are in unscaled font units.
struct Font::Impl {
    std::vector<uint8_t> bytes;  // stbtt_fontinfo points into these
    stbtt_fontinfo info{};
    int ascent = 0;
    int descent = 0;
};

namespace {

// Font tables are big-endian; the caller ensures at + 3 lies within the bytes.
uint32_t ReadBe32(const std::vector<uint8_t>& b, size_t at) {
    return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// stb_truetype trusts the table directory; check it lies within the bytes
// so a truncated or foreign file is refused instead of read out of bounds.
bool TableDirectoryFits(const std::vector<uint8_t>& b) {
    // 12 bytes of offset table come first, then 16-byte entries whose offset sits at +8 and length
    // at +12; the sum is taken in 64 bits so a huge offset cannot wrap round and pass.
    if (b.size() < 12) return false;
    const uint32_t version = ReadBe32(b, 0);
    if (version != 0x00010000u && version != 0x74727565u /* true */ && version != 0x4F54544Fu /* OTTO */) {
        return false;
    }
    const size_t tables = (size_t{b[4]} << 8) | b[5];
    // A directory with no tables, or one reaching beyond the bytes, is refused before any entry is
    // read.
    if (tables == 0 || 12 + 16 * tables > b.size()) return false;
    for (size_t i = 0; i < tables; ++i) {
        const size_t entry = 12 + 16 * i;
        const uint64_t offset = ReadBe32(b, entry + 8);
        const uint64_t length = ReadBe32(b, entry + 12);
        if (offset + length > b.size()) return false;
    }
    return true;
}

// Decodes UTF-8; malformed sequences give U+FFFD.
std::vector<int> Codepoints(std::string_view s) {
    std::vector<int> out;
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int len = 0;
        int cp = 0;
        // A stray continuation byte or a lead byte of 0xF8 or more matches no case, so len stays 0
        // and the byte is replaced.
        if (c < 0x80) { len = 1; cp = c; }
        else if ((c & 0xE0) == 0xC0) { len = 2; cp = c & 0x1F; }
        else if ((c & 0xF0) == 0xE0) { len = 3; cp = c & 0x0F; }
        else if ((c & 0xF8) == 0xF0) { len = 4; cp = c & 0x07; }
        // A sequence cut short by the end of the text fails here, before any of its bytes is read.
        bool ok = len > 0 && i + len <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (cc & 0x3F);
        }
        // Rejects overlong forms, surrogates and values past U+10FFFF: C0 80 decodes to 0, below
        // the 0x80 minimum for two bytes, so it fails.
        static constexpr int kMinimum[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (ok && (cp < kMinimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (ok) {
            out.push_back(cp);
            i += static_cast<size_t>(len);
        } else {
            // Each bad sequence yields one U+FFFD and moves on by one byte: a trailing E2 82 gives
            // two, as the 82 is then read as a stray continuation.
            out.push_back(0xFFFD);
            ++i;
        }
    }
    return out;
}

// shiftX is the fraction of the pen position that stb renders the glyph at; the box already
// includes the whole-pixel part.
struct Placed {
    int glyph;
    float shiftX;  // sub-pixel part of the pen position
    int x0, y0, x1, y1;  // bitmap box relative to the rounded origin
};

struct Layout {
    std::vector<Placed> glyphs;
    TextBox ink;  // relative to the origin
};

// Lays glyphs out from pen 0 on the baseline. Kerning is added before each glyph after the first;
// a glyph with an empty box, such as a space, only advances the pen and neither joins the list nor
// widens the ink box.
Layout Arrange(const stbtt_fontinfo& info, float scale, const std::vector<int>& codepoints) {
    Layout layout;
    bool any = false;
    float pen = 0.0f;
    int previous = 0;
    for (int cp : codepoints) {
        const int glyph = stbtt_FindGlyphIndex(&info, cp);
        if (previous) pen += scale * static_cast<float>(stbtt_GetGlyphKernAdvance(&info, previous, glyph));
        int advance = 0;
        int bearing = 0;
        stbtt_GetGlyphHMetrics(&info, glyph, &advance, &bearing);
        // A pen at 12.3 renders the glyph with shift 0.3 and moves its box right by 12.
        const float whole = std::floor(pen);
        Placed p{glyph, pen - whole, 0, 0, 0, 0};
        stbtt_GetGlyphBitmapBoxSubpixel(&info, glyph, scale, scale, p.shiftX, 0.0f, &p.x0, &p.y0, &p.x1, &p.y1);
        const int offset = static_cast<int>(whole);
        p.x0 += offset;
        p.x1 += offset;
        if (p.x1 > p.x0 && p.y1 > p.y0) {
            if (!any) layout.ink = TextBox{p.x0, p.y0, p.x1, p.y1};
            layout.ink.left = std::min(layout.ink.left, p.x0);
            layout.ink.top = std::min(layout.ink.top, p.y0);
            layout.ink.right = std::max(layout.ink.right, p.x1);
            layout.ink.bottom = std::max(layout.ink.bottom, p.y1);
            any = true;
            layout.glyphs.push_back(p);
        }
        pen += scale * static_cast<float>(advance);
        previous = glyph;
    }
    return layout;
}

// Three passes of a box blur approximate a Gaussian; values outside are 0.
void Blur(std::vector<float>& v, int w, int h, int radius) {
    // A radius of 0 or less changes nothing; each pass blurs rows into tmp and then columns back
    // into v.
    if (radius <= 0) return;
    std::vector<float> tmp(v.size());
    const float norm = 1.0f / static_cast<float>(2 * radius + 1);
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                float s = 0.0f;
                for (int k = std::max(0, x - radius); k <= std::min(w - 1, x + radius); ++k) s += v[size_t(y) * w + k];
                tmp[size_t(y) * w + x] = s * norm;
            }
        }
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                float s = 0.0f;
                for (int k = std::max(0, y - radius); k <= std::min(h - 1, y + radius); ++k) s += tmp[size_t(k) * w + x];
                v[size_t(y) * w + x] = s * norm;
            }
        }
    }
}

}  // namespace

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Font::Font(Font&&) noexcept = default;
Font& Font::operator=(Font&&) noexcept = default;
Font::~Font() = default;

// Throws DatagenError if the file cannot be opened or the read fails; the bytes are checked in
// FromBytes.
Font Font::Load(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw DatagenError("cannot read font " + path.string() +
                           " (missing? it comes with the Debian package fonts-dejavu-core)");
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw DatagenError("cannot read font " + path.string());
    return FromBytes(std::move(bytes), path.string());
}

Font Font::FromBytes(std::vector<uint8_t> bytes, std::string_view origin) {
    auto impl = std::make_unique<Impl>();
    impl->bytes = std::move(bytes);
    if (!TableDirectoryFits(impl->bytes) || !stbtt_InitFont(&impl->info, impl->bytes.data(), 0)) {
        throw DatagenError("not a usable TrueType font: " + std::string(origin));
    }
    int lineGap = 0;
    stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &lineGap);
    // A font whose ascent does not exceed its descent is refused, since alignment to Top and
    // Middle uses those metrics.
    if (impl->ascent - impl->descent <= 0) throw DatagenError("font has no line height: " + std::string(origin));
    return Font(std::move(impl));
}

namespace {

struct Placement {
    Layout layout;
    int originX = 0;
    int baseline = 0;
};

Placement Place(const stbtt_fontinfo& info, int ascent, int descent, std::string_view utf8, float x, float y,
                const TextStyle& style) {
    Placement p;
    // A height that is not positive or finite, or a position that is not finite, returns an empty
    // Placement, so Measure and Draw return an empty box.
    if (!(style.pixelHeight > 0.0f) || !std::isfinite(style.pixelHeight) || !std::isfinite(x) || !std::isfinite(y)) return p;
    const float scale = stbtt_ScaleForPixelHeight(&info, style.pixelHeight);
    p.layout = Arrange(info, scale, Codepoints(utf8));
    const TextBox& ink = p.layout.ink;
    float ox = x;
    switch (style.align) {
        // Alignment is to the ink, not the advance: Left puts the leftmost inked pixel at x.
        case HAlign::Left: ox = x - static_cast<float>(ink.left); break;
        case HAlign::Centre: ox = x - 0.5f * static_cast<float>(ink.left + ink.right); break;
        case HAlign::Right: ox = x - static_cast<float>(ink.right); break;
    }
    float base = y;
    switch (style.valign) {
        case VAlign::Baseline: break;
        // Rows grow downwards and stb's descent is negative: with ascent 800, descent -200 and
        // scale 0.02, Middle puts the baseline at y + 0.5 * 0.02 * 600 = y + 6.
        case VAlign::Top: base = y + scale * static_cast<float>(ascent); break;
        case VAlign::Middle: base = y + 0.5f * scale * static_cast<float>(ascent + descent); break;
    }
    // Whole-pixel origin: the glyphs keep the sub-pixel spacing they were laid out with.
    const float limit = 1.0e8f;
    // Clamping to 1e8 keeps the float-to-int conversion in range; floor of value plus 0.5 rounds
    // half up.
    p.originX = static_cast<int>(std::floor(std::clamp(ox, -limit, limit) + 0.5f));
    p.baseline = static_cast<int>(std::floor(std::clamp(base, -limit, limit) + 0.5f));
    return p;
}

// With no inked glyph the result is the default TextBox; otherwise the ink box is moved to the
// rounded origin and baseline.
TextBox Absolute(const Placement& p) {
    if (p.layout.glyphs.empty()) return TextBox{};
    const TextBox& r = p.layout.ink;
    return TextBox{r.left + p.originX, r.top + p.baseline, r.right + p.originX, r.bottom + p.baseline};
}

}  // namespace

TextBox Font::Measure(std::string_view utf8, float x, float y, const TextStyle& style) const {
    return Absolute(Place(impl_->info, impl_->ascent, impl_->descent, utf8, x, y, style));
}

TextBox Font::Draw(Image& image, std::string_view utf8, float x, float y, const TextStyle& style) const {
    const Placement p = Place(impl_->info, impl_->ascent, impl_->descent, utf8, x, y, style);
    const TextBox box = Absolute(p);
    if (box.Empty()) return box;
    // The scale is recomputed from the same pixel height that Place used, so the bitmaps match the
    // laid-out boxes.
    const float scale = stbtt_ScaleForPixelHeight(&impl_->info, style.pixelHeight);

    // Coverage of the whole text in its ink box.
    const int w = box.right - box.left;
    const int h = box.bottom - box.top;
    std::vector<float> mask(size_t(w) * h, 0.0f);
    std::vector<unsigned char> bitmap;
    for (const Placed& g : p.layout.glyphs) {
        const int gw = g.x1 - g.x0;
        const int gh = g.y1 - g.y0;
        bitmap.assign(size_t(gw) * gh, 0);
        stbtt_MakeGlyphBitmapSubpixel(&impl_->info, bitmap.data(), gw, gh, gw, scale, scale, g.shiftX, 0.0f, g.glyph);
        // Every glyph box lies inside the ink box, so these offsets are never negative and the
        // mask writes stay in range.
        const int ox = g.x0 - p.layout.ink.left;
        const int oy = g.y0 - p.layout.ink.top;
        for (int j = 0; j < gh; ++j) {
            for (int i = 0; i < gw; ++i) {
                float& m = mask[size_t(oy + j) * w + (ox + i)];
                // Coverage of overlapping glyphs adds up and is capped at 1.
                m = std::min(1.0f, m + static_cast<float>(bitmap[size_t(j) * gw + i]) / 255.0f);
            }
        }
    }

    if (style.shadow.enabled) {
        const int blur = std::max(0, style.shadow.blur);
        // Three box passes of radius blur spread ink by up to 3 * blur pixels, so the padding
        // keeps the blur from being cut off at the mask's edge.
        const int pad = 3 * blur;
        const int sw = w + 2 * pad;
        const int sh = h + 2 * pad;
        std::vector<float> soft(size_t(sw) * sh, 0.0f);
        for (int j = 0; j < h; ++j) {
            std::copy_n(mask.begin() + ptrdiff_t(j) * w, w, soft.begin() + ptrdiff_t(j + pad) * sw + pad);
        }
        Blur(soft, sw, sh, blur);
        // Shadow positions are kept in 64 bits so an offset added to the box cannot overflow;
        // pixels outside the image are skipped.
        const long long sx = static_cast<long long>(box.left) - pad + style.shadow.dx;
        const long long sy = static_cast<long long>(box.top) - pad + style.shadow.dy;
        for (int j = 0; j < sh; ++j) {
            const long long py = sy + j;
            if (py < 0 || py >= image.Height()) continue;
            for (int i = 0; i < sw; ++i) {
                const long long px = sx + i;
                if (px < 0 || px >= image.Width()) continue;
                image.Blend(int(px), int(py), style.shadow.colour, soft[size_t(j) * sw + i]);
            }
        }
    }

    // The text is blended after its shadow so it lies on top; only covered mask pixels are
    // blended.
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            const float m = mask[size_t(j) * w + i];
            if (m > 0.0f) image.Blend(box.left + i, box.top + j, style.colour, m);
        }
    }
    return box;
}

}  // namespace datagen
