// The scenery that never moves, from static_objects.xml, drawn in the
// opaque pass in file order. The object whose mesh is "boiler_boiler.mesh"
// is also the boiler planet's body: a collision cylinder of 0.7 times its
// half width, kept in planetBody for the boiler's collisions.
//
//   <static_object>
//     <localization transform="12 numbers" planet="boiler"/>
//     <mesh name="..."/>
//     <material name="texture" shader="..." technique="..."/>
//   </static_object>
// With a planet, the transform's position is relative to that planet's
// centre; without one (or an unknown name) it is the world position.
#pragma once

#include "world/objects/CollisionableObject.h"
#include "world/objects/ObjectManager.h"

#include <vector>

class StaticObjectManager : public ObjectManager<StaticObjectManager, std::vector<CollisionableObject*>> {
public:
    // The boiler body (the last one read when several are); null until one
    // with a collision shape is read. It stays in the vector too.
    CollisionableObject* planetBody = nullptr;

protected:
    void ReadChild(CollisionableObject& object, const std::string& name, XMLAttributes& attributes) override;

private:
    friend class Singleton<StaticObjectManager>;
    StaticObjectManager();
    void MakeBoilerBody(CollisionableObject& object);
};
