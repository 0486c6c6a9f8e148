/*
 * Loads the planets of planets.xml and keeps track of the current one. ReadOutside takes
 * initial_planet from the outer element before any planet is read. OnOpened names each planet from
 * currentKey and marks it current on a match. When a duplicate name replaces a planet, OnReplaced
 * drops the pointer to the old one and OnFiled picks up its replacement. Before reading, the
 * constructor hands the frustum and camera callbacks that find the current planet through
 * CurrentPlanet.
 */
#include "world/planet/PlanetManager.h"

#include "engine/camera/CameraControllers.h"
#include "engine/camera/Frustum.h"
#include "engine/render/Material.h"
#include "engine/render/MeshCache.h"
#include "engine/render/TextureCache.h"

namespace {

// The planet the planet frustum is fitted to: the current one.
bool CurrentPlanetSphere(D3DXVECTOR3& centre, float& radius) {
    // Going through the free function makes the callback answer false while no manager exists or
    // no planet is current.
    const Planet* planet = CurrentPlanet();
    if (!planet) {
        return false;
    }
    centre = planet->position;
    radius = planet->radius;
    return true;
}

// The planet being played, by name, for the camera's shake.
const char* CurrentPlanetName() {
    const Planet* planet = CurrentPlanet();
    // The returned pointer stays valid only as long as the planet and its name string do.
    return planet ? planet->name.c_str() : nullptr;
}

void SwitchFirstMaterial(Planet* planet, const std::string& technique) {
    // Only the first material is switched, and a planet with no materials, or with a null first
    // one, is left alone.
    if (planet && !planet->materials.empty() && planet->materials.front()) {
        SetPlanetTechnique(*planet->materials.front(), technique);
    }
}

}  // namespace

Planet* CurrentPlanet() {
    PlanetManager* manager = PlanetManager::Existing();
    return manager ? manager->currentPlanet : nullptr;
}

void SetPlanetTechnique(Material& material, const std::string& technique) {
    material.technique = technique;
    if (technique != "normal_tech" || material.textureLayers.empty()) {
        return;
    }
    TextureLayer* layer = material.textureLayers.front();
    // A normal map that is already loaded is kept, so switching back and forth loads it only once.
    if (layer->normalMap) {
        return;
    }
    layer->normalMap = TextureCache::Instance()->Load(NormalMapName(layer->textureName));
    if (!layer->normalMap) {
        // Without its normal map the planet keeps its texture and effect
        // and is drawn plainly.
        material.technique = "basic_tech";
    }
}

PlanetManager::PlanetManager() : ObjectManager("planet", "name") {
    // The hooks are installed before ReadFile and read the current planet each time they are
    // called, so they follow later changes.
    SetFrustumPlanet(CurrentPlanetSphere);
    SetCameraPlanetName(CurrentPlanetName);
    ReadFile("planets.xml");
}

void PlanetManager::ReadOutside(const std::string& name, XMLAttributes& attributes) {
    if (name == "planets") {
        currentPlanetName = GetStringAttribute(attributes, "initial_planet", "");
    }
}

void PlanetManager::OnOpened(Planet& planet, XMLAttributes&) {
    planet.name = currentKey;
    // This match can only succeed once ReadOutside has already taken initial_planet from the outer
    // element.
    if (currentKey == currentPlanetName) {
        currentPlanet = &planet;
    }
}

void PlanetManager::ReadChild(Planet& planet, const std::string& name, XMLAttributes& attributes) {
    if (name == "localization") {
        planet.SetTransform(ReadTransform(attributes));
        planet.radius = GetFloatAttribute(attributes, "radius", 0);
    } else if (name == "mesh") {
        planet.mesh = MeshCache::Instance()->Load(GetStringAttribute(attributes, "name", ""));
    } else if (name == "material") {
        ReadMaterial(planet, attributes);
    } else if (name == "heightmap") {
        planet.LoadHeightMap(DataLocatorManager::Instance()->GetPath("heightmap") +
                             GetStringAttribute(attributes, "name", ""));
    }
}

void PlanetManager::OnReplaced(Planet& old) {
    // Without this, the pointer would dangle once the replaced planet goes, and OnFiled then sets
    // it to the new planet.
    if (currentPlanet == &old) {
        currentPlanet = nullptr;
    }
}

void PlanetManager::OnFiled(Planet& planet) {
    // The !currentPlanet check keeps a planet that was already marked current from being changed.
    if (!currentPlanet && planet.name == currentPlanetName) {
        currentPlanet = &planet;
    }
}

void PlanetManager::Render() {
    for (auto& [name, planet] : *this) {
        // The planet is skipped by name only while it is also the current planet.
        if (currentPlanetName == "iuranus" && name == "iuranus") {
            continue;
        }
        RenderIfVisible(*planet);
    }
}

void PlanetManager::SetCurrentPlanet(const std::string& name) {
    auto found = find(name);
    if (found == end()) {
        return;
    }
    // The old current planet goes back to basic_tech before the pointer moves; with no planet
    // current, this call does nothing.
    SwitchFirstMaterial(currentPlanet, "basic_tech");
    currentPlanetName = found->first;
    currentPlanet = found->second;
    SwitchFirstMaterial(currentPlanet, "normal_tech");
}
