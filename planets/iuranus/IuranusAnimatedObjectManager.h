// The iuranus planet's named scenery that moves, read from
// "/iuranus/iuranus_animated_objects.xml": Cal3D objects stepping their
// graphs, and rigid ones (the bushes) that play the key frames of
// "bush.xml" once from where they stand whenever a script sets them moving.
//
//   <animated_object name="bush_1">
//     <localization transform="12 numbers"/>    parented on the current planet; before mesh
//     <mesh type="custom" name="bush.mesh"/>    or type="cal3d" name=".." graph=".."
//                                               initial_cycle=".." initial_action=".."
//     <material name="tex.dds" shader="x.fx" technique="t"/>
//     <animation_controller name="bush_animation"/>
//   </animated_object>
#pragma once

#include "world/animation/RigidAnimation.h"
#include "world/objects/AnimatedObject.h"
#include "world/objects/ObjectManager.h"

#include <map>
#include <string>

class IuranusAnimatedObjectManager
    : public ObjectManager<IuranusAnimatedObjectManager, std::map<std::string, AnimatedObject*>> {
public:
    // The objects go before the key frames their controllers point at.
    ~IuranusAnimatedObjectManager() override { DeleteObjects(); }

    // Every controller in name order; a rigid object whose key frames have
    // run out is left alone.
    void UpdateAnimations(float dt);
    // A Cal3D object is asked for the action "moving"; a rigid one whose
    // key frames have run out plays them again from its present pose.
    // Nothing for an unknown name or a rigid one still moving.
    void StartMoving(const std::string& name);

    RigidAnimation bushAnimation;  // shared by every rigid object's controller

protected:
    void ReadChild(AnimatedObject& object, const std::string& name, XMLAttributes& attributes) override;

private:
    friend class Singleton<IuranusAnimatedObjectManager>;
    IuranusAnimatedObjectManager();
};
