/*
 * Each update the mouth first eats through the installed IEdibleEnemies, then, in state 0 or 1,
 * plays an idle sample and swaps states after a random 2 to 6 s. Eaten enemies are marked in the
 * service, set to EnemyState::Eaten and reported by one "on_iuranus_enemy_eaten" event each.
 */
#include "world/ai/MouthBehaviour.h"

#include "engine/math/Random.h"
#include "world/ai/ArachnidBehaviour.h"
#include "world/ai/IEdibleEnemies.h"
#include "world/objects/GameFlags.h"
#include "world/objects/IntelligentObject.h"
#include "world/objects/UserEvents.h"

const std::string mouthBehaviourTypeName = "mouth_behaviour";

namespace {
const RegisterClone<MouthBehaviour, IAIController> registered("mouth_behaviour");
}  // namespace

MouthBehaviour::MouthBehaviour(int numSlots) {
    for (int i = 0; i < numSlots; ++i) {
        // Unlike the ass, the slots keep AISlot's own local point.
        slots.push_back(new AISlot);
    }
}

void MouthBehaviour::Update(IntelligentObject* /*owner*/, float dt) {
    EatEnemies();
    // Eating runs in every state; only the idle cycle stops outside 0 and 1.
    if (state != 0 && state != 1) {
        return;
    }
    if (entering) {
        timer.Arm(RandomFloat(2, 6));
        PlayEnabledSample(state == 0 ? "mouth_idle_1" : "mouth_idle_2");
        entering = false;
    } else if (timer.IsExpired()) {
        // Unlike the ass, the mouth always alternates between its two states.
        state = state == 0 ? 1 : 0;
        entering = true;
    } else {
        timer.elapsed += dt;
    }
}

void MouthBehaviour::EatEnemies() {
    IEdibleEnemies* edible = IEdibleEnemies::Installed();
    if (!edible) {
        return;
    }
    int eaten = 0;
    for (IntelligentObject* enemy : edible->EnemiesToEat()) {
        ++eaten;
        edible->MarkEaten(enemy);
        if (enemy->aiController) {
            enemy->aiController->SetState(EnemyState::Eaten);
        }
        // An eating step clears entering, so a state just entered plays no idle sample and keeps
        // its previous timer.
        entering = false;
    }
    // Events are raised after the loop, one per eaten enemy, once every one has been marked.
    for (int i = 0; i < eaten; ++i) {
        RaiseUserEvent("on_iuranus_enemy_eaten");
    }
}
