// The boiler boss's mind: four flame zones round the player take turns.
// While running, every period the zone whose turn it is goes out (the safe
// one) and the other idle zones ignite, platform after platform. The
// scripts start zones and report the zones the player destroys; enough hits
// destroy the boss and raise the user event "boiler_destroyed".
//
// States: 0 off, 1 running, 2 destroyed (zones no longer stepped). Any
// other state set from outside becomes 0 at the next update.
#pragma once

#include "world/ai/Countdown.h"
#include "world/ai/FlameZone.h"
#include "world/objects/IAIController.h"

#include <map>
#include <string>

extern const std::string boilerBehaviourTypeName;  // "boiler_behaviour"

class BoilerBehaviour : public IAIController {
public:
    // Takes the zones (owned from now on). period: seconds between two zone
    // turns; zonesToDestroy: the hits that destroy the boss.
    BoilerBehaviour(const std::map<int, FlameZone*>& zones, float period, int zonesToDestroy);
    // A copy owns zones of its own.
    BoilerBehaviour(const BoilerBehaviour& other);
    BoilerBehaviour& operator=(const BoilerBehaviour&) = delete;
    ~BoilerBehaviour() override;

    void Update(IntelligentObject* owner, float dt) override;
    int GetState() const override { return state; }
    void SetState(int newState) override { state = newState; }
    const std::string& TypeName() const override { return boilerBehaviourTypeName; }

    // Starts the boss when off; an idle zone of that id ignites.
    void StartZone(int zone);
    // The zone was destroyed: an idle one is done at once, a burning one
    // goes out and then counts as done. Each call for an existing zone
    // counts a hit; whenever the hits reach zonesToDestroy (also on a call
    // for a zone that does not exist) the boss is destroyed and
    // "boiler_destroyed" is raised.
    void HitZone(int zone);
    // Back to the start: off, every zone idle and its platforms out, the
    // fire platforms 17 to 27 out and the static 2D objects 1 to 4 shown.
    void Reset();

    std::map<int, FlameZone*> flameZones;  // owned, by zone id
    int state = 0;
    int currentZone = 1;  // the zone whose turn it is
    Countdown timer;
    float period = 0;
    int zonesToDestroy = 0;
    bool firstStep = true;
    bool lastZone = false;  // one more hit destroys the boss
    int hits = 0;

private:
    FlameZone* FindZone(int zone) const;
    // The current zone goes out; every other idle zone ignites.
    void TakeTurn();
    // Only the current zone: out when lit, else lit.
    void ToggleCurrent();
    // One step of a zone's phase.
    static void StepZone(FlameZone& zone, float dt);
};
