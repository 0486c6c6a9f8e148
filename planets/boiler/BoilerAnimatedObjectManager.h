// The boiler's named scenery pieces that can move, read from
// "/boiler/boiler_animated_objects.xml". The one named "door" opens in
// steps (short, short, long, then again) played from wherever the previous
// step left it, and can be put back at its load-time pose.
//
//   <animated_object name="door">
//     <localization transform="12 numbers"/>      parented on "boiler"
//     <mesh type="custom" name="file.mesh"/>      other types: no mesh
//     <material name="tex.dds" shader="x.fx" technique="t"/>
//   </animated_object>
#pragma once

#include "world/animation/RigidAnimation.h"
#include "world/objects/AnimatedObject.h"
#include "world/objects/ObjectManager.h"

#include <map>
#include <string>

class BoilerAnimatedObjectManager
    : public ObjectManager<BoilerAnimatedObjectManager, std::map<std::string, AnimatedObject*>> {
public:
    // The door's controller points at the door animations: the objects go first.
    ~BoilerAnimatedObjectManager() override { DeleteObjects(); }

    // The door's next step: a key-framed motion over the short or the long
    // door animation started at the door's pose (the old controller
    // deleted), with its two samples while samples are enabled. Nothing
    // without a door.
    void PlayNextDoorAnimation();
    // The door back at its load-time pose without a controller; step 0.
    void ResetDoor();
    // Every controller that is not finished, in name order.
    void UpdateAnimations(float dt);

    RigidAnimation shortDoorAnimation;
    RigidAnimation longDoorAnimation;
    int doorStep = 0;    // index into doorAnimationSequence
    D3DXMATRIX doorMatrix;  // the door's world at load time; identity until read

    // 0 short step, 1 long step, 2 the end of the sequence.
    static constexpr int doorAnimationSequence[4] = {0, 0, 1, 2};

protected:
    void ReadChild(AnimatedObject& object, const std::string& name, XMLAttributes& attributes) override;

private:
    friend class Singleton<BoilerAnimatedObjectManager>;
    BoilerAnimatedObjectManager();
};
