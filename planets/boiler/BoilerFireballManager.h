// The boiler's balls of fire, read from "/boiler/boiler_fireballs.xml":
// fireballs that leap from the lava on their own timer and canon balls that
// wait to be shot, each flying along its FireballAnimation. The balls whose
// touch burns the player are kept in collisionableFireballs, in file order.
//
//   <animated_object name="...">
//     <localization transform="12 numbers"/>   offset on "boiler", axes stood upright
//     <mesh name="file.mesh"/>                 shape: the shared sphere "fireball"
//     <material name="..." shader="..." technique="..."/>
//     <animation_controller name="fireball_animation" collisionable="bool, default true"
//         speed="f" angle="radians from up" time_sequence="s" time_movement="s"
//         aicontroller="fireball_behaviour|canonball_behaviour"/>
//   </animated_object>
//
// The localization must come before the animation_controller: the flight
// starts from the ball's pose at that moment.
#pragma once

#include "world/objects/IntelligentObject.h"
#include "world/objects/ObjectManager.h"

#include <map>
#include <string>
#include <vector>

class BoilerFireballManager
    : public ObjectManager<BoilerFireballManager, std::map<std::string, IntelligentObject*>> {
public:
    // Empties the burn list before the balls go.
    ~BoilerFireballManager() override;

    // Every ball's behaviour, in name order.
    void UpdateAI(float dt);
    // Every ball's flight, finished or not, in name order.
    void UpdateAnimations(float dt);
    // Fires the named canon ball from its start point; nothing for an
    // unknown name or a ball without a canon-ball behaviour.
    void ShootBall(const std::string& name);

    std::vector<IntelligentObject*> collisionableFireballs;  // not owned

protected:
    void ReadChild(IntelligentObject& ball, const std::string& name, XMLAttributes& attributes) override;
    void OnReplaced(IntelligentObject& ball) override;

private:
    friend class Singleton<BoilerFireballManager>;
    BoilerFireballManager();
    void ReadAnimation(IntelligentObject& ball, XMLAttributes& attributes);
};
