// Full-screen fades, drawn in the 2D passes under the orthogonal camera:
// `Fade` veils the screen in a colour whose opacity follows a fade-out or a
// dimming, `TextureFade` shows a picture at a given opacity. The owner moves
// the time on (elapsed); the fades only turn it into an opacity and draw.
// Neither switches alpha blending: the caller enables it around its 2D
// drawing. Quads and effects belong to the caches.
#pragma once

#include "platform/d3dx9/D3DX9.h"

#include <string>

class IMesh;

class Fade {
public:
    Fade();
    virtual ~Fade() = default;

    // Back to never shown; takes the full-screen quad and "fade.fx".
    void Init();
    // Moves elapsed on by dt, never past duration.
    void Advance(float dt);
    // The opacity falls from where it stands to 0 over `duration`. The first
    // call after anything else restarts the clock (elapsed 0); a fade never
    // shown starts from 1, one already at 0 is over at once.
    void DrawFadeOut(float duration, const float rgb[3]);
    // The opacity rises from 0 to 0.5 over `duration`; the first call after
    // anything else restarts the clock.
    void DrawDimming(float duration, const float rgb[3]);
    // The quad in that colour at the current opacity. Nothing without an
    // effect (a missing file) or before Init.
    void Draw(const float rgb[3]);
    // After a quality change: the effect of the new quality, once set up.
    void ReloadEffect();

    float alpha = -1;  // 0..1; -1 never shown
    D3DXMATRIX transform;
    IMesh* quad = nullptr;
    ID3DXEffect* effect = nullptr;
    float duration = 0;
    float elapsed = 0;
    bool fadeOutStarted = false;
    bool dimmingStarted = false;
    float startAlpha = 0;  // where the running fade-out began
};

class TextureFade {
public:
    TextureFade();
    virtual ~TextureFade() = default;

    // A centred picture one screen high and as wide as high on the screen.
    // A texture that fails to load leaves the picture drawn without it.
    void Init(const std::string& textureName);
    // Nothing without an effect or before Init.
    void Draw(float alpha);
    void ReloadEffect();

    D3DXMATRIX transform;
    IMesh* quad = nullptr;
    ID3DXEffect* effect = nullptr;
    IDirect3DTexture9* texture = nullptr;
};

// The one fade that paces the menu-like screens; its duration and elapsed
// are theirs to read and write.
extern Fade globalFade;

// Fade::DrawFadeOut on globalFade.
void DrawGlobalFadeOut(float duration, const float rgb[3]);
