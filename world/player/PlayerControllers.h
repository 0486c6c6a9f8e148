// What turns input into the player's motion requests, one owned by the
// player and replaced as a whole: the play controller over the planet, a
// keyboard rail along world X and Z for trying things out.
#pragma once

#include "platform/d3dx9/math/D3DXMath.h"
#include "world/animation/RigidControllers.h"

#include <string>

class Player;

class IPlayerController {
public:
    virtual ~IPlayerController() = default;
    virtual void Update(Player* player, float dt) = 0;
    virtual bool IsFinished() { return false; }
    virtual void Reset() {}
    virtual void SetStart(const D3DXVECTOR3* /*position*/, const D3DXQUATERNION* /*orientation*/) {}
};

// W/S move along -X/+X, A/D along +Z/-Z at `speed` units per second.
class RailXZPlayerController : public IPlayerController {
public:
    void Update(Player* player, float dt) override;
    float speed = 5.0f;
};

// The stick turns the player about its up axis towards the stick's angle;
// in the air the stick steers relative to the take-off direction.
class SpherePlayerController : public IPlayerController {
public:
    // The heading from the player's axes (InitialHeading).
    explicit SpherePlayerController(const Player& player);
    void Update(Player* player, float dt) override;

    float heading = 0;  // radians, in (-pi, pi]
    bool airborneFirstFrame = true;
    float airborneHeadingOffset = 0;
};

// Plays a rigid animation on the player (the flight between planets): the
// recorded path as it was taken, from base offset 0 and no base rotation
// unless SetStart carries it elsewhere.
class PlayerKeyFramedROA : public IPlayerController {
public:
    // At time 0 with the first sample's pose; the player is not moved.
    explicit PlayerKeyFramedROA(const RigidAnimation* data);
    void Update(Player* player, float dt) override;
    bool IsFinished() override;
    // time := 0 and the pose of time 0 recomputed, without moving the player.
    void Reset() override;
    void SetStart(const D3DXVECTOR3* position, const D3DXQUATERNION* orientation) override;

    KeyFramedROA animation;
};

// The world axis the arrows are read against where the ground's normal is
// `up`: world Y, or world Z where the normal lies along Y (there Y points
// nowhere along the ground). A new play controller's up arrow walks towards
// it, and every view placed anew over the player keeps its up along it, so
// that the up arrow walks the player up the screen.
D3DXVECTOR3 ArrowReferenceAxis(const D3DXVECTOR3& up);

// The signed angle about up from the tangent n = unit(A x up) to front, A
// the arrows' reference axis at up; the cosine is clamped so rounding never
// gives NaN.
float InitialHeading(const D3DXVECTOR3& front, const D3DXVECTOR3& up);

// Turns the heading towards the stick's angle by the fraction
// min(dt x rate, 1) of the remaining difference, the shorter way round, and
// turns the player in place about its up axis by the same change.
void TurnTowards(const D3DXVECTOR2& stick, Player* player, SpherePlayerController* controller, float rate, float dt);

// Air steering: a backward direction (d.y < 0) brakes along front at up to 6
// units per second, sideways moves along right at up to 4. Over the current
// planet the step keeps the player's distance from the centre and stands it
// on the new surface normal.
void MoveAirborne(Player* player, const D3DXVECTOR2& direction, float dt);

// "railxz_player", "sphere_player"; null for any other type.
IPlayerController* CreatePlayerController(const std::string& type, Player* player);
