/*
 * Defines the five script switches, each on at start.
 */
#include "world/objects/EnableFlags.h"

bool collisionsEnabled = true;
bool iaEnabled = true;
bool animationEnabled = true;
bool logicEnabled = true;
bool samplesEnabled = true;
