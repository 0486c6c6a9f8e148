// The render-state steps the scene passes of both planets (and of the flight
// between them) are built from: the opaque pass is depth tested and written
// and ends with the alpha-tested scenery; the transparent pass is depth
// tested only, blended by source alpha and then added on. Every pass leaves
// the states as it found them.
#pragma once

// Depth test (less-or-equal) and depth writes on.
void BeginOpaquePass();
// The alpha-tested, blended scenery (the static objects), then depth writes
// and the depth test off.
void EndOpaquePassWithScenery();
// Blending by source alpha, depth test on (less-or-equal, no writes).
void BeginTransparentPass();
// What follows is added on (source alpha, one).
void BlendAddedOn();
// Blending back to source alpha over inverse source alpha, then the depth
// test and blending off.
void EndTransparentPass();

// Alpha test on (reference 5, greater-or-equal) and off.
void AlphaTestOn();
void AlphaTestOff();

// The manager's Render, when it exists.
template <class Manager>
void RenderExisting() {
    if (Manager* manager = Manager::Existing()) manager->Render();
}
