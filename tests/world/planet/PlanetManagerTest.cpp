// The planet and atmosphere managers on fixtures with a real device: what
// planets.xml and planets_atmosphere.xml make, the current planet and its
// normal-map switch, the halos' sizes and poses, and what each render pass
// draws, in which order and with which depth test.
#include "engine/camera/Camera.h"
#include "engine/camera/Frustum.h"
#include "engine/render/GridMeshCache.h"
#include "engine/render/Material.h"
#include "engine/render/RenderGlobals.h"
#include "engine/render/TextureCache.h"
#include "platform/harness/Harness.h"
#include "support/TestData.h"
#include "support/WorldTestKit.h"
#include "world/planet/PlanetAtmosphereManager.h"
#include "world/planet/PlanetManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using worldtest::Near;
using worldtest::Row;

// A fixture with traps: "home" appears twice and the later entry (radius 7, at the origin, no
// heightmap) is the one the tests find; the stray and unknown child elements are skipped; "third"
// has a radius but no transform, "bare" has no children, "broken" names a texture that is not
// there and "plain" names a png. Counting "home" once gives the six planets the first test
// expects.
const char* const kPlanets = R"(<planets initial_planet="home">
  <planet name="home">
    <localization transform="1 0 0 0 1 0 0 0 1 100 0 0" radius="15"/>
    <mesh name="iuranus.mesh"/>
    <material name="iuranus.dds" shader="shader.fx" technique="basic_tech"/>
    <heightmap name="iuranus.hmap"/>
    <unknown_child/>
  </planet>
  <stray/>
  <planet name="far">
    <localization transform="1 0 0 0 1 0 0 0 1 0 0 -300" radius="20"/>
    <mesh name="boiler.mesh"/>
    <material name="boiler.dds" shader="shader.fx" technique="basic_tech"/>
  </planet>
  <planet name="third"><localization radius="4"/></planet>
  <planet name="home">
    <localization transform="1 0 0 0 1 0 0 0 1 0 0 0" radius="7"/>
    <mesh name="iuranus.mesh"/>
    <material name="iuranus.dds" shader="shader.fx" technique="basic_tech"/>
  </planet>
  <planet name="bare"/>
  <planet name="broken"><material name="missing.dds" shader="shader.fx" technique="basic_tech"/></planet>
  <planet name="plain"><material name="plain.png" shader="shader.fx" technique="basic_tech"/></planet>
</planets>)";

// Four halos, one of them for "nowhere", a name no planet has. Only "far" sets both quad values
// (scale 2, 1000 vertices per axis), and "nowhere" sets only a vertex count of 0.
const char* const kAtmospheres = R"(<planets_atmosphere>
  <planet_atmosphere planet_name="home">
    <material name="iuranus_atmosphere.dds" shader="shader.fx" technique="title_tech"/>
  </planet_atmosphere>
  <planet_atmosphere planet_name="far">
    <material name="boiler_atmosphere.dds" shader="shader.fx" technique="title_tech"/>
    <quad atmph_quad_scale="2" atmph_quad_vertex_per_axis="1000"/>
  </planet_atmosphere>
  <planet_atmosphere planet_name="third"/>
  <planet_atmosphere planet_name="nowhere"><quad atmph_quad_vertex_per_axis="0"/></planet_atmosphere>
</planets_atmosphere>)";

// Each test writes its own xml and then boots, so the managers read what that test wrote. The
// managers are reached through their Instance functions and held here as plain pointers.
class PlanetManagers : public testing::Test {
protected:
    // Data: these xml files, the built meshes, textures and effects.
    void Start(const std::string& planets, const std::string& atmospheres) {
        data.Write("xml", "planets.xml", planets);
        data.Write("xml", "planets_atmosphere.xml", atmospheres);
        // The files must be written before Boot, since the managers are fetched there and the
        // tests read their planets straight afterwards.
        Boot();
    }
    void Boot() {
        data.WriteLocation();
        // The device is made before the managers are fetched, because what they load includes
        // meshes, textures and effects.
        device.emplace();
        ASSERT_TRUE(device->ready);
        planets = PlanetManager::Instance();
        atmospheres = PlanetAtmosphereManager::Instance();
    }
    // Points the global perspective camera and makes it current, then extracts both sets of
    // frustum planes, so later culling and halo placement use this view.
    void Look(const D3DXVECTOR3& eye, const D3DXVECTOR3& at) {
        currentCamera = &perspectiveCamera;
        perspectiveCamera.up = D3DXVECTOR3(0, 1, 0);
        perspectiveCamera.SetLookAt(eye, at);
        // A 45 degree field of view at 4:3, with near plane 1 and far plane 3500, keeps both
        // fixture planets within range from the eyes the tests use.
        D3DXMatrixPerspectiveFovRH(&perspectiveCamera.projection, D3DX_PI / 4, 4.0f / 3, 1, 3500);
        ExtractFrustumPlanes();
        // The planet planes come from the same camera; without this call, planet culling would
        // still use the previous view.
        ExtractPlanetFrustumPlanes();
    }

    TestData data;
    std::optional<worldtest::Device> device;
    PlanetManager* planets = nullptr;
    PlanetAtmosphereManager* atmospheres = nullptr;
};

TEST_F(PlanetManagers, ReadThePlanetsWithTheLaterOfTwoNamesCurrent) {
    Start(kPlanets, "<none/>");
    Planet* home = planets->FindPlanet("home");
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->name, "home");
    // The later "home" entry wins: radius 7 rather than 15, and no height grid, although the
    // earlier entry named a heightmap.
    EXPECT_EQ(home->radius, 7.0f);
    EXPECT_EQ(home->position, D3DXVECTOR3(0, 0, 0));
    EXPECT_FALSE(home->HasHeightGrid());
    EXPECT_EQ(planets->currentPlanetName, "home");
    EXPECT_EQ(planets->currentPlanet, home);
    // The six are home, far, third, bare, broken and plain; the stray element and the second
    // "home" add none.
    EXPECT_EQ(planets->size(), 6u);
    Planet* far = planets->FindPlanet("far");
    ASSERT_NE(far, nullptr);
    // The last three numbers of the localization transform give the position: "... 0 0 -300" puts
    // "far" at z = -300.
    EXPECT_EQ(far->position, D3DXVECTOR3(0, 0, -300));
    ASSERT_NE(far->mesh, nullptr);
    ASSERT_EQ(far->materials.size(), 1u);
    EXPECT_TRUE(far->materials[0]->CanDraw());
    EXPECT_EQ(planets->FindPlanet("nowhere"), nullptr);
    // Names are matched exactly, so "Home" is not found.
    EXPECT_EQ(planets->FindPlanet("Home"), nullptr);
}

TEST_F(PlanetManagers, LoadTheHeightGridOfTheHeightmapElement) {
    Start(R"(<planets initial_planet="p"><planet name="p"><heightmap name="iuranus.hmap"/></planet></planets>)",
          "<none/>");
    Planet* p = planets->FindPlanet("p");
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->HasHeightGrid());
    // A planet with nothing but a heightmap element still gets a height grid, and a height is read
    // back from it.
    EXPECT_GT(p->GetHeight(1, 0.5f), 10.0f);
}

// Without a name the path is the mesh folder itself.
TEST_F(PlanetManagers, AMeshWithoutANameLeavesThePlanetWithoutAMesh) {
    Start(R"(<planets initial_planet="p"><planet name="p"><mesh/></planet></planets>)", "<none/>");
    Planet* p = planets->FindPlanet("p");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->mesh, nullptr);
}

TEST_F(PlanetManagers, AnInitialPlanetThatIsNoPlanetLeavesNoCurrentPlanet) {
    Start(R"(<planets initial_planet="ghost"><planet name="far"><mesh name="boiler.mesh"/>
             <material name="boiler.dds" shader="shader.fx" technique="basic_tech"/></planet></planets>)",
          "<none/>");
    EXPECT_EQ(planets->currentPlanet, nullptr);
    // An unknown name is still stored as the current name while the current planet stays null. A
    // later known name switches both and gives that planet's material the normal technique.
    planets->SetCurrentPlanet("ghost");
    EXPECT_EQ(planets->currentPlanet, nullptr);
    EXPECT_EQ(planets->currentPlanetName, "ghost");
    planets->SetCurrentPlanet("far");
    EXPECT_EQ(planets->currentPlanet, planets->FindPlanet("far"));
    EXPECT_EQ(planets->FindPlanet("far")->materials[0]->technique, "normal_tech");
}

TEST_F(PlanetManagers, OnlyTheCurrentPlanetIsNormalMapped) {
    Start(kPlanets, "<none/>");
    Material& home = *planets->FindPlanet("home")->materials[0];
    Material& far = *planets->FindPlanet("far")->materials[0];
    // "home" is already current after loading; setting it again keeps its normal technique and
    // normal map.
    planets->SetCurrentPlanet("home");
    EXPECT_EQ(home.technique, "normal_tech");
    ASSERT_NE(home.textureLayers.front()->normalMap, nullptr);
    // Switching away returns the previous planet's material to basic_tech. The new one gets
    // normal_tech and a normal map named after its texture: boiler.dds gives boiler_normalmap.dds.
    planets->SetCurrentPlanet("far");
    EXPECT_EQ(planets->currentPlanetName, "far");
    EXPECT_EQ(home.technique, "basic_tech");
    EXPECT_EQ(far.technique, "normal_tech");
    IDirect3DTexture9* normalMap = far.textureLayers.front()->normalMap;
    ASSERT_NE(normalMap, nullptr);
    // The normal map comes through the texture cache, so loading the same name again yields the
    // same pointer.
    EXPECT_EQ(normalMap, TextureCache::Instance()->Load("boiler_normalmap.dds"));
    // Again with the current planet's own name: basic, then normal again,
    // with the normal map kept.
    planets->SetCurrentPlanet("far");
    EXPECT_EQ(far.technique, "normal_tech");
    EXPECT_EQ(far.textureLayers.front()->normalMap, normalMap);
    EXPECT_TRUE(far.CanDraw());
    // An unknown name leaves the current planet pointer on "far".
    planets->SetCurrentPlanet("elsewhere");
    EXPECT_EQ(planets->currentPlanet, planets->FindPlanet("far"));
}

TEST_F(PlanetManagers, SwitchingPlanetsWithoutUsableMaterialsDoesNotFail) {
    Start(kPlanets, "<none/>");
    // "bare" has no material to switch, and the switch still takes place.
    planets->SetCurrentPlanet("bare");
    EXPECT_EQ(planets->currentPlanet, planets->FindPlanet("bare"));
    planets->SetCurrentPlanet("broken");
    // The switch changes the technique of "broken" even though its texture is missing and it
    // cannot draw.
    Material& broken = *planets->FindPlanet("broken")->materials[0];
    EXPECT_EQ(broken.technique, "normal_tech");
    EXPECT_FALSE(broken.CanDraw());
    planets->SetCurrentPlanet("bare");
    EXPECT_EQ(broken.technique, "basic_tech");
}

// A texture name without ".dds" takes its normal map's suffix before its own
// extension; without that file the planet is drawn plainly, and still can be
// after it has been switched away and back.
TEST_F(PlanetManagers, ANormalMapNameFollowsTheTexturesOwnExtension) {
    harness::Frame square;
    // A 2 by 2 RGBA picture takes 2 × 2 × 4 = 16 bytes, all set to 200.
    square.width = square.height = 2;
    square.rgba.assign(16, 200);
    ASSERT_TRUE(harness::WritePng(square, data.OwnFolder("texture") + "plain.png"));
    // "lumpy" gets a normal map under its own extension, lumpy_normalmap.png; "plain" has none.
    ASSERT_TRUE(harness::WritePng(square, data.OwnFolder("texture") + "lumpy.png"));
    ASSERT_TRUE(harness::WritePng(square, data.OwnFolder("texture") + "lumpy_normalmap.png"));
    // The textures named by the other fixture planets are copied into the same folder so their
    // materials still load.
    for (const char* texture : {"iuranus.dds", "boiler.dds", "boiler_normalmap.dds", "iuranus_normalmap.dds"}) {
        data.CopyBuilt("texture", "textures", texture);
    }
    std::string fixture = kPlanets;
    // "</planets>" is 10 characters long. It is replaced by the new planet followed by the closing
    // tag again.
    fixture.replace(fixture.find("</planets>"), 10,
                    R"(<planet name="lumpy"><material name="lumpy.png" shader="shader.fx" technique="basic_tech"/></planet></planets>)");
    Start(fixture, "<none/>");
    Material& plain = *planets->FindPlanet("plain")->materials[0];
    ASSERT_TRUE(plain.CanDraw());
    // The texture and effect are kept to check that switching to "plain" neither reloads nor drops
    // them.
    IDirect3DTexture9* texture = plain.textureLayers.front()->texture;
    ID3DXEffect* effect = plain.effect;
    planets->SetCurrentPlanet("plain");
    EXPECT_EQ(plain.technique, "basic_tech");
    ASSERT_TRUE(plain.CanDraw());
    EXPECT_EQ(plain.textureLayers.front()->texture, texture);
    EXPECT_EQ(plain.textureLayers.front()->normalMap, nullptr);
    EXPECT_EQ(plain.effect, effect);
    Material& lumpy = *planets->FindPlanet("lumpy")->materials[0];
    planets->SetCurrentPlanet("lumpy");
    ASSERT_TRUE(lumpy.CanDraw());
    EXPECT_EQ(lumpy.textureLayers.front()->normalMap, TextureCache::Instance()->Load("lumpy_normalmap.png"));
    EXPECT_EQ(plain.technique, "basic_tech");
    EXPECT_TRUE(plain.CanDraw());
    planets->SetCurrentPlanet("plain");
    EXPECT_EQ(plain.technique, "basic_tech");
    EXPECT_TRUE(plain.CanDraw());
}

TEST_F(PlanetManagers, HalosTakeTheirSizeFromThePlanetAndTheLastQuadValues) {
    Start(kPlanets, kAtmospheres);
    GridMeshCache* grids = GridMeshCache::Instance();
    // "nowhere" counts as well, though no planet has that name.
    ASSERT_EQ(atmospheres->size(), 4u);
    // No quad element on the first: 1.25 and 3 vertices per axis.
    EXPECT_EQ(atmospheres->Find("home")->mesh, grids->Get(1.25f * 7, 1.25f * 7, 3));
    // 1000 vertices per axis are held to 256.
    EXPECT_EQ(atmospheres->Find("far")->mesh, grids->Get(2.0f * 20, 2.0f * 20, 256));
    // Without a quad element: the previous values.
    EXPECT_EQ(atmospheres->Find("third")->mesh, grids->Get(2.0f * 4, 2.0f * 4, 256));
    // A planet name that no planet has: no mesh.
    EXPECT_EQ(atmospheres->Find("nowhere")->mesh, nullptr);
    // The last quad element read, nowhere's vertex count of 0, leaves 2 per axis: 0 is held up to
    // 2, as 1000 is held down to 256.
    EXPECT_EQ(atmospheres->quadVerticesPerAxis, 2);
}

TEST_F(PlanetManagers, HalosFaceTheCameraOnTheirPlanetTheCurrentOneHalfwayIn) {
    Start(kPlanets, kAtmospheres);
    const D3DXVECTOR3 eye(0, 0, 100);
    Look(eye, D3DXVECTOR3(0, 0, 0));
    // Update places the halos from the current camera, so it must follow Look.
    atmospheres->Update();
    Object& home = *atmospheres->Find("home");
    // "home" is current, so its halo sits half its radius towards the eye: 7 / 2 = 3.5 along z.
    // The world matrix's third row points at the eye.
    EXPECT_TRUE(Near(home.position, D3DXVECTOR3(0, 0, 3.5f)));
    EXPECT_TRUE(Near(Row(home.world, 2), D3DXVECTOR3(0, 0, 1)));
    EXPECT_TRUE(Near(Row(home.world, 0), D3DXVECTOR3(1, 0, 0)));
    EXPECT_TRUE(Near(Row(home.world, 1), D3DXVECTOR3(0, 1, 0)));
    Object& far = *atmospheres->Find("far");
    const D3DXVECTOR3 towardsEye(0, 0, 1);
    // "far" is not current, so its halo sits a whole radius, 20, from its centre towards the eye
    // at z = 100.
    EXPECT_TRUE(Near(far.position, D3DXVECTOR3(0, 0, -300) + towardsEye * 20.0f));
    EXPECT_TRUE(Near(Row(far.world, 2), towardsEye));
    // The planet-less halo stays where it was made.
    EXPECT_EQ(atmospheres->Find("nowhere")->position, D3DXVECTOR3(0, 0, 0));
    // From the side: the halo turns with the camera.
    Look(D3DXVECTOR3(-50, 0, -300), D3DXVECTOR3(0, 0, -300));
    atmospheres->Update();
    // From (-50, 0, -300) the direction to the eye is -x, so the halo moves to x = -20 and faces
    // -x.
    EXPECT_TRUE(Near(far.position, D3DXVECTOR3(-20, 0, -300)));
    EXPECT_TRUE(Near(Row(far.world, 2), D3DXVECTOR3(-1, 0, 0)));
}

// A mesh that records its draws and the depth test it was drawn with.
class RecordingMesh : public CoreMesh<CUSTOMVERTEX_TEXTURE_STRUCT> {
public:
    RecordingMesh(std::string name, std::vector<std::string>& log, float radius)
        : CoreMesh(1, 3), name(std::move(name)), log(log) {
        // The sphere radius is set to the planet's radius, so visibility checks on this mesh see a
        // sphere the size of the planet.
        sphereRadius = radius;
    }
    // Both draw arguments are ignored. Reading D3DRS_ZENABLE at draw time records whether the
    // manager had the depth test on for this draw.
    void Draw(int, int) override {
        DWORD depth = 0;
        direct3DDevice->GetRenderState(D3DRS_ZENABLE, &depth);
        log.push_back(name + (depth ? " depth" : " no depth"));
    }
    std::string name;
    // A reference to the fixture's log, so every mesh appends to the one vector the tests compare.
    std::vector<std::string>& log;
};

// Boots on the built data files, not on xml written here, and swaps each planet's and halo's mesh
// for a recording one.
class RenderPasses : public PlanetManagers {
protected:
    // The game's planets.xml and planets_atmosphere.xml, with meshes that
    // record draws; the camera sees both planets.
    void SetUp() override {
        Boot();
        for (const char* name : {"iuranus", "boiler"}) {
            Planet* planet = planets->FindPlanet(name);
            ASSERT_NE(planet, nullptr) << name;
            Object* halo = atmospheres->Find(name);
            ASSERT_NE(halo, nullptr) << name;
            meshes.emplace_back(std::make_unique<RecordingMesh>(name, log, planet->radius));
            // The fixture's unique pointers own the recording meshes; the planet and the halo only
            // point at them.
            planet->mesh = meshes.back().get();
            meshes.emplace_back(std::make_unique<RecordingMesh>(std::string(name) + " halo", log, planet->radius));
            halo->mesh = meshes.back().get();
        }
        const D3DXVECTOR3 iuranus = planets->FindPlanet("iuranus")->position;
        const D3DXVECTOR3 boiler = planets->FindPlanet("boiler")->position;
        const D3DXVECTOR3 middle = (iuranus + boiler) / 2.0f;
        // The eye is 400 units along +z from the midpoint between the planets, looking at it, so
        // both fall within the view.
        Look(middle + D3DXVECTOR3(0, 0, 400), middle);
        // The depth test is on before each draw, so a log entry of "no depth" shows that the
        // manager turned it off.
        direct3DDevice->SetRenderState(D3DRS_ZENABLE, TRUE);
    }
    void Draw() {
        log.clear();
        // Planet planes are taken again and the halos posed before the planets and then the halos
        // are drawn; the log follows this order.
        ExtractPlanetFrustumPlanes();
        atmospheres->Update();
        planets->Render();
        atmospheres->Render();
    }
    std::vector<std::unique_ptr<RecordingMesh>> meshes;
    std::vector<std::string> log;
};

TEST_F(RenderPasses, WhileIuranusIsCurrentItsPlanetIsLeftToItsStateAndItsHaloComesLast) {
    ASSERT_EQ(planets->currentPlanetName, "iuranus");
    Draw();
    // The current planet, iuranus, is not drawn by the planet manager. Its halo comes last and
    // without the depth test, and the depth test is on again afterwards.
    EXPECT_EQ(log, (std::vector<std::string>{"boiler depth", "boiler halo depth", "iuranus halo no depth"}));
    DWORD depth = 0;
    direct3DDevice->GetRenderState(D3DRS_ZENABLE, &depth);
    EXPECT_EQ(depth, static_cast<DWORD>(TRUE));
}

TEST_F(RenderPasses, WhileBoilerIsCurrentBothPlanetsAreDrawn) {
    planets->SetCurrentPlanet("boiler");
    Draw();
    // With boiler current, both planets are drawn. The halo of the planet that is not current is
    // depth tested, and the current planet's halo again comes last without the test.
    EXPECT_EQ(log, (std::vector<std::string>{"boiler depth", "iuranus depth", "iuranus halo depth",
                                             "boiler halo no depth"}));
}

TEST_F(RenderPasses, WhatTheCameraDoesNotSeeIsNotDrawn) {
    planets->SetCurrentPlanet("boiler");
    const D3DXVECTOR3 iuranus = planets->FindPlanet("iuranus")->position;
    // Looking away from both planets.
    Look(iuranus + D3DXVECTOR3(0, 0, 400), iuranus + D3DXVECTOR3(0, 0, 800));
    Draw();
    // The streamed log.front() is only evaluated when the check fails, that is, when the log has
    // an entry.
    EXPECT_TRUE(log.empty()) << log.front();
}

}  // namespace
