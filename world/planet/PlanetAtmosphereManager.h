// One halo per planet from planets_atmosphere.xml: a flat grid quad that is
// turned to face the camera every frame and drawn over its planet, the
// current planet's last and without the depth test.
//
//   <planet_atmosphere planet_name="...">
//     <material name="texture" shader="..." technique="..."/>
//     <quad atmph_quad_scale="1.25" atmph_quad_vertex_per_axis="3"/>
//   </planet_atmosphere>
// The quad's half size is the scale x the planet's radius. Scale and vertex
// count carry over to later atmospheres without a quad element.
#pragma once

#include "world/objects/Object.h"
#include "world/objects/ObjectManager.h"

#include <map>
#include <string>

class PlanetAtmosphereManager : public ObjectManager<PlanetAtmosphereManager, std::map<std::string, Object*>> {
public:
    // Turns every halo towards the current camera, in planet-name order.
    void Update();
    // The halos of the other planets, depth tested, then the current
    // planet's without the depth test (turned back on afterwards).
    void Render();
    // Centres a halo on its planet's surface towards the camera (half the
    // radius from the centre for the current planet) facing the camera.
    // Nothing for a planet name that no planet has.
    void OrientBillboard(const std::string& planetName, Object& quad);

    float quadScale = 1.25f;
    int quadVerticesPerAxis = 3;  // held to 2..256

protected:
    void ReadChild(Object& quad, const std::string& name, XMLAttributes& attributes) override;
    void OnOpened(Object& quad, XMLAttributes& attributes) override;
    void OnClosing(Object& quad) override;

private:
    friend class Singleton<PlanetAtmosphereManager>;
    PlanetAtmosphereManager();
    // The quad's grid mesh from its planet's radius; no mesh for an unknown planet.
    void BuildQuad(Object& quad);
};
