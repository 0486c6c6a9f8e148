/*
 * Runs the flight from the first planet to the boiler. Load reads the flight's keyframes and
 * builds a camera-facing trail quad. Enter fires a logic event, moves the player to the flight's
 * start, queues its "transition" animation and gives it a keyframed controller while the camera
 * follows. Update advances the player, camera, trail, particles and logic, and switches to the
 * boiler's arrival state when the controller finishes. Leave fires two events and clears timers,
 * ambient sound, enemies, collisions and particles. Rendering mixes both planets' lists and draws
 * the trail last.
 */
#include "states/IuranusToBoilerTransitionState.h"

#include "engine/camera/Camera.h"
#include "engine/data/DataLocatorManager.h"
#include "engine/math/MathUtil.h"
#include "engine/render/GridMeshCache.h"
#include "engine/sound/SoundManager.h"
#include "planets/boiler/BoilerAnimatedObjectManager.h"
#include "planets/boiler/CanonsManager.h"
#include "planets/boiler/LeversManager.h"
#include "planets/iuranus/IuranusAnimatedObjectManager.h"
#include "planets/iuranus/IuranusCollisionManager.h"
#include "planets/iuranus/IuranusEnemyManager.h"
#include "planets/iuranus/IuranusFixedParticlesManager.h"
#include "planets/iuranus/IuranusPlanetElementsManager.h"
#include "planets/logic/LogicManager.h"
#include "planets/logic/TimerManager.h"
#include "states/BoilerSceneLists.h"
#include "states/CameraAndPlayer.h"
#include "states/IuranusSceneLists.h"
#include "states/ScenePasses.h"
#include "states/StateNames.h"
#include "world/animation/AnimationStateGraph.h"
#include "world/objects/IAnimationController.h"
#include "world/objects/Static2DObjectManager.h"
#include "world/particles/ParticlesManager.h"
#include "world/planet/PlanetAtmosphereManager.h"
#include "world/planet/PlanetManager.h"
#include "world/player/Player.h"
#include "world/player/PlayerControllers.h"

#include <cmath>

IuranusToBoilerTransitionState iuranusToBoilerTransitionState;

namespace {

const D3DXVECTOR3 kFlightStart(-21.2f, -57.6f, -7.0f);
const D3DXVECTOR3 kCameraStart(-97.3f, -87.7f, 63.9f);
// The trail sits 0.8 units above the player's position.
const D3DXVECTOR3 kTrailAbovePlayer(0, 0.8f, 0);
// The phase advances 85 radians per second, so the sine swings the scale between 3 and 5 several
// times a second.
constexpr float kTrailPulseRate = 85;
// The spin is 88 radians per second about the axis toward the camera.
constexpr float kTrailSpinRate = 88;
constexpr float kTrailBaseScale = 4;

}  // namespace

const std::string& IuranusToBoilerTransitionState::GetName() { return iuranusToBoilerTransitionStateName; }

void IuranusToBoilerTransitionState::Load() {
    // Each Load replaces the animation that the controllers built in Enter read from.
    transitionAnimation = std::make_unique<RigidAnimation>();
    transitionAnimation->Load((DataLocatorManager::Instance()->GetPath("roa") + "player_transition.xml").c_str());
    // The identity transform holds until the first UpdateTrail.
    trail.SetTransform(IdentityMatrix());
    // A second start of the game gives the trail a material of its own again.
    DeleteMaterials(trail.materials);
    trail.AddMaterial("estela.dds", "shader.fx", "quad_tech");
    // The trail's quad comes from the shared grid mesh cache.
    trail.mesh = GridMeshCache::Instance()->Get(1, 1, 2);
}

void IuranusToBoilerTransitionState::ReloadEffects() { trail.ReloadEffects(); }

void IuranusToBoilerTransitionState::Enter() {
    if (LogicManager* logic = LogicManager::Existing()) logic->FireUserEvent("iuranus_boiler_transition");
    Player* player = Player::Existing();
    if (player) {
        player->SetPosition(kFlightStart);
        // The relation is queued only when one is found. Otherwise the player keeps its current
        // animation state.
        if (AnimationRelation* relation = FindAnimationRelation(player->animationState, "transition", 0, true)) {
            player->pendingRelation = relation;
        }
        player->SetController(new PlayerKeyFramedROA(transitionAnimation.get()));
    }
    if (currentCamera) {
        currentCamera->up = D3DXVECTOR3(0, 1, 0);
        // The camera aims at the player after it has been moved to the flight's start.
        currentCamera->SetLookAt(kCameraStart, player ? player->position : kFlightStart);
        currentCamera->UseFollowPlayerController();
    }
}

void IuranusToBoilerTransitionState::Leave() {
    // The events fire before the timers and managers are cleared.
    if (LogicManager* logic = LogicManager::Existing()) {
        logic->FireUserEvent("iuranus_to_boiler");
        logic->FireUserEvent("iuranus_reset_enemies_in_screen");
    }
    if (TimerManager* timers = TimerManager::Existing()) timers->Clear();
    if (SoundManager* sound = SoundManager::Existing()) sound->StopAmbient();
    if (IuranusEnemyManager* enemies = IuranusEnemyManager::Existing()) enemies->Clear();
    if (IuranusCollisionManager* collisions = IuranusCollisionManager::Existing()) collisions->Clear();
    if (ParticlesManager* particles = ParticlesManager::Existing()) particles->Clear();
}

void IuranusToBoilerTransitionState::Update(float dt) {
    Player* player = Player::Existing();
    // The player moves before the camera updates, so the follow camera and the trail use this
    // frame's position.
    if (player) {
        player->previousWorld = player->world;
        if (player->controller) player->controller->Update(player, dt);
    }
    // Without a current planet the planet frustum hides nothing.
    UpdateCameraAndView(dt);
    UpdateTrail(dt);
    IuranusSceneLists::UpdateAtmospheresAndParticles(dt, false);
    if (player && player->animationController) player->animationController->Update(player, dt);
    if (LogicManager* logic = LogicManager::Existing()) logic->Update(dt);
    if (PlayerControllerFinished()) {
        SwitchToState(initBoilerStateName);
    }
}

// The trail is built as a billboard. v points from the trail to the eye, r = cameraUp × v and u =
// v × r, giving a basis whose third row faces the camera. Without a camera, v = (0,0,1) and the up
// is (0,1,0). Then r = (1,0,0) and u = (0,1,0), which is the identity facing.
void IuranusToBoilerTransitionState::UpdateTrail(float dt) {
    Player* player = Player::Existing();
    const D3DXVECTOR3 p = (player ? player->position : D3DXVECTOR3(0, 0, 0)) + kTrailAbovePlayer;
    D3DXVECTOR3 v(0, 0, 1);
    D3DXVECTOR3 cameraUp(0, 1, 0);
    if (currentCamera) {
        v = currentCamera->eye - p;
        cameraUp = currentCamera->cameraUp;
    }
    D3DXVec3Normalize(&v, &v);
    D3DXVECTOR3 r;
    D3DXVec3Cross(&r, &cameraUp, &v);
    D3DXVec3Normalize(&r, &r);
    D3DXVECTOR3 u;
    D3DXVec3Cross(&u, &v, &r);
    D3DXMATRIX facing = IdentityMatrix();
    facing._11 = r.x, facing._12 = r.y, facing._13 = r.z;
    facing._21 = u.x, facing._22 = u.y, facing._23 = u.z;
    facing._31 = v.x, facing._32 = v.y, facing._33 = v.z;

    trailScalePhase += kTrailPulseRate * dt;
    const float s = std::sin(trailScalePhase) + kTrailBaseScale;
    trailSpinAngle += kTrailSpinRate * dt;
    D3DXMATRIX scaling;
    D3DXMatrixScaling(&scaling, s, s, s);
    D3DXMATRIX spin;
    D3DXMatrixRotationAxis(&spin, &v, trailSpinAngle);
    // In D3DX row-vector order, the facing is applied first, then the uniform scale, then the spin
    // about v. Since the facing maps local z onto v, the spin turns the quad within its own plane.
    trail.SetTransform(facing * scaling * spin);
    trail.SetPosition(p);
}

void IuranusToBoilerTransitionState::RenderOpaque() {
    BeginOpaquePass();
    if (Player* player = Player::Existing()) player->Render();
    RenderExisting<PlanetManager>();
    // The opaque list draws the boiler's animated objects, cannons and levers alongside the first
    // planet's elements, so both planets are visible during the flight.
    RenderExisting<BoilerAnimatedObjectManager>();
    RenderExisting<IuranusPlanetElementsManager>();
    RenderExisting<CanonsManager>();
    RenderExisting<LeversManager>();
    EndOpaquePassWithScenery();
}

void IuranusToBoilerTransitionState::RenderTransparent() {
    BeginTransparentPass();
    AlphaTestOn();
    RenderExisting<IuranusAnimatedObjectManager>();
    AlphaTestOff();
    RenderExisting<IuranusFixedParticlesManager>();
    // The lava distortion is drawn after the fixed particles and before the additive group.
    BoilerSceneLists::RenderLavaDistortion();
    BlendAddedOn();
    RenderExisting<Static2DObjectManager>();
    RenderExisting<PlanetAtmosphereManager>();
    // The trail is drawn with the additive blending set above.
    trail.Render();
    EndTransparentPass();
}
