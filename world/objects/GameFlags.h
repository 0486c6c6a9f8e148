// The game flags: the switches the scripts throw (collisions, the enemies'
// minds, the animations, the planet logic and the sound samples; all set at
// start) and the decisions they pass to the states, the planet logics, the
// player animation and the cameras (all clear at start). Nothing resets them
// on entering a planet or the menu; scripts and a few states do.
#pragma once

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
