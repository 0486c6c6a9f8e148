/*
 * Reads static collision volumes through the ObjectManager callbacks. OnOpened keeps the tag's
 * name, type and fix_y in members. ReadChild places, sizes and textures the volume. OnClosing
 * builds the shape from those members and the mesh, then attaches it. The members carry state
 * across the callbacks of one element, so they are cleared at every close.
 */
#include "planets/boiler/BoilerStaticCollisionsManager.h"

#include "engine/render/MeshCache.h"
#include "planets/boiler/BoilerReading.h"
#include "world/collision/CollisionShapeCache.h"
#include "world/planet/Placement.h"

BoilerStaticCollisionsManager::BoilerStaticCollisionsManager() : ObjectManager("static_collision", "") {
    ReadFile("/boiler/boiler_static_collisions.xml");
}

void BoilerStaticCollisionsManager::OnOpened(CollisionableObject&, XMLAttributes& attributes) {
    name = GetStringAttribute(attributes, "name", "");
    type = GetStringAttribute(attributes, "type", "");
    fixY = GetBoolAttribute(attributes, "fix_y", false);
}

void BoilerStaticCollisionsManager::ReadChild(CollisionableObject& volume, const std::string& element,
                                              XMLAttributes& attributes) {
    if (element == "localization") {
        PlaceParented(volume, BoilerPlanet(), ReadTransform(attributes));
    } else if (element == "mesh") {
        volume.mesh = MeshCache::Instance()->Load(GetStringAttribute(attributes, "name", ""));
    } else if (element == "material") {
        ReadMaterial(volume, attributes, "texture");
    }
}

void BoilerStaticCollisionsManager::OnClosing(CollisionableObject& volume) {
    // The mesh must have been read by the time the element closes, because the shape's size is
    // taken from it.
    CollisionShape* shape = CollisionShapeCache::Instance()->GetOrCreate(name, volume.mesh, ShapeKindFromName(type), fixY);
    AttachShape(volume, shape);
    name.clear();
    type.clear();
    fixY = false;
}
