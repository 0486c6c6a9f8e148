// The boiler's shipped level read as a whole, its files against each other,
// on the real data in the started game: where the throw lands the player,
// the ground, the solids (static collisions, the door, the levers' boxes,
// the great boiler), the logic volumes, the fire platforms, the texture and
// the fixed effects. A level edited wrongly later fails here: a landing or
// a checkpoint over fire, lava or inside a solid; a solid on the path's
// centre line; a zone whose own volume reaches its entry gate; lava shown
// where nothing burns or ground that burns with no lava shown; two
// fireballs leaping close together on different rhythms, a leap that
// touches the way before it has shown for half a second or passes over
// where a player stands in a zone or kicks a lever; a lever kicked from
// within a step of fire; a boss spot with no light shaft rising from it;
// an effect away from what it belongs to or buried out of sight; a tall
// thing between the play camera and the hero.
#include "BoilerWalk.h"

#include "engine/camera/Camera.h"
#include "engine/camera/Frustum.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Mesh.h"
#include "engine/state/IGameState.h"
#include "planets/boiler/BoilerAnimatedObjectManager.h"
#include "planets/boiler/BoilerCollisionManager.h"
#include "planets/boiler/BoilerFireballManager.h"
#include "planets/boiler/BoilerFixedParticlesManager.h"
#include "planets/boiler/BoilerPlanetLogic.h"
#include "planets/boiler/CheckpointsManager.h"
#include "planets/boiler/FirePlatformsManager.h"
#include "planets/boiler/LeversManager.h"
#include "world/ai/BallBehaviour.h"
#include "world/animation/FireballAnimation.h"
#include "planets/logic/LogicManager.h"
#include "planets/logic/LogicSphere.h"
#include "platform/d3dx9/DdsReader.h"
#include "platform/harness/Harness.h"
#include "platform/solid/Solid.h"
#include "states/BoilerState.h"
#include "states/InitBoilerState.h"
#include "states/StateNames.h"
#include "support/TestData.h"
#include "world/objects/LeverObject.h"
#include "world/objects/Static2DObjectManager.h"
#include "world/objects/StaticObjectManager.h"
#include "world/particles/ParticlesManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace boilerwalk;

class BoilerLevel : public BoilerWalk {
protected:
    void SetUp() override {
        BoilerWalk::SetUp();
        PlanetManager::Instance()->SetCurrentPlanet("boiler");
        scene->planet = boiler;
    }
    void FrameOf(int ms) {
        harness::AdvanceClock(static_cast<uint32_t>(ms));
        ASSERT_TRUE(scene->game.RunFrame());
    }

    // The ground's point on the line from the centre through p.
    D3DXVECTOR3 Ground(const D3DXVECTOR3& p) const { return scene->OnGround(p); }
    float GroundHeight(const D3DXVECTOR3& p) const { return Distance(Ground(p), boiler->position); }
    // A point `distance` along the ground from p towards q.
    D3DXVECTOR3 Towards(const D3DXVECTOR3& p, const D3DXVECTOR3& q, float distance) const {
        const D3DXVECTOR3 a = Unit(p - boiler->position), b = Unit(q - boiler->position);
        const float angle = std::acos(std::clamp(Dot(a, b), -1.0f, 1.0f));
        if (angle < 1e-6f) return Ground(p);
        const float t = std::min(distance / boiler->radius, angle) / angle;
        // Along the great circle.
        const D3DXVECTOR3 d = a * (std::sin((1 - t) * angle) / std::sin(angle)) + b * (std::sin(t * angle) / std::sin(angle));
        return Ground(boiler->position + d);
    }
    static const LogicSphere& Sphere(const std::string& name) {
        const auto* sphere = dynamic_cast<const LogicSphere*>(LogicManager::Instance()->boilerVolumes.Find(name));
        EXPECT_NE(sphere, nullptr) << name;
        static const LogicSphere none(false, false, "", D3DXVECTOR3(0, 0, 0), 0);
        return sphere ? *sphere : none;
    }
    // The volumes whose scripts burn or light fire: the platforms' and the zones'.
    static std::vector<const LogicSphere*> FireVolumes() {
        std::vector<const LogicSphere*> found;
        for (const auto& [name, volume] : LogicManager::Instance()->boilerVolumes) {
            if (name.rfind("plat_", 0) == 0 || name.rfind("zone_", 0) == 0 || name.rfind("boss_spot_", 0) == 0) {
                if (auto* sphere = dynamic_cast<const LogicSphere*>(volume)) found.push_back(sphere);
            }
        }
        return found;
    }
    static std::string FireVolumeHolding(const D3DXVECTOR3& p) {
        for (const LogicSphere* sphere : FireVolumes()) {
            if (Distance(sphere->center, p) < sphere->radius) return sphere->name;
        }
        return "";
    }
    // The player standing upright at p: the solid it would be inside, or "".
    Player* StandPlayerAt(const D3DXVECTOR3& p) const {
        Player* player = Player::Instance();
        const D3DXVECTOR3 up = Unit(p - boiler->position);
        const D3DXVECTOR3 front = Unit(Cross(D3DXVECTOR3(1, 0, 0), up));
        const D3DXMATRIX m = WithAxes(player->world, Cross(up, front), up, front);
        player->SetTransform(m);
        player->SetPosition(p);
        return player;
    }
    std::string SolidHolding(const D3DXVECTOR3& p) const {
        Player* player = StandPlayerAt(p);
        for (const CollisionableObject* obstacle : BoilerCollisionManager::Obstacles()) {
            DT_Vector3 a, b;
            if (obstacle->collisionObject && DT_GetPenDepth(player->collisionObject, obstacle->collisionObject, a, b)) {
                return Describe(obstacle);
            }
        }
        return "";
    }
    static std::string Describe(const CollisionableObject* obstacle) {
        if (obstacle == BoilerAnimatedObjectManager::Instance()->Find("door")) return "the door";
        if (obstacle == StaticObjectManager::Instance()->planetBody) return "the great boiler";
        return "a solid at " + std::to_string(obstacle->position.x) + " " + std::to_string(obstacle->position.y) + " " +
               std::to_string(obstacle->position.z);
    }
    // What is wrong with standing at p: a solid, fire or lava under it; "" when it is open ground.
    std::string WhatIsAt(const D3DXVECTOR3& p) const {
        if (GroundHeight(p) < kBoilerBurnRadius + 1) return "lava";
        const std::string fire = FireVolumeHolding(p);
        if (!fire.empty()) return "fire volume " + fire;
        return SolidHolding(p);
    }
    // Sinks the door through its three steps, as three levers have it do.
    static void OpenTheDoor() {
        BoilerAnimatedObjectManager* objects = BoilerAnimatedObjectManager::Instance();
        for (int step = 0; step < 3; ++step) {
            objects->PlayNextDoorAnimation();
            for (int frame = 0; frame < 60 * 7; ++frame) objects->UpdateAnimations(1.0f / 60);
        }
    }
    // The midpoint of a zone's gate: its two platforms' volumes.
    D3DXVECTOR3 Gate(int a, int b) const {
        return Ground((Sphere("plat_" + std::to_string(a)).center + Sphere("plat_" + std::to_string(b)).center) * 0.5f);
    }
    // The path's centre line from the landing to the boss, in the order the
    // level is played: the landing, each zone's entry gate, its own volume and
    // its exit gate, the door after zone 2, the checkpoint past it, the last
    // checkpoint after zone 3, the boss's ground; sampled along the ground
    // every quarter unit.
    std::vector<D3DXVECTOR3> CentreLine(const D3DXVECTOR3& landing) const {
        std::vector<D3DXVECTOR3> marks = {landing};
        for (const auto& [id, zone] : BoilerPlanetLogic::Instance()->zones) {
            if (zone->platformEnterZone == 0) continue;  // the landing's, with no fire
            marks.push_back(Gate(zone->platformEnterZone, zone->platformEnterMid));
            marks.push_back(Ground(Sphere("zone_" + std::to_string(id)).center));
            marks.push_back(Gate(zone->platformExitMid, zone->platformExitZone));
            if (id == 2) {
                marks.push_back(Ground(BoilerAnimatedObjectManager::Instance()->Find("door")->position));
                marks.push_back(Ground(Sphere("checkpoint_1").center));
            }
        }
        marks.push_back(Ground(Sphere("checkpoint_2").center));
        marks.push_back(Ground(Sphere("boss_area").center));
        std::vector<D3DXVECTOR3> line;
        for (size_t i = 0; i + 1 < marks.size(); ++i) {
            const float length = Distance(marks[i], marks[i + 1]);
            for (float s = 0; s < length; s += 0.25f) line.push_back(Towards(marks[i], marks[i + 1], s));
        }
        line.push_back(marks.back());
        return line;
    }
    // Where a player stands to kick a lever: abreast of it on the way, from
    // the causeway's middle out to the lever (every tenth of a unit), where
    // it is open ground within the lever's reach.
    std::vector<D3DXVECTOR3> LeverStands(int id) const {
        const LeverObject* lever = LeversManager::Instance()->Find(id);
        const LogicSphere& reach = Sphere("lever_" + std::to_string(id));
        std::vector<D3DXVECTOR3> stands;
        if (!lever) return stands;
        const D3DXVECTOR3 local = lever->position - boiler->position;
        for (float x = 0; std::fabs(x) < std::fabs(local.x); x += local.x > 0 ? 0.1f : -0.1f) {
            const D3DXVECTOR3 p = Ground(boiler->position + D3DXVECTOR3(x, local.y, local.z));
            // A zone's own volume only lights fire elsewhere: it may hold him.
            const std::string what = WhatIsAt(p);
            if (Distance(p, reach.center) < reach.radius && (what.empty() || what.rfind("fire volume zone_", 0) == 0)) {
                stands.push_back(p);
            }
        }
        return stands;
    }
    // Where the throw in lands the player at this frame length.
    D3DXVECTOR3 Landing(int ms) {
        ChangeState(FindState(initBoilerStateName));
        for (int i = 0; i < 10 * 1000 / ms && currentState->GetName() == "init_boiler_state"; ++i) FrameOf(ms);
        EXPECT_EQ(currentState->GetName(), "boiler_state");
        return Player::Instance()->position;
    }

};

TEST_F(BoilerLevel, EveryLandingIsOnOpenGroundAtTheLandingRadiusAndSoAreItsFirstSteps) {
    for (int ms : {10, 17, 20, 33, 50}) {
        SCOPED_TRACE(std::to_string(ms) + " ms frames");
        const D3DXVECTOR3 landing = Landing(ms);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_NEAR(Distance(landing, boiler->position), kBoilerLandingRadius, 1e-3f);
        EXPECT_NEAR(GroundHeight(landing), kBoilerLandingRadius, 0.05f) << "the ground where it lands";
        const D3DXVECTOR3 up = Unit(landing - boiler->position);
        const D3DXVECTOR3 east = Unit(Cross(D3DXVECTOR3(0, 1, 0), up));
        const D3DXVECTOR3 north = Cross(up, east);
        for (float step : {0.0f, 1.0f, 2.0f}) {
            for (int k = 0; k < 8; ++k) {
                const float a = static_cast<float>(k) * 0.7853982f;
                const D3DXVECTOR3 p = Ground(landing + (east * std::cos(a) + north * std::sin(a)) * step);
                EXPECT_EQ(WhatIsAt(p), "") << step << " from the landing, towards " << k * 45 << " degrees";
            }
        }
    }
}

TEST_F(BoilerLevel, EveryCheckpointIsOpenGroundWithAFairFirstStepAhead) {
    OpenTheDoor();
    const CheckpointsManager& checkpoints = *CheckpointsManager::Instance();
    ASSERT_EQ(checkpoints.size(), 3u);
    for (const auto& [id, position] : checkpoints) {
        SCOPED_TRACE("checkpoint " + std::to_string(id));
        EXPECT_EQ(WhatIsAt(position), "");
        // A respawn faces the planet's north there: the first steps that
        // way, with a walk key still held, lead over open ground.
        const D3DXVECTOR3 up = Unit(position - boiler->position);
        const D3DXVECTOR3 right = Unit(Cross(up, D3DXVECTOR3(0, 1, 0)));
        const D3DXVECTOR3 front = Cross(right, up);
        for (float step = 0.5f; step <= 3.0f; step += 0.5f) {
            EXPECT_EQ(WhatIsAt(Ground(position + front * step)), "") << step << " ahead";
        }
    }
}

TEST_F(BoilerLevel, TheCentreLineToTheBossIsOpenGroundOnceTheDoorHasSunkAndTheDoorClosesItTillThen) {
    const D3DXVECTOR3 landing = Landing(20);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<D3DXVECTOR3> line = CentreLine(landing);
    ASSERT_GT(line.size(), 200u);
    const D3DXVECTOR3 door = BoilerAnimatedObjectManager::Instance()->Find("door")->position;
    int closedAt = 0;
    for (const D3DXVECTOR3& p : line) closedAt += SolidHolding(p) == "the door";
    EXPECT_GT(closedAt, 0) << "the closed door stands across the way";
    OpenTheDoor();
    for (size_t i = 0; i < line.size(); ++i) {
        const D3DXVECTOR3& p = line[i];
        EXPECT_EQ(SolidHolding(p), "") << "sample " << i << ", " << Distance(p, door) << " from the door";
        EXPECT_GT(GroundHeight(p), kBoilerBurnRadius + 1) << "sample " << i;
    }
}

// Two fireballs whose leaps cross the causeway close together are crossed
// together: they keep one rhythm, so that both come down at once.
TEST_F(BoilerLevel, FireballsWhoseLeapsCrossTheCausewayCloseTogetherLeapTogether) {
    const BoilerFireballManager& manager = *BoilerFireballManager::Instance();
    std::vector<std::pair<std::string, const IntelligentObject*>> balls;
    for (const auto& [name, ball] : manager) {
        const bool burns = std::find(manager.collisionableFireballs.begin(), manager.collisionableFireballs.end(),
                                     ball) != manager.collisionableFireballs.end();
        if (burns && dynamic_cast<const BallBehaviour*>(ball->aiController)) balls.emplace_back(name, ball);
    }
    ASSERT_GE(balls.size(), 2u);
    int close = 0;
    for (size_t i = 0; i < balls.size(); ++i) {
        for (size_t j = i + 1; j < balls.size(); ++j) {
            // Units apart along the causeway, where their leaps cross it.
            const float apart =
                std::fabs(Along(balls[i].second->position) - Along(balls[j].second->position)) / kDegrees * boiler->radius;
            if (apart > 4.5f) continue;
            ++close;
            const auto* a = static_cast<const BallBehaviour*>(balls[i].second->aiController);
            const auto* b = static_cast<const BallBehaviour*>(balls[j].second->aiController);
            SCOPED_TRACE(balls[i].first + " and " + balls[j].first + ", " + std::to_string(apart) + " apart");
            EXPECT_EQ(a->waitTimer.limit, b->waitTimer.limit) << "the wait before each leap";
            EXPECT_EQ(a->lavaTimer.limit, b->lavaTimer.limit) << "the time in the lava after it";
            EXPECT_EQ(a->state, b->state);
        }
    }
    // The shipped leaps all lie farther apart (each over a zone's gate, the
    // zone between them): none is crossed with another.
    EXPECT_EQ(close, 0);
}

// The fireballs that burn, each flown once from where it lies by its own
// flight: at each hundredth of a second of it, where it is.
struct Leap {
    std::string name;
    IntelligentObject* ball = nullptr;
    std::vector<D3DXVECTOR3> path;
};
std::vector<Leap> Leaps() {
    BoilerFireballManager& manager = *BoilerFireballManager::Instance();
    std::vector<Leap> leaps;
    for (auto& [name, ball] : manager) {
        const bool burns = std::find(manager.collisionableFireballs.begin(), manager.collisionableFireballs.end(),
                                     ball) != manager.collisionableFireballs.end();
        auto* flight = dynamic_cast<FireballAnimation*>(ball->animationController);
        if (!burns || !flight || !dynamic_cast<const BallBehaviour*>(ball->aiController)) continue;
        Leap leap{name, ball, {}};
        ball->SetPosition(flight->startPoint);
        flight->waiting = false;
        flight->flightTime = 0;
        leap.path.push_back(ball->position);
        while (flight->flightTime < 1.0f) {
            flight->Update(ball, 0.01f);
            leap.path.push_back(ball->position);
        }
        flight->waiting = true;
        ball->SetPosition(flight->startPoint);
        leaps.push_back(leap);
    }
    return leaps;
}

// Where a player can stand round a leap: the way's ground across its whole
// width (not lava, not in a solid), along the leap's line and 2 units
// either side of it, every quarter unit.
std::vector<D3DXVECTOR3> GroundRound(const Planet& planet, float along, float burnRadius,
                                     const std::function<D3DXVECTOR3(const D3DXVECTOR3&)>& ground) {
    std::vector<D3DXVECTOR3> points;
    for (float da = -2.0f; da <= 2.0f; da += 0.25f) {
        for (float beside = -4.0f; beside <= 4.0f; beside += 0.25f) {
            const float a = (along + da / planet.radius * kDegrees) / kDegrees, b = beside / planet.radius;
            const D3DXVECTOR3 d(std::sin(b), std::cos(b) * std::sin(a), std::cos(b) * std::cos(a));
            const D3DXVECTOR3 p = ground(planet.position + d * planet.radius);
            if (Distance(p, planet.position) >= burnRadius) points.push_back(p);
        }
    }
    return points;
}

// Every fireball's leap shows before it can burn: it is above the lava's
// face for at least half a second before it first touches a player
// standing anywhere on the way round its line; and it does touch one there
// (a leap that burns nobody would be no danger).
TEST_F(BoilerLevel, EveryFireballShowsAboveTheLavaHalfASecondBeforeItCanTouchAPlayerOnTheWay) {
    const std::vector<Leap> leaps = Leaps();
    ASSERT_GE(leaps.size(), 3u);
    for (const Leap& leap : leaps) {
        SCOPED_TRACE(leap.name);
        const float along = Along(leap.path.front());
        const std::vector<D3DXVECTOR3> ground =
            GroundRound(*boiler, along, kBoilerBurnRadius, [this](const D3DXVECTOR3& p) { return Ground(p); });
        ASSERT_FALSE(ground.empty());
        int shows = -1, touches = -1;
        const float ballRadius = leap.ball->mesh->sphereRadius;
        for (size_t i = 0; i < leap.path.size() && touches < 0; ++i) {
            const D3DXVECTOR3& at = leap.path[i];
            if (shows < 0 && Distance(at, boiler->position) + ballRadius > GroundHeight(at)) shows = static_cast<int>(i);
            leap.ball->SetPosition(at);
            for (const D3DXVECTOR3& p : ground) {
                Player* player = StandPlayerAt(p);
                DT_Vector3 point;
                if (DT_GetCommonPoint(player->collisionObject, leap.ball->collisionObject, point)) {
                    touches = static_cast<int>(i);
                    break;
                }
            }
        }
        ASSERT_GE(shows, 0) << "it never shows";
        ASSERT_GE(touches, 0) << "it burns nobody on the way";
        EXPECT_GE((touches - shows) * 0.01f, 0.5f) << "seconds from its showing to its first touch";
    }
}

// Where a player stands once in a zone (its own volume, which lights the
// entry behind him) and where he kicks a lever, no fireball's leap ever
// passes.
TEST_F(BoilerLevel, NoFireballsLeapPassesOverWhereAPlayerStandsInAZoneOrKicksALever) {
    const std::vector<Leap> leaps = Leaps();
    ASSERT_GE(leaps.size(), 3u);
    struct Place {
        std::string name;
        D3DXVECTOR3 middle;
        std::vector<D3DXVECTOR3> stands;
    };
    std::vector<Place> places;
    for (const auto& [id, zone] : BoilerPlanetLogic::Instance()->zones) {
        if (zone->platformEnterZone == 0) continue;  // the landing's, with no fire
        const LogicSphere& own = Sphere("zone_" + std::to_string(id));
        // The ground inside its own volume, every quarter unit.
        const D3DXVECTOR3 middle = Ground(own.center);
        const D3DXVECTOR3 up = Unit(middle - boiler->position);
        const D3DXVECTOR3 side = Unit(Cross(up, D3DXVECTOR3(0, 0, 1)));
        const D3DXVECTOR3 ahead = Cross(side, up);
        std::vector<D3DXVECTOR3> stands;
        for (float u = -own.radius; u <= own.radius; u += 0.25f) {
            for (float v = -own.radius; v <= own.radius; v += 0.25f) {
                const D3DXVECTOR3 p = Ground(middle + side * u + ahead * v);
                if (Distance(p, own.center) < own.radius) stands.push_back(p);
            }
        }
        places.push_back({"zone " + std::to_string(id), own.center, stands});
    }
    for (const auto& [id, lever] : *LeversManager::Instance()) {
        places.push_back({"lever " + std::to_string(id), lever->position, LeverStands(id)});
    }
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        ASSERT_FALSE(place.stands.empty());
        for (const Leap& leap : leaps) {
            for (const D3DXVECTOR3& at : leap.path) {
                leap.ball->SetPosition(at);
                for (const D3DXVECTOR3& p : place.stands) {
                    Player* player = StandPlayerAt(p);
                    DT_Vector3 point;
                    ASSERT_FALSE(DT_GetCommonPoint(player->collisionObject, leap.ball->collisionObject, point))
                        << leap.name << " touches a player standing " << Distance(p, place.middle) << " from its middle";
                }
            }
            leap.ball->SetPosition(leap.path.front());
        }
    }
}

// A player who walks up to a lever and kicks it is not next to a burning
// grate: wherever he stands abreast of it within its reach, the nearest
// fire is farther than the step a person walking slowly takes between
// meaning to stop and the keys let go (at 3.5 units a second, 0.3 s to see
// and 0.1 s to stop). Before, zone 1's and zone 2's levers stood 0.7 from
// their exits' fire, and a person who stopped a step late was burnt.
TEST_F(BoilerLevel, EveryLeverIsKickedFromOpenGroundAStepClearOfEveryFire) {
    constexpr float kStepAfterStopping = 3.5f * 0.4f;
    ASSERT_EQ(LeversManager::Instance()->size(), 3u);
    for (const auto& [id, lever] : *LeversManager::Instance()) {
        SCOPED_TRACE("lever " + std::to_string(id));
        const std::vector<D3DXVECTOR3> stands = LeverStands(id);
        ASSERT_FALSE(stands.empty()) << "no open ground abreast of it within its reach";
        for (const D3DXVECTOR3& p : stands) {
            for (const LogicSphere* fire : FireVolumes()) {
                if (fire->name.rfind("plat_", 0) != 0) continue;  // the volumes that burn
                EXPECT_GT(Distance(p, fire->center) - fire->radius, kStepAfterStopping)
                    << fire->name << ", standing " << Distance(p, lever->position) << " from the lever";
            }
        }
    }
}

// Each boss zone's spot shows where to stand: the light shaft of its number
// (the one the spot's script puts out with the hit) rises from the spot's
// middle, no wider at the ground than the zone's main grate.
TEST_F(BoilerLevel, EachBossSpotHasItsLightShaftRisingFromItsMiddle) {
    for (int zone = 1; zone <= 4; ++zone) {
        SCOPED_TRACE("zone " + std::to_string(zone));
        const LogicSphere& spot = Sphere("boss_spot_" + std::to_string(zone));
        const Object* shaft = Static2DObjectManager::Instance()->Find(zone);
        ASSERT_NE(shaft, nullptr);
        ASSERT_NE(shaft->mesh, nullptr);
        EXPECT_TRUE(shaft->visible);
        EXPECT_LT(Distance(Ground(shaft->position), Ground(spot.center)), 0.3f) << "the shaft's foot on the spot";
        // Its axis along the ground's normal there, its foot just under the ground.
        const D3DXVECTOR3 axis = Unit(D3DXVECTOR3(shaft->world._21, shaft->world._22, shaft->world._23));
        EXPECT_GT(Dot(axis, Unit(spot.center - boiler->position)), 0.99f);
        const float under = GroundHeight(spot.center) - Distance(shaft->position, boiler->position);
        EXPECT_GT(under, 0.0f);
        EXPECT_LT(under, 0.5f);
        // The widest ring of the cone, at its foot, as wide as the grate.
        const D3DXVECTOR3 right(shaft->world._11, shaft->world._12, shaft->world._13);
        const float scale = D3DXVec3Length(&right);
        const float footRadius = scale * std::max(shaft->mesh->boxMax.x, shaft->mesh->boxMax.z);
        EXPECT_GT(footRadius, spot.radius) << "wider than the spot";
        EXPECT_LT(footRadius, 2.2f) << "within the main grate's corners";
    }
}

TEST_F(BoilerLevel, NoZonesOwnVolumeReachesItsEntryGateWhichComesBeforeIt) {
    const D3DXVECTOR3 landing = Landing(20);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<D3DXVECTOR3> line = CentreLine(landing);
    const auto FirstInside = [&line](const LogicSphere& sphere) {
        for (size_t i = 0; i < line.size(); ++i) {
            if (Distance(line[i], sphere.center) < sphere.radius) return static_cast<int>(i);
        }
        return -1;
    };
    for (const auto& [id, zone] : BoilerPlanetLogic::Instance()->zones) {
        if (zone->platformEnterZone == 0) continue;  // the landing's, with no fire
        SCOPED_TRACE("zone " + std::to_string(id));
        const LogicSphere& own = Sphere("zone_" + std::to_string(id));
        const int entered = FirstInside(own);
        EXPECT_GE(entered, 0) << "the line goes through the zone";
        for (int platform : {zone->platformEnterZone, zone->platformEnterMid}) {
            const LogicSphere& entry = Sphere("plat_" + std::to_string(platform));
            EXPECT_GT(Distance(own.center, entry.center), own.radius + entry.radius) << "reaches platform " << platform;
            const int burnt = FirstInside(entry);
            EXPECT_GE(burnt, 0) << "the entry gate " << platform << " stands on the line";
            EXPECT_LT(burnt, entered) << "the entry " << platform << " comes before the zone";
        }
    }
}

// The texture's texels that show lava: bright orange to yellow.
bool LavaColoured(const uint8_t* bgra) { return bgra[2] >= 200 && bgra[1] >= 60 && bgra[0] <= 90; }

TEST_F(BoilerLevel, LavaBurnsWhereItIsShownAndIsShownWhereItBurns) {
    std::ifstream in(TestData::BuiltData() / "textures" / "boiler.dds", std::ios::binary);
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<DdsLevel> levels;
    std::string error;
    ASSERT_TRUE(ReadDds(file, levels, error)) << error;
    const DdsLevel& top = levels.front();
    const int w = static_cast<int>(top.width), h = static_cast<int>(top.height);
    const auto Lava = [&](int x, int y) {
        x = (x + w) % w;
        y = std::clamp(y, 0, h - 1);
        return LavaColoured(top.Pixels() + (static_cast<size_t>(y) * w + x) * 4);
    };
    int shown = 0, shownAndBurning = 0, burning = 0, burningAndShown = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The sphere's texture mapping: u by longitude from +z towards +x,
            // v from the +y pole.
            const float longitude = 2 * 3.14159265f * (static_cast<float>(x) + 0.5f) / static_cast<float>(w);
            const float latitude = 3.14159265f / 2 - 3.14159265f * (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
            const float ground = boiler->GetHeight(longitude, latitude);
            bool around = true, anyAround = false;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    around = around && Lava(x + dx, y + dy);
                    anyAround = anyAround || Lava(x + dx, y + dy);
                }
            }
            // Lava shown all round a texel burns there...
            if (around) {
                ++shown;
                shownAndBurning += ground < kBoilerBurnRadius;
            }
            // ...and ground that burns shows lava, up to its shore.
            if (ground < kBoilerBurnRadius) {
                ++burning;
                burningAndShown += anyAround;
            }
        }
    }
    EXPECT_GT(shown, 1000) << "the level shows lava";
    EXPECT_EQ(shownAndBurning, shown) << "lava shown where the player does not burn";
    EXPECT_GT(burning, 1000);
    EXPECT_EQ(burningAndShown, burning) << "ground that burns shows no lava";
}

// The fixed effects' draw as the play state makes it, with and without one.
class BoilerLevelPictures : public BoilerLevel {
protected:
    // The play state's passes, the camera looking at `at` from `eye`, the
    // top of the picture towards the planet's north.
    harness::Frame Shoot(const D3DXVECTOR3& eye, const D3DXVECTOR3& at) {
        currentCamera->UseDummyController();
        const D3DXVECTOR3 out = Unit(at - boiler->position);
        currentCamera->up = Unit(Cross(out, Cross(D3DXVECTOR3(0, 1, 0), out)));
        currentCamera->SetLookAt(eye, at);
        ExtractFrustumPlanes();
        ExtractPlanetFrustumPlanes();
        harness::CaptureFrames(true);
        RenderFrame();
        harness::CaptureFrames(false);
        return harness::LastFrame();
    }
    // Pixels whose colour moved by more than 24 in some channel.
    static int Changed(const harness::Frame& a, const harness::Frame& b) {
        int changed = 0;
        for (int y = 0; y < a.height; ++y) {
            for (int x = 0; x < a.width; ++x) {
                changed += std::abs(a.R(x, y) - b.R(x, y)) > 24 || std::abs(a.G(x, y) - b.G(x, y)) > 24 ||
                           std::abs(a.B(x, y) - b.B(x, y)) > 24;
            }
        }
        return changed;
    }
    // The play state entered with the player on the landing rock.
    void Play() {
        Landing(20);
        ASSERT_EQ(currentState, &boilerState);
    }
};

TEST_F(BoilerLevelPictures, EachFixedEffectIsByWhatItBelongsToAndShowsAsThePlayStateDrawsIt) {
    Play();
    ASSERT_FALSE(HasFatalFailure());
    BoilerFixedParticlesManager& effects = *BoilerFixedParticlesManager::Instance();
    ASSERT_GE(effects.size(), 2u);
    for (int i = 0; i < 60; ++i) effects.Update(1.0f / 60);
    std::vector<D3DXVECTOR3> births;
    for (int i = 1; i <= 4; ++i) {
        births.push_back(BoilerFireballManager::Instance()->Find("fireball_" + std::to_string(i))->position);
    }
    int index = 0;
    for (ParticleEmitter* effect : effects) {
        SCOPED_TRACE(effect->TypeName() + " " + std::to_string(index));
        const D3DXVECTOR3 anchor = effect->owner->position;
        const D3DXVECTOR3 up = Unit(anchor - boiler->position);
        // What it belongs to: bubbles lie on lava, a birth point's smoke
        // where a fireball is born.
        EXPECT_LT(GroundHeight(anchor), kBoilerBurnRadius) << "on lava";
        if (effect->TypeName() == "birthPoint") {
            float nearest = 1e9f;
            for (const D3DXVECTOR3& birth : births) nearest = std::min(nearest, Distance(Unit(birth - boiler->position) * boiler->radius, up * boiler->radius));
            EXPECT_LT(nearest, 1.0f) << "by a fireball's birth";
        }
        // Seen from above as the play state draws it, at the moment of a
        // burst or a puff: the quads shrink away between them.
        const D3DXVECTOR3 eye = anchor + up * 14.0f;
        const D3DXVECTOR3 at = anchor + up * 1.0f;
        int most = 0;
        harness::Frame shown;
        for (int look = 0; look < 12 && most <= 30; ++look) {
            const harness::Frame with = Shoot(eye, at);
            const int count = effect->count;
            effect->count = 0;
            const harness::Frame without = Shoot(eye, at);
            effect->count = count;
            if (Changed(with, without) > most) {
                most = Changed(with, without);
                shown = with;
            }
            for (int i = 0; i < 5; ++i) effect->Update(1.0f / 60);
        }
        EXPECT_GT(most, 30) << "its particles change the picture";
        if (index == 0) harness::WritePng(shown, TestData::FramePath("boiler-level-lava-bubbles.png"));
        if (effect->TypeName() == "birthPoint" && births.size() == 4) {
            harness::WritePng(shown, TestData::FramePath("boiler-level-birth-point-smoke.png"));
            births.push_back(anchor);
        }
        ++index;
    }
}

TEST_F(BoilerLevelPictures, ABurningGateShowsFromThePlayCamera) {
    Play();
    ASSERT_FALSE(HasFatalFailure());
    // Zone 1's exit gate burns from the start; from the play camera's
    // height over the causeway before it.
    ASSERT_TRUE(FirePlatformsManager::Instance()->IsFiring(3));
    for (int i = 0; i < 120; ++i) ParticlesManager::Instance()->Update(1.0f / 60);
    const D3DXVECTOR3 gate = Gate(3, 4);
    const D3DXVECTOR3 zone = Ground(Sphere("zone_1").center);
    const D3DXVECTOR3 up = Unit(zone - boiler->position);
    const D3DXVECTOR3 eye = zone + up * 26.0f;
    const harness::Frame with = Shoot(eye, zone);
    harness::WritePng(with, TestData::FramePath("boiler-level-burning-gate.png"));
    std::vector<std::pair<ParticleEmitter*, int>> hidden;
    const IntelligentObject* a = FirePlatformsManager::Instance()->at(3);
    const IntelligentObject* b = FirePlatformsManager::Instance()->at(4);
    for (ParticleEmitter* emitter : ParticlesManager::Instance()->Emitters()) {
        if (emitter->owner == a || emitter->owner == b) {
            hidden.emplace_back(emitter, emitter->count);
            emitter->count = 0;
        }
    }
    ASSERT_FALSE(hidden.empty());
    const harness::Frame without = Shoot(eye, zone);
    for (auto& [emitter, count] : hidden) emitter->count = count;
    // The flames rising from the ground and their ring of embers cover a
    // good patch of the screen (flames that started under the ground showed
    // less than half of it).
    EXPECT_GT(Changed(with, without), with.width * with.height / 150) << "from " << Distance(eye, gate) << " away";
}

// The follow camera stays above the player, up to a quarter turn of lag
// behind it; from there no tall scenery stands between it and the hero
// anywhere on the way.
TEST_F(BoilerLevel, NoSceneryStandsBetweenThePlayCameraAndTheHeroAlongTheWay) {
    const D3DXVECTOR3 landing = Landing(20);
    ASSERT_FALSE(HasFatalFailure());
    OpenTheDoor();
    const std::vector<D3DXVECTOR3> line = CentreLine(landing);
    int blocked = 0;
    for (size_t i = 0; i < line.size(); i += 2) {
        const D3DXVECTOR3 up = Unit(line[i] - boiler->position);
        const D3DXVECTOR3 chest = line[i] + up * 1.0f;
        const D3DXVECTOR3 east = Unit(Cross(D3DXVECTOR3(0, 1, 0), up));
        const D3DXVECTOR3 north = Cross(up, east);
        for (int k = 0; k < 8; ++k) {
            const float a = static_cast<float>(k) * 0.7853982f;
            // Up to 15 degrees off the player's up, 26 away.
            const D3DXVECTOR3 eye = chest + (up * std::cos(0.26f) + (east * std::cos(a) + north * std::sin(a)) * std::sin(0.26f)) * 26.0f;
            if (const Object* between = SceneryBetween(eye, chest)) {
                ++blocked;
                ADD_FAILURE() << "sample " << i << ": hidden by the scenery at " << between->position.x << " "
                              << between->position.y << " " << between->position.z;
            }
            if (blocked > 5) return;
        }
    }
}

}  // namespace
