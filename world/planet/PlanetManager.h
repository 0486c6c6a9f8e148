// The planets of planets.xml, by name, and the one being played. Only the
// planet being played is drawn with its normal map.
//
//   <planets initial_planet="...">
//     <planet name="...">
//       <localization transform="12 numbers" radius="..."/>
//       <mesh name="..."/>
//       <material name="texture" shader="..." technique="..."/>
//       <heightmap name="..."/>
//     </planet>
//   </planets>
#pragma once

#include "world/objects/ObjectManager.h"
#include "world/planet/Planet.h"

#include <map>
#include <string>

class Material;

class PlanetManager : public ObjectManager<PlanetManager, std::map<std::string, Planet*>> {
public:
    // Null for a name no planet has.
    Planet* FindPlanet(const std::string& name) const { return Find(name); }
    // Every planet in view in name order, except the planet named "iuranus"
    // while "iuranus" is the current planet's name (that planet is drawn by
    // its own state). Planets without a mesh are not drawn.
    void Render();
    // For a known name: the old current planet's first material goes to
    // "basic_tech", the named planet becomes current and its first material
    // goes to "normal_tech". An unknown name changes nothing.
    void SetCurrentPlanet(const std::string& name);

    std::string currentPlanetName;    // initial_planet, then SetCurrentPlanet's name
    Planet* currentPlanet = nullptr;  // null when the name is no planet's

protected:
    void ReadChild(Planet& planet, const std::string& name, XMLAttributes& attributes) override;
    void ReadOutside(const std::string& name, XMLAttributes& attributes) override;
    void OnOpened(Planet& planet, XMLAttributes& attributes) override;
    void OnFiled(Planet& planet) override;
    void OnReplaced(Planet& old) override;

private:
    friend class Singleton<PlanetManager>;
    PlanetManager();
};

// The planet being played; null while there is no manager (none is made) or
// no current planet.
Planet* CurrentPlanet();

// The technique switch of a planet's material: the technique name becomes
// this one; for "normal_tech" a first layer without a normal map gets the
// "_normalmap" partner of its texture from the TextureCache, and when that
// fails the material keeps no layer and no effect (as a material whose
// normal map failed on creation). Nothing else for a material without layer.
void SetPlanetTechnique(Material& material, const std::string& technique);
