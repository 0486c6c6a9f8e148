// Stand-ins for the controllers a play state's frame runs, each noting its
// calls in a shared log: what a frame ran, and in which order.
#pragma once

#include "world/objects/IAnimationController.h"
#include "world/player/PlayerControllers.h"

#include <string>
#include <utility>
#include <vector>

// Notes "player" for each update.
struct PlayerRecorder : IPlayerController {
    explicit PlayerRecorder(std::vector<std::string>& log) : log(log) {}
    void Update(Player*, float) override { log.push_back("player"); }
    std::vector<std::string>& log;
};

// Notes "<who> animation" for each update and "<who> slide" for each slide.
struct AnimationRecorder : IAnimationController {
    AnimationRecorder(std::vector<std::string>& log, std::string who) : log(log), who(std::move(who)) {}
    void Update(AnimatedObject*, float) override { log.push_back(who + " animation"); }
    void Slide(AnimatedObject*, const D3DXVECTOR3*, D3DXVECTOR3*) override { log.push_back(who + " slide"); }
    D3DXVECTOR3* GetPosition() override { return &position; }
    D3DXQUATERNION* GetOrientation() override { return &orientation; }
    const std::string& TypeName() const override {
        static const std::string name = "animation_recorder";
        return name;
    }
    std::vector<std::string>& log;
    std::string who;
    D3DXVECTOR3 position{0, 0, 0};
    D3DXQUATERNION orientation{0, 0, 0, 1};
};
