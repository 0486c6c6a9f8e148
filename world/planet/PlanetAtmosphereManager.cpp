/*
 * Gives each planet in planets_atmosphere.xml a halo quad and draws them. While reading, OnOpened,
 * ReadChild and then OnClosing run for each atmosphere. A quad element writes the shared quadScale
 * and quadVerticesPerAxis fields, and BuildQuad sizes the mesh from the planet named by
 * currentKey, so that planet must already be in PlanetManager. Each frame, Update turns every quad
 * towards the camera and Render draws them.
 */
#include "world/planet/PlanetAtmosphereManager.h"

#include "engine/camera/Camera.h"
#include "engine/math/MathUtil.h"
#include "engine/render/GridMeshCache.h"
#include "engine/render/RenderGlobals.h"
#include "engine/render/RenderTarget.h"
#include "world/planet/PlanetManager.h"

#include <algorithm>

PlanetAtmosphereManager::PlanetAtmosphereManager() : ObjectManager("planet_atmosphere", "planet_name") {
    ReadFile("planets_atmosphere.xml");
}

void PlanetAtmosphereManager::OnOpened(Object& quad, XMLAttributes&) {
    // The identity here is only a starting pose, since OrientBillboard sets the real pose every
    // frame.
    quad.SetTransform(IdentityMatrix());
}

void PlanetAtmosphereManager::ReadChild(Object& quad, const std::string& name, XMLAttributes& attributes) {
    if (name == "material") {
        ReadMaterial(quad, attributes);
    } else if (name == "quad") {
        quadScale = GetFloatAttribute(attributes, "atmph_quad_scale", 1.25f);
        // The count is held to 2..256 vertices per axis, so 1 becomes 2 and 1000 becomes 256.
        quadVerticesPerAxis = std::clamp(GetIntAttribute(attributes, "atmph_quad_vertex_per_axis", 3), 2, 256);
    }
}

void PlanetAtmosphereManager::OnClosing(Object& quad) { BuildQuad(quad); }

void PlanetAtmosphereManager::BuildQuad(Object& quad) {
    const Planet* planet = PlanetManager::Instance()->FindPlanet(currentKey);
    if (!planet) {
        quad.mesh = nullptr;
        return;
    }
    // For example, radius 100 with scale 1.25 gives a half size of 125.
    const float half = quadScale * planet->radius;
    quad.mesh = GridMeshCache::Instance()->Get(half, half, quadVerticesPerAxis);
}

void PlanetAtmosphereManager::OrientBillboard(const std::string& planetName, Object& quad) {
    PlanetManager* planets = PlanetManager::Instance();
    const Planet* planet = planets->FindPlanet(planetName);
    if (!planet || !currentCamera) {
        return;
    }
    const D3DXVECTOR3 centre = planet->position;
    const float radius = planet->radius;
    const D3DXVECTOR3 toEye = currentCamera->eye - centre;
    if (D3DXVec3LengthSq(&toEye) == 0) {
        return;
    }
    const D3DXVECTOR3 n = Unit(toEye);
    // The current planet's halo sits half the radius from the centre, inside its surface; the
    // others sit on the surface on the side facing the eye.
    const float distance = planetName == planets->currentPlanetName ? radius * 0.5f : radius;
    D3DXVECTOR3 right;
    D3DXVec3Cross(&right, &currentCamera->cameraUp, &n);
    // When cameraUp is parallel to n, the cross product is near zero and gives no usable right
    // axis.
    if (D3DXVec3LengthSq(&right) < 1e-12f) {
        // Looking along the camera's up axis: its right axis instead.
        right = -currentCamera->left;
    }
    right = Unit(right);
    D3DXVECTOR3 up;
    D3DXVec3Cross(&up, &n, &right);
    // The rows are right, up and n, so the quad's local Z points from the centre towards the eye.
    const D3DXMATRIX m(right.x, right.y, right.z, 0,  //
                       up.x, up.y, up.z, 0,           //
                       n.x, n.y, n.z, 0,              //
                       0, 0, 0, 1);
    quad.SetTransform(m);
    quad.SetPosition(centre + n * distance);
}

void PlanetAtmosphereManager::Update() {
    for (auto& [planetName, quad] : *this) {
        OrientBillboard(planetName, *quad);
    }
}

void PlanetAtmosphereManager::Render() {
    const std::string& current = PlanetManager::Instance()->currentPlanetName;
    for (auto& [planetName, quad] : *this) {
        // The current planet's halo is skipped here so that it is drawn last, below.
        if (planetName != current) {
            RenderIfVisible(*quad);
        }
    }
    Object* halo = Find(current);
    if (!halo || !direct3DDevice || !IsObjectVisible(*halo)) {
        return;
    }
    // The depth test is turned off so the planet itself cannot hide its halo, and EnableDepthTest
    // restores it for whatever is drawn next.
    direct3DDevice->SetRenderState(D3DRS_ZENABLE, FALSE);
    halo->Render();
    EnableDepthTest();
}
