/*
 * Keeps the iuranus enemies. Reading fills one prototype per kind, SpawnEnemy clones a prototype
 * onto the planet, and each frame UpdateAI (kick first, then minds), UpdateAnimations and Render
 * walk the live list. The live list owns every enemy, while scaredEnemies and eatenEnemies only
 * point into it. DeleteEnemy takes an enemy out of both side lists, the partitioner and the
 * particles before deleting it, so callers must first unlink it from the live list. The manager is
 * the installed IEnemyFlock from construction to destruction.
 */
#include "planets/iuranus/IuranusEnemyManager.h"

#include "engine/math/MathUtil.h"
#include "engine/math/Random.h"
#include "engine/render/MeshCache.h"
#include "planets/logic/LogicManager.h"
#include "world/ai/ArachnidBehaviour.h"
#include "world/animation/AnimationStateGraph.h"
#include "world/animation/CalCoreModelFactory.h"
#include "world/animation/EnemyAnimation.h"
#include "world/collision/CollisionShapeCache.h"
#include "world/collision/PolarAnglesPartitioner.h"
#include "world/objects/GameFlags.h"
#include "world/particles/ParticlesManager.h"
#include "world/planet/Planet.h"
#include "world/planet/PlanetManager.h"
#include "world/player/Player.h"
#include "world/player/PlayerAnimation.h"
#include "world/player/PlayerMotion.h"
#include "world/shadows/BlobShadowRenderer.h"

#include <cal3d/mixer.h>
#include <cal3d/model.h>

#include <algorithm>
#include <cmath>

namespace {

// The 90-degree bound of the close-range kick in ApplyPlayerAttack.
constexpr float kHalfPi = 1.5707964f;

// Enemies in either fly cycle are out of reach of the kick and of the expel commands.
bool Flying(const AnimatedObject& enemy) {
    const std::string& cycle = CycleOf(enemy);
    return cycle == "fly_upwards" || cycle == "fly_downwards";
}

// Cal3D is built without the type information the sanitizer's dynamic-type
// check needs.
__attribute__((no_sanitize("vptr"))) void BlendCycle(CalModel* model, int id) {
    // The cycle blends in at full weight over 0.5 s; the action fades in and out over 0.2 s at
    // full weight without locking.
    model->getMixer()->blendCycle(id, 1.0f, 0.5f);
}

__attribute__((no_sanitize("vptr"))) void ExecuteAction(CalModel* model, int id) {
    model->getMixer()->executeAction(id, 0.2f, 0.2f, 1.0f, false);
}

}  // namespace

// Enemies have no id attribute, so all reading goes through ReadAtAnyLevel. The flock is installed
// only after the prototypes are read.
IuranusEnemyManager::IuranusEnemyManager() : ObjectManager("enemy", "") {
    ReadFile("/iuranus/iuranus_enemies.xml");
    IEnemyFlock::Install(this);
}

// The flock goes first, then the prototypes, then Clear deletes the live enemies.
IuranusEnemyManager::~IuranusEnemyManager() {
    IEnemyFlock::Uninstall(this);
    ClearObjectMap(prototypes);
    Clear();
}

bool IuranusEnemyManager::ReadAtAnyLevel(const std::string& name, XMLAttributes& attributes) {
    if (name == "enemy") {
        currentType = GetStringAttribute(attributes, "type", "");
        // A type already seen gets a fresh, empty prototype in place of the old one, which is
        // deleted. Every element until the next enemy fills this prototype.
        IntelligentObject*& slot = prototypes[currentType];
        delete slot;
        slot = new IntelligentObject;
        return true;
    }
    IntelligentObject* prototype = CurrentPrototype();
    if (!prototype) {
        return true;  // nothing to fill before the first enemy
    }
    if (name == "mesh") {
        ReadMesh(*prototype, attributes);
    } else if (name == "material") {
        ReadMaterial(*prototype, attributes, "texture");
    } else if (name == "ai_controller") {
        if (GetStringAttribute(attributes, "type", "") == "arachnid_behaviour") {
            prototype->SetAIController(new ArachnidBehaviour(ArachnidTuning::Read(attributes)));
        }
    } else if (name == "animation_controller") {
        if (GetStringAttribute(attributes, "type", "") == "enemy_animation") {
            prototype->SetAnimationController(new EnemyAnimation(GetFloatAttribute(attributes, "rotation_speed", 0),
                                                                 GetFloatAttribute(attributes, "jump_height", 0)));
        }
    }
    return true;
}

IntelligentObject* IuranusEnemyManager::CurrentPrototype() const {
    auto found = prototypes.find(currentType);
    return found == prototypes.end() ? nullptr : found->second;
}

void IuranusEnemyManager::ReadMesh(IntelligentObject& prototype, XMLAttributes& attributes) {
    // Without speed_multiplier both time scales become 0.
    const float multiplier = GetFloatAttribute(attributes, "speed_multiplier", 0);
    prototype.timeScale = multiplier;
    prototype.baseTimeScale = multiplier;
    const std::string type = GetStringAttribute(attributes, "type", "");
    const std::string name = GetStringAttribute(attributes, "name", "");
    if (type == "custom") {
        prototype.mesh = MeshCache::Instance()->Load(name);
    } else if (type == "cal3d") {
        // The cal3d mesh is loaded from the instance's attached core mesh, so a null instance
        // leaves the prototype without a mesh.
        CalModelInstance* instance = NewCalModelInstance(CalCoreModelFactory::Instance()->Find(name.c_str()));
        prototype.SetCalModel(instance);
        prototype.mesh = instance ? MeshCache::Instance()->LoadCalMesh(name, AttachedCoreMesh(instance)) : nullptr;
    }
    const std::string graphName = GetStringAttribute(attributes, "graph", "");
    // The initial state is set only when both the graph and a state with that cycle and action are
    // found; otherwise animationState is left as it was.
    if (AnimationStateGraph* graph = AnimationStateGraphFactory::Instance()->Find(graphName.c_str())) {
        if (AnimationState* state = FindAnimationState(graph, GetStringAttribute(attributes, "initial_cycle", ""),
                                                       GetStringAttribute(attributes, "initial_action", ""))) {
            prototype.animationState = state;
        }
    }
    // Every kind asks for the one shape keyed "arachnid", given the prototype's mesh. The
    // collision object is made for the prototype, and SetTransform brings it to the prototype's
    // current world.
    CollisionShape* shape = CollisionShapeCache::Instance()->GetOrCreate("arachnid", prototype.mesh, 1, true);
    if (shape) {
        prototype.shape = shape;
        prototype.SetCollisionObject(DT_CreateObject(&prototype, shape->shape));
        prototype.SetTransform(prototype.world);
    }
}

void IuranusEnemyManager::SpawnEnemy(const std::string& type, const D3DXVECTOR3& position) {
    auto found = prototypes.find(type);
    Planet* planet = CurrentPlanet();
    if (found == prototypes.end() || !found->second || !planet) {
        return;
    }
    // The clone starts from the prototype's fields. A Cal3D clone then starts its initial cycle
    // and action, each skipped when GetAnimationId gives -1.
    IntelligentObject* enemy = new IntelligentObject(*found->second);
    if (CalModel* model = enemy->GetCalModel()) {
        if (enemy->animationState) {
            const int cycle = enemy->GetAnimationId(enemy->animationState->cycle);
            if (cycle != -1) BlendCycle(model, cycle);
            const int action = enemy->GetAnimationId(enemy->animationState->action);
            if (action != -1) ExecuteAction(model, action);
        }
    }
    // up is the radial direction from the planet's centre to position.
    D3DXVECTOR3 up = Unit(position - planet->position);
    if (D3DXVec3LengthSq(&up) == 0) {
        up = D3DXVECTOR3(0, 1, 0);  // the centre itself: any radial line
    }
    D3DXVECTOR3 right;
    const D3DXVECTOR3 worldUp(0, 1, 0);
    // right is up crossed with (0,1,0). For up = (1,0,0), right = (0,0,1) and front = right × up =
    // (0,1,0), an orthonormal frame. On the polar axis the cross product vanishes, so (1,0,0) is
    // used instead.
    D3DXVec3Cross(&right, &up, &worldUp);
    if (D3DXVec3LengthSq(&right) < 1e-12f) {
        right = D3DXVECTOR3(1, 0, 0);  // on the polar axis
    }
    right = Unit(right);
    D3DXVECTOR3 front;
    D3DXVec3Cross(&front, &right, &up);
    D3DXMATRIX m = WithAxes(IdentityMatrix(), right, up, front);
    D3DXMATRIX heading;
    // A random turn of 0 to 2π about up. The translation is written after it, so only the axes
    // turn.
    D3DXMatrixRotationAxis(&heading, &up, RandomFloat(0, 6.2831855f));
    m = m * heading;
    planet->GetPolarAngles(position, enemy->longitude, enemy->latitude);
    const float h = GroundHeight(*planet, enemy->longitude, enemy->latitude);
    // The enemy stands 1.0 nearer the centre than the ground height: with h = 50 it is 49 from the
    // centre along up.
    const D3DXVECTOR3 at = planet->position + up * (h - 1);
    m._41 = at.x;
    m._42 = at.y;
    m._43 = at.z;
    enemy->SetTransform(m);
    // Previous and current world are equal on the first frame.
    enemy->previousWorld = enemy->world;
    push_back(enemy);
    if (PolarAnglesPartitioner* partitioner = PolarAnglesPartitioner::Existing()) {
        partitioner->AddDynamic(enemy);
    }
}

void IuranusEnemyManager::UpdateAI(float dt) {
    // The kick is applied before any mind runs, and each enemy's previousWorld is saved just
    // before its own mind moves it.
    ApplyPlayerAttack();
    for (IntelligentObject* enemy : *this) {
        enemy->previousWorld = enemy->world;
        if (enemy->aiController) {
            enemy->aiController->Update(enemy, dt);
        }
    }
}

void IuranusEnemyManager::UpdateAnimations(float dt) {
    for (IntelligentObject* enemy : *this) {
        if (enemy->animationController) {
            enemy->animationController->Update(enemy, dt);
        }
    }
}

void IuranusEnemyManager::Render() {
    // Only enemies in view take shadow slots, numbered 0, 1, 2 in list order.
    int drawn = 0;
    for (IntelligentObject* enemy : *this) {
        if (IsObjectVisible(*enemy)) {
            enemy->visible = true;
            enemy->Render();
            if (BlobShadowRenderer* shadows = BlobShadowRenderer::Existing()) {
                shadows->Queue(*enemy, drawn);
            }
            ++drawn;
        } else {
            enemy->visible = false;
        }
    }
}

void IuranusEnemyManager::RenderPrototypes() {
    BlobShadowRenderer* shadows = BlobShadowRenderer::Existing();
    int queued = 0;
    if (shadows) {
        // Prototype shadows continue after every slot already queued: counts {3, 2} make the first
        // prototype take slot 5.
        for (int count : shadows->counts) queued += count;
    }
    for (const auto& kind : prototypes) {
        IntelligentObject* prototype = kind.second;
        if (!prototype) continue;
        prototype->Render();
        if (shadows) shadows->Queue(*prototype, queued++);
    }
}

void IuranusEnemyManager::ApplyPlayerAttack() {
    Player* player = Player::Existing();
    PolarAnglesPartitioner* partitioner = PolarAnglesPartitioner::Existing();
    PlayerAnimation* kick = player ? dynamic_cast<PlayerAnimation*>(player->animationController) : nullptr;
    // Only a player animated by a PlayerAnimation and inside its kick window hits anything.
    if (!kick || !partitioner || !kick->InKickWindow()) {
        return;
    }
    ObjectSet near;
    partitioner->QueryDynamicCellAndNeighbours(player->cell, near);
    for (Object* object : near) {
        IntelligentObject* enemy = dynamic_cast<IntelligentObject*>(object);
        // Skipped are non-enemies and enemies without a mind, in state 0, flying, or eaten.
        if (!enemy || !enemy->aiController || enemy->aiController->GetState() == 0 || Flying(*enemy) ||
            IsEaten(enemy)) {
            continue;
        }
        const D3DXVECTOR3 toEnemy = enemy->position - player->position;
        const float d = D3DXVec3Length(&toEnemy);
        if (!(d < player->kickDistance)) {
            continue;
        }
        const D3DXVECTOR3 direction = Unit(toEnemy);
        const float a = AngleBetween(player->front, direction);
        // An enemy is hit when it is within kickHalfAngle of the player's front, or closer than
        // 0.5 and anywhere in the front half. With a half angle of 0.5 rad, an enemy 0.4 away at
        // 1.2 rad is hit, while one 0.6 away at that angle is not.
        if (a < player->kickHalfAngle || (d < 0.5f && a < kHalfPi)) {
            PlayNumberedSample("enemy_hit_received_%d", 3);
            if (ParticlesManager* particles = ParticlesManager::Existing()) {
                particles->AddEmitter("enemyHit", enemy, false, true);
            }
            enemy->aiController->SetState(EnemyState::Kicked);
        }
    }
}

IntelligentObject* IuranusEnemyManager::FindNearestEnemy(Object* from) {
    if (!from) {
        return nullptr;
    }
    IntelligentObject* nearest = nullptr;
    float best = 0;
    for (IntelligentObject* enemy : *this) {
        // Candidates are other arachnids with no slotOwner that are idle or wandering; if there
        // are none the result is null.
        if (enemy == from) continue;
        ArachnidBehaviour* behaviour = dynamic_cast<ArachnidBehaviour*>(enemy->aiController);
        if (!behaviour || behaviour->slotOwner) continue;
        const int state = behaviour->GetState();
        if (state != EnemyState::Idle && state != EnemyState::Wander) continue;
        const D3DXVECTOR3 d = enemy->position - from->position;
        const float distance = D3DXVec3LengthSq(&d);
        // Squared lengths keep the order of distances; on a tie the earlier enemy in the list
        // stays.
        if (!nearest || distance < best) {
            nearest = enemy;
            best = distance;
        }
    }
    return nearest;
}

void IuranusEnemyManager::AddScaredEnemy(IntelligentObject* enemy) { scaredEnemies.push_back(enemy); }

// An enemy counts only if strictly closer than distance; an empty list gives false.
bool IuranusEnemyManager::IsScaredEnemyWithin(Object* from, float distance) {
    if (!from) return false;
    for (IntelligentObject* enemy : scaredEnemies) {
        const D3DXVECTOR3 d = enemy->position - from->position;
        if (D3DXVec3Length(&d) < distance) return true;
    }
    return false;
}

// std::list::remove drops every copy, so an enemy added twice leaves in one call.
void IuranusEnemyManager::RemoveScaredEnemy(IntelligentObject* enemy) { scaredEnemies.remove(enemy); }

bool IuranusEnemyManager::IsEaten(IntelligentObject* enemy) const {
    return std::find(eatenEnemies.begin(), eatenEnemies.end(), enemy) != eatenEnemies.end();
}

// The live list is not touched here, so callers erase or pop the enemy before calling.
void IuranusEnemyManager::DeleteEnemy(IntelligentObject* enemy) {
    if (PolarAnglesPartitioner* partitioner = PolarAnglesPartitioner::Existing()) {
        partitioner->RemoveDynamic(enemy);
    }
    if (ParticlesManager* particles = ParticlesManager::Existing()) {
        particles->RemoveOwner(enemy);
    }
    scaredEnemies.remove(enemy);
    eatenEnemies.remove(enemy);
    delete enemy;
}

void IuranusEnemyManager::KillEnemiesInMouth() {
    // Deleting takes the enemy out of eatenEnemies too: walk a copy. Every
    // eaten enemy has been counted: none may come back to be eaten again.
    const std::list<IntelligentObject*> eaten = eatenEnemies;
    for (IntelligentObject* enemy : eaten) {
        // Only enemies still in the live list are erased and deleted.
        auto at = std::find(begin(), end(), enemy);
        if (at == end()) {
            continue;  // listed twice and already gone
        }
        erase(at);
        DeleteEnemy(enemy);
    }
    eatenEnemies.clear();
}

template <class Action>
void IuranusEnemyManager::ForEachUneaten(Action action) {
    for (IntelligentObject* enemy : *this) {
        // Only enemies with a mind reach the action, so the actions below call aiController
        // without checking it.
        if (enemy->aiController && !IsEaten(enemy)) action(*enemy);
    }
}

void IuranusEnemyManager::ExpelInside(const char* volumeName, int state) {
    LogicManager* logic = LogicManager::Existing();
    LogicVolume* volume = logic ? logic->iuranusVolumes.Find(volumeName) : nullptr;
    // With no logic manager, or no volume of that name, nothing happens.
    if (!volume) {
        return;
    }
    ForEachUneaten([&](IntelligentObject& enemy) {
        // Flying enemies and those outside the volume keep their state.
        if (!Flying(enemy) && volume->IsObjectInside(&enemy)) enemy.aiController->SetState(state);
    });
}

void IuranusEnemyManager::ExpelEnemiesAroundMouth() { ExpelInside("expel_mouth", EnemyState::ExpelledFromMouth); }
void IuranusEnemyManager::ExpelEnemiesAroundAss() { ExpelInside("expel_ass", EnemyState::ExpelledFromAss); }

void IuranusEnemyManager::AnimEnemiesVictory() {
    ForEachUneaten([](IntelligentObject& enemy) { enemy.aiController->SetState(EnemyState::Victory); });
}

void IuranusEnemyManager::ResetEnemiesStates() {
    ForEachUneaten([](IntelligentObject& enemy) { enemy.aiController->SetState(EnemyState::Start); });
}

void IuranusEnemyManager::Clear() {
    scaredEnemies.clear();
    eatenEnemies.clear();
    // The side lists are emptied first, so DeleteEnemy's removals find nothing. Popping before
    // deleting keeps a deleted pointer out of the live list.
    while (!empty()) {
        IntelligentObject* enemy = back();
        pop_back();
        DeleteEnemy(enemy);
    }
}

void IuranusEnemyManager::ReloadEffects() {
    for (IntelligentObject* enemy : scaredEnemies) enemy->ReloadEffects();
    // The prototypes reload as well as the enemies.
    for (auto& entry : prototypes) {
        if (entry.second) entry.second->ReloadEffects();
    }
    for (IntelligentObject* enemy : eatenEnemies) enemy->ReloadEffects();
    for (IntelligentObject* enemy : *this) enemy->ReloadEffects();
}
