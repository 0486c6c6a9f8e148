// The second planet played through the game's own loop on the real data,
// for the tests that walk it with the keys: the game walked from its start
// (GameWalk) with a picture only where a test asks for one, the flight to
// the boiler switched to from the menu and the game's own landing, what the
// walk reads of where things are and what burns, and the steps it takes
// with the arrows (ArrowSteering) and the kick key. After every frame on
// the boiler it checks that nothing burnt (unless a test expects burns)
// and, if asked, that no tall scenery hides the hero from the follow
// camera. Nothing here places the player or sets a rule's state.
#pragma once

#include "support/GameWalk.h"

#include "engine/camera/Camera.h"
#include "engine/camera/CameraControllers.h"
#include "engine/camera/ICameraController.h"
#include "engine/render/Mesh.h"
#include "engine/state/IGameState.h"
#include "planets/boiler/BoilerAnimatedObjectManager.h"
#include "planets/boiler/BoilerEnemyManager.h"
#include "planets/boiler/BoilerFireballManager.h"
#include "planets/boiler/BoilerPlanetLogic.h"
#include "planets/boiler/CanonsManager.h"
#include "planets/boiler/CheckpointsManager.h"
#include "planets/boiler/FirePlatformsManager.h"
#include "planets/boiler/LeversManager.h"
#include "planets/logic/LogicManager.h"
#include "planets/logic/LogicVolume.h"
#include "platform/harness/Harness.h"
#include "support/ArrowSteering.h"
#include "world/ai/BallBehaviour.h"
#include "world/ai/BoilerBehaviour.h"
#include "world/objects/GameFlags.h"
#include "world/objects/LeverObject.h"
#include "world/objects/StaticObjectManager.h"
#include "world/particles/ParticleEmitter.h"
#include "world/particles/ParticlesManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace boilerwalk {

constexpr float kDegrees = 180 / 3.14159265f;

class BoilerWalk : public GameWalk {
protected:
    BoilerWalk() : GameWalk("boiler-walk", 480, 360) { pictureEachState = false; }

    void SetUp() override {
        GameWalk::SetUp();
        boiler = PlanetManager::Instance()->FindPlanet("boiler");
        ASSERT_NE(boiler, nullptr);
    }
    void CheckEachFrame() override {
        if (watchTheHero && Current() == "boiler_state" && currentCamera->GetController() &&
            currentCamera->GetController()->TypeName() == ssPlayerCameraControllerTypeName) {
            const Object* between = SceneryBetween(currentCamera->eye, Hero().position + Hero().up * 1.0f);
            ASSERT_EQ(between, nullptr) << "the hero hidden at " << Along(Hero()) << " degrees along the path";
        }
        if (Current() == "boiler_state" && !burnsExpected) {
            ASSERT_EQ(Rules().firedCount, 0) << "burnt at " << Along(Hero()) << " degrees along the path, "
                                             << Beside(Hero()) << " beside it";
        }
    }

    // ---- what the steering reads
    static ::Player& Hero() { return *Player::Instance(); }
    D3DXVECTOR3 Local(const D3DXVECTOR3& world) const { return world - boiler->position; }
    // Degrees along the path from +z over +y towards -z (and on past it).
    float Along(const D3DXVECTOR3& world) const {
        const D3DXVECTOR3 p = Local(world);
        float a = std::atan2(p.y, p.z) * kDegrees;
        return a < 0 ? a + 360 : a;
    }
    float Along(const ::Player& player) const { return Along(player.position); }
    float Beside(const ::Player& player) const { return Local(player.position).x; }
    // The ground point of the path's centre line at `along` degrees.
    D3DXVECTOR3 OnLine(float along) const {
        const float a = along / kDegrees;
        return boiler->position + D3DXVECTOR3(0, std::sin(a), std::cos(a)) * boiler->radius;
    }
    static const LogicVolume& Volume(const std::string& name) {
        const LogicVolume* v = LogicManager::Instance()->boilerVolumes.Find(name);
        EXPECT_NE(v, nullptr) << name;
        return *v;
    }
    float AlongOf(const std::string& volume) const { return Along(Volume(volume).GetReferencePoint()); }
    static bool Firing(int platform) { return FirePlatformsManager::Instance()->IsFiring(platform); }
    static BoilerPlanetLogic& Rules() { return *BoilerPlanetLogic::Instance(); }
    static BoilerBehaviour& Boss() { return *BoilerEnemyManager::Instance()->FindBehaviour("boiler"); }
    // The particle emitters of a kind running now.
    static int Emitters(const std::string& kind) {
        int n = 0;
        for (const ParticleEmitter* emitter : ParticlesManager::Instance()->Emitters()) n += emitter->TypeName() == kind;
        return n;
    }

    // Something the walk waits before, short of `stopAt` degrees along the
    // line: a gate of fire, a fireball's leap.
    struct Hazard {
        float stopAt;
        std::function<bool()> dangerous;
    };
    std::vector<Hazard> Hazards() const {
        std::vector<Hazard> hazards;
        for (int gate = 0; gate < 3; ++gate) {
            for (int exit = 0; exit < 2; ++exit) {
                const int a = gate * 4 + exit * 2 + 1, b = a + 1;
                // Short of the gate's spheres (1.5 across, 3.44 degrees).
                hazards.push_back({AlongOf("plat_" + std::to_string(a)) - 4.0f,
                                   [a, b] { return Firing(a) || Firing(b); }});
            }
        }
        struct Ball {
            float along;
            const BallBehaviour* behaviour;
        };
        std::vector<Ball> balls;
        for (int i = 1; i <= 4; ++i) {
            const IntelligentObject* ball = BoilerFireballManager::Instance()->Find("fireball_" + std::to_string(i));
            balls.push_back({Along(ball->position), static_cast<const BallBehaviour*>(ball->aiController)});
        }
        // A leap takes a second: one flying, or about to, is waited for.
        // Leaps that cross the way close together are crossed as one, from
        // short of the first, so the walk never waits between them.
        constexpr float kTogether = 8.0f;
        for (const Ball& ball : balls) {
            float stopAt = ball.along - 3.0f;
            std::vector<const BallBehaviour*> near;
            for (const Ball& other : balls) {
                if (std::fabs(other.along - ball.along) < kTogether) {
                    stopAt = std::min(stopAt, other.along - 3.0f);
                    near.push_back(other.behaviour);
                }
            }
            hazards.push_back({stopAt, [near] {
                                   for (const BallBehaviour* b : near) {
                                       const float left = b->waitTimer.limit - b->waitTimer.elapsed;
                                       if (b->state == 0 || (b->state == 1 && left < 1.2f)) return true;
                                   }
                                   return false;
                               }});
        }
        return hazards;
    }

    // Along the centre line to `along` degrees, the player steered a little
    // ahead of itself on the line; it stops short of a hazard that is
    // dangerous and goes on once it is not. `each` runs every frame.
    void WalkTo(float along, const std::function<void()>& each = nullptr, int limit = 60 * kSecond) {
        const std::vector<Hazard> hazards = Hazards();
        for (int frame = 0; frame < limit && !HasFatalFailure(); ++frame) {
            const float here = Along(Hero());
            if (here >= along) break;
            // Keys up this far ahead of a stop comes to rest there.
            const float braking = Hero().speed * Hero().speed / (2 * 35) / boiler->radius * kDegrees + 0.2f;
            bool wait = false;
            for (const Hazard& hazard : hazards) {
                wait = wait || (here < hazard.stopAt && here > hazard.stopAt - braking - 0.5f && hazard.dangerous());
            }
            if (wait) {
                steering.Stop();
            } else {
                steering.Towards(Hero(), OnLine(std::min(here + 6, along + 1)));
            }
            if (each) each();
            Frame();
        }
        steering.Stop();
        ASSERT_GE(Along(Hero()), along) << "stopped short";
    }
    // Stands (keys up) until the player has stopped.
    void Halt() {
        steering.Stop();
        RunUntilTrue([] { return Hero().speed == 0; }, kSecond);
    }
    // Kicks (control, once every few frames) until `done` holds.
    bool KickUntil(const std::function<bool()>& done, int limit = 3 * kSecond) {
        for (int frame = 0; frame < limit && !done() && !HasFatalFailure(); ++frame) {
            harness::SetKey(VK_CONTROL, frame % 12 == 0);
            Frame();
        }
        harness::SetKey(VK_CONTROL, false);
        return done();
    }
    // Straight towards a point off the line until `done`; false after `limit`.
    bool WalkOnto(const D3DXVECTOR3& target, const std::function<bool()>& done, int limit = 10 * kSecond) {
        for (int frame = 0; frame < limit && !done() && !HasFatalFailure(); ++frame) {
            steering.Towards(Hero(), target);
            Frame();
        }
        steering.Stop();
        return done();
    }

    // The flight that the first planet's end state starts, switched to by
    // the test from the menu; then the game's own throw and landing: true
    // once the play state runs.
    bool Land() {
        ChangeState(FindState("iuranus_to_boiler_transition_state"));
        return RunUntil("init_boiler_state", 10 * kSecond) && RunUntil("boiler_state", 10 * kSecond);
    }
    // The tall scenery (a static object more than a unit high) that the
    // segment from `from` to `to` passes through, or null.
    static const Object* SceneryBetween(const D3DXVECTOR3& from, const D3DXVECTOR3& to) {
        for (const CollisionableObject* object : *StaticObjectManager::Instance()) {
            const IMesh* mesh = object->mesh;
            if (!mesh || mesh->boxMax.y - mesh->boxMin.y < 1.0f) continue;
            D3DXMATRIX toLocal;
            D3DXMatrixInverse(&toLocal, nullptr, &object->world);
            D3DXVECTOR3 a, b;
            D3DXVec3TransformCoord(&a, &from, &toLocal);
            D3DXVec3TransformCoord(&b, &to, &toLocal);
            // The segment clipped by the mesh's box, one axis at a time.
            float t0 = 0, t1 = 1;
            const float lo[3] = {mesh->boxMin.x, mesh->boxMin.y, mesh->boxMin.z};
            const float hi[3] = {mesh->boxMax.x, mesh->boxMax.y, mesh->boxMax.z};
            const float p[3] = {a.x, a.y, a.z}, d[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
            bool crosses = true;
            for (int k = 0; k < 3 && crosses; ++k) {
                if (std::fabs(d[k]) < 1e-9f) {
                    crosses = p[k] >= lo[k] && p[k] <= hi[k];
                    continue;
                }
                float e0 = (lo[k] - p[k]) / d[k], e1 = (hi[k] - p[k]) / d[k];
                if (e0 > e1) std::swap(e0, e1);
                t0 = std::max(t0, e0);
                t1 = std::min(t1, e1);
                crosses = t0 <= t1;
            }
            if (crosses) return object;
        }
        return nullptr;
    }

    Planet* boiler = nullptr;
    ArrowSteering steering;
    // A burn fails every frame unless expected.
    bool burnsExpected = false;
    // Every frame of the follow camera: no tall scenery between it and the hero.
    bool watchTheHero = false;
};

}  // namespace boilerwalk
