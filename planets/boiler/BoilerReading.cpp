/*
 * Two free helpers shared by the boiler readers: the boiler planet looked up by name in
 * PlanetManager, and a cached collision shape wired onto an object.
 */
#include "planets/boiler/BoilerReading.h"

#include "world/collision/CollisionShapeCache.h"
#include "world/objects/CollisionableObject.h"
#include "world/planet/PlanetManager.h"

Planet* BoilerPlanet() { return PlanetManager::Instance()->FindPlanet("boiler"); }

void AttachShape(CollisionableObject& object, CollisionShape* shape) {
    if (!shape) {
        return;
    }
    object.shape = shape;
    // The collision object is made from the cached shape's own `shape` member, with the object
    // itself passed as its owner.
    object.SetCollisionObject(DT_CreateObject(&object, shape->shape));
    object.SetTransform(object.world);
}
