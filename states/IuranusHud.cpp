/*
 * Update refreshes the clock from a named timeout and, once victory is reached, the seconds left
 * from a second named timer. RenderView draws from those values and from the counts the play state
 * copied in.
 */
#include "states/IuranusHud.h"

#include "states/ScreenIcon.h"

void IuranusHud::Load() {
    LoadClock("welcome_iuranus.dds");
    PlaceScreenIcon(enemyIcon, "enemy_counter.dds", -0.9f, 0.83f, 0.08f, 0.09f);
    countRenderer.Init();
    victoryRenderer.Init();
}

void IuranusHud::Update(float dt) {
    ReadTimeout("iuranus_planet_timeout");
    if (victoryConditionAchieved) {
        // While the victory condition is not met, victorySeconds keeps its last value.
        ReadTimerSeconds("victory_condition_achieved", victorySeconds);
    }
    UpdateWelcome(dt);
}

void IuranusHud::RenderView(HudView view) {
    RenderClock("iuranus_state");
    enemyIcon.Render();
    // The count shown is the number needed minus the number eaten. With 10 needed and 7 eaten it
    // shows 3.
    countRenderer.Render(0.075f, 0.86f, 0.07f, 0.07f, "%d", numEnemiesEatenForVictory - enemiesEaten);
    // The countdown stands where the screens put their titles; a lost run
    // has nothing left to run to.
    if (victoryConditionAchieved && view != HudView::GameOver) {
        victoryRenderer.Render(0.3f, 0.86f, 0.06f, 0.06f, "Run to the Ass!");
        // Only the play view gets the big pop-in seconds; pause views get the text alone.
        if (view == HudView::Play) {
            victoryRenderer.RenderPopIn(0.5f, 0.73f, 0.13f, 0.13f, "%d", victorySeconds);
        }
    }
    RenderWelcome(view);
}

void IuranusHud::ReloadEffects() {
    ReloadClockEffects();
    enemyIcon.ReloadEffects();
    countRenderer.ReloadEffect();
    victoryRenderer.ReloadEffect();
}
