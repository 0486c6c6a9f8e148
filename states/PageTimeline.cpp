/*
 * Plays a sequence of full-screen pages against one clock. Load initialises a TextureFade per
 * texture, Reset hides every page on entry, and Start zeroes the clock. Each Advance finds the
 * window the clock is in and sets the alphas of that window's pages, which Draw then uses.
 */
#include "states/PageTimeline.h"

#include <algorithm>

namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

// N boundaries give N+1 windows, so windowStarted holds one more entry than boundaries; pages and
// pageAlpha hold one entry per texture.
PageTimeline::PageTimeline(std::vector<std::string> textures, std::vector<float> windowBoundaries, float end)
    : textureNames(std::move(textures)),
      boundaries(std::move(windowBoundaries)),
      endTime(end),
      pages(textureNames.size()),
      pageAlpha(textureNames.size(), 0.0f),
      windowStarted(boundaries.size() + 1, true) {}

void PageTimeline::Load() {
    for (size_t i = 0; i < pages.size(); ++i) {
        pages[i].Init(textureNames[i]);
    }
}

void PageTimeline::ReloadEffects() {
    for (TextureFade& page : pages) {
        // Pages without an effect are skipped.
        if (page.effect) {
            page.ReloadEffect();
        }
    }
}

void PageTimeline::Reset() {
    std::fill(pageAlpha.begin(), pageAlpha.end(), 0.0f);
    std::fill(windowStarted.begin(), windowStarted.end(), true);
}

void PageTimeline::Start() { timeline = 0; }

bool PageTimeline::Advance(float dt, bool leave) {
    timeline += dt;
    // The clock moves on before the check, so a frame that crosses endTime already returns true.
    if (leave || timeline >= endTime) {
        return true;
    }
    if (pages.empty()) {
        return false;
    }
    const float t = timeline;
    size_t window = 0;
    // The window is the number of boundaries strictly below t: with boundaries {5, 10}, t = 7 is
    // in window 1.
    while (window < boundaries.size() && t > boundaries[window]) {
        ++window;
    }
    // The first frame in a window records its own time, so u counts from that frame and not from
    // the boundary. With a first frame at 5.02 and t = 5.5, u = 0.48: page 0 is at 0.52 and page 1
    // at 0.48.
    if (windowStarted[window]) {
        windowStart = t;
        windowStarted[window] = false;
    }
    const float u = t - windowStart;
    const size_t n = pages.size();
    if (window == 0) {
        pageAlpha[0] = Clamp01(u);
    } else if (window < n) {
        pageAlpha[window - 1] = Clamp01(1 - u);
        pageAlpha[window] = Clamp01(u);
    } else {
        // Past the last page, only the last page fades; the other pages keep their last alpha.
        pageAlpha[n - 1] = Clamp01(1 - u);
    }
    return false;
}

void PageTimeline::Draw() {
    for (size_t i = 0; i < pages.size(); ++i) {
        // Pages at zero alpha are not drawn.
        if (pageAlpha[i] > 0) {
            pages[i].Draw(pageAlpha[i]);
        }
    }
}
