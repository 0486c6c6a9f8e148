// A planet's contact detection and response, run once a frame while
// collisions are enabled: Detect stores the touching pairs, Respond hands
// each to the objects' controllers and forgets them.
#pragma once

class CollisionManager {
public:
    virtual ~CollisionManager() = default;
    virtual void Detect() = 0;
    // Ends with Clear.
    virtual void Respond() = 0;
    virtual void Clear() = 0;
};
