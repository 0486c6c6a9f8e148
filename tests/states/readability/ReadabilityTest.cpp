// The hero, the spiders and the mouth as a new player sees them: the game
// started at 800 x 600 at each quality, played from the menu, and frames
// drawn at the play camera once it has settled over the hero. Each thing is
// found as the difference between the frame and the same frame drawn with
// that thing shrunk to a point where it stands (its blob shadow stays, so
// the difference is the thing alone, and what lies round it is what the
// player sees round it). Measured on the side of the planet lit by the
// game's light and on the side away from it, on both planets (the boiler
// has no spiders):
// - the hero at least 40 px across (from side to side, counting only
//   pixels whose 3 x 3 square is all hero);
// - his facing: the front and back halves of his picture differ (a luma
//   difference of 0.15 of full scale or a CIELAB distance of 40 between
//   their mean colours), the same way whichever way he faces, so that it is
//   the model, not the light;
// - his front half, which tells where he faces, apart from the ground round
//   him by the same measure (he is two-toned: his back half may be as dark
//   as the ground);
// - each spider kind at least 30 px across, its mean colour apart from that
//   of the ring of ground round it by the same measure;
// - each spider's facing: the front and back halves of its body (its
//   pixels whose 7 x 7 square is all spider, not the thin legs) differ by
//   that measure, the same way whichever way it faces;
// - each spider's crouch before a leap: the mean colour of its body
//   crouched apart by that measure from the same standing;
// - the mouth: a dark inside (luma at most 0.12) ringed by lips lighter by
//   at least 0.25, and teeth (near-white pixels).
// Every frame measured is left in test-frames/readability-*.png, and the
// figures are printed.
#include "FrameMasks.h"

#include "planets/iuranus/IuranusPlayScene.h"

#include "engine/camera/Camera.h"
#include "engine/state/IGameState.h"
#include "planets/iuranus/IuranusEnemyManager.h"
#include "planets/iuranus/IuranusPlanetElementsManager.h"
#include "platform/harness/Harness.h"
#include "platform/win32/Win32.h"
#include "support/ScreenView.h"
#include "support/StateWalk.h"
#include "support/TestData.h"
#include "world/animation/AnimationStateGraph.h"
#include "world/animation/EnemyAnimation.h"
#include "world/objects/GameFlags.h"
#include "world/planet/PlanetManager.h"
#include "world/player/Player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using framemasks::Colour;
using framemasks::Mask;
using iuranustest::PlayScene;

constexpr float kPi = 3.14159265f;

// The thresholds a person would agree with.
constexpr double kHeroAcross = 40;
constexpr double kSpiderAcross = 30;
constexpr double kLumaApart = 0.15;
constexpr double kHueApart = 40;
constexpr double kDarkInside = 0.12;
constexpr double kLipsOverInside = 0.25;

// The game's point light (Material.cpp).
const D3DXVECTOR3 kLight(60, 85, 50);

// Two colours a player tells apart: by luma, or by a clear difference of hue.
bool Apart(const Colour& a, const Colour& b) {
    return std::fabs(framemasks::Luma(a) - framemasks::Luma(b)) >= kLumaApart ||
           framemasks::DeltaE(a, b) >= kHueApart;
}

struct Seen {
    Mask mask;        // the thing's pixels
    Mask solid;       // those whose 3 x 3 square is all the thing
    Colour colour;    // mean over the solid pixels
    double across = 0;  // along the thing's right axis on the screen, solid pixels
    double along = 0;   // along its front axis
};

D3DXMATRIX Shrunk(const D3DXMATRIX& m) {
    D3DXMATRIX s = m;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) s.m[row][column] *= 1e-4f;
    }
    return s;
}

class Readability : public testing::TestWithParam<const char*>, protected StateWalk {
protected:
    Readability() : StateWalk("readability") { pictureEachState = false; }

    void SetUp() override {
        scene = std::make_unique<PlayScene>(GetParam(), 800, 600);
        ASSERT_TRUE(scene->Start());
    }
    void TearDown() override {
        harness::CaptureFrames(false);
        harness::ReleaseAllKeys();
        iaEnabled = logicEnabled = true;
        scene.reset();
    }
    bool RunOneFrame() override {
        harness::AdvanceClock(kFrameMs);
        return scene->game.RunFrame();
    }

    // The current picture, drawn again without running a frame.
    static harness::Frame Draw() {
        harness::CaptureFrames(true);
        RenderFrame();
        harness::CaptureFrames(false);
        return harness::LastFrame();
    }
    // The picture with the objects shrunk to a point where they stand.
    static harness::Frame DrawWithout(std::initializer_list<Object*> objects) {
        std::vector<std::pair<Object*, D3DXMATRIX>> kept;
        for (Object* object : objects) {
            kept.emplace_back(object, object->world);
            object->world = Shrunk(object->world);
        }
        harness::Frame frame = Draw();
        for (const auto& [object, world] : kept) object->world = world;
        return frame;
    }
    static void Save(const harness::Frame& frame, const std::string& what) {
        harness::WritePng(frame, TestData::FramePath("readability-" + what + ".png"));
    }

    // The pixel direction on the screen of a world direction at a point.
    static void ScreenDirection(const D3DXVECTOR3& at, const D3DXVECTOR3& direction, double& dx, double& dy) {
        const D3DXVECTOR2 move = screenview::ScreenMove(perspectiveCamera, at, at + direction * 0.5f);
        dx = move.x;
        dy = -move.y;
    }
    // The mean colours of the front and back halves of a thing's picture,
    // cut across its front axis on the screen through the middle of it.
    static void Halves(const harness::Frame& with, const Seen& seen, const AnimatedObject& object, float height,
                       Colour& front, Colour& back) {
        double cx, cy, fx, fy;
        framemasks::Centroid(seen.solid, cx, cy);
        ScreenDirection(object.position + object.up * height, object.front, fx, fy);
        front = framemasks::MeanColour(with, framemasks::Half(seen.solid, cx, cy, fx, fy));
        back = framemasks::MeanColour(with, framemasks::Half(seen.solid, cx, cy, -fx, -fy));
    }
    // The front is the front whichever way the thing faces: each front
    // nearer every other front than that heading's back.
    static void ExpectFrontsAlike(const Colour (&fronts)[4], const Colour (&backs)[4], const std::string& what) {
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                EXPECT_LT(framemasks::DeltaE(fronts[i], fronts[j]), framemasks::DeltaE(fronts[i], backs[j]))
                    << what << ": the front at heading " << 90 * i << " against heading " << 90 * j;
            }
        }
    }
    // An object turned where it stands about its up axis.
    static void TurnAbout(AnimatedObject& object, float radians) {
        D3DXMATRIX r;
        D3DXMatrixRotationAxis(&r, &object.up, radians);
        const D3DXVECTOR3 at = object.position;
        object.SetTransform(object.world * r);
        object.SetPosition(at);
    }
    static Seen Look(const harness::Frame& with, const harness::Frame& without, const AnimatedObject& object,
                     float height) {
        Seen seen;
        seen.mask = framemasks::Difference(with, without);
        seen.solid = framemasks::Eroded(seen.mask);
        seen.colour = framemasks::MeanColour(with, seen.solid);
        const D3DXVECTOR3 middle = object.position + object.up * height;
        double dx, dy;
        ScreenDirection(middle, object.right, dx, dy);
        seen.across = framemasks::Extent(seen.solid, dx, dy);
        ScreenDirection(middle, object.front, dx, dy);
        seen.along = framemasks::Extent(seen.solid, dx, dy);
        return seen;
    }
    // The ground 3 to 10 pixels round the thing, leaving out every thing.
    static Colour GroundRound(const harness::Frame& frame, const Mask& thing, const Mask& things) {
        return framemasks::MeanColour(frame, framemasks::Minus(framemasks::Ring(thing, 3, 10),
                                                               framemasks::Dilated(things, 2)));
    }

    static std::string Figures(const Colour& a, const Colour& b) {
        char text[96];
        std::snprintf(text, sizeof text, "luma %.2f vs %.2f (%+.2f), dE %.0f", framemasks::Luma(a),
                      framemasks::Luma(b), framemasks::Luma(a) - framemasks::Luma(b), framemasks::DeltaE(a, b));
        return text;
    }

    // The ground of the current planet in a unit direction from its centre.
    D3DXVECTOR3 GroundAt(const D3DXVECTOR3& direction) const {
        return scene->OnGround(scene->planet->position + direction * scene->planet->radius);
    }
    // The ground's east where `up` points up: across world Y (world X on
    // the poles).
    static D3DXVECTOR3 EastAt(const D3DXVECTOR3& up) {
        D3DXVECTOR3 east;
        const D3DXVECTOR3 pole(0, 1, 0);
        D3DXVec3Cross(&east, &pole, &up);
        if (D3DXVec3LengthSq(&east) < 1e-6f) east = D3DXVECTOR3(1, 0, 0);
        return Unit(east);
    }
    // The player turned where he stands to face `heading` radians from the
    // ground's east towards its north.
    void Face(float heading) const {
        const D3DXVECTOR3 at = scene->player->position;
        const D3DXVECTOR3 up = Unit(at - scene->planet->position);
        const D3DXVECTOR3 east = EastAt(up);
        D3DXVECTOR3 north;
        D3DXVec3Cross(&north, &up, &east);
        const D3DXVECTOR3 towards = at + (east * std::cos(heading) + north * std::sin(heading)) * 3.0f;
        scene->PutPlayer(at, &towards);
    }
    // The hero and what stands round him, the camera settled over him.
    void Settle() {
        Frames(4 * kSecond);
        ASSERT_EQ(Current(), playState) << "still playing";
    }

    // Measures the hero where he stands, facing four ways; `others` are the
    // pixels of the other things there, kept out of the ground round him.
    void MeasureHero(const std::string& where, const Mask& others) {
        Player& hero = *scene->player;
        Colour fronts[4], backs[4];
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(where + ", heading " + std::to_string(90 * i));
            Face(0.5f * kPi * i);
            const harness::Frame with = Draw();
            const harness::Frame without = DrawWithout({&hero});
            const Seen seen = Look(with, without, hero, 1.0f);
            if (i == 0) Save(with, planetName + "-" + GetParam() + "-" + where + "-hero");
            Halves(with, seen, hero, 1.0f, fronts[i], backs[i]);
            const Colour ground = GroundRound(with, seen.mask, framemasks::Joined(seen.mask, others));
            std::printf("%s %s %s hero heading %d: %.0f px across, %.0f along; front/back %s; "
                        "front on the ground %s; whole on the ground %s\n",
                        planetName.c_str(), GetParam(), where.c_str(), 90 * i, seen.across, seen.along,
                        Figures(fronts[i], backs[i]).c_str(), Figures(fronts[i], ground).c_str(),
                        Figures(seen.colour, ground).c_str());
            EXPECT_GE(seen.across, kHeroAcross) << "the hero's width on the screen";
            EXPECT_TRUE(Apart(fronts[i], backs[i])) << "front and back: " << Figures(fronts[i], backs[i]);
            EXPECT_TRUE(Apart(fronts[i], ground)) << "his front on the ground: " << Figures(fronts[i], ground);
        }
        ExpectFrontsAlike(fronts, backs, where);
        Face(0);
    }

    std::unique_ptr<PlayScene> scene;
    std::string planetName;
    std::string playState;
};

// ---- iuranus

class IuranusReadability : public Readability {
protected:
    void Play() {
        planetName = "iuranus";
        playState = "iuranus_state";
        StartFromTheMenu();
        if (HasFatalFailure()) return;
        // Nothing moves but the animations and the camera; the enemies of the
        // run are taken away and the test stands its own.
        iaEnabled = false;
        logicEnabled = false;
        scene->enemies->Clear();
    }
    IntelligentObject* StandSpider(const std::string& kind, const D3DXVECTOR3& at) {
        scene->enemies->SpawnEnemy(kind, at);
        IntelligentObject* spider = scene->enemies->empty() ? nullptr : scene->enemies->back();
        if (!spider) return nullptr;
        // Out of the ground at once, and idling as it does on the ground.
        scene->Stand(*spider, at, nullptr, "emerge");
        RequestAnimation(spider, "idle", 0, false);
        return spider;
    }
    // A spider's body: its pixels whose 7 x 7 square is all spider, which
    // leaves out the thin legs.
    static Mask Body(const Seen& seen) { return framemasks::Eroded(seen.mask, 3); }
    static Colour BodyColour(const harness::Frame& frame, const Seen& seen) {
        return framemasks::MeanColour(frame, Body(seen));
    }
    // A spider where it stands, turned four ways.
    void MeasureSpiderFacing(const std::string& where, const std::string& kind, IntelligentObject& spider) {
        Colour fronts[4], backs[4];
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(where + ", " + kind + " heading " + std::to_string(90 * i));
            if (i > 0) TurnAbout(spider, 0.5f * kPi);
            const harness::Frame with = Draw();
            Seen seen = Look(with, DrawWithout({&spider}), spider, 0.3f);
            if (i == 1) Save(with, planetName + "-" + GetParam() + "-" + where + "-" + kind + "-turned");
            seen.solid = Body(seen);
            Halves(with, seen, spider, 0.3f, fronts[i], backs[i]);
            std::printf("iuranus %s %s %s heading %d: front/back %s\n", GetParam(), where.c_str(), kind.c_str(),
                        90 * i, Figures(fronts[i], backs[i]).c_str());
            EXPECT_TRUE(Apart(fronts[i], backs[i])) << "the spider's front and back: " << Figures(fronts[i], backs[i]);
        }
        ExpectFrontsAlike(fronts, backs, where + ", " + kind);
        TurnAbout(spider, 0.5f * kPi);
    }
    // Every spider crouched to leap at the hero, as before a leap, a second
    // on: each against itself standing (`standing`, measured before).
    void MeasureCrouches(const std::string& where, const std::vector<std::string>& kinds,
                         const std::vector<IntelligentObject*>& spiders, const harness::Frame& standingFrame,
                         const std::vector<Seen>& standing) {
        for (IntelligentObject* spider : spiders) {
            if (EnemyAnimation* animation = dynamic_cast<EnemyAnimation*>(spider->animationController)) {
                animation->target = scene->player->position;
            }
            ASSERT_TRUE(RequestAnimation(spider, "prepare_attack", 0, true));
        }
        Frames(kSecond);
        const harness::Frame with = Draw();
        Save(with, planetName + "-" + GetParam() + "-" + where + "-crouched");
        for (size_t k = 0; k < spiders.size(); ++k) {
            SCOPED_TRACE(where + ", " + kinds[k] + " crouched");
            ASSERT_EQ(CycleOf(*spiders[k]), "prepare_attack");
            const Seen crouched = Look(with, DrawWithout({spiders[k]}), *spiders[k], 0.3f);
            const Colour body = BodyColour(with, crouched);
            const Colour before = BodyColour(standingFrame, standing[k]);
            std::printf("iuranus %s %s %s crouched: body against standing %s\n", GetParam(), where.c_str(),
                        kinds[k].c_str(), Figures(body, before).c_str());
            EXPECT_TRUE(Apart(body, before)) << "the crouch before a leap: " << Figures(body, before);
        }
    }
    // The hero at the spot, a spider of each kind round him (the kinds of
    // the enemy file).
    void MeasureSpot(const std::string& where, const D3DXVECTOR3& direction) {
        SCOPED_TRACE(where);
        scene->PutPlayer(GroundAt(direction));
        Face(0);
        Player& hero = *scene->player;
        std::vector<std::string> kinds;
        for (const auto& kind : scene->enemies->prototypes) kinds.push_back(kind.first);
        ASSERT_FALSE(kinds.empty());
        std::vector<IntelligentObject*> spiders;
        for (size_t k = 0; k < kinds.size(); ++k) {
            const float a = 2 * kPi * static_cast<float>(k) / static_cast<float>(kinds.size());
            const D3DXVECTOR3 at = hero.position + (hero.front * std::cos(a) + hero.right * std::sin(a)) * 2.8f;
            IntelligentObject* spider = StandSpider(kinds[k], scene->OnGround(at));
            ASSERT_NE(spider, nullptr) << kinds[k];
            spiders.push_back(spider);
        }
        Settle();
        if (HasFatalFailure()) return;

        const harness::Frame with = Draw();
        Save(with, planetName + "-" + GetParam() + "-" + where);
        const Mask heroSeen = framemasks::Difference(with, DrawWithout({&hero}));
        std::vector<Seen> seen;
        Mask spidersOnly(with.width, with.height);
        for (IntelligentObject* spider : spiders) {
            seen.push_back(Look(with, DrawWithout({spider}), *spider, 0.3f));
            spidersOnly = framemasks::Joined(spidersOnly, seen.back().mask);
        }
        const Mask all = framemasks::Joined(heroSeen, spidersOnly);
        for (size_t k = 0; k < kinds.size(); ++k) {
            SCOPED_TRACE(kinds[k]);
            const Colour ground = GroundRound(with, seen[k].mask, all);
            std::printf("iuranus %s %s %s: %.0f px across, %.0f along; on the ground %s\n", GetParam(),
                        where.c_str(), kinds[k].c_str(), seen[k].across, seen[k].along,
                        Figures(seen[k].colour, ground).c_str());
            EXPECT_GE(seen[k].across, kSpiderAcross) << "the spider's width on the screen";
            EXPECT_TRUE(Apart(seen[k].colour, ground)) << "the spider on the ground: "
                                                       << Figures(seen[k].colour, ground);
        }
        for (size_t k = 0; k < kinds.size(); ++k) MeasureSpiderFacing(where, kinds[k], *spiders[k]);
        MeasureCrouches(where, kinds, spiders, with, seen);
        MeasureHero(where, spidersOnly);
        scene->enemies->Clear();
    }
};

TEST_P(IuranusReadability, HeroAndSpidersStandOutShowTheirFacingAndSpidersTheirCrouchOnBothSidesOfThePlanet) {
    Play();
    if (HasFatalFailure()) return;
    const D3DXVECTOR3 light = Unit(kLight);
    // The point under the light and two others on its side, then the three
    // opposite them, away from the light.
    const D3DXVECTOR3 east = EastAt(light);
    const D3DXVECTOR3 spots[] = {light, Unit(light + east * 0.9f), Unit(light - east * 0.9f)};
    for (int i = 0; i < 3 && !HasFatalFailure(); ++i) MeasureSpot("lit-" + std::to_string(i + 1), spots[i]);
    for (int i = 0; i < 3 && !HasFatalFailure(); ++i) MeasureSpot("dark-" + std::to_string(i + 1), -spots[i]);
}

TEST_P(IuranusReadability, TheMouthHasLipsADarkInsideAndTeeth) {
    Play();
    if (HasFatalFailure()) return;
    IuranusPlanetElementsManager& elements = *IuranusPlanetElementsManager::Existing();
    IntelligentObject* mouth = elements.Find("mouth");
    IntelligentObject* tongue = elements.Find("tongue");
    ASSERT_NE(mouth, nullptr);
    ASSERT_NE(tongue, nullptr);
    // South of the mouth, off its rim, looking at it.
    const D3DXVECTOR3 lips = scene->OnGround(mouth->position);
    const D3DXVECTOR3 spot = scene->OnGround(lips + D3DXVECTOR3(0, 0, 3.8f));
    scene->PutPlayer(spot, &lips);
    Settle();
    if (HasFatalFailure()) return;

    const harness::Frame with = Draw();
    Save(with, std::string("iuranus-") + GetParam() + "-mouth");
    const Mask mask = framemasks::Difference(with, DrawWithout({mouth, tongue}));
    const int area = mask.Count();
    ASSERT_GT(area, 2000) << "the mouth in sight";
    const Mask inside = framemasks::Darker(with, mask, kDarkInside);
    const Mask lipsSeen = framemasks::Minus(mask, framemasks::Dilated(inside, 2));
    const Mask teeth = framemasks::Whitish(with, mask, 0.7, 0.2);
    const Colour insideColour = framemasks::MeanColour(with, inside);
    const Colour lipsColour = framemasks::MeanColour(with, lipsSeen);
    double mx, my, ix, iy;
    framemasks::Centroid(mask, mx, my);
    framemasks::Centroid(inside, ix, iy);
    const double spread = framemasks::Extent(mask, 1, 0);
    std::printf("iuranus %s mouth: %d px, dark inside %.0f%%, lips %s, teeth %.1f%%, inside %.0f px off the middle\n",
                GetParam(), area, 100.0 * inside.Count() / area, Figures(lipsColour, insideColour).c_str(),
                100.0 * teeth.Count() / area, std::hypot(ix - mx, iy - my));
    EXPECT_GE(inside.Count(), area * 0.12) << "a dark inside";
    EXPECT_LT(std::hypot(ix - mx, iy - my), spread * 0.2) << "the dark inside in the middle of the lips";
    EXPECT_GE(framemasks::Luma(lipsColour) - framemasks::Luma(insideColour), kLipsOverInside) << "lips round it";
    EXPECT_GT(lipsColour.r, lipsColour.g + 0.1) << "red lips";
    EXPECT_GE(teeth.Count(), area / 100) << "teeth";
}

INSTANTIATE_TEST_SUITE_P(Qualities, IuranusReadability, testing::Values("high", "medium", "low", "minimum"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// ---- boiler

class BoilerReadability : public Readability {
protected:
    void Play() {
        planetName = "boiler";
        playState = "boiler_state";
        ChangeState(FindState("iuranus_to_boiler_transition_state"));
        ASSERT_TRUE(RunUntil("init_boiler_state", 10 * kSecond));
        ASSERT_TRUE(RunUntil(playState, 10 * kSecond));
        scene->planet = CurrentPlanet();
        ASSERT_NE(scene->planet, nullptr);
        ASSERT_EQ(scene->planet->name, "boiler");
    }
    // A point of the level: `along` degrees from +z over +y, `beside` units
    // off the path's plane x = 0.
    static D3DXVECTOR3 OnPath(float along, float beside) {
        const float a = along * kPi / 180, b = beside / 25.0f;
        return D3DXVECTOR3(std::sin(b), std::cos(b) * std::sin(a), std::cos(b) * std::cos(a));
    }
};

TEST_P(BoilerReadability, TheHeroStandsOutOnBothSidesOfThePlanet) {
    Play();
    if (HasFatalFailure()) return;
    Settle();
    if (HasFatalFailure()) return;
    MeasureHero("landing", Mask(800, 600));
    const D3DXVECTOR3 light = Unit(kLight - scene->planet->position);
    const struct {
        const char* where;
        D3DXVECTOR3 direction;
    } spots[] = {{"lit-causeway", OnPath(97, 0)}, {"lit-causeway-end", OnPath(150, 0)},
                 {"dark-rock", Unit(-light + D3DXVECTOR3(0, 0, 0.8f))}};
    for (const auto& spot : spots) {
        if (HasFatalFailure()) return;
        scene->PutPlayer(GroundAt(spot.direction));
        Face(0);
        Settle();
        if (HasFatalFailure()) return;
        MeasureHero(spot.where, Mask(800, 600));
    }
}

INSTANTIATE_TEST_SUITE_P(Qualities, BoilerReadability, testing::Values("high", "medium", "low", "minimum"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
