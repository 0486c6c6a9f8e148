/*
 * Holds the iuranus rules as public counters that the scripts drive through calls. Construction
 * reads the <logic> tag, which also derives the enemy cap through ApplyQuality and the three check
 * points through FractionOf. CreateEnemy and CreateInitialEnemies spawn through SpawnAtBirthPoint
 * into IuranusEnemyManager and count enemiesInScreen only when a spawn succeeds.
 * IncrementEatenEnemy advances enemiesEaten, raises the victory or check-point events through
 * UserEventRunner, and ends by calling CreateEnemy. CheckFartToDo and CheckVictory decide the
 * outcome from victoryConditionAchieved and the player's flags.
 */
#include "planets/iuranus/IuranusPlanetLogic.h"

#include "engine/app/GameConfig.h"
#include "engine/data/DataLocatorManager.h"
#include "engine/math/Random.h"
#include "planets/iuranus/IuranusEnemyManager.h"
#include "planets/logic/LogicManager.h"
#include "planets/logic/TimerManager.h"
#include "planets/logic/UserEventRunner.h"
#include "world/objects/GameFlags.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

void Raise(const char* event) { UserEventRunner::Instance()->Run(event); }

}  // namespace

int IuranusPlanetLogic::FractionOf(int count, float fraction) {
    // Example: count 20 and fraction 0.33 give 6.6, floored to 6.
    const float product = std::floor(static_cast<float>(count) * fraction);
    if (std::isnan(product)) {
        return 0;
    }
    // 2147483648.0f is 2^31, the first float above INT_MAX; converting an out-of-range float to
    // int is undefined, so such values are clamped before the cast.
    if (product >= 2147483648.0f) {
        return std::numeric_limits<int>::max();
    }
    if (product < -2147483648.0f) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(product);
}

void IuranusPlanetLogic::ResetCounterToFailPoint() {
    // The upper bound is max(count, 0) because std::clamp needs lo <= hi. Example: count 20 with
    // recovery 0.5 gives 10, while recovery 1.5 gives 30, which is held to 20.
    enemiesEaten = std::clamp(FractionOf(numEnemiesEatenForVictory, failVictoryCheckPointRecovery), 0,
                              std::max(numEnemiesEatenForVictory, 0));
    victoryConditionAchieved = false;
    victoryEventFired = false;
}

IuranusPlanetLogic::IuranusPlanetLogic() { LoadParameters(); }

void IuranusPlanetLogic::LoadParameters() {
    LoadFile(DataLocatorManager::Instance()->GetPath("xml") + "/iuranus/iuranus_logic_parameters.xml");
}

void IuranusPlanetLogic::OnStartElement(const std::string& name, XMLAttributes& attributes) {
    if (name != "logic") {
        return;
    }
    numBirthPoints = GetIntAttribute(attributes, "num_birth_points", 0);
    numEnemiesEatenForVictory = GetIntAttribute(attributes, "num_enemies_eaten_for_victory", 0);
    totalEnemiesInScreen = GetIntAttribute(attributes, "total_enemies_in_screen", 0);
    // This must follow the read of totalEnemiesInScreen, because it divides that value.
    ApplyQuality();
    initialEnemiesInScreen = GetIntAttribute(attributes, "initial_enemies_in_screen", 0);
    intervalEnemiesCreation = GetFloatAttribute(attributes, "interval_enemies_creation", 0);
    // These depend on numEnemiesEatenForVictory having been read above. Example: 20 × 0.25 gives
    // check point 5.
    checkPoint1 = FractionOf(numEnemiesEatenForVictory, GetFloatAttribute(attributes, "check_point_percent_1", 0));
    checkPoint2 = FractionOf(numEnemiesEatenForVictory, GetFloatAttribute(attributes, "check_point_percent_2", 0));
    checkPoint3 = FractionOf(numEnemiesEatenForVictory, GetFloatAttribute(attributes, "check_point_percent_3", 0));
    failVictoryCheckPointRecovery = GetFloatAttribute(attributes, "fail_victory_check_point_recovery", 0);
}

void IuranusPlanetLogic::ApplyQuality() {
    const std::string& quality = gameConfig.quality;
    int divisor = 0;
    if (quality == "high") {
        divisor = 1;
    } else if (quality == "medium") {
        divisor = 2;
    } else if (quality == "low") {
        divisor = 3;
    } else if (quality == "minimum") {
        divisor = 4;
    }
    // For an unlisted quality the previous cap is kept, which is 0 on the first load.
    if (divisor != 0) {
        // Integer division: a total of 10 on "low" gives a cap of 3.
        effectiveTotalEnemies = totalEnemiesInScreen / divisor;
    }
}

void IuranusPlanetLogic::Reset() {
    enemiesEaten = 0;
    checkpointJustAchieved = false;
    victoryConditionAchieved = false;
    victoryEventFired = false;
}

bool IuranusPlanetLogic::SpawnAtBirthPoint() {
    // In float: the count may be as large as an int holds.
    const float drawn = std::floor(RandomFloat(1, static_cast<float>(numBirthPoints) + 1.0f));
    // A draw that reaches the upper bound is held to numBirthPoints. A count of 0 or less ends at
    // n <= 0, which the next line turns into "birth_point_1".
    int n = drawn >= static_cast<float>(numBirthPoints) ? numBirthPoints : static_cast<int>(drawn);
    if (n <= 0) n = 1;
    char volumeName[32];
    // 32 bytes hold "birth_point_" (12 characters), any int's digits and the terminating NUL.
    std::snprintf(volumeName, sizeof volumeName, "birth_point_%d", n);
    const LogicVolume* volume = LogicManager::Instance()->iuranusVolumes.Find(volumeName);
    if (!volume) {
        return false;
    }
    const float r = RandomFloat(0, 3);
    // r below 1 gives "malo", below 2 gives "bueno", and the rest gives "feo", about a third each.
    const char* kind = r < 1 ? "malo" : r < 2 ? "bueno" : "feo";
    IuranusEnemyManager* enemies = IuranusEnemyManager::Instance();
    // Comparing the size before and after is how a failed SpawnEnemy is detected.
    const size_t before = enemies->size();
    enemies->SpawnEnemy(kind, volume->GetReferencePoint());
    // An enemy that could not be made takes no place under the cap.
    return enemies->size() > before;
}

bool IuranusPlanetLogic::PlanetFull() const {
    const IuranusEnemyManager* enemies = IuranusEnemyManager::Existing();
    // A negative cap is treated as 0, so the size_t cast cannot wrap; with no enemy manager the
    // planet is never full.
    return enemies && enemies->size() >= static_cast<size_t>(std::max(effectiveTotalEnemies, 0));
}

void IuranusPlanetLogic::CreateEnemy() {
    // Returning here starts no timer, so the spawn chain stops until something calls CreateEnemy
    // again.
    if (enemiesInScreen >= effectiveTotalEnemies) {
        return;
    }
    // Eaten enemies leave the count before the mouth has swallowed them:
    // the chain waits for the room instead of passing the cap.
    if (!PlanetFull() && SpawnAtBirthPoint()) {
        ++enemiesInScreen;
    }
    // The timer is re-armed even when the spawn failed, so a full planet only delays the chain.
    TimerManager::Instance()->AddTimer("create_iuranus_enemy", intervalEnemiesCreation);
}

void IuranusPlanetLogic::CreateInitialEnemies() {
    if (effectiveTotalEnemies < initialEnemiesInScreen) {
        // This overwrites the member, so the lowered value also holds for later calls.
        initialEnemiesInScreen = effectiveTotalEnemies;
    }
    for (int i = 0; i < initialEnemiesInScreen; ++i) {
        if (enemiesInScreen >= effectiveTotalEnemies || PlanetFull()) {
            break;
        }
        if (SpawnAtBirthPoint()) {
            ++enemiesInScreen;
        }
    }
}

void IuranusPlanetLogic::IncrementEatenEnemy() {
    // The count stops at the target, so further eaten enemies leave it at
    // numEnemiesEatenForVictory.
    if (enemiesEaten < numEnemiesEatenForVictory) {
        ++enemiesEaten;
    }
    // Once the player has lost, a full count takes the else branch, which clears the condition and
    // checks the check points instead.
    const bool reached = enemiesEaten >= numEnemiesEatenForVictory && !playerLoseFlag;
    if (reached) {
        // The event is raised only when the condition first becomes true, not on every later
        // increment.
        if (!victoryConditionAchieved) {
            Raise("on_iuranus_victory_condition_achieved");
            victoryConditionAchieved = true;
        }
    } else {
        victoryConditionAchieved = false;
        // Every increment that does not complete the count overwrites this flag.
        checkpointJustAchieved = CheckCheckpoints();
    }
    CreateEnemy();
}

bool IuranusPlanetLogic::CheckCheckpoints() {
    const struct {
        int at;
        const char* event;
    } checkPoints[] = {
        {checkPoint1, "on_iuranus_checkpoint_1_achieved"},
        {checkPoint2, "on_iuranus_checkpoint_2_achieved"},
        {checkPoint3, "on_iuranus_checkpoint_3_achieved"},
    };
    for (const auto& checkPoint : checkPoints) {
        // Points are tried in order 1, 2, 3, so when two are equal only the first one's event is
        // raised.
        if (enemiesEaten == checkPoint.at) {
            Raise(checkPoint.event);
            return true;
        }
    }
    return false;
}

void IuranusPlanetLogic::CheckFartToDo() {
    if (victoryConditionAchieved) {
        CheckVictory();
    } else {
        Raise("on_player_in_ass");
    }
}

void IuranusPlanetLogic::CheckVictory() {
    // This flag makes the win event fire once until Reset or ResetCounterToFailPoint clears it.
    if (victoryEventFired) {
        return;
    }
    if (playerInsideAssFlag) {
        Raise("on_iuranus_victory_achieved");
        victoryEventFired = true;
    } else {
        // No flag is set here, so each call outside the ass raises this event again.
        Raise("on_iuranus_victory_not_achieved");
    }
}
