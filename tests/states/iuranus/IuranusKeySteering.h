// The first planet won with the keys alone, for the tests that play it from
// its play state: a steering routine that reads where the player, the
// enemies and the mouth are and chooses the arrows and the kick key each
// frame, and the win it plays (enemies kicked over the mouth's lips until
// the count is complete, then the run into the ass). Nothing here places,
// turns or flags the player, and no rule's state is set.
#pragma once

#include "planets/iuranus/IuranusPlayScene.h"

#include "planets/iuranus/IuranusPlanetElementsManager.h"
#include "planets/iuranus/IuranusPlanetLogic.h"
#include "platform/harness/Harness.h"
#include "platform/win32/Win32.h"
#include "support/ArrowSteering.h"
#include "support/StateWalk.h"
#include "world/ai/ArachnidBehaviour.h"
#include "world/objects/GameFlags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace iuranustest {

// Chooses the way to walk (the arrows for it pressed by ArrowSteering) and
// the kick each frame from what it sees, as a player watching the screen
// would: it picks an enemy not far from the mouth,
// walks round behind it (as seen from the mouth), runs at it and kicks it
// towards the mouth; once the count is complete it runs to the ass.
class IuranusKeySteering {
public:
    explicit IuranusKeySteering(PlayScene& scene) : scene(scene) {
        mouth = IuranusPlanetElementsManager::Existing()->Find("mouth");
        ass = IuranusPlanetElementsManager::Existing()->Find("ass");
        pole = Unit(mouth->position - scene.planet->position);
    }

    void Drive() {
        kickNow = false;
        if (IuranusPlanetLogic::Existing()->victoryConditionAchieved) {
            arrows.Along(*scene.player, ass->position - scene.player->position);
        } else {
            Hunt();
        }
        // A kick is a fresh press of the key.
        const bool kick = kickNow && !kickHeld;
        harness::SetKey(VK_CONTROL, kick);
        kickHeld = kick;
    }

    int kicks = 0;

private:
    static float Dot(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return D3DXVec3Dot(&a, &b); }
    static D3DXVECTOR3 Cross(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
        D3DXVECTOR3 out;
        D3DXVec3Cross(&out, &a, &b);
        return out;
    }

    // The ground's frame at a point: east, and north towards the mouth's pole.
    D3DXVECTOR3 UpAt(const D3DXVECTOR3& at) const { return Unit(at - scene.planet->position); }
    D3DXVECTOR3 EastAt(const D3DXVECTOR3& at) const { return Unit(Cross(D3DXVECTOR3(0, 1, 0), UpAt(at))); }
    D3DXVECTOR3 North(const D3DXVECTOR3& at) const { return Cross(UpAt(at), EastAt(at)); }
    // The arc from the mouth's pole along the ground.
    float FromMouth(const D3DXVECTOR3& p) const {
        return std::acos(std::clamp(Dot(UpAt(p), pole), -1.0f, 1.0f)) * scene.planet->radius;
    }
    // On the ground near the mouth and not in the air, coming out of the
    // ground, hitting the player or already eaten.
    bool Huntable(IntelligentObject& enemy) const {
        const int state = enemy.aiController->GetState();
        const std::string& cycle = enemy.animationState->cycle;
        if (state == EnemyState::Start || state >= EnemyState::ExpelledFromMouth || scene.enemies->IsEaten(&enemy) ||
            cycle == "fly_upwards" || cycle == "fly_downwards" || cycle == "emerge" || cycle == "attack_ok") {
            return false;
        }
        const float s = FromMouth(enemy.position);
        return s > 2.2f && s < 6.5f;
    }
    // Behind the enemy as seen from the mouth.
    D3DXVECTOR3 StagingPoint(const IntelligentObject& enemy) const {
        return scene.OnGround(enemy.position - North(enemy.position) * 2.0f);
    }
    IntelligentObject* ChooseTarget() const {
        IntelligentObject* best = nullptr;
        float bestCost = 0;
        for (IntelligentObject* enemy : *scene.enemies) {
            if (!Huntable(*enemy)) continue;
            const float cost = Distance(StagingPoint(*enemy), scene.player->position);
            if (!best || cost < bestCost) {
                best = enemy;
                bestCost = cost;
            }
        }
        return best;
    }
    // How far from the mouth a kick from `from` along `along` passes.
    float Miss(const D3DXVECTOR3& from, const D3DXVECTOR3& along) const {
        const D3DXVECTOR3 toMouth = mouth->position - from;
        const D3DXVECTOR3 side = toMouth - along * Dot(toMouth, along);
        return Dot(toMouth, along) > 0 ? D3DXVec3Length(&side) : 1e9f;
    }
    bool Alive(const IntelligentObject* enemy) const {
        return std::find(scene.enemies->begin(), scene.enemies->end(), enemy) != scene.enemies->end();
    }

    void Hunt() {
        if (target && !Alive(target)) target = nullptr;
        if (target && !Huntable(*target)) {
            // Kicked: followed while it flies, to be kicked again where it lands.
            const bool flying = target->aiController->GetState() == EnemyState::Foolished &&
                                target->animationState->cycle == "fly_upwards";
            if (!flying || scene.enemies->IsEaten(target)) target = nullptr;
        }
        if (!target || ++framesOnTarget > 8 * StateWalk::kSecond) {
            target = ChooseTarget();
            framesOnTarget = 0;
        }
        const D3DXVECTOR3 me = scene.player->position;
        if (!target) {
            // Nobody near the mouth: wait a little way off it.
            const float s = FromMouth(me);
            arrows.Along(*scene.player, s > 7 ? North(me) : s < 5 ? -North(me) : D3DXVECTOR3(0, 0, 0));
            return;
        }
        const D3DXVECTOR3 toTarget = target->position - me;
        const float d = D3DXVec3Length(&toTarget);
        const D3DXVECTOR3 inward = Unit(mouth->position - target->position);
        // Nearer the mouth than the player, who is about on the line from
        // the mouth through it: run at it, and kick when the kick would
        // carry it over the lips.
        const float from = FromMouth(target->position);
        if (FromMouth(me) > from + 0.3f && d < 4.0f && Dot(Unit(toTarget), inward) > 0.8f) {
            arrows.Along(*scene.player, toTarget);
            const float facing = Dot(scene.player->front, Unit(toTarget));
            const float lips = 1.1f * std::max(1.0f, from / 4);
            if (d < 1.8f && facing > 0.94f && Miss(target->position, scene.player->front) < lips) {
                kickNow = true;
                kicks += !kickHeld;
            }
            return;
        }
        arrows.Along(*scene.player, StagingPoint(*target) - me);
    }

    PlayScene& scene;
    ArrowSteering arrows;
    IntelligentObject* mouth = nullptr;
    IntelligentObject* ass = nullptr;
    D3DXVECTOR3 pole{0, 1, 0};
    IntelligentObject* target = nullptr;
    int framesOnTarget = 0;
    bool kickNow = false;
    bool kickHeld = false;
};

// From the play state, steered as above: enemies kicked into the mouth one
// at a time, until the count is complete; then into the open ass until
// the end state has come. Each step of the count is one more enemy in the
// mouth: the enemies seen joining the enemy manager's eaten list (counted
// by identity) are as many as the count each time it grows. `frame` runs one frame of
// the fixture's game, `milestone` one frame whose picture is saved under
// "<what>" ("eaten-<n>" at each of the rules' check points, "run-to-the-ass"
// once the count is complete). Fatal failures end it early.
inline void WinIuranusWithTheKeys(PlayScene& scene, const std::function<void()>& frame,
                                  const std::function<void(const std::string&)>& milestone) {
    IuranusPlanetLogic* rules = IuranusPlanetLogic::Existing();
    ASSERT_NE(rules, nullptr);
    ASSERT_EQ(StateWalk::Current(), "iuranus_state");
    IuranusKeySteering steering(scene);
    const int needed = rules->numEnemiesEatenForVictory;
    const int checkPoints[] = {rules->checkPoint1, rules->checkPoint2, rules->checkPoint3};
    int eaten = 0;
    // The eaten list at the last look, and how many enemies have joined it.
    // The mouth deletes those it swallows, which takes them off the list, so
    // an address seen again later is a new enemy.
    std::vector<const IntelligentObject*> listed;
    int joined = 0;
    for (int i = 0; i < 200 * StateWalk::kSecond && StateWalk::Current() == "iuranus_state" &&
                    !rules->victoryConditionAchieved && !testing::Test::HasFatalFailure();
         ++i) {
        steering.Drive();
        frame();
        std::vector<const IntelligentObject*> now(scene.enemies->eatenEnemies.begin(),
                                                  scene.enemies->eatenEnemies.end());
        for (const IntelligentObject* enemy : now) {
            joined += std::find(listed.begin(), listed.end(), enemy) == listed.end();
        }
        listed = std::move(now);
        if (rules->enemiesEaten != eaten) {
            EXPECT_EQ(rules->enemiesEaten, eaten + 1) << "one at a time";
            EXPECT_EQ(rules->enemiesEaten, joined) << "each enemy eaten counted once";
            eaten = rules->enemiesEaten;
            if (std::find(std::begin(checkPoints), std::end(checkPoints), eaten) != std::end(checkPoints)) {
                milestone("eaten-" + std::to_string(eaten));
            }
        }
    }
    ASSERT_TRUE(rules->victoryConditionAchieved) << eaten << " of " << needed << " eaten after " << steering.kicks
                                                 << " kicks";
    EXPECT_GE(steering.kicks, needed) << "each one kicked in";
    milestone("run-to-the-ass");

    // South into the open ass: the win, the throw out.
    for (int i = 0; i < 25 * StateWalk::kSecond && StateWalk::Current() == "iuranus_state" &&
                    !testing::Test::HasFatalFailure();
         ++i) {
        steering.Drive();
        frame();
    }
    harness::ReleaseAllKeys();
    ASSERT_EQ(StateWalk::Current(), "end_iuranus_state") << "the ass reached in time";
    EXPECT_TRUE(playerWinFlag);
}

}  // namespace iuranustest
