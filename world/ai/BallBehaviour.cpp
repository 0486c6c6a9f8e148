/*
 * Holds the steps the fireball and the canon ball share: PutBack and Throw reset the timers and
 * the owner's FireballAnimation, reached through Flight, and DistanceFromBoiler looks up the
 * planet "boiler" through PlanetManager on each call. Subclass updates call AdvanceTimers first,
 * then these.
 */
#include "world/ai/BallBehaviour.h"

#include "world/animation/FireballAnimation.h"
#include "world/objects/GameFlags.h"
#include "world/objects/IntelligentObject.h"
#include "world/planet/PlanetManager.h"

BallBehaviour::BallBehaviour(float lavaTime, float waitTime) {
    lavaTimer.limit = lavaTime;
    waitTimer.limit = waitTime;
}

FireballAnimation* BallBehaviour::Flight(IntelligentObject* owner) {
    // A null owner also gives null, so callers need only check the result.
    return owner ? dynamic_cast<FireballAnimation*>(owner->animationController) : nullptr;
}

float BallBehaviour::DistanceFromBoiler(const IntelligentObject* owner) {
    PlanetManager* planets = PlanetManager::Instance();
    const Planet* boiler = planets ? planets->FindPlanet("boiler") : nullptr;
    if (!owner || !boiler) {
        // -1 is the value callers rule out with distance >= 0; a real length is never negative.
        return -1;
    }
    const D3DXVECTOR3 d = owner->position - boiler->position;
    return D3DXVec3Length(&d);
}

void BallBehaviour::PutBack(IntelligentObject* owner) {
    state = 1;
    lavaTimer.elapsed = 0;
    waitTimer.elapsed = 0;
    if (FireballAnimation* flight = Flight(owner)) {
        owner->SetPosition(flight->startPoint);
        flight->flightTime = 0;
        flight->waiting = true;
    }
}

void BallBehaviour::Throw(IntelligentObject* owner) {
    // PutBack runs first so each throw starts from the start point with zeroed timers; the state 1
    // it sets is then replaced by 0.
    PutBack(owner);
    if (FireballAnimation* flight = Flight(owner)) {
        flight->waiting = false;
    }
    state = 0;
    PlayEnabledSample("fireball_thrown");
}
