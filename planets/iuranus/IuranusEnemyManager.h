// The enemies of the iuranus planet: one prototype per kind read from
// "/iuranus/iuranus_enemies.xml", the live enemies cloned from them at the
// spawn points the planet logic picks, and two side lists (scared, eaten)
// that only point into the live list. Runs their minds and animations each
// frame, applies the player's kick to those near it, draws them, and
// carries out the scripts' mass commands. Deleting happens only through the
// live list, and a deleted enemy leaves the side lists and the partition.
//
// Start tags only; each element fills the prototype of the last `enemy`:
//   <enemy type="malo"/>
//   <mesh type="cal3d|custom" name="..." graph="..." initial_cycle="..."
//         initial_action="..." speed_multiplier="1"/>
//   <material texture="..." shader="..." technique="..."/>
//   <ai_controller type="arachnid_behaviour" local_slot="x y z" ...the tuning.../>
//   <animation_controller type="enemy_animation" rotation_speed="..." jump_height="..."/>
#pragma once

#include "world/ai/IEnemyFlock.h"
#include "world/objects/IntelligentObject.h"
#include "world/objects/ObjectManager.h"

#include <list>
#include <map>
#include <string>

class IuranusEnemyManager : public ObjectManager<IuranusEnemyManager, std::list<IntelligentObject*>>,
                            public IEnemyFlock {
public:
    // Deletes every prototype, then Clear.
    ~IuranusEnemyManager() override;

    // A clone of the kind's prototype standing 1.0 below the ground on the
    // radial line through position, with a random heading; nothing for an
    // unknown kind.
    void SpawnEnemy(const std::string& type, const D3DXVECTOR3& position);
    // The kick, then each enemy's mind (its previous world kept first).
    void UpdateAI(float dt);
    void UpdateAnimations(float dt);
    // Each enemy in view draws itself.
    void Render();
    // Each kind's prototype draws itself where it stands, its shadow queued
    // after those of the enemies: the kinds' drawing before any is spawned.
    void RenderPrototypes();
    // The player's kick hits the enemies near it inside the kick window.
    void ApplyPlayerAttack();

    IntelligentObject* FindNearestEnemy(Object* from) override;
    void AddScaredEnemy(IntelligentObject* enemy) override;
    bool IsScaredEnemyWithin(Object* from, float distance) override;
    void RemoveScaredEnemy(IntelligentObject* enemy) override;
    bool IsEaten(IntelligentObject* enemy) const;
    void AddEatenEnemy(IntelligentObject* enemy) { eatenEnemies.push_back(enemy); }

    // Deletes every eaten enemy: each was counted once and is gone for good.
    void KillEnemiesInMouth();
    // The mass commands and the kick leave the eaten enemies alone: they
    // are in the mouth, waiting to be swallowed.
    void ExpelEnemiesAroundMouth();
    void ExpelEnemiesAroundAss();
    void AnimEnemiesVictory();
    void ResetEnemiesStates();
    // Deletes every live enemy, from the last; the prototypes stay.
    void Clear();
    void ReloadEffects();

    std::list<IntelligentObject*> scaredEnemies;        // not owned
    std::map<std::string, IntelligentObject*> prototypes;  // owned
    std::list<IntelligentObject*> eatenEnemies;          // not owned
    std::string currentType;

protected:
    void ReadChild(IntelligentObject&, const std::string&, XMLAttributes&) override {}
    bool ReadAtAnyLevel(const std::string& name, XMLAttributes& attributes) override;

private:
    friend class Singleton<IuranusEnemyManager>;
    IuranusEnemyManager();

    IntelligentObject* CurrentPrototype() const;
    void ReadMesh(IntelligentObject& prototype, XMLAttributes& attributes);
    // Out of the partition and the side lists, then deleted.
    void DeleteEnemy(IntelligentObject* enemy);
    void ExpelInside(const char* volume, int state);
    template <class Action>
    void ForEachUneaten(Action action);
};
