// The first planet's shipped data held together, file against file: each
// fixed effect stands at what it belongs to (smoke on each birth point, the
// cloud over the mouth, the smell at the ass and on the way to it) and
// shows when the play state draws it under its own camera; the smell leads
// from the mouth to the ass, each in view of the one before; the player's
// start and the birth points are on open ground, clear of the scenery, the
// mouth and the ass; and the mouth's eating volume holds no ground, so only
// what flies over the lips is eaten.
#include "planets/iuranus/IuranusPlayScene.h"

#include "engine/camera/Camera.h"
#include "engine/camera/CameraControllers.h"
#include "engine/camera/Frustum.h"
#include "planets/iuranus/IuranusFixedParticlesManager.h"
#include "planets/iuranus/IuranusPlanetElementsManager.h"
#include "planets/iuranus/IuranusPlanetLogic.h"
#include "planets/logic/LogicSphere.h"
#include "states/support/ScreenView.h"
#include "states/IuranusState.h"
#include "world/planet/PlanetAtmosphereManager.h"
#include "world/support/WorldTestKit.h"
#include "world/objects/StaticObjectManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using iuranustest::PlayScene;

class IuranusLevel : public testing::Test {
protected:
    void SetUp() override {
        scene = std::make_unique<PlayScene>("high", 320, 240);
        ASSERT_TRUE(scene->Start());
        elements = IuranusPlanetElementsManager::Existing();
        effects = IuranusFixedParticlesManager::Existing();
        ASSERT_TRUE(elements && effects);
        ASSERT_TRUE(elements->Find("mouth") && elements->Find("ass"));
        elements->UpdateAnimations(0.3f);  // poses the land's and the lips' skeletons
    }

    static const AnimatedObject& Anchor(const ParticleEmitter& effect) {
        return static_cast<const AnimatedObject&>(*effect.owner);
    }
    std::vector<ParticleEmitter*> Effects(const std::string& kind) const {
        std::vector<ParticleEmitter*> found;
        for (ParticleEmitter* effect : *effects) {
            if (effect->TypeName() == kind) found.push_back(effect);
        }
        return found;
    }
    std::vector<const LogicSphere*> BirthPoints() const {
        std::vector<const LogicSphere*> points;
        for (int i = 1;; ++i) {
            const auto* point = dynamic_cast<const LogicSphere*>(
                LogicManager::Instance()->iuranusVolumes.Find("birth_point_" + std::to_string(i)));
            if (!point) return points;
            points.push_back(point);
        }
    }
    float GroundAt(const D3DXVECTOR3& p) const {
        return Distance(scene->OnGround(p), scene->planet->position);
    }
    float Height(const D3DXVECTOR3& p) const { return Distance(p, scene->planet->position); }

    // The player standing at `stand`, under the play's follow camera
    // settled there.
    void SettleTheCameraOver(const D3DXVECTOR3& stand) {
        scene->PutPlayer(stand);
        currentCamera = &perspectiveCamera;
        currentCamera->up = D3DXVECTOR3(0, 1, 0);
        currentCamera->UseDefaultSSPlayerController();
        auto* follow = dynamic_cast<SSPlayerCameraController*>(currentCamera->GetController());
        follow->distance = 16;
        follow->eyeRate = 1.8f;
        follow->targetRate = 12;
        for (int i = 0; i < 200; ++i) currentCamera->Update(0.02f);
    }
    // The frame the play state draws there without one effect or with all
    // of them.
    harness::Frame PlayView(const D3DXVECTOR3& stand, const ParticleEmitter* without) {
        SettleTheCameraOver(stand);
        ExtractFrustumPlanes();
        ExtractPlanetFrustumPlanes();
        PlanetAtmosphereManager::Instance()->Update();  // the halo faces the camera
        auto at = effects->end();
        if (without) {
            for (at = effects->begin(); *at != without; ++at) {
            }
            at = effects->erase(at);
        }
        harness::Frame frame = worldtest::DrawFrame([] {
            iuranusState.RenderOpaque();
            iuranusState.RenderTransparent();
        });
        if (without) effects->insert(at, const_cast<ParticleEmitter*>(without));
        return frame;
    }
    static int PixelsChanged(const harness::Frame& a, const harness::Frame& b) {
        int changed = 0;
        for (size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4) {
            for (size_t k = 0; k < 3; ++k) {
                if (std::abs(static_cast<int>(a.rgba[i + k]) - static_cast<int>(b.rgba[i + k])) > 12) {
                    ++changed;
                    break;
                }
            }
        }
        return changed;
    }

    std::unique_ptr<PlayScene> scene;
    IuranusPlanetElementsManager* elements = nullptr;
    IuranusFixedParticlesManager* effects = nullptr;
};

TEST_F(IuranusLevel, SmokeStandsOnEveryBirthPointTheCloudOverTheMouthAndTheSmellAtTheAss) {
    const std::vector<const LogicSphere*> births = BirthPoints();
    ASSERT_EQ(static_cast<int>(births.size()), IuranusPlanetLogic::Instance()->numBirthPoints);
    const std::vector<ParticleEmitter*> smokes = Effects("birthPoint");
    ASSERT_EQ(smokes.size(), births.size());
    // One smoke on the ground over each birth point, none on two.
    std::vector<int> smokesAt(births.size(), 0);
    for (const ParticleEmitter* smoke : smokes) {
        for (size_t i = 0; i < births.size(); ++i) {
            smokesAt[i] += Distance(Anchor(*smoke).position, scene->OnGround(births[i]->center)) < 1.0f;
        }
        EXPECT_GT(Height(Anchor(*smoke).position) + 0.2f, GroundAt(Anchor(*smoke).position))
            << "the smoke rises from the ground, not from under it";
    }
    for (size_t i = 0; i < births.size(); ++i) EXPECT_EQ(smokesAt[i], 1) << "birth_point_" << i + 1;

    const std::vector<ParticleEmitter*> clouds = Effects("mouth");
    ASSERT_EQ(clouds.size(), 1u);
    const AnimatedObject& cloud = Anchor(*clouds[0]);
    const D3DXVECTOR3 mouth = elements->Find("mouth")->position;
    EXPECT_LT(Distance(cloud.position, mouth), 1.0f);
    // It forms five units under its anchor: that must be over the ground.
    const D3DXVECTOR3 formed = cloud.position - cloud.up * 5.0f;
    EXPECT_GT(Height(formed), GroundAt(formed) + 3.0f);

    // The smell: one at the ass, the others on the way to it.
    const std::vector<ParticleEmitter*> smells = Effects("ass");
    int atTheAss = 0;
    for (const ParticleEmitter* smell : smells) {
        atTheAss += Distance(Anchor(*smell).position, elements->Find("ass")->position) < 1.0f;
    }
    EXPECT_EQ(atTheAss, 1);
    EXPECT_EQ(effects->size(), smokes.size() + 1 + smells.size());
}

// The way from the mouth to the ass can be seen: from the mouth's rim, the
// nearest smell on the way is in the picture of the play's follow camera,
// from each smell the next one, and from the last the ass; each a few units
// on from the one before, farther from the mouth.
TEST_F(IuranusLevel, TheSmellLeadsFromTheMouthToTheAssEachInViewOfTheOneBefore) {
    const IntelligentObject& mouth = *elements->Find("mouth");
    const IntelligentObject& ass = *elements->Find("ass");
    std::vector<D3DXVECTOR3> way;
    for (const ParticleEmitter* smell : Effects("ass")) {
        if (Distance(Anchor(*smell).position, ass.position) > 1.0f) way.push_back(Anchor(*smell).position);
    }
    ASSERT_FALSE(way.empty()) << "smell on the way";
    std::sort(way.begin(), way.end(), [&](const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
        return Distance(a, mouth.position) < Distance(b, mouth.position);
    });
    // From the rim, towards the nearest.
    const D3DXVECTOR3 up = Unit(mouth.position - scene->planet->position);
    D3DXVECTOR3 toFirst = way.front() - mouth.position;
    toFirst = Unit(toFirst - up * D3DXVec3Dot(&toFirst, &up));
    way.insert(way.begin(), scene->OnGround(mouth.position + toFirst * (elements->GetRadius("mouth") + 0.5f)));
    way.push_back(ass.position);
    for (size_t i = 0; i + 1 < way.size(); ++i) {
        SCOPED_TRACE("from step " + std::to_string(i));
        const D3DXVECTOR3& from = way[i];
        const D3DXVECTOR3& to = way[i + 1];
        EXPECT_LT(Distance(from, to), 7.0f);
        EXPECT_GT(Distance(to, mouth.position), Distance(from, mouth.position));
        SettleTheCameraOver(from);
        const screenview::ScreenPoint seen = screenview::Project(*currentCamera, to);
        EXPECT_TRUE(screenview::OnScreen(*currentCamera, seen)) << seen.x << ", " << seen.y;
        EXPECT_FALSE(screenview::HiddenByBall(currentCamera->eye, to, scene->planet->position,
                                              scene->planet->radius - 0.8f));
    }
}

TEST_F(IuranusLevel, EveryFixedEffectChangesThePictureThePlayStateDrawsNearIt) {
    for (int i = 0; i < 40; ++i) effects->Update(0.05f);  // two seconds of smoke and smell
    const std::vector<ParticleEmitter*> all(effects->begin(), effects->end());  // each is taken out in turn
    for (size_t i = 0; i < all.size(); ++i) {
        const ParticleEmitter* effect = all[i];
        SCOPED_TRACE(effect->TypeName());
        const AnimatedObject& anchor = Anchor(*effect);
        // The player stands four units off the effect's place.
        const D3DXVECTOR3 up = Unit(anchor.position - scene->planet->position);
        D3DXVECTOR3 side;
        const D3DXVECTOR3 across = std::fabs(up.x) < 0.9f ? D3DXVECTOR3(1, 0, 0) : D3DXVECTOR3(0, 0, 1);
        D3DXVec3Cross(&side, &up, &across);
        const D3DXVECTOR3 stand = anchor.position + Unit(side) * 4.0f;
        PlayView(stand, nullptr);  // the first frame drawn differs (what is loaded on the way)
        const harness::Frame with = PlayView(stand, nullptr);
        const harness::Frame without = PlayView(stand, effect);
        ASSERT_FALSE(with.Empty());
        harness::WritePng(with, TestData::FramePath("iuranus-level-" + std::to_string(i + 1) + "-" + effect->TypeName() + ".png"));
        EXPECT_GT(PixelsChanged(with, without), 20) << "seen where it stands";
    }
}

TEST_F(IuranusLevel, ThePlayersStartAndTheBirthPointsAreOnOpenGround) {
    std::vector<std::pair<std::string, D3DXVECTOR3>> starts = {{"the player's start", scene->player->position}};
    for (const LogicSphere* birth : BirthPoints()) starts.push_back({birth->name, scene->OnGround(birth->center)});
    const D3DXVECTOR3 mouth = elements->Find("mouth")->position;
    const D3DXVECTOR3 ass = elements->Find("ass")->position;
    for (const auto& [what, at] : starts) {
        SCOPED_TRACE(what);
        EXPECT_GT(Distance(at, mouth), elements->GetRadius("mouth") + 6.0f) << "far from the mouth";
        EXPECT_GT(Distance(at, ass), elements->GetRadius("ass") + 3.0f) << "clear of the ass";
        for (const Object* scenery : *StaticObjectManager::Instance()) {
            if (!scenery->mesh || Height(scenery->position) > 2 * scene->planet->radius) continue;  // another planet's
            EXPECT_GT(Distance(at, scenery->position), scenery->mesh->sphereRadius + 1.0f) << "clear of the scenery";
        }
    }
}

// Walkers stand on the ground; only what flies over the lips can be inside.
TEST_F(IuranusLevel, TheMouthsEatingVolumeHoldsNoGroundButTheAirOverItsLips) {
    const LogicVolume* eating = LogicManager::Instance()->iuranusVolumes.Find("mouth_for_enemies");
    ASSERT_NE(eating, nullptr);
    const IntelligentObject& mouth = *elements->Find("mouth");
    AnimatedObject probe;
    int groundInside = 0;
    for (float r = 0; r <= elements->GetRadius("mouth") + 1; r += 0.1f) {
        for (int k = 0; k < 36; ++k) {
            const float a = static_cast<float>(k) * 3.1415927f / 18;
            const D3DXVECTOR3 ground =
                scene->OnGround(mouth.position + (mouth.right * std::cos(a) + mouth.front * std::sin(a)) * r);
            probe.SetPosition(ground + mouth.up * 0.05f);
            groundInside += eating->IsObjectInside(&probe);
        }
    }
    EXPECT_EQ(groundInside, 0);
    for (float over : {0.5f, 1.0f}) {
        probe.SetPosition(scene->OnGround(mouth.position) + mouth.up * over);
        EXPECT_TRUE(eating->IsObjectInside(&probe)) << over << " over the lips";
        probe.SetPosition(scene->OnGround(mouth.position + mouth.right * 1.2f) + mouth.up * over);
        EXPECT_TRUE(eating->IsObjectInside(&probe)) << over << " over the lips' corner";
    }
}

}  // namespace
