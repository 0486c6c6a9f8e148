// The player's animation controller: steps the player's animation graph,
// then moves it over the current planet by the cycle it is in (running,
// jumping, being thrown) and the action on top (hit, kick, jump phases).
#pragma once

#include "world/objects/IAnimationController.h"

class Player;
class Planet;

extern const std::string playerAnimationTypeName;  // "player_animation"

class PlayerAnimation : public IAnimationController {
public:
    PlayerAnimation(const D3DXVECTOR3& position, const D3DXQUATERNION& orientation, const D3DXVECTOR3& upAxis,
                    float jumpHeight, float jumpRate);

    void Update(AnimatedObject* owner, float dt) override;
    D3DXVECTOR3* GetPosition() override { return &position; }
    D3DXQUATERNION* GetOrientation() override { return &orientation; }
    const std::string& TypeName() const override { return playerAnimationTypeName; }
    void Slide(AnimatedObject* owner, const D3DXVECTOR3* normal, D3DXVECTOR3* push) override;
    void Bounce(AnimatedObject* owner, const D3DXVECTOR3* normal) override;
    // Touching fire raises the user event "on_player_fired".
    void OnFire(AnimatedObject* owner) override;

    // An enemy's attack landed from this direction: the "hit" action,
    // unless a throw is about to start.
    static void Hit(const D3DXVECTOR3* hitDirection, Player* player, PlayerAnimation* controller);

    // The kick's hit window, 0.1 to 0.15 s after the kick began: open while
    // the stretch of the kick that the last frame covered (kickTime -
    // kickStep to kickTime) overlaps it, so that no frame length can step
    // over it.
    bool InKickWindow() const { return kicking && kickTime > 0.1f && kickTime - kickStep < 0.15f; }

    float jumpPhase = 0;
    float jumpRadius = 0;  // distance from the centre while jumping, else 0
    float jumpDuration = 0.6f;
    float kickTime = 0;
    float kickStep = 0;  // what the last frame added to kickTime
    float jogTime = 0;
    float hitTime = 0;
    D3DXVECTOR3 position;
    D3DXQUATERNION orientation;
    D3DXVECTOR3 hitDirection{0, 0, 0};
    float jumpHeight;
    float jumpRate;
    float maxSpeed = 7;
    float acceleration = 20;
    float deceleration = -35;
    bool kicking = false;
    bool kickSoundPlayed = false;
    // The take-off radius of the jump, and the current and take-off radii of
    // a throw.
    float takeOffRadius = 0;
    float throwRadius = 0;
    float throwTakeOffRadius = 0;
    bool inThrow = false;  // the last frame ended in the "thrown" cycle

private:
    // Out of the throw however it ended: control back, its arc forgotten.
    void EndThrow();
    // One frame of the jump's or the throw's arc over the planet (radius and
    // take-off radius are that arc's members): it lands, with "finish_jump",
    // once the ground reaches the radius (the throw only past the top);
    // otherwise the phase advances and the owner rises along its up axis.
    void Arc(AnimatedObject& owner, const Planet& planet, float dt, float& radius, float& takeOff,
             bool landsPastTopOnly);
    // An arc cut short in the air is forgotten: the next one takes off from
    // where the owner then stands.
    void ForgetArc(float& radius, float& takeOff);
};
