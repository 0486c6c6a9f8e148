// The iuranus fixed effects: which kinds its file makes, where their
// anchors stand on the current planet (the ground blend, the planet's
// centre, a front along the normal) and how the batch size is taken.
#include "engine/data/DataLocatorManager.h"
#include "engine/render/EffectCache.h"
#include "engine/render/Mesh.h"
#include "engine/render/QuadBatchCache.h"
#include "engine/render/TextureCache.h"
#include "planets/iuranus/IuranusFixedParticlesManager.h"
#include "support/TestData.h"
#include "world/objects/AnimatedObject.h"
#include "world/planet/PlanetManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// 3 x 2 grid: 11 at the -Y pole, 12 on the equator, 13 at the +Y pole.
std::string BandedGrid() {
    std::string bytes;
    const int16_t counts[2] = {3, 2};
    bytes.append(reinterpret_cast<const char*>(counts), sizeof counts);
    for (float h : {11.0f, 11.0f, 12.0f, 12.0f, 13.0f, 13.0f}) {
        bytes.append(reinterpret_cast<const char*>(&h), sizeof h);
    }
    return bytes;
}

class IuranusFixedParticles : public testing::Test {
protected:
    void Load(const std::string& particles, const std::string& heightmap = "") {
        data.Write("xml", "planets.xml",
                   "<planets initial_planet=\"home\"><planet name=\"home\">"
                   "<localization transform=\"1 0 0 0 1 0 0 0 1 0 0 0\" radius=\"10\"/>" +
                       heightmap + "</planet></planets>");
        data.Write("heightmap", "banded.hmap", BandedGrid());
        std::filesystem::create_directories(data.OwnFolder("xml") + "iuranus");
        data.Write("xml", "iuranus/iuranus_fixed_particles.xml", particles);
        data.WriteLocation();
        ASSERT_NE(PlanetManager::Instance()->currentPlanet, nullptr);
        manager = IuranusFixedParticlesManager::Instance();
        emitters.assign(manager->begin(), manager->end());
    }
    void TearDown() override {
        IuranusFixedParticlesManager::Destroy();
        PlanetManager::Destroy();
        QuadBatchCache::Destroy();
        TextureCache::Destroy();
        EffectCache::Destroy();
        DataLocatorManager::Destroy();
    }
    static bool Finite(const Object& o) {
        for (int i = 0; i < 16; ++i) {
            if (!std::isfinite((&o.world._11)[i])) return false;
        }
        return true;
    }

    TestData data;
    IuranusFixedParticlesManager* manager = nullptr;
    std::vector<ParticleEmitter*> emitters;
};

TEST_F(IuranusFixedParticles, MakesItsThreeKindsOnTheSurfaceAndNothingElse) {
    Load(R"(<fixed>
      <localization transform="1 0 0 0 1 0 0 0 1 50 50 50"/>
      <particle type="birthPoint" num_quads="50" animation_type="roa">
        <localization transform="1 0 0 0 1 0 0 0 1 0 100 0"/>
      </particle>
      <particle type="lava_bubbles" num_quads="50"><localization transform="1 0 0 0 1 0 0 0 1 0 100 0"/></particle>
      <particle type="mouth" num_quads="40"><localization transform="1 0 0 0 1 0 0 0 1 0 0 -30"/></particle>
      <particle type="ass" num_quads="50"><localization transform="1 0 0 0 1 0 0 0 1 0 0 0"/></particle>
    </fixed>)");
    ASSERT_EQ(emitters.size(), 3u);
    const struct {
        const char* kind;
        D3DXVECTOR3 position;
        D3DXVECTOR3 up;
        size_t particles;
    } expected[] = {
        {"birthPoint", {0, 10, 0}, {0, 1, 0}, 8},
        // The front (0, 0, 1) lies along the normal: the anchor still gets
        // finite axes with up along the normal.
        {"mouth", {0, 0, -10}, {0, 0, -1}, 40},
        // At the centre: placed along the planet's up axis.
        {"ass", {0, 10, 0}, {0, 1, 0}, 1},
    };
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].kind);
        ParticleEmitter* e = emitters[i];
        EXPECT_EQ(e->TypeName(), expected[i].kind);
        ASSERT_NE(e->owner, nullptr);
        EXPECT_TRUE(Finite(*e->owner));
        const D3DXVECTOR3 at = e->owner->position - expected[i].position;
        EXPECT_LT(D3DXVec3Length(&at), 1e-4f);
        const D3DXVECTOR3 up = e->owner->up - expected[i].up;
        EXPECT_LT(D3DXVec3Length(&up), 1e-4f);
        EXPECT_TRUE(e->followOwner);
        EXPECT_EQ(e->particles.size(), expected[i].particles);
        ASSERT_NE(e->quads, nullptr);
    }
    EXPECT_EQ(emitters[1]->quads->faceCount, 80);
}

// With a height grid the anchor rises to 0.8 of the ground under its old
// angles (a new anchor's are 0, 0: the equator, 12) and 0.2 of the ground
// under the new ones (the pole, 13).
TEST_F(IuranusFixedParticles, AnchorHeightBlendsOldAndNewGround) {
    Load(R"(<fixed><particle type="birthPoint" num_quads="50">
      <localization transform="1 0 0 0 1 0 0 0 1 0 3 0"/></particle></fixed>)",
         "<heightmap name=\"banded.hmap\"/>");
    ASSERT_EQ(emitters.size(), 1u);
    const auto& anchor = static_cast<const AnimatedObject&>(*emitters[0]->owner);
    EXPECT_NEAR(anchor.position.y, 0.8f * 12 + 0.2f * 13, 1e-4f);
    EXPECT_NEAR(anchor.latitude, 3.1415927f / 2, 1e-4f);
}

TEST_F(IuranusFixedParticles, BatchSizeIsClampedAndAMissingOneDrawsNothing) {
    Load(R"(<fixed>
      <particle type="birthPoint" num_quads="-5"/>
      <particle type="birthPoint" num_quads="100000"/>
      <particle type="birthPoint"/>
    </fixed>)");
    ASSERT_EQ(emitters.size(), 3u);
    EXPECT_EQ(emitters[0]->quads, nullptr);
    ASSERT_NE(emitters[1]->quads, nullptr);
    EXPECT_EQ(emitters[1]->quads->faceCount, 2 * 50);
    EXPECT_EQ(emitters[2]->quads, nullptr);
    for (ParticleEmitter* e : emitters) {
        EXPECT_EQ(e->count, 8);
        e->Render();  // no batch, no camera: nothing, and no fault
    }
}

// The mouth cloud fades out for good and stays in the list; the birth point
// keeps bursting.
TEST_F(IuranusFixedParticles, EffectsRunOnlyWhileUpdated) {
    Load(R"(<fixed>
      <particle type="mouth" num_quads="40"><localization transform="1 0 0 0 1 0 0 0 1 0 20 0"/></particle>
      <particle type="birthPoint" num_quads="50"><localization transform="1 0 0 0 1 0 0 0 1 20 0 0"/></particle>
    </fixed>)");
    ASSERT_EQ(emitters.size(), 2u);
    for (int i = 0; i < 72 * 10; ++i) {
        manager->Update(0.1f);
        ASSERT_LE(emitters[1]->count, 50);
    }
    EXPECT_EQ(emitters[0]->count, 0);
    EXPECT_GT(emitters[1]->count, 0);
    EXPECT_EQ(std::vector<ParticleEmitter*>(manager->begin(), manager->end()), emitters);
}

// The game's own file on the game's own planets: every effect it names is
// made, and each anchor stands on iuranus's ground, upright (the mouth's
// cloud upside down, to hang over the mouth).
TEST_F(IuranusFixedParticles, GameFileStandsEveryEffectOnIuranus) {
    data.CopyBuilt("xml", "xml", "planets.xml");
    std::filesystem::create_directories(data.OwnFolder("xml") + "iuranus");
    std::ifstream built(TestData::BuiltData() / "xml" / "iuranus" / "iuranus_fixed_particles.xml");
    data.Write("xml", "iuranus/iuranus_fixed_particles.xml", std::string(std::istreambuf_iterator<char>(built), {}));
    data.WriteLocation();
    const Planet* iuranus = PlanetManager::Instance()->currentPlanet;
    ASSERT_NE(iuranus, nullptr);
    ASSERT_EQ(iuranus->name, "iuranus");
    manager = IuranusFixedParticlesManager::Instance();
    ASSERT_EQ(manager->size(), 9u);  // four smokes, the cloud, the smell at the ass and on the way to it
    for (ParticleEmitter* e : *manager) {
        SCOPED_TRACE(e->TypeName());
        const auto& anchor = static_cast<const AnimatedObject&>(*e->owner);
        D3DXVECTOR3 out = anchor.position - iuranus->position;
        const float height = D3DXVec3Length(&out);
        D3DXVec3Normalize(&out, &out);
        float longitude = 0;
        float latitude = 0;
        iuranus->GetPolarAngles(anchor.position, longitude, latitude);
        EXPECT_GT(height, 0.8f * iuranus->radius);
        EXPECT_LT(height, 1.2f * iuranus->radius);
        const D3DXVECTOR3 tilt = anchor.up - (e->TypeName() == "mouth" ? -out : out);
        EXPECT_LT(D3DXVec3Length(&tilt), 1e-3f);
        ASSERT_NE(e->quads, nullptr);
        EXPECT_EQ(e->quads->faceCount / 2, e->TypeName() == "mouth" ? 40 : 50);
        EXPECT_GT(e->count, 0);
    }
}

}  // namespace
