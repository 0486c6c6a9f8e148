// The switches the scripts throw: collisions, the enemies' minds, the
// animations, the planet logic and the sound samples. All set at start.
#pragma once

extern bool collisionsEnabled;
extern bool iaEnabled;
extern bool animationEnabled;
extern bool logicEnabled;
extern bool samplesEnabled;
