// The pieces of the first planet's scene that the states around its play
// state update and draw: the atmospheres and particles, the planet's
// animations without its minds, the surface partition and contacts, and the
// opaque and transparent lists with the parts a state leaves out.
#pragma once

class IuranusSceneLists {
public:
    // Atmospheres, the particle emitters (when asked), fixed particles.
    static void UpdateAtmospheresAndParticles(float dt, bool withEmitters);
    // The enemies' animations (when asked), the elements', the animated
    // objects'.
    static void UpdateAnimations(float dt, bool withEnemies);
    // The surface partition, once `timer` has gathered `period` seconds or
    // when `force` is set (the timer then starts again), then the contacts
    // while they are enabled.
    static void UpdatePartitionAndContacts(float dt, float period, float& timer, bool force);
    struct OpaqueParts {
        bool menuObjects = false;
        bool player = true;
        bool enemies = true;
    };
    // The opaque list, depth tested and written: the menu objects in view,
    // the player and the enemies when asked, always the planets and the
    // elements, then the alpha-tested scenery.
    static void RenderOpaque(const OpaqueParts& parts);
    struct TransparentParts {
        bool shadows = true;
        bool emitters = true;
    };
    // The transparent list: animated objects (and the blob shadows, when
    // asked), the particle emitters (when asked), fixed particles, then
    // added on the 2D objects and the atmospheres.
    static void RenderTransparent(const TransparentParts& parts);
};
