/*
 * Turns the owner's elapsed time into an opacity and draws one full-screen quad with it. Fade
 * keeps a single clock (elapsed, duration) that its fade-out and dimming share. The first call of
 * either mode after the other resets that clock, and Advance moves it on. TextureFade draws a
 * textured quad at an opacity the caller passes. Both draw through DrawQuad, which sets the world
 * matrix, uploads world_view_proj and the colour, and runs the named technique.
 */
#include "engine/screen/Fade.h"

#include "engine/app/GameConfig.h"
#include "engine/camera/Camera.h"
#include "engine/math/MathUtil.h"
#include "engine/render/EffectCache.h"
#include "engine/render/GridMeshCache.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/TextureCache.h"

#include <algorithm>

Fade globalFade;

namespace {

const std::string kFadeEffect = "fade.fx";
const std::string kFadeTechnique = "fade_tech";
const std::string kTextureFadeEffect = "fade.fx";
const std::string kTextureFadeTechnique = "texture_fade_tech";

constexpr float kDimmedAlpha = 0.5f;

// The share of a fade's time that has run, 0..1; a fade without a positive
// duration is over.
float Progress(float elapsed, float duration) {
    // Written as a negated comparison so that zero, negative and NaN durations all report a
    // finished fade.
    if (!(duration > 0)) {
        return 1;
    }
    return std::clamp(elapsed / duration, 0.0f, 1.0f);
}

// The quad through the technique, with the colour and an optional texture.
void DrawQuad(ID3DXEffect* effect, IMesh* quad, const D3DXMATRIX& transform, const D3DXVECTOR4& colourAlpha,
              IDirect3DTexture9* texture, bool withTexture, const std::string& technique) {
    if (!effect || !quad || !currentCamera) {
        return;
    }
    worldMatrix = transform;
    D3DXMATRIX worldViewProj = worldMatrix * currentCamera->view * currentCamera->projection;
    // Each parameter the effect lacks is skipped on its own, so an effect without a texture slot
    // still draws.
    if (D3DXHANDLE handle = effect->GetParameterByName(nullptr, "world_view_proj")) {
        effect->SetMatrix(handle, &worldViewProj);
    }
    if (D3DXHANDLE handle = effect->GetParameterByName(nullptr, "color_alpha")) {
        effect->SetVector(handle, &colourAlpha);
    }
    if (withTexture) {
        if (D3DXHANDLE handle = effect->GetParameterByName(nullptr, "diffuse_texture")) {
            effect->SetTexture(handle, texture);
        }
    }
    if (D3DXHANDLE handle = effect->GetTechniqueByName(technique.c_str())) {
        effect->SetTechnique(handle);
    }
    RunEffectPasses(effect, [quad] { quad->DrawSubset(0); });
}

}  // namespace

Fade::Fade() : transform(IdentityMatrix()) {}

void Fade::Init() {
    alpha = -1;
    duration = 0;
    elapsed = 0;
    startAlpha = 0;
    fadeOutStarted = false;
    dimmingStarted = false;
    quad = GridMeshCache::Instance()->Get(1, 1, 2);
    effect = EffectCache::Instance()->Load(kFadeEffect);
}

// Clamped to duration, so Progress never goes past 1, and a finished fade stays finished until a
// mode restarts it.
void Fade::Advance(float dt) { elapsed = std::min(elapsed + dt, duration); }

void Fade::DrawFadeOut(float fadeDuration, const float rgb[3]) {
    if (!fadeOutStarted) {
        dimmingStarted = false;
        elapsed = 0;
        fadeOutStarted = true;
        duration = fadeDuration;
        // The screen is already clear: the clock is set to its end, so the fade-out reads as done
        // at once and nothing is drawn.
        if (alpha == 0) {
            elapsed = duration;
            startAlpha = 0;
            return;
        }
        if (alpha == -1) {
            alpha = 1;
        }
        startAlpha = alpha;
    }
    // Example: startAlpha 0.8, duration 2 and elapsed 0.5 give progress 0.25, so alpha is (1 -
    // 0.25) x 0.8 = 0.6.
    alpha = std::clamp((1 - Progress(elapsed, duration)) * startAlpha, 0.0f, 1.0f);
    if (alpha > 0) {
        Draw(rgb);
    }
}

void Fade::DrawDimming(float dimDuration, const float rgb[3]) {
    if (!dimmingStarted) {
        elapsed = 0;
        fadeOutStarted = false;
        duration = dimDuration;
        dimmingStarted = true;
        if (alpha == -1) {
            alpha = 0;
        }
    }
    // The dimming rises from 0 whatever the alpha was before. With duration 1 and elapsed 0.4 the
    // veil is 0.4 x 0.5 = 0.2.
    alpha = Progress(elapsed, duration) * kDimmedAlpha;
    if (alpha > 0) {
        Draw(rgb);
    }
}

void Fade::Draw(const float rgb[3]) {
    DrawQuad(effect, quad, transform, D3DXVECTOR4(rgb[0], rgb[1], rgb[2], alpha), nullptr, false, kFadeTechnique);
}

void Fade::ReloadEffect() {
    // Without a quad, Init has not run, so there is no effect to replace yet.
    if (quad) {
        effect = EffectCache::Instance()->Reload(kFadeEffect);
    }
}

void DrawGlobalFadeOut(float duration, const float rgb[3]) { globalFade.DrawFadeOut(duration, rgb); }

TextureFade::TextureFade() : transform(IdentityMatrix()) {}

void TextureFade::Init(const std::string& textureName) {
    quad = GridMeshCache::Instance()->Get(1 / gameConfig.aspectRatio, 1, 2);
    effect = EffectCache::Instance()->Load(kTextureFadeEffect);
    texture = TextureCache::Instance()->Load(textureName);
}

void TextureFade::Draw(float alpha) {
    // Only the alpha of color_alpha changes here; its colour channels are sent as zero.
    DrawQuad(effect, quad, transform, D3DXVECTOR4(0, 0, 0, alpha), texture, true, kTextureFadeTechnique);
}

void TextureFade::ReloadEffect() {
    if (quad) {
        effect = EffectCache::Instance()->Reload(kTextureFadeEffect);
    }
}
