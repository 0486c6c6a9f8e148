/*
 * Loads static scenery into a vector in file order from localization, mesh and material child
 * elements. While the mesh element is read, the object carrying the boiler body mesh also gets a
 * cached collision cylinder and a collision object, and becomes planetBody.
 */
#include "world/objects/StaticObjectManager.h"

#include "engine/render/MeshCache.h"
#include "world/collision/CollisionShapeCache.h"
#include "world/planet/Placement.h"
#include "world/planet/PlanetManager.h"

namespace {

const char* const kBoilerBodyMesh = "boiler_boiler.mesh";
const char* const kBoilerBodyShape = "boiler_boiler";

}  // namespace

// An empty key attribute: a vector manager reads no key.
StaticObjectManager::StaticObjectManager() : ObjectManager("static_object", "") { ReadFile("static_objects.xml"); }

void StaticObjectManager::ReadChild(CollisionableObject& object, const std::string& name, XMLAttributes& attributes) {
    if (name == "localization") {
        // No planet of that name (none named): the transform alone.
        const std::string planet = GetStringAttribute(attributes, "planet", "");
        PlaceOffset(object, planet.empty() ? nullptr : PlanetManager::Instance()->FindPlanet(planet),
                    ReadTransform(attributes));
    } else if (name == "mesh") {
        const std::string meshName = GetStringAttribute(attributes, "name", "");
        object.mesh = MeshCache::Instance()->Load(meshName);
        // An exact name match, made after the mesh is loaded, because the cylinder is measured
        // from that mesh.
        if (meshName == kBoilerBodyMesh) {
            MakeBoilerBody(object);
        }
    } else if (name == "material") {
        ReadMaterial(object, attributes);
    }
}

void StaticObjectManager::MakeBoilerBody(CollisionableObject& object) {
    CollisionShapeCache* shapes = CollisionShapeCache::Instance();
    // The shape is cached under a fixed name, so a later boiler body reuses the first cylinder
    // instead of measuring its own mesh.
    CollisionShape* cylinder = shapes->Find(kBoilerBodyShape);
    if (!cylinder) {
        CollisionShape* made = MakeCylinderShape(object.mesh, true, 0.7f);
        if (!made) {
            return;  // no mesh to measure
        }
        cylinder = shapes->Store(kBoilerBodyShape, made);
    }
    object.shape = cylinder;
    // The collision object is created from the cached shape with the object itself as its first
    // argument.
    object.SetCollisionObject(DT_CreateObject(&object, cylinder->shape));
    // Calls SetTransform again with the world read so far, now that the collision object is set,
    // so an override that moves it sees the current pose.
    object.SetTransform(object.world);
    planetBody = &object;
}
