// The first planet on the real data as its play state finds it: the game
// started on a copy of the built data, "iuranus" current, the player on it,
// the enemy kinds read; helpers that stand enemies where a test wants them.
#pragma once

#include "engine/app/Game.h"
#include "engine/app/GameConfig.h"
#include "engine/math/MathUtil.h"
#include "platform/bass/BassHarness.h"
#include "platform/harness/Harness.h"
#include "planets/iuranus/IuranusEnemyManager.h"
#include "planets/iuranus/IuranusPlanetElementsManager.h"
#include "planets/logic/LogicManager.h"
#include "support/TestData.h"
#include "world/animation/AnimationStateGraph.h"
#include "world/collision/PolarAnglesPartitioner.h"
#include "world/objects/IAIController.h"
#include "world/planet/Planet.h"
#include "world/planet/PlanetManager.h"
#include "world/player/Player.h"
#include "world/player/PlayerMotion.h"

#include <cmath>
#include <filesystem>
#include <string>

namespace iuranustest {

inline bool Finite(const D3DXVECTOR3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

class PlayScene {
public:
    // A smaller window draws long runs faster; pictures use the usual one.
    explicit PlayScene(const char* quality = "medium", int width = 800, int height = 600) {
        data.Write("xml", "config.xml",
                   ConfigXml("<video fullscreen=\"0\" vsync=\"0\" width=\"" + std::to_string(width) +
                                 "\" height=\"" + std::to_string(height) + "\"/>",
                             std::string("<options quality=\"") + quality + "\" music=\"0\" sfx=\"0\"/>"));
        data.CopyBuiltFolder("xml", "xml", "config.xml");
    }
    ~PlayScene() {
        if (started) game.Shutdown();
    }
    PlayScene(const PlayScene&) = delete;
    PlayScene& operator=(const PlayScene&) = delete;

    // Game::Init on the manual clocks, then the planet made current; true
    // when everything the play needs is there. Again after a Shutdown and
    // the global reset, it starts the game afresh.
    bool Start() {
        data.WriteLocation();
        harness::UseManualClock(1000);
        harness::SetMillisecondsPerFrame(0);
        BassTest_UseManualClock(true);
        started = game.Init();
        if (!started) return false;
        game.StartClock();
        if (PlanetManager* planets = PlanetManager::Existing()) {
            planets->SetCurrentPlanet("iuranus");
            planet = planets->currentPlanet;
        }
        player = Player::Existing();
        enemies = IuranusEnemyManager::Existing();
        return planet && planet->name == "iuranus" && player && player->collisionObject && enemies &&
               !enemies->prototypes.empty();
    }

    // The ground under a point, on the radial line through it.
    D3DXVECTOR3 OnGround(const D3DXVECTOR3& p) const {
        float longitude = 0, latitude = 0;
        planet->GetPolarAngles(p, longitude, latitude);
        float ground = planet->GetHeight(longitude, latitude);
        if (ground <= 0) ground = planet->radius;
        return planet->position + Unit(p - planet->position) * ground;
    }
    // A point on the ground `distance` ahead of the player and `side` to its right.
    D3DXVECTOR3 AheadOfPlayer(float distance, float side = 0) const {
        return OnGround(player->position + player->front * distance + player->right * side);
    }

    // A new enemy of the first kind spawned under the point, the newest in the list.
    IntelligentObject* Spawn(const D3DXVECTOR3& point) {
        const size_t before = enemies->size();
        enemies->SpawnEnemy(enemies->prototypes.begin()->first, point);
        return enemies->size() == before + 1 ? enemies->back() : nullptr;
    }

    // Stands an object on the ground at p with the player's axes, in the
    // cycle (when its graph has it), its previous pose where it came from,
    // and files it in the partition.
    void Stand(AnimatedObject& object, const D3DXVECTOR3& p, const D3DXVECTOR3* cameFrom = nullptr,
               const char* cycle = "idle") const {
        object.previousWorld = Pose(cameFrom ? *cameFrom : p);
        object.SetTransform(Pose(p));
        planet->GetPolarAngles(object.position, object.longitude, object.latitude);
        if (object.animationState) {
            const AnimationStateGraph* graph = AnimationStateGraphFactory::Instance()->Find("arachnid");
            if (AnimationState* state = FindAnimationState(graph, cycle, "")) {
                object.animationState = state;
                object.pendingRelation = nullptr;
            }
        }
        if (auto* intelligent = dynamic_cast<IntelligentObject*>(&object)) {
            if (PolarAnglesPartitioner* partitioner = PolarAnglesPartitioner::Existing()) {
                partitioner->UpdateDynamic(intelligent);
            }
        }
    }
    // An enemy held a unit over the mouth's lips, where a kick carries it:
    // inside the mouth's eating volume, which holds no ground.
    void OverTheLips(AnimatedObject& enemy) const {
        const IntelligentObject* mouth = IuranusPlanetElementsManager::Existing()->Find("mouth");
        const D3DXVECTOR3 ground = OnGround(mouth->position);
        Stand(enemy, ground);
        enemy.SetPosition(ground + Unit(ground - planet->position));
    }
    // The ground by the ass's middle, inside the way out ("ass_hole").
    D3DXVECTOR3 ByTheAss() const {
        const IntelligentObject& ass = *IuranusPlanetElementsManager::Existing()->Find("ass");
        return OnGround(ass.position + (ass.right + ass.front) * 0.2f);
    }
    // The player's orientation moved onto the ground at p.
    D3DXMATRIX Pose(const D3DXVECTOR3& p) const {
        D3DXMATRIX m = player->world;
        const D3DXVECTOR3 at = OnGround(p);
        m._41 = at.x, m._42 = at.y, m._43 = at.z;
        return m;
    }

    // The player standing on the ground under p, upright there, facing the
    // point given (else along the planet's x axis turned about its up).
    void PutPlayer(const D3DXVECTOR3& p, const D3DXVECTOR3* facing = nullptr) const {
        const D3DXVECTOR3 at = OnGround(p);
        const D3DXVECTOR3 up = Unit(at - planet->position);
        D3DXVECTOR3 front, right;
        const D3DXVECTOR3 side(1, 0, 0);
        D3DXVec3Cross(&front, &side, &up);
        if (facing) {
            const D3DXVECTOR3 towards = *facing - at;
            front = towards - up * D3DXVec3Dot(&towards, &up);
        }
        front = Unit(front);
        D3DXVec3Cross(&right, &up, &front);
        D3DXMATRIX m = WithAxes(player->world, right, up, front);
        m._41 = at.x, m._42 = at.y, m._43 = at.z;
        player->SetTransform(m);
        player->previousWorld = m;
        planet->GetPolarAngles(player->position, player->longitude, player->latitude);
    }
    // Whether the iuranus logic volume of that name holds the object.
    static bool Inside(const char* volume, const Object& object) {
        const LogicVolume* v = LogicManager::Instance()->iuranusVolumes.Find(volume);
        return v && v->IsObjectInside(&object);
    }
    // An enemy the mouth has not taken yet, or null.
    IntelligentObject* Uneaten() const {
        for (IntelligentObject* enemy : *enemies) {
            if (!enemies->IsEaten(enemy) && enemy->aiController->GetState() != 33) return enemy;
        }
        return nullptr;
    }

    TestData data;
    Game game;
    bool started = false;
    Planet* planet = nullptr;
    Player* player = nullptr;
    IuranusEnemyManager* enemies = nullptr;
};

}  // namespace iuranustest
