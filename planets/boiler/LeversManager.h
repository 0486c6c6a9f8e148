// The boiler's levers, read from "boiler/boiler_levers.xml" (the reader of
// KickedPartsManager): each is thrown over by the first kick that lands on
// it, raising "on_lever_opened_<id>", and "on_open_door_part" once its
// motion ("activate_lever.xml", shared by all levers) has run out. Levers
// are obstacles: each has a collision object of the box "lever", made from
// the first lever's moving part.
#pragma once

#include "planets/boiler/KickedPartsManager.h"
#include "world/animation/RigidAnimation.h"
#include "world/objects/LeverObject.h"

class LeversManager : public KickedPartsManager<LeversManager, LeverObject> {
public:
    // Only while the player's kick lands and the lever exists: the sample
    // "lever_metal_kick", and for a lever not yet thrown its activation and
    // "on_lever_opened_<id>".
    void Kick(int leverId);
    // Each thrown lever in id order: its motion steps while it runs; the
    // update that finds it finished raises "on_open_door_part", once.
    void Update(float dt);
    // Every lever idle again at its load-time pose (its collision object
    // too), its motion restarted there.
    void Reset();

    RigidAnimation activateLever;

protected:
    // The motion started at the pose, then the shared box and the
    // collision object.
    void OnClosing(LeverObject& lever) override;

private:
    friend class Singleton<LeversManager>;
    LeversManager();
};
