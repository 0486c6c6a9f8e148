/*
 * Loads the boiler's movable objects from XML, parents each on the boiler planet, gives custom
 * meshes a shared box collision shape, and records the door's load-time world matrix. The two door
 * animations are loaded before the file is read. PlayNextDoorAnimation walks doorAnimationSequence
 * through doorStep, and ResetDoor restores the recorded pose and step 0. UpdateAnimations runs
 * each frame and advances only controllers that exist and are not finished.
 */
#include "planets/boiler/BoilerAnimatedObjectManager.h"

#include "engine/render/MeshCache.h"
#include "planets/boiler/BoilerReading.h"
#include "world/animation/RigidControllers.h"
#include "world/collision/CollisionShapeCache.h"
#include "world/objects/GameFlags.h"
#include "world/objects/IAnimationController.h"
#include "world/planet/Placement.h"

namespace {
const std::string kDoor = "door";
}

BoilerAnimatedObjectManager::BoilerAnimatedObjectManager() : ObjectManager("animated_object", "name") {
    D3DXMatrixIdentity(&doorMatrix);
    // Both door animation files are read from the directory that the data locator gives for "roa".
    const std::string roa = DataLocatorManager::Instance()->GetPath("roa");
    shortDoorAnimation.Load((roa + "door_short.xml").c_str());
    longDoorAnimation.Load((roa + "door_long.xml").c_str());
    ReadFile("/boiler/boiler_animated_objects.xml");
}

void BoilerAnimatedObjectManager::ReadChild(AnimatedObject& object, const std::string& name,
                                            XMLAttributes& attributes) {
    if (name == "localization") {
        PlaceParented(object, BoilerPlanet(), ReadTransform(attributes));
        // The door's world matrix is only known once the localization is placed; ResetDoor puts
        // this matrix back.
        if (currentKey == kDoor) {
            doorMatrix = object.world;
        }
    } else if (name == "mesh") {
        if (GetStringAttribute(attributes, "type", "") != "custom") {
            return;
        }
        object.mesh = MeshCache::Instance()->Load(GetStringAttribute(attributes, "name", ""));
        CollisionShapeCache* shapes = CollisionShapeCache::Instance();
        // A single box shape stored as "boiler_anim_objs" is built from the first custom mesh that
        // loads. Every later object shares it, whatever the size of its own mesh.
        CollisionShape* shape = shapes->Find("boiler_anim_objs");
        if (!shape && object.mesh) {
            shape = shapes->Store("boiler_anim_objs", MakeBoxShape(object.mesh, false, 2.0f));
        }
        AttachShape(object, shape);
    } else if (name == "material") {
        ReadMaterial(object, attributes);
    }
}

void BoilerAnimatedObjectManager::PlayNextDoorAnimation() {
    AnimatedObject* door = Find(kDoor);
    if (!door) {
        return;
    }
    // The wrap below keeps doorStep in 0..2, so the terminator at index 3 is never read here.
    const int step = doorAnimationSequence[doorStep];
    if (step == 0 || step == 1) {
        door->SetAnimationController(MotionFromPose(step == 0 ? shortDoorAnimation : longDoorAnimation, *door));
        PlayEnabledSample(step == 0 ? "open_door_short" : "open_door_long");
        PlayEnabledSample(step == 0 ? "open_door_short_earthquake" : "open_door_long_earthquake");
    }
    ++doorStep;
    // The check runs after the increment, so steps go 0, 1, 2, then back to 0. That plays short,
    // short, long, then short again.
    if (doorAnimationSequence[doorStep] == 2) {
        doorStep = 0;
    }
}

void BoilerAnimatedObjectManager::ResetDoor() {
    if (AnimatedObject* door = Find(kDoor)) {
        door->SetTransform(doorMatrix);
        door->SetAnimationController(nullptr);
    }
    doorStep = 0;
}

void BoilerAnimatedObjectManager::UpdateAnimations(float dt) {
    ForEachObject([dt](AnimatedObject& object) {
        if (object.animationController && !object.animationController->IsFinished()) {
            object.animationController->Update(&object, dt);
        }
    });
}
