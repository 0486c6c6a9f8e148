// The boiler's invisible solid scenery, read from
// "/boiler/boiler_static_collisions.xml": volumes the player bounces off,
// each a box, cylinder, sphere or cone made from a mesh's bounds and shared
// through the collision shape cache by the volume's name (the first volume
// of a name fixes the shape for every later one). Never drawn.
//
//   <static_collision name="shape key" type="box|cylinder|sphere|cone" fix_y="bool">
//     <localization transform="12 numbers"/>    parented on "boiler"
//     <mesh name="file.mesh"/>                  the size only
//     <material texture="..." shader="..." technique="..."/>
//   </static_collision>
//
// With fix_y the volume stands on its position along its up axis instead
// of being centred on it. Any other type is a box.
#pragma once

#include "world/objects/CollisionableObject.h"
#include "world/objects/ObjectManager.h"

#include <string>
#include <vector>

class BoilerStaticCollisionsManager
    : public ObjectManager<BoilerStaticCollisionsManager, std::vector<CollisionableObject*>> {
protected:
    void OnOpened(CollisionableObject& volume, XMLAttributes& attributes) override;
    void ReadChild(CollisionableObject& volume, const std::string& name, XMLAttributes& attributes) override;
    void OnClosing(CollisionableObject& volume) override;

private:
    friend class Singleton<BoilerStaticCollisionsManager>;
    BoilerStaticCollisionsManager();

    std::string name;
    std::string type;
    bool fixY = false;
};
