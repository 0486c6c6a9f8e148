/*
 * Reads checkpoint tags into the std::map it derives from, keyed by id, and puts the player back
 * at the active checkpoint. OnStartElement works out a ground point and an optional way on into
 * pending members. OnEndElement files them only when that start tag reached a ground point, so the
 * two callbacks must run in pairs. RespawnPlayer uses GetPosition and GetWayOn to build the
 * player's frame, aim the camera, replace the controller and queue animations. All of it needs the
 * planet named "boiler".
 */
#include "planets/boiler/CheckpointsManager.h"

#include "engine/camera/Camera.h"
#include "engine/data/DataLocatorManager.h"
#include "engine/math/MathUtil.h"
#include "planets/boiler/BoilerReading.h"
#include "world/animation/AnimationStateGraph.h"
#include "world/objects/IAnimationController.h"
#include "world/planet/Planet.h"
#include "world/player/Player.h"
#include "world/player/PlayerAnimation.h"
#include "world/player/PlayerControllers.h"

#include <cmath>
#include <cstdio>

namespace {

// The camera's eye and target above a checkpoint, along its normal.
constexpr float kEyeHeight = 27.0f;
// The target is 4 units below the eye along the same normal, so the camera looks straight down at
// the checkpoint.
constexpr float kTargetHeight = 23.0f;
constexpr float kRespawnHeading = 1.5707964f;
// One step of a sixtieth of a second, which lets the idle relation take hold before burn is
// queued.
constexpr float kSettleStep = 1.0f / 60.0f;
// Below this length a direction laid on the ground points nowhere along it.
constexpr float kNoWay = 1e-3f;

// `direction` laid on the ground whose normal is n, of unit length; false
// where it lies along n.
bool LaidOnGround(const D3DXVECTOR3& direction, const D3DXVECTOR3& n, D3DXVECTOR3& out) {
    D3DXVECTOR3 unit;
    // A zero direction cannot be normalised, so it fails before Normalize runs and leaves out
    // untouched.
    if (D3DXVec3Length(&direction) == 0) return false;
    Normalize(direction, unit);
    // Removes the part along n, which must be of unit length. Example: direction (1,1,0) on n
    // (0,1,0) normalises to (0.707,0.707,0), and minus 0.707·n it is (0.707,0,0), which gives
    // (1,0,0).
    const D3DXVECTOR3 along = unit - n * D3DXVec3Dot(&unit, &n);
    // A direction almost parallel to n leaves too little to normalise reliably, so it counts as no
    // way.
    if (D3DXVec3Length(&along) < kNoWay) return false;
    Normalize(along, out);
    return true;
}

void SetPendingRelation(AnimatedObject& object, const std::string& name, int nameIsAction) {
    if (AnimationRelation* relation = FindAnimationRelation(object.animationState, name, nameIsAction, true)) {
        // The pending relation is replaced only when the lookup finds one; otherwise the earlier
        // pending relation stays.
        object.pendingRelation = relation;
    }
}

}  // namespace

CheckpointsManager::CheckpointsManager() {
    LoadFile(DataLocatorManager::Instance()->GetPath("xml") + "/boiler/boiler_checkpoints.xml");
}

void CheckpointsManager::OnStartElement(const std::string& name, XMLAttributes& attributes) {
    if (name != "check_point") {
        return;
    }
    // Pending values are reset first, so every early return below leaves pendingOnGround false and
    // the end tag files nothing.
    pendingId = GetIntAttribute(attributes, "id", 0);
    pendingOnGround = false;
    pendingWayOn = D3DXVECTOR3(0, 0, 0);
    const Planet* boiler = BoilerPlanet();
    if (!boiler) {
        return;
    }
    D3DXVECTOR3 offset(0, 0, 0);
    const std::string text = GetStringAttribute(attributes, "position", "");
    // Components that fail to parse stay 0; if all three are zero the checkpoint is skipped.
    std::sscanf(text.c_str(), "%f %f %f", &offset.x, &offset.y, &offset.z);
    if (D3DXVec3Length(&offset) == 0) {
        return;
    }
    const D3DXVECTOR3& centre = boiler->position;
    float longitude = 0, latitude = 0;
    boiler->GetPolarAngles(centre + offset, longitude, latitude);
    float height = boiler->GetHeight(longitude, latitude);
    if (height == 0) {
        height = boiler->radius;
    }
    D3DXVECTOR3 direction;
    Normalize(offset, direction);
    // Example: with the boiler at the origin, radius 20 and a grid height of 0 there, offset
    // (0,0,5) gives the ground point (0,0,20).
    pendingPosition = centre + direction * height;
    pendingOnGround = true;
    D3DXVECTOR3 ahead(0, 0, 0);
    const std::string aheadText = GetStringAttribute(attributes, "ahead", "");
    // The way on is taken only when all three numbers parse. If LaidOnGround fails, pendingWayOn
    // stays zero.
    if (std::sscanf(aheadText.c_str(), "%f %f %f", &ahead.x, &ahead.y, &ahead.z) == 3) {
        LaidOnGround(ahead, direction, pendingWayOn);
    }
}

void CheckpointsManager::OnEndElement(const std::string& name) {
    if (name == "check_point" && pendingOnGround) {
        (*this)[pendingId] = pendingPosition;
        // A zero pending way means none was given. The erase drops one stored by an earlier tag
        // with the same id, so GetWayOn falls back to the reference axis.
        if (D3DXVec3Length(&pendingWayOn) > 0) {
            waysOn[pendingId] = pendingWayOn;
        } else {
            waysOn.erase(pendingId);
        }
        pendingOnGround = false;
    }
}

bool CheckpointsManager::GetPosition(int id, D3DXVECTOR3& out) const {
    auto found = find(id);
    if (found == end()) {
        return false;
    }
    out = found->second;
    return true;
}

bool CheckpointsManager::GetWayOn(int id, D3DXVECTOR3& out) const {
    const Planet* boiler = BoilerPlanet();
    D3DXVECTOR3 q;
    if (!boiler || !GetPosition(id, q)) {
        return false;
    }
    // Ways stored at parse time are already laid on the ground, so they are returned as they are.
    if (auto given = waysOn.find(id); given != waysOn.end()) {
        out = given->second;
        return true;
    }
    D3DXVECTOR3 n;
    Normalize(q - boiler->position, n);
    // The fallback is worked out on each call from the normal at the stored point. It is still
    // false when that axis lies along the normal.
    return LaidOnGround(ArrowReferenceAxis(n), n, out);
}

bool CheckpointsManager::RespawnPlayer() {
    Planet* boiler = BoilerPlanet();
    D3DXVECTOR3 q;
    if (!boiler || !GetPosition(activeCheckpoint, q)) {
        return false;
    }
    const D3DXVECTOR3 fromCentre = q - boiler->position;
    // A point at the centre has no normal, so the respawn fails before the player or camera is
    // touched.
    if (D3DXVec3Length(&fromCentre) == 0) {
        return false;
    }
    D3DXVECTOR3 n;
    Normalize(fromCentre, n);
    // The player's frame and the camera's up from the one way on: the up
    // arrow walks the player on along the course, up the screen.
    D3DXVECTOR3 reference;
    if (!GetWayOn(activeCheckpoint, reference)) {
        // If even the fallback fails, the raw axis is used; the cross products below still make
        // the frame's axes perpendicular to n.
        reference = ArrowReferenceAxis(n);
    }

    if (currentCamera) {
        currentCamera->up = reference;
        currentCamera->SetLookAt(q + n * kEyeHeight, q + n * kTargetHeight);
    }

    Player* player = Player::Instance();
    D3DXVECTOR3 side, r, f;
    // r = n × reference, then f = r × n. Example: n (0,1,0) and reference (0,0,1) give r (1,0,0)
    // and f (0,0,1), so forward is the way on and the rows hold r, n and f.
    D3DXVec3Cross(&side, &n, &reference);
    Normalize(side, r);
    D3DXVec3Cross(&f, &r, &n);
    D3DXMATRIX frame;
    D3DXMatrixIdentity(&frame);
    frame._11 = r.x, frame._12 = r.y, frame._13 = r.z;
    frame._21 = n.x, frame._22 = n.y, frame._23 = n.z;
    frame._31 = f.x, frame._32 = f.y, frame._33 = f.z;
    // The frame carries no translation, so the position is set after it.
    player->SetTransform(frame);
    player->SetPosition(q);
    // The player's longitude and latitude are recomputed so they match the new position on the
    // planet.
    boiler->GetPolarAngles(q, player->longitude, player->latitude);

    // A new controller on every respawn, so no motion carries over from the burn. Its heading is
    // fixed, and it starts as on its first airborne frame.
    auto* controller = new SpherePlayerController(*player);
    controller->heading = kRespawnHeading;
    controller->airborneFirstFrame = true;
    controller->airborneHeadingOffset = 0;
    player->SetController(controller);

    // The idle cycle takes over in one short step, then the burn plays.
    SetPendingRelation(*player, "idle", 0);
    if (player->animationController) {
        player->animationController->Update(player, kSettleStep);
    }
    SetPendingRelation(*player, "burn", 1);

    IAnimationController* animation = player->animationController;
    // The jump state is cleared only when the type name matches and the cast succeeds.
    if (animation && animation->TypeName() == playerAnimationTypeName) {
        if (auto* playerAnimation = dynamic_cast<PlayerAnimation*>(animation)) {
            playerAnimation->jumpPhase = 0;
            playerAnimation->jumpRadius = 0;
        }
    }
    return true;
}
