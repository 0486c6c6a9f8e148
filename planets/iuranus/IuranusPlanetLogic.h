// The rules of the iuranus planet, tuned by
// "/iuranus/iuranus_logic_parameters.xml":
//
//   <logic num_birth_points="4" num_enemies_eaten_for_victory="20"
//          total_enemies_in_screen="10" initial_enemies_in_screen="4"
//          interval_enemies_creation="3"
//          check_point_percent_1="0.25" check_point_percent_2="0.5"
//          check_point_percent_3="0.75" fail_victory_check_point_recovery="0.5"/>
//
// It spawns enemies at random birth-point volumes ("birth_point_1"..N) up
// to a cap that the quality setting scales down, counts the enemies the
// mouth eats, raises the check-point and victory events, and answers
// whether the player who reached the ass wins. It acts only when the
// scripts call it; every event runs its script before the call goes on.
#pragma once

#include "engine/app/Singleton.h"
#include "engine/data/CXMLParser.h"
#include "planets/logic/IPlanetLogic.h"

#include <string>

class IuranusPlanetLogic : public IPlanetLogic, public CXMLParser, public Singleton<IuranusPlanetLogic> {
public:
    ~IuranusPlanetLogic() override = default;
    IuranusPlanetLogic(const IuranusPlanetLogic&) = delete;
    IuranusPlanetLogic& operator=(const IuranusPlanetLogic&) = delete;

    void LoadParameters() override;
    // Eaten count 0 and the three rule flags clear; the enemies on the
    // planet stay counted.
    void Reset() override;
    // With the player inside the ass: "on_iuranus_victory_achieved", once
    // until a reset. Outside: "on_iuranus_victory_not_achieved" while that
    // has not fired.
    void CheckVictory() override;

    // The cap on enemies at once: the file's figure divided by 1, 2, 3 or 4
    // for "high", "medium", "low", "minimum"; another quality changes nothing.
    void ApplyQuality();
    // Below the cap: one enemy spawned and counted, and the timer
    // "create_iuranus_enemy" started. At the cap nothing, not even the timer.
    // While the planet still holds as many enemies as the cap (eaten ones
    // not swallowed yet), only the timer.
    void CreateEnemy();
    // Up to the initial number at once (lowered for good to the cap when it
    // is above it, and never past as many live enemies); no timer.
    void CreateInitialEnemies();
    // The eaten count back to the fail point: floor(count x recovery), held
    // to 0..count whatever the recovery reads; the victory flags clear.
    void ResetCounterToFailPoint();
    // floor(count x fraction), the product in single precision, held to the
    // int range (0 for no number).
    static int FractionOf(int count, float fraction);
    // One more eaten enemy: the victory-condition event when the count
    // completes (not while the player has lost), else a check-point event
    // when one is reached; then CreateEnemy.
    void IncrementEatenEnemy();
    // The count complete: CheckVictory; otherwise "on_player_in_ass".
    void CheckFartToDo();
    // Raises the event of the first check point equal to the eaten count;
    // false when none is.
    bool CheckCheckpoints();
    // The planet holds at least as many live enemies as the cap.
    bool PlanetFull() const;

    void OnStartElement(const std::string& name, XMLAttributes& attributes) override;

    int numBirthPoints = 0;
    int numEnemiesEatenForVictory = 0;
    int effectiveTotalEnemies = 0;
    int totalEnemiesInScreen = 0;
    int initialEnemiesInScreen = 0;
    float intervalEnemiesCreation = 0;
    int checkPoint1 = 0;
    int checkPoint2 = 0;
    int checkPoint3 = 0;
    float failVictoryCheckPointRecovery = 0;
    int enemiesInScreen = 0;
    int enemiesEaten = 0;
    bool checkpointJustAchieved = false;
    bool victoryConditionAchieved = false;
    bool victoryEventFired = false;

private:
    friend class Singleton<IuranusPlanetLogic>;
    IuranusPlanetLogic();

    // One enemy of a random kind at a random birth point; false when the
    // birth point or the kind is missing and nothing was spawned.
    bool SpawnAtBirthPoint();
};
