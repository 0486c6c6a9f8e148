#include "world/objects/GameFlags.h"

#include "engine/sound/SoundManager.h"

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
