// The playable scene with the game's enemies: the real iuranus data, the
// player standing still, enemies cloned from the file's prototypes and
// placed where a test wants them, and a stand-in mouth and ass whose places
// the enemies take.
#pragma once

#include "../player/PlayableScene.h"
#include "planets/iuranus/IuranusEnemyManager.h"
#include "world/ai/ArachnidBehaviour.h"
#include "world/ai/IAISlotController.h"
#include "world/ai/IPlanetElements.h"
#include "world/animation/AnimationStateGraph.h"
#include "world/animation/EnemyAnimation.h"
#include "world/collision/PolarAnglesPartitioner.h"
#include "world/objects/GameFlags.h"
#include "world/planet/Planet.h"
#include "world/player/Player.h"
#include "world/player/PlayerAnimation.h"
#include "world/player/PlayerMotion.h"
#include "support/WorldTestKit.h"

#include <cmath>
#include <memory>
#include <string>

namespace enemytest {

using worldtest::Near;

// An element's mind that only offers places.
class PlaceHolder : public IAISlotController {
public:
    explicit PlaceHolder(int count, D3DXVECTOR3 local = {0, 0, 0}) {
        for (int i = 0; i < count; ++i) {
            slots.push_back(new AISlot);
            slots.back()->localPoint = local;
        }
    }
    void Update(IntelligentObject*, float) override {}
    int GetState() const override { return 0; }
    void SetState(int) override {}
    const std::string& TypeName() const override {
        static const std::string name = "place_holder";
        return name;
    }
};

// A mouth and an ass standing on the planet, installed for the enemies.
class StandInElements : public IPlanetElements {
public:
    StandInElements() { IPlanetElements::Install(this); }
    ~StandInElements() override { IPlanetElements::Install(nullptr); }
    IntelligentObject* Find(const std::string& name) override {
        return name == "mouth" ? mouth.get() : name == "ass" ? ass.get() : nullptr;
    }
    float GetRadius(const std::string& name) override { return name == "mouth" || name == "ass" ? radius : 0; }

    std::unique_ptr<IntelligentObject> mouth = Element();
    std::unique_ptr<IntelligentObject> ass = Element();
    float radius = 1;

private:
    static std::unique_ptr<IntelligentObject> Element() {
        auto element = std::make_unique<IntelligentObject>();
        element->SetAIController(new PlaceHolder(2));
        return element;
    }
};

class EnemyScene : public playtest::PlayableScene {
public:
    EnemyScene() {
        runningAwayFromMouthPlayed = false;
        enemies_ = IuranusEnemyManager::Existing();
        if (PolarAnglesPartitioner::Existing()) PolarAnglesPartitioner::Existing()->UpdateAll();
    }
    ~EnemyScene() { runningAwayFromMouthPlayed = false; }

    bool EnemiesReady() const { return Ready() && enemies_ && enemies_->prototypes.size() == 3; }
    IuranusEnemyManager& enemies() const { return *enemies_; }

    // A new enemy of the kind spawned below the point, the newest in the list.
    IntelligentObject* Spawn(const std::string& kind, const D3DXVECTOR3& point) {
        const size_t before = enemies_->size();
        enemies_->SpawnEnemy(kind, point);
        return enemies_->size() == before + 1 ? enemies_->back() : nullptr;
    }

    // A point on the ground `distance` from the player, `degrees` off its front
    // towards its right.
    D3DXVECTOR3 AroundPlayer(float distance, float degrees) const {
        const float a = degrees * 3.1415927f / 180.0f;
        const D3DXVECTOR3 d = player().front * std::cos(a) + player().right * std::sin(a);
        return OnGround(player().position + d * distance);
    }
    D3DXVECTOR3 OnGround(const D3DXVECTOR3& p) const {
        return planet().position + Unit(p - planet().position) * GroundBelow(p);
    }

    // Stands the enemy on the ground at p, facing `towards`, in the state,
    // with its graph in the cycle.
    void Place(IntelligentObject& enemy, const D3DXVECTOR3& p, const D3DXVECTOR3& towards, int state,
               const char* cycle = "idle") const {
        const D3DXVECTOR3 at = OnGround(p);
        const D3DXVECTOR3 up = Unit(at - planet().position);
        D3DXVECTOR3 ahead = towards - at;
        ahead = ahead - up * Dot(ahead, up);
        if (D3DXVec3LengthSq(&ahead) < 1e-8f) ahead = player().front;
        const D3DXVECTOR3 front = Unit(ahead);
        D3DXVECTOR3 right;
        D3DXVec3Cross(&right, &up, &front);
        D3DXMATRIX m = WithAxes(enemy.world, Unit(right), up, front);
        m._41 = at.x, m._42 = at.y, m._43 = at.z;
        enemy.SetTransform(m);
        planet().GetPolarAngles(at, enemy.longitude, enemy.latitude);
        enemy.previousWorld = enemy.world;
        if (AnimationState* s = FindAnimationState(enemy.animationState ? Graph() : nullptr, cycle, "")) {
            enemy.animationState = s;
            enemy.pendingRelation = nullptr;
        }
        Behaviour(enemy).SetState(state);
        Behaviour(enemy).entering = false;
        if (PolarAnglesPartitioner* partitioner = PolarAnglesPartitioner::Existing()) {
            partitioner->UpdateDynamic(&enemy);
        }
    }

    static ArachnidBehaviour& Behaviour(IntelligentObject& enemy) {
        return *dynamic_cast<ArachnidBehaviour*>(enemy.aiController);
    }
    static EnemyAnimation& Animation(IntelligentObject& enemy) {
        return *dynamic_cast<EnemyAnimation*>(enemy.animationController);
    }
    static AnimationStateGraph* Graph() { return AnimationStateGraphFactory::Instance()->Find("arachnid"); }
    static std::string Cycle(const IntelligentObject& e) { return e.animationState ? e.animationState->cycle : ""; }
    static std::string Action(const IntelligentObject& e) { return e.animationState ? e.animationState->action : ""; }

    // Deletes one enemy as the manager does, out of the partition first.
    void Kill(IntelligentObject* enemy) {
        enemies_->remove(enemy);
        if (PolarAnglesPartitioner* partitioner = PolarAnglesPartitioner::Existing()) {
            partitioner->RemoveDynamic(enemy);
        }
        delete enemy;
    }

    // The player's kick, inside its window, applied to the enemies once.
    void KickInsideTheWindow() {
        PlayerAnimation& kick = animation();
        kick.kicking = true;
        kick.kickTime = 0.12f;
        enemies_->ApplyPlayerAttack();
        kick.kicking = false;
    }

    // One frame of the enemies as the play state runs them.
    void EnemyFrame(float dt) {
        enemies_->UpdateAI(dt);
        enemies_->UpdateAnimations(dt);
    }

private:
    IuranusEnemyManager* enemies_ = nullptr;
};

}  // namespace enemytest
