/*
 * Defines the script switches and the game decision flags, and plays sound samples only while
 * samplesEnabled is set.
 */
#include "world/objects/GameFlags.h"

#include "engine/math/Random.h"
#include "engine/sound/SoundManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

bool collisionsEnabled = true;
bool iaEnabled = true;
bool animationEnabled = true;
bool logicEnabled = true;
bool samplesEnabled = true;

bool playerWinFlag = false;
bool playerLoseFlag = false;
bool playerLoseTimeoutFlag = false;
bool playerControlOutFlag = false;
bool playerControlOutButAnimFlag = false;
bool playerInsideAssFlag = false;
bool deepPlayerIntoAssFlag = false;
bool fallenConditionFlag = false;
bool playerFlickerFlag = false;
bool cameraVibrationFlag = false;

void PlayEnabledSample(const char* name) {
    if (!samplesEnabled) {
        return;
    }
    if (SoundManager* sound = SoundManager::Existing()) {
        sound->PlaySample(name);
    }
}

std::string NumberedSampleName(const char* pattern, int count) {
    const float top = static_cast<float>(count) + 0.5f;
    // Example with count 3: top is 3.5, so draws in [1, 2) give 1 and draws in [2, 3) give 2,
    // while only [3, 3.5) gives 3. The clamp keeps a draw at the top end within 1..count.
    const int n = std::clamp(static_cast<int>(std::floor(RandomFloat(1, top))), 1, count);
    char name[128];
    // Names longer than the 127-character buffer are cut short.
    std::snprintf(name, sizeof name, pattern, n);
    return name;
}

void PlayNumberedSample(const char* pattern, int count) {
    if (samplesEnabled) {
        PlayEnabledSample(NumberedSampleName(pattern, count).c_str());
    }
}
