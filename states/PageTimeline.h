// Pictures shown one after another, centred on the screen (the credits and
// the closing pages). Window 0 is [0, b1], window k is (bk, bk+1], the last
// window (bN, ...): each page fades in over a second at the start of its
// window while the one before fades out; the last fades out after bN.
#pragma once

#include "engine/screen/Fade.h"

#include <string>
#include <vector>

class PageTimeline {
public:
    // One page per texture and one boundary per page; the sequence ends at
    // endTime.
    PageTimeline(std::vector<std::string> textures, std::vector<float> boundaries, float endTime);

    // TextureFade::Init of every page.
    void Load();
    void ReloadEffects();
    // On entering the screen: every page hidden, every window unstarted.
    void Reset();
    // When the fade-in has ended: the clock at 0.
    void Start();
    // One idle frame: the clock moves on by dt; true (with no page touched)
    // when `leave` is set or the sequence has ended, else the pages of the
    // current window fade.
    bool Advance(float dt, bool leave);
    // Every page that shows, in order.
    void Draw();

    std::vector<std::string> textureNames;
    std::vector<float> boundaries;
    float endTime;
    std::vector<TextureFade> pages;
    std::vector<float> pageAlpha;
    std::vector<bool> windowStarted;  // one per window: true until its first frame
    float timeline = 0;
    float windowStart = 0;  // the clock at the current window's first frame
};
