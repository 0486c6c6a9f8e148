// The cost of the iuranus enemies' logic per frame (the kick test, their
// minds, their animations and the Cal3D update; no drawing) with 10, 30 and
// 100 enemies on the real data, in microseconds. Run from the build folder:
//   SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy bench/bench_EnemyLogic
#include "engine/app/Game.h"
#include "engine/math/Random.h"
#include "planets/iuranus/IuranusEnemyManager.h"
#include "world/collision/PolarAnglesPartitioner.h"
#include "world/planet/Planet.h"
#include "world/planet/PlanetManager.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace {

// Microseconds per frame over `frames` frames of 1/60 s, after a second of
// warming up.
double MeasureFrames(IuranusEnemyManager& enemies, int frames) {
    const float dt = 1.0f / 60.0f;
    for (int i = 0; i < 60; ++i) {
        enemies.UpdateAI(dt);
        enemies.UpdateAnimations(dt);
    }
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        enemies.UpdateAI(dt);
        enemies.UpdateAnimations(dt);
        if (i % 6 == 0) PolarAnglesPartitioner::Instance()->UpdateAll();
    }
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(end - start).count() / frames;
}

}  // namespace

int main() {
    Game game;
    if (!game.Init()) {
        std::fprintf(stderr, "the game did not start (run from the build folder)\n");
        return 1;
    }
    PlanetManager::Instance()->SetCurrentPlanet("iuranus");
    Planet* planet = CurrentPlanet();
    IuranusEnemyManager* enemies = IuranusEnemyManager::Existing();
    if (!planet || !enemies || enemies->prototypes.empty()) {
        std::fprintf(stderr, "no iuranus or no enemy prototypes\n");
        game.Shutdown();
        return 1;
    }
    const char* kinds[] = {"malo", "bueno", "feo"};
    std::printf("enemies  us/frame  us/enemy\n");
    for (int count : {10, 30, 100}) {
        enemies->Clear();
        for (int i = 0; i < count; ++i) {
            const float a = RandomFloat(0, 6.2831855f);
            const float b = RandomFloat(-1.4f, 1.4f);
            const D3DXVECTOR3 direction(std::cos(a) * std::cos(b), std::sin(b), std::sin(a) * std::cos(b));
            enemies->SpawnEnemy(kinds[i % 3], planet->position + direction * planet->radius);
        }
        // The best of three runs: the least disturbed by other work on the machine.
        double perFrame = MeasureFrames(*enemies, 300);
        for (int run = 0; run < 2; ++run) perFrame = std::min(perFrame, MeasureFrames(*enemies, 300));
        std::printf("%7d  %8.1f  %8.2f\n", count, perFrame, perFrame / count);
    }
    enemies->Clear();
    game.Shutdown();
    return 0;
}
