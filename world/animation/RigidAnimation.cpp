#include "world/animation/RigidAnimation.h"

#include "engine/math/MathUtil.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Formatted input over the file's text, one item at a time.
class Scanner {
public:
    explicit Scanner(const std::string& text) : p(text.c_str()), end(text.c_str() + text.size()) {}

    // White space in the layout matches any run of white space (or none);
    // any other character must be the next one. Each item may follow the
    // one before after white space.
    bool Literal(const char* layout) {
        SkipSpace();
        for (; *layout; ++layout) {
            if (std::isspace(static_cast<unsigned char>(*layout))) {
                SkipSpace();
            } else if (p == end || *p != *layout) {
                return false;
            } else {
                ++p;
            }
        }
        return true;
    }

    // At most `limit` non-blank characters; at least one.
    bool Word(size_t limit) {
        SkipSpace();
        size_t n = 0;
        while (p != end && n < limit && !std::isspace(static_cast<unsigned char>(*p))) {
            ++p;
            ++n;
        }
        return n != 0;
    }

    bool Int(int& out) {
        SkipSpace();
        if (p == end) return false;
        char* stop = nullptr;
        errno = 0;
        const long v = std::strtol(p, &stop, 10);
        if (stop == p || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
        p = stop;
        out = static_cast<int>(v);
        return true;
    }

    bool Float(float& out) {
        SkipSpace();
        if (p == end) return false;
        char* stop = nullptr;
        const float v = std::strtof(p, &stop);
        if (stop == p) return false;
        p = stop;
        out = v;
        return true;
    }

private:
    void SkipSpace() {
        while (p != end && std::isspace(static_cast<unsigned char>(*p))) ++p;
    }

    const char* p;
    const char* end;
};

constexpr size_t kNameLimit = 127;

// The fraction of the way through the list at `time`, and the sample index
// below it; false for an empty list.
bool Locate(float time, float duration, size_t count, size_t& index, float& frac) {
    if (count == 0) return false;
    float u = 1.0f;
    if (duration > 0.0f) {
        u = time / duration;
        if (!(u > 0.0f)) u = 0.0f;  // also a NaN time
        if (u > 1.0f) u = 1.0f;
    }
    const float f = u * static_cast<float>(count - 1);
    const float whole = std::floor(f);
    index = static_cast<size_t>(whole);
    frac = f - whole;
    if (index >= count - 1) {
        index = count - 1;
        frac = 0.0f;
    }
    return true;
}

}  // namespace

bool RigidAnimation::Load(const char* path) {
    if (!path) return false;
    // A folder opens as a stream whose first read throws.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Parse(text.data(), text.size());
}

bool RigidAnimation::Parse(const char* text, size_t length) {
    const std::string content(text ? text : "", text ? length : 0);
    Scanner in(content);
    int count = 0;
    float seconds = 0;
    if (!in.Literal("<RigidAnimation>") || !in.Literal("<Name>") || !in.Word(kNameLimit) || !in.Literal("</Name>") ||
        !in.Literal("<NumSamples>") || !in.Int(count) || !in.Literal("</NumSamples>") || !in.Literal("<Duration>") ||
        !in.Float(seconds) || !in.Literal("</Duration>")) {
        return false;
    }
    // No file holds more samples than it has bytes; a count beyond that is
    // garbage, not a reason to allocate gigabytes.
    if (count <= 0 || static_cast<size_t>(count) > content.size()) {
        return false;
    }
    Allocate(static_cast<unsigned>(count), seconds, static_cast<unsigned>(count));
    if (!in.Literal("<Position>")) return true;
    for (D3DXVECTOR3& p : positions) {
        D3DXVECTOR3 v;
        if (!in.Float(v.x) || !in.Float(v.y) || !in.Float(v.z)) return true;
        p = v;
    }
    if (!in.Literal("</Position>") || !in.Literal("<Orientation>")) return true;
    for (D3DXQUATERNION& q : orientations) {
        D3DXQUATERNION v;
        if (!in.Float(v.x) || !in.Float(v.y) || !in.Float(v.z) || !in.Float(v.w)) return true;
        q = v;
    }
    // The closing tags hold nothing more.
    return true;
}

void RigidAnimation::Allocate(unsigned numPositions, float seconds, unsigned numOrientations) {
    duration = seconds;
    positions.assign(numPositions, D3DXVECTOR3(0, 0, 0));
    orientations.assign(numOrientations, D3DXQUATERNION(0, 0, 0, 1));
}

void RigidAnimation::SamplePosition(D3DXVECTOR3* out, float time) const {
    if (!out) return;
    size_t i = 0;
    float frac = 0;
    if (!Locate(time, duration, positions.size(), i, frac)) {
        *out = D3DXVECTOR3(0, 0, 0);
    } else if (frac == 0.0f) {
        *out = positions[i];
    } else {
        LerpVector(positions[i], *out, positions[i + 1], frac);
    }
}

void RigidAnimation::SampleOrientation(D3DXQUATERNION* out, float time) const {
    if (!out) return;
    size_t i = 0;
    float frac = 0;
    if (!Locate(time, duration, orientations.size(), i, frac)) {
        *out = D3DXQUATERNION(0, 0, 0, 1);
    } else if (frac == 0.0f) {
        *out = orientations[i];
    } else {
        D3DXQUATERNION blend;
        LerpQuaternion(orientations[i], orientations[i + 1], blend, frac);
        D3DXQuaternionNormalize(out, &blend);
    }
}
