/*
 * ReadChild fills the open object from localization, mesh and material elements and ignores any
 * other child tag. Render walks the id-ordered map and draws each object that is switched on and
 * passes the frustum test.
 */
#include "world/objects/Static2DObjectManager.h"

#include "engine/app/GameConfig.h"
#include "engine/render/MeshCache.h"
#include "world/planet/Placement.h"
#include "world/planet/PlanetManager.h"

// The file is read inside the constructor, so the map is full once construction ends.
Static2DObjectManager::Static2DObjectManager() : ObjectManager("static_2d_object", "id") {
    ReadFile("static_2d_objects.xml");
}

void Static2DObjectManager::ReadChild(Object& object, const std::string& name, XMLAttributes& attributes) {
    if (name == "localization") {
        // No planet of that name (none named): the transform alone.
        const std::string planet = GetStringAttribute(attributes, "planet", "");
        PlaceOffset(object, planet.empty() ? nullptr : PlanetManager::Instance()->FindPlanet(planet),
                    ReadTransform(attributes));
    } else if (name == "mesh") {
        object.mesh = MeshCache::Instance()->Load(GetStringAttribute(attributes, "name", ""));
    } else if (name == "material") {
        ReadMaterial(object, attributes);
    }
}

void Static2DObjectManager::Render() {
    // An exact string match: any other quality value draws.
    if (gameConfig.quality == "minimum") {
        return;
    }
    ForEachObject([](Object& object) {
        // The visible flag is tested first, so switched-off objects skip the bounding-sphere work.
        if (object.visible) {
            RenderIfVisible(object);
        }
    });
}
