/*
 * Thin helpers over the current camera and the player that the state classes call each frame or at
 * a state switch. Each one first checks that the camera, the player or the controller it needs
 * exists, and does nothing or answers false when one is absent.
 */
#include "states/CameraAndPlayer.h"

#include "engine/camera/Camera.h"
#include "engine/camera/Frustum.h"
#include "engine/camera/ICameraController.h"
#include "planets/script/CameraFunctions.h"
#include "world/animation/AnimationStateGraph.h"
#include "world/player/Player.h"
#include "world/player/PlayerControllers.h"

void UpdateCameraAndView(float dt) {
    if (!currentCamera) return;
    currentCamera->Update(dt);
    // The view planes are taken after the controller has moved the camera, so they match the
    // camera's new place in this frame.
    ExtractFrustumPlanes();
    ExtractPlanetFrustumPlanes();
}

bool CameraControllerFinished() {
    ICameraController* controller = currentCamera ? currentCamera->GetController() : nullptr;
    return controller && controller->IsFinished();
}

bool PlayerControllerFinished() {
    Player* player = Player::Existing();
    return player && player->controller && player->controller->IsFinished();
}

void RequestPlayerIdle() {
    Player* player = Player::Existing();
    if (!player) return;
    // The last arguments are passed as they stand. When the graph has no "idle" relation, the
    // player's pending request is left as it was.
    if (AnimationRelation* idle = FindAnimationRelation(player->animationState, "idle", 0, true)) {
        player->pendingRelation = idle;
    }
}

void UseFollowCamera(const FollowCameraTuning& tuning) {
    UseFollowCamera(tuning.targetRate, tuning.eyeRate, tuning.distance);
}

void PlaceViewOverPlayer(float distance) {
    Player* player = Player::Existing();
    if (!currentCamera || !player) return;
    currentCamera->up = ArrowReferenceAxis(player->up);
    currentCamera->SetLookAt(player->position + player->up * distance, player->position);
}
