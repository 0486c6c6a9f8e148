/*
 * Reads the iuranus animated objects and steps them. Cal3D objects get their model from the mesh
 * element. Custom ones get a controller that plays the shared bushAnimation key frames from their
 * placed pose, unless a later animation_controller element swaps in a BushAnimation.
 * UpdateAnimations steps the controllers each frame, and StartMoving restarts a finished motion.
 */
#include "planets/iuranus/IuranusAnimatedObjectManager.h"

#include "engine/render/MeshCache.h"
#include "world/animation/AnimationStateGraph.h"
#include "world/animation/BushAnimation.h"
#include "world/animation/CalMeshReading.h"
#include "world/animation/CalCoreModelFactory.h"
#include "world/animation/RigidControllers.h"
#include "world/objects/IAnimationController.h"
#include "world/planet/Placement.h"
#include "world/planet/PlanetManager.h"

IuranusAnimatedObjectManager::IuranusAnimatedObjectManager() : ObjectManager("animated_object", "name") {
    // Loaded before ReadFile, since every custom mesh builds its controller from these key frames.
    bushAnimation.Load((DataLocatorManager::Instance()->GetPath("roa") + "bush.xml").c_str());
    ReadFile("/iuranus/iuranus_animated_objects.xml");
}

void IuranusAnimatedObjectManager::ReadChild(AnimatedObject& object, const std::string& name,
                                             XMLAttributes& attributes) {
    if (name == "localization") {
        PlaceParented(object, PlanetManager::Instance()->currentPlanet, ReadTransform(attributes));
    } else if (name == "mesh") {
        const std::string type = GetStringAttribute(attributes, "type", "");
        const std::string meshName = GetStringAttribute(attributes, "name", "");
        if (type == "cal3d") {
            ReadCalMesh(object, attributes);
        } else if (type == "custom") {
            object.mesh = MeshCache::Instance()->Load(meshName);
            // The motion starts from the pose the object has at this point, so the localization
            // element must come before the mesh.
            object.SetAnimationController(MotionFromPose(bushAnimation, object));
        }
    } else if (name == "material") {
        ReadMaterial(object, attributes);
    } else if (name == "animation_controller") {
        if (GetStringAttribute(attributes, "name", "") == "bush_animation") {
            // Replaces any controller the mesh element set; other names leave the controller as it
            // was.
            object.SetAnimationController(new BushAnimation);
        }
    }
}

void IuranusAnimatedObjectManager::UpdateAnimations(float dt) {
    ForEachObject([dt](AnimatedObject& object) {
        IAnimationController* controller = object.animationController;
        if (controller && (object.calModel || !controller->IsFinished())) {
            controller->Update(&object, dt);
        }
    });
}

void IuranusAnimatedObjectManager::StartMoving(const std::string& name) {
    AnimatedObject* object = Find(name);
    if (!object) {
        return;
    }
    if (object->calModel) {
        // Returns here so a Cal3D object never reaches the rigid restart below.
        RequestAnimation(object, "moving", 1, true);
        return;
    }
    if (object->animationController && object->animationController->IsFinished()) {
        RestartAtPose(*object);
    }
}
