// The first planet's HUD: the time left, the enemies still to be eaten
// and, once enough are eaten, "Run to the Ass!" over the seconds left to
// get there. The play state copies the planet logic's counts into the
// inputs before Update and Render.
#pragma once

#include "engine/text/TimeOutNumberRender.h"
#include "states/PlanetHud.h"

class IuranusHud : public PlanetHud {
public:
    void Load();
    // Reads the timers and runs the welcome banner.
    void Update(float dt);
    // Under the pause and game-over screens without the big countdown, and
    // under the game-over screen without "Run to the Ass!" either.
    void RenderView(HudView view) override;
    void ReloadEffects();

    // Inputs, from the planet logic.
    int numEnemiesEatenForVictory = 0;
    int enemiesEaten = 0;
    bool victoryConditionAchieved = false;

    Object enemyIcon;
    UINumberRender countRenderer;
    TimeOutNumberRender victoryRenderer;
    int victorySeconds = 0;
};
