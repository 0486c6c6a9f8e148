// The boiler fixed effects: its two kinds, anchors four units below the
// radius of the planet "boiler" (positions relative to its centre).
#include "engine/data/DataLocatorManager.h"
#include "engine/render/EffectCache.h"
#include "engine/render/QuadBatchCache.h"
#include "engine/render/TextureCache.h"
#include "planets/boiler/BoilerFixedParticlesManager.h"
#include "support/TestData.h"
#include "world/planet/PlanetManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Fixture that builds a planets file and a fixed-particles file per test, then loads both managers
// and keeps their emitters in a vector for indexed checks.
class BoilerFixedParticles : public testing::Test {
protected:
    // Writes a "home" planet (radius 10) and a second planet with the given name, moved to (5, 0,
    // 0) with radius 30. Planets are loaded before the particle manager, since anchors are placed
    // from the boiler's centre and radius.
    void Load(const std::string& planetName, const std::string& particles) {
        data.Write("xml", "planets.xml",
                   "<planets initial_planet=\"home\"><planet name=\"home\"><localization radius=\"10\"/></planet>"
                   "<planet name=\"" +
                       planetName +
                       "\"><localization transform=\"1 0 0 0 1 0 0 0 1 5 0 0\" radius=\"30\"/></planet></planets>");
        // The boiler subfolder is made before the particles file is written into it.
        std::filesystem::create_directories(data.OwnFolder("xml") + "boiler");
        data.Write("xml", "boiler/boiler_fixed_particles.xml", particles);
        data.WriteLocation();
        PlanetManager::Instance();
        manager = BoilerFixedParticlesManager::Instance();
        // The emitters are copied in the manager's own order, so index 0 is the first kept record
        // of the file.
        emitters.assign(manager->begin(), manager->end());
    }
    // Every singleton and cache is destroyed, so the next test reloads from its own data rather
    // than reusing this one's.
    void TearDown() override {
        BoilerFixedParticlesManager::Destroy();
        PlanetManager::Destroy();
        QuadBatchCache::Destroy();
        TextureCache::Destroy();
        EffectCache::Destroy();
        DataLocatorManager::Destroy();
    }

    TestData data;
    BoilerFixedParticlesManager* manager = nullptr;
    std::vector<ParticleEmitter*> emitters;
};

// The mouth record is expected to be dropped, leaving two emitters. Each transform's translation
// gives only a direction from the planet's centre. For example, (0, 100, 0) becomes (5, 0, 0) +
// (0, 1, 0) × (30 − 4) = (5, 26, 0).
const char* const kFile = R"(<fixed>
  <particle type="birthPoint" num_quads="60"><localization transform="1 0 0 0 1 0 0 0 1 0 100 0"/></particle>
  <particle type="mouth" num_quads="40"><localization transform="1 0 0 0 1 0 0 0 1 0 100 0"/></particle>
  <particle type="lava_bubbles"><localization transform="1 0 0 0 1 0 0 0 1 30 0 0"/></particle>
</fixed>)";

TEST_F(BoilerFixedParticles, AnchorsGoFourUnitsBelowTheRadius) {
    Load("boiler", kFile);
    ASSERT_EQ(emitters.size(), 2u);
    EXPECT_EQ(emitters[0]->TypeName(), "birthPoint");
    EXPECT_EQ(emitters[1]->TypeName(), "lava_bubbles");
    const D3DXVECTOR3 birth = emitters[0]->owner->position - D3DXVECTOR3(5, 26, 0);
    EXPECT_LT(D3DXVec3Length(&birth), 1e-4f);
    const D3DXVECTOR3 up = emitters[0]->owner->up - D3DXVECTOR3(0, 1, 0);
    EXPECT_LT(D3DXVec3Length(&up), 1e-4f);
    // The lava translation (30, 0, 0) points along x, so its anchor is (5, 0, 0) + (1, 0, 0) × 26
    // = (31, 0, 0), and its up is that direction.
    const D3DXVECTOR3 lava = emitters[1]->owner->position - D3DXVECTOR3(31, 0, 0);
    EXPECT_LT(D3DXVec3Length(&lava), 1e-4f);
    const D3DXVECTOR3 lavaUp = emitters[1]->owner->up - D3DXVECTOR3(1, 0, 0);
    EXPECT_LT(D3DXVec3Length(&lavaUp), 1e-4f);
    // One burst each; 60 quads are cut to 50, none asked gives no batch.
    EXPECT_EQ(emitters[0]->count, 8);
    EXPECT_EQ(emitters[1]->count, 8);
    ASSERT_NE(emitters[0]->quads, nullptr);
    // The 50 quads kept give 100 faces, two per quad.
    EXPECT_EQ(emitters[0]->quads->faceCount, 100);
    EXPECT_EQ(emitters[1]->quads, nullptr);
}

// With no planet named "boiler", the anchor stays at the origin and an update leaves the burst
// count unchanged.
TEST_F(BoilerFixedParticles, WithoutTheBoilerPlanetNothingIsPlaced) {
    Load("elsewhere", kFile);
    ASSERT_EQ(emitters.size(), 2u);
    EXPECT_EQ(emitters[0]->owner->position, D3DXVECTOR3(0, 0, 0));
    manager->Update(0.1f);
    EXPECT_EQ(emitters[0]->count, 8);
}

// The game's own file on the game's own planets: both kinds (bubbles in
// five places of lava, the smoke where each of the four fireballs is born),
// every anchor four units below the radius of boiler.
TEST_F(BoilerFixedParticles, GameFilePlacesEveryEffectBelowBoilersRadius) {
    data.CopyBuilt("xml", "xml", "planets.xml");
    std::filesystem::create_directories(data.OwnFolder("xml") + "boiler");
    std::ifstream built(TestData::BuiltData() / "xml" / "boiler" / "boiler_fixed_particles.xml");
    // The game's particles file is read whole through stream iterators and written into this
    // test's own data folder.
    data.Write("xml", "boiler/boiler_fixed_particles.xml", std::string(std::istreambuf_iterator<char>(built), {}));
    data.WriteLocation();
    const Planet* boiler = PlanetManager::Instance()->FindPlanet("boiler");
    ASSERT_NE(boiler, nullptr);
    manager = BoilerFixedParticlesManager::Instance();
    // Nine emitters: five lava-bubble places plus four fireball birth points.
    ASSERT_EQ(manager->size(), 9u);
    for (ParticleEmitter* e : *manager) {
        SCOPED_TRACE(e->TypeName());
        const D3DXVECTOR3 out = e->owner->position - boiler->position;
        // Each anchor lies exactly radius − 4 from the boiler's centre, whatever direction its
        // record gives.
        EXPECT_NEAR(D3DXVec3Length(&out), boiler->radius - 4, 1e-3f);
        ASSERT_NE(e->quads, nullptr);
        EXPECT_EQ(e->quads->faceCount, 100);
    }
}

}  // namespace
