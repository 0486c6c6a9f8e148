/*
 * Drives the boiler boss: Update keeps the zone-turn timer and steps every active FlameZone, while
 * scripts call StartZone, HitZone and Reset. A turn goes through TakeTurn over the whole map or,
 * once one hit remains, ToggleCurrent on the current zone alone. Each zone then walks its
 * platforms one per flamesInterval through StepZone and NextPlatform, which call the installed
 * IFirePlatforms. The behaviour owns its FlameZone records, so the copy constructor clones them
 * and the destructor deletes them.
 */
#include "world/ai/BoilerBehaviour.h"

#include "world/ai/IFirePlatforms.h"
#include "world/objects/GameFlags.h"
#include "world/objects/Object.h"
#include "world/objects/Static2DObjectManager.h"
#include "world/objects/UserEvents.h"

#include <algorithm>

const std::string boilerBehaviourTypeName = "boiler_behaviour";

namespace {

const RegisterClone<BoilerBehaviour, IAIController> registered("boiler_behaviour");

// Update cycles zone ids 1 to kZoneCount; a zone with any other id never gets a turn.
constexpr int kZoneCount = 4;
// The fire platforms every reset puts out besides the zones' own.
constexpr int kFirstResetPlatform = 17;
constexpr int kLastResetPlatform = 27;
// The static 2D objects a reset shows again.
constexpr int kResetSceneryIds[] = {1, 2, 3, 4};

// With no platforms installed both helpers do nothing, so zones still walk their steps without
// lighting anything.
void StartFiring(int platformId) {
    if (IFirePlatforms* platforms = IFirePlatforms::Installed()) {
        platforms->StartFiring(platformId);
    }
}

void StopFiring(int platformId) {
    if (IFirePlatforms* platforms = IFirePlatforms::Installed()) {
        platforms->StopFiring(platformId);
    }
}

// Starts a lighting phase at platform 0; firstStep makes the next StepZone light the main platform
// and arm the wait.
void Ignite(FlameZone& zone) {
    PlayEnabledSample("start_boss_sequence");
    zone.step = 0;
    zone.state = 1;
    zone.hit = false;
    zone.firstStep = true;
}

// Clearing hit means a phase started here ends idle unless HitZone sets hit again; step is reset
// by StepZone's first extinguishing step.
void Extinguish(FlameZone& zone) {
    zone.state = 2;
    zone.hit = false;
    zone.firstStep = true;
}

// The platforms a phase walks: numPlatforms, never past the list the file
// gave.
int PlatformsToWalk(const FlameZone& zone) {
    // Example: numPlatforms 5 with 3 ids in the file walks 3 platforms.
    return std::min(zone.numPlatforms, static_cast<int>(zone.platformIds.size()));
}

// The phase's next platform, its wait armed again: false, with nothing
// done, once the phase has walked them all.
bool NextPlatform(FlameZone& zone, void (*act)(int platformId)) {
    if (zone.step >= PlatformsToWalk(zone)) {
        return false;
    }
    // The wait is armed before acting, so a full flamesInterval passes before the next platform.
    zone.limit = zone.flamesInterval;
    zone.elapsed = 0;
    act(zone.platformIds[zone.step]);
    ++zone.step;
    return true;
}

}  // namespace

BoilerBehaviour::BoilerBehaviour(const std::map<int, FlameZone*>& zones, float period, int zonesToDestroy)
    : flameZones(zones), period(period), zonesToDestroy(zonesToDestroy) {}

BoilerBehaviour::BoilerBehaviour(const BoilerBehaviour& other)
    : IAIController(other),
      state(other.state),
      currentZone(other.currentZone),
      timer(other.timer),
      period(other.period),
      zonesToDestroy(other.zonesToDestroy),
      firstStep(other.firstStep),
      lastZone(other.lastZone),
      hits(other.hits) {
    // Each non-null zone is cloned and null entries stay null, so two behaviours never delete the
    // same zone.
    for (const auto& [id, zone] : other.flameZones) {
        flameZones[id] = zone ? new FlameZone(*zone) : nullptr;
    }
}

BoilerBehaviour::~BoilerBehaviour() {
    for (auto& entry : flameZones) {
        delete entry.second;
    }
}

FlameZone* BoilerBehaviour::FindZone(int zone) const {
    auto found = flameZones.find(zone);
    return found == flameZones.end() ? nullptr : found->second;
}

void BoilerBehaviour::Update(IntelligentObject*, float dt) {
    if (state != 0 && state != 1 && state != 2) {
        state = 0;
    }
    if (state != 1) {
        return;
    }
    // The first running update takes the first turn at once and arms the period without stepping
    // any zone.
    if (firstStep) {
        TakeTurn();
        timer.Arm(period);
        firstStep = false;
        return;
    }
    if (timer.IsExpired()) {
        // Example: with currentZone 4, 4 % 4 + 1 gives 1, so turns run 1, 2, 3, 4, 1.
        currentZone = currentZone % kZoneCount + 1;
        const FlameZone* zone = FindZone(currentZone);
        // A missing or finished zone is skipped; the timer stays expired,
        // so the next update moves on.
        if (!zone || zone->state == 3) {
            return;
        }
        // With one hit to go only the current zone is toggled, so the other zones keep their
        // state.
        if (lastZone) {
            ToggleCurrent();
        } else {
            TakeTurn();
        }
        timer.Arm(period);
        return;
    }
    // Zones are stepped only while the turn timer runs; the update that changes turn does not step
    // them.
    timer.elapsed += dt;
    for (auto& entry : flameZones) {
        if (entry.second && entry.second->state != 0) {
            StepZone(*entry.second, dt);
        }
    }
}

void BoilerBehaviour::TakeTurn() {
    for (auto& [id, zone] : flameZones) {
        if (!zone) {
            continue;
        }
        // The current zone goes out unless idle; other zones ignite only when idle, so burning,
        // extinguishing and done zones carry on as they are.
        if (id == currentZone) {
            if (zone->state != 0) {
                Extinguish(*zone);
            }
        } else if (zone->state == 0) {
            Ignite(*zone);
        }
    }
}

void BoilerBehaviour::ToggleCurrent() {
    FlameZone* zone = FindZone(currentZone);
    if (!zone) {
        return;
    }
    if (zone->state != 0) {
        Extinguish(*zone);
    } else {
        Ignite(*zone);
    }
}

void BoilerBehaviour::StepZone(FlameZone& zone, float dt) {
    switch (zone.state) {
        case 1:
            if (zone.firstStep) {
                zone.firstStep = false;
                // The main platform lights on the phase's first step; the listed ones follow one
                // per flamesInterval.
                StartFiring(zone.mainPlatformId);
                zone.limit = zone.flamesInterval;
                zone.elapsed = 0;
            } else if (zone.limit <= zone.elapsed) {
                // Once all are lit the zone stays lit and its timer stops.
                NextPlatform(zone, StartFiring);
            } else {
                zone.elapsed += dt;
            }
            break;
        case 2:
            if (zone.firstStep) {
                zone.step = 0;
                StopFiring(zone.mainPlatformId);
                zone.limit = zone.flamesInterval;
                zone.elapsed = 0;
                zone.firstStep = false;
            } else if (zone.limit <= zone.elapsed) {
                // Once the list is walked the zone ends idle, or done (3) when HitZone marked it
                // during the phase.
                if (!NextPlatform(zone, StopFiring)) {
                    zone.firstStep = true;
                    zone.step = 0;
                    zone.state = zone.hit ? 3 : 0;
                }
            } else {
                zone.elapsed += dt;
            }
            break;
        case 3:
            // A done zone only clears hit here; StepZone never moves it out of state 3.
            zone.hit = false;
            break;
        default:
            break;
    }
}

void BoilerBehaviour::StartZone(int zone) {
    // Only state 0 starts the boss, so a destroyed boss (state 2) stays destroyed.
    if (state == 0) {
        state = 1;
    }
    FlameZone* found = FindZone(zone);
    if (found && found->state == 0) {
        Ignite(*found);
    }
}

void BoilerBehaviour::HitZone(int zone) {
    if (FlameZone* found = FindZone(zone)) {
        // Example: zonesToDestroy 3; the second hit makes hits 2 and lastZone true (2 + 1 == 3),
        // the third makes hits 3 and destroys the boss.
        found->hit = true;
        if (found->state == 0) {
            // An idle zone is done at once; an extinguishing zone keeps its state and, with hit
            // set, ends its phase in state 3.
            found->state = 3;
        } else if (found->state == 1) {
            found->state = 2;
            found->firstStep = true;
        }
        ++hits;
        lastZone = hits + 1 == zonesToDestroy;
    }
    if (hits == zonesToDestroy) {
        state = 2;
        RaiseUserEvent("boiler_destroyed");
    }
}

void BoilerBehaviour::Reset() {
    state = 0;
    currentZone = 1;
    // firstStep makes the first running update after a reset take a fresh turn.
    firstStep = true;
    lastZone = false;
    hits = 0;
    for (auto& entry : flameZones) {
        FlameZone* zone = entry.second;
        if (!zone) {
            continue;
        }
        zone->firstStep = true;
        zone->state = 0;
        zone->hit = false;
        zone->step = 0;
        // Every listed platform and the main one go out, not only the walked ones, so nothing
        // stays lit from an earlier run.
        for (int id : zone->platformIds) {
            StopFiring(id);
        }
        StopFiring(zone->mainPlatformId);
    }
    // These are put out by number, whether or not any zone lists them.
    for (int id = kFirstResetPlatform; id <= kLastResetPlatform; ++id) {
        StopFiring(id);
    }
    // Without a scenery manager the objects are left as they are.
    if (Static2DObjectManager* scenery = Static2DObjectManager::Existing()) {
        for (int id : kResetSceneryIds) {
            if (Object* object = scenery->Find(id)) {
                object->visible = true;
            }
        }
    }
}
