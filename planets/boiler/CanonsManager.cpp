/*
 * Runs each canon through opening and shooting as a state machine of four flags. Kick sets
 * activated or shot and raises the numbered event. The scripts then call StartShootAnimation.
 * Update steps the attached motion and sets activationDone and shotDone as motions end. Both
 * motions are loaded once in the constructor from the "roa" data path, and MotionFromPose starts
 * them afresh from a canon's current pose.
 */
#include "planets/boiler/CanonsManager.h"

#include "world/animation/RigidControllers.h"
#include "world/objects/GameFlags.h"
#include "world/objects/IAnimationController.h"

CanonsManager::CanonsManager() : KickedPartsManager("canon", "canon_id") {
    const std::string roa = DataLocatorManager::Instance()->GetPath("roa");
    activateCanon.Load((roa + "activate_canon.xml").c_str());
    shootCanon.Load((roa + "shoot_canon.xml").c_str());
    ReadFile("boiler/boiler_canons.xml");
}

void CanonsManager::OnClosing(CanonObject& canon) { canon.SetAnimationController(MotionFromPose(activateCanon, canon)); }

void CanonsManager::Kick(int canonId) {
    if (!PlayerKickLands()) {
        return;
    }
    CanonObject* canon = Find(canonId);
    if (!canon) {
        return;
    }
    PlayEnabledSample("lever_metal_kick");
    // A kick that lands after opening but before activationDone is set, or after the shot, only
    // plays the sample.
    if (!canon->activated) {
        canon->activated = true;
        RaiseNumberedEvent("on_canon_opened_%d", canonId);
    } else if (canon->activationDone && !canon->shot) {
        canon->shot = true;
        RaiseNumberedEvent("on_canon_shot_%d", canonId);
    }
}

void CanonsManager::StartShootAnimation(int canonId) {
    if (CanonObject* canon = Find(canonId)) {
        canon->SetAnimationController(MotionFromPose(shootCanon, *canon));
    }
}

void CanonsManager::Update(float dt) {
    ForEachObject([dt](CanonObject& canon) {
        IAnimationController* motion = canon.animationController;
        if (!motion) {
            return;
        }
        const bool finished = motion->IsFinished();
        // While the opening motion runs it is stepped here each frame. The first update that finds
        // it finished falls through and marks activationDone without stepping.
        if (canon.activated && !finished) {
            motion->Update(&canon, dt);
            return;
        }
        if (canon.activated && !canon.activationDone) {
            canon.activationDone = true;
            return;
        }
        if (canon.shot && !finished) {
            motion->Update(&canon, dt);
        } else if (canon.shot) {
            canon.shotDone = true;
        }
    });
}

void CanonsManager::Reset() {
    ForEachObject([this](CanonObject& canon) {
        canon.activated = false;
        canon.activationDone = false;
        canon.shot = false;
        canon.shotDone = false;
        // The canon goes back to its load-time pose first, so the new opening motion starts from
        // that pose.
        canon.SetTransform(canon.initialWorld);
        canon.SetAnimationController(MotionFromPose(activateCanon, canon));
    });
}
