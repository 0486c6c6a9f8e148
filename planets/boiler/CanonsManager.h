// The boiler's canons, read from "boiler/boiler_canons.xml" (the reader of
// KickedPartsManager). A first kick that lands opens a canon
// ("activate_canon.xml") and raises "on_canon_opened_<id>"; once it is open,
// the next one raises "on_canon_shot_<id>", which the scripts answer by
// switching it to the shot ("shoot_canon.xml") and firing its ball. Canons
// have no collision object.
#pragma once

#include "planets/boiler/KickedPartsManager.h"
#include "world/animation/RigidAnimation.h"
#include "world/objects/LeverObject.h"

class CanonsManager : public KickedPartsManager<CanonsManager, CanonObject> {
public:
    // Only while the player's kick lands and the canon exists: the sample
    // "lever_metal_kick"; then an idle canon opens ("on_canon_opened_<id>"),
    // an open one not yet shot is shot ("on_canon_shot_<id>"), any other
    // keeps its state.
    void Kick(int canonId);
    // The canon's controller := the shot motion from its current pose.
    // Nothing for an unknown id.
    void StartShootAnimation(int canonId);
    // Each canon in id order, by its flags: an opened canon's motion steps
    // while it runs; the update that finds it finished marks the opening
    // done and steps nothing; a shot canon's motion steps while it runs and
    // marks the shot done once finished.
    void Update(float dt);
    // Every canon idle at its load-time pose with a fresh opening motion.
    void Reset();

    RigidAnimation activateCanon;
    RigidAnimation shootCanon;

protected:
    // The opening motion started at the pose.
    void OnClosing(CanonObject& canon) override;

private:
    friend class Singleton<CanonsManager>;
    CanonsManager();
};
