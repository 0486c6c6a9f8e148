/*
 * Builds the boiler's levers from their file and drives them. Each lever gets the shared
 * activate_lever motion and the shared "lever" collision box when it is read. A landing kick marks
 * a lever activated once, and Update plays its motion and then raises the door event once. Reset
 * puts every lever back at its load-time pose with both flags cleared.
 */
#include "planets/boiler/LeversManager.h"

#include "world/animation/RigidControllers.h"
#include "world/collision/CollisionShapeCache.h"
#include "world/objects/GameFlags.h"
#include "world/objects/IAnimationController.h"
#include "world/objects/UserEvents.h"

LeversManager::LeversManager() : KickedPartsManager("lever", "lever_id") {
    // Loaded before ReadFile reads the levers, because OnClosing starts each lever's motion from
    // these key frames.
    activateLever.Load((DataLocatorManager::Instance()->GetPath("roa") + "activate_lever.xml").c_str());
    ReadFile("boiler/boiler_levers.xml");
}

void LeversManager::OnClosing(LeverObject& lever) {
    lever.SetAnimationController(MotionFromPose(activateLever, lever));
    // Every lever shares the box of the first one with a mesh; until then
    // a lever has no collision object.
    CollisionShapeCache* shapes = CollisionShapeCache::Instance();
    CollisionShape* shape = shapes->Find("lever");
    if (!shape && lever.mesh) {
        shape = shapes->Store("lever", MakeBoxShape(lever.mesh, true, 2.0f));
    }
    AttachShape(lever, shape);
}

void LeversManager::Kick(int leverId) {
    if (!PlayerKickLands()) {
        return;
    }
    LeverObject* lever = Find(leverId);
    if (!lever) {
        return;
    }
    PlayEnabledSample("lever_metal_kick");
    // The flag makes the event fire once per lever, so later kicks only play the sample.
    if (!lever->activated) {
        lever->activated = true;
        RaiseNumberedEvent("on_lever_opened_%d", leverId);
    }
}

void LeversManager::Update(float dt) {
    ForEachObject([dt](LeverObject& lever) {
        IAnimationController* motion = lever.animationController;
        if (!lever.activated || !motion) {
            return;
        }
        if (!motion->IsFinished()) {
            motion->Update(&lever, dt);
        } else if (!lever.doorPartNotified) {
            // This flag is cleared again only by Reset.
            lever.doorPartNotified = true;
            RaiseUserEvent("on_open_door_part");
        }
    });
}

void LeversManager::Reset() {
    ForEachObject([](LeverObject& lever) {
        lever.activated = false;
        lever.doorPartNotified = false;
        lever.SetTransform(lever.initialWorld);
        RestartAtPose(lever);
    });
}
