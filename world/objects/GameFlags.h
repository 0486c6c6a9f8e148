// The game flags: the switches the scripts throw (collisions, the enemies'
// minds, the animations, the planet logic and the sound samples; all set at
// start) and the decisions they pass to the states, the planet logics, the
// player animation and the cameras (all clear at start). Nothing resets them
// on entering a planet or the menu; scripts and a few states do.
#pragma once

#include <string>

extern bool collisionsEnabled;
extern bool iaEnabled;
extern bool animationEnabled;
extern bool logicEnabled;
extern bool samplesEnabled;

extern bool playerWinFlag;
extern bool playerLoseFlag;
extern bool playerLoseTimeoutFlag;
extern bool playerControlOutFlag;
extern bool playerControlOutButAnimFlag;
extern bool playerInsideAssFlag;
extern bool deepPlayerIntoAssFlag;
extern bool fallenConditionFlag;
extern bool playerFlickerFlag;
extern bool cameraVibrationFlag;

// Plays the named sample while samplesEnabled is set; nothing without a
// sound manager.
void PlayEnabledSample(const char* name);
// The sample name `pattern` ("..._%d") with n = floor(RandomFloat(1, count
// + 0.5)) kept within 1..count: the last number comes half as often.
std::string NumberedSampleName(const char* pattern, int count);
// PlayEnabledSample of a NumberedSampleName; no number is drawn while the
// samples are off.
void PlayNumberedSample(const char* pattern, int count);
