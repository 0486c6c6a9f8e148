// One flame zone of the boiler boss: a main fire platform and the further
// platforms lit (and put out) one per step after it, read from the boiler
// enemy file and stepped by the boss's behaviour.
#pragma once

#include <vector>

struct FlameZone {
    bool firstStep = true;        // the next step is the first of its phase
    int id = 0;                   // 1 to 4; the key in the behaviour's map
    int mainPlatformId = 0;       // lit first, put out first
    int numPlatforms = 0;         // how many platformIds a phase walks
    std::vector<int> platformIds;  // file order
    int state = 0;                // 0 idle, 1 igniting, 2 extinguishing, 3 done
    float flamesInterval = 0;     // seconds between two steps
    float limit = 0;              // the wait before the next step
    float elapsed = 0;            // seconds since the last step
    int step = 0;                 // index of the next platformIds entry
    bool hit = false;             // going out ends in state 3
};
