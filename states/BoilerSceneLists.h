// The pieces of the second planet's scene that the states around its play
// state update and draw: the atmospheres and particles, the machinery's
// reset, the opaque and transparent lists with the parts a state leaves
// out, and the lava distortion (drawn from a copy of the picture so far).
#pragma once

class BoilerSceneLists {
public:
    // Atmospheres, the particle emitters (when asked), fixed particles.
    static void UpdateAtmospheresAndParticles(float dt, bool withEmitters);
    // Levers, canons, the door and the bosses back to their load-time state.
    static void ResetMachinery();

    struct OpaqueParts {
        bool menuObjects = false;
        bool player = true;
        bool animatedObjects = true;
        bool canonsAndLevers = true;
        bool fireballs = false;
    };
    // The opaque list, depth tested and written: the menu objects in view,
    // the player, always the planets, the animated objects, canons and
    // levers, the fireballs (each when asked), then the alpha-tested
    // scenery.
    static void RenderOpaque(const OpaqueParts& parts);

    struct TransparentParts {
        bool shadows = true;
        bool emitters = true;
        bool lavaDistortion = true;
        bool atmospheres = true;
    };
    // The transparent list: the blob shadows (alpha tested), the particle
    // emitters, fixed particles, the lava distortion, then added on the 2D
    // objects and the atmospheres; each part when asked.
    static void RenderTransparent(const TransparentParts& parts);

    // The play state's lava distortion over the picture drawn so far; only
    // on the render-to-texture path, with a ready target and a drawable
    // material.
    static void RenderLavaDistortion();
};
