// The first playable moment as a test scene: the game booted on its own data
// (the player standing on "iuranus", the follow camera as the play states
// install it), driven frame by frame from scripted keys and a virtual pad on
// the manual clock, and drawn for read-back. A frame runs in a play state's
// order: the input (as the main loop reads it), the player's controller, its
// animation controller (which steps the graph and the Cal3D mixer), then the
// camera and the view frustum.
#pragma once

#include "engine/app/Game.h"
#include "engine/math/MathUtil.h"
#include "platform/d3dx9/math/D3DXMath.h"
#include "platform/harness/Harness.h"
#include "platform/xinput/PadHarness.h"
#include "support/RecordingState.h"
#include "support/TestData.h"

#include <cstdint>
#include <memory>
#include <string>

class Planet;
class Player;
class PlayerAnimation;
class SpherePlayerController;
class SSPlayerCameraController;

namespace playtest {

class PlayableScene {
public:
    // Boots the game with a virtual pad plugged in; Ready() tells whether
    // every part of the scene came up.
    PlayableScene();
    ~PlayableScene();
    PlayableScene(const PlayableScene&) = delete;
    PlayableScene& operator=(const PlayableScene&) = delete;

    bool Ready() const { return ready; }

    // One frame at this rate: the manual clock moves by the frame's whole
    // milliseconds (so 60 Hz alternates 16 and 17 ms, as the main loop
    // measures it) and the frame time is read back from it.
    void Step(int hz);
    // Frames at this rate until `seconds` have passed.
    template <typename AfterFrame>
    void Run(float seconds, int hz, AfterFrame afterFrame) {
        const uint32_t end = clockMs + static_cast<uint32_t>(seconds * 1000.0f + 0.5f);
        while (clockMs < end) {
            Step(hz);
            afterFrame();
        }
    }
    void Run(float seconds, int hz) {
        Run(seconds, hz, [] {});
    }
    // Draws the player and the planet (or only one of them) from the camera
    // on black and reads the frame back.
    harness::Frame Draw(bool withPlayer = true, bool withPlanet = true);

    Player& player() const { return *player_; }
    Planet& planet() const { return *planet_; }
    PlayerAnimation& animation() const { return *animation_; }
    // The play controller; null once something else replaced it.
    SpherePlayerController* controller() const;
    SSPlayerCameraController& camera() const { return *camera_; }
    pad_harness::VirtualPad& pad() { return *pad_; }
    // The frame time of the last step, in seconds.
    float dt() const { return dt_; }

    // The player's distance from the planet's centre.
    float Distance() const;
    // The grid height of the ground below a point (the radius where the grid
    // knows none).
    float GroundBelow(const D3DXVECTOR3& point) const;
    float Ground() const;
    // The player's cycle and action after the last step.
    const std::string& Cycle() const;
    const std::string& Action() const;
    // Where a world point lands on a frame, in pixels from the top left;
    // false behind the camera.
    bool Project(const harness::Frame& frame, const D3DXVECTOR3& point, int& x, int& y) const;

private:
    TestData data;
    RecordingState startState{"menu_state"};
    IGameState* tableStart = nullptr;
    std::unique_ptr<pad_harness::VirtualPad> pad_;
    Game game;
    bool booted = false;
    bool ready = false;
    uint32_t clockMs = 0;
    uint32_t previousMs = 0;
    double elapsedMs = 0;
    float dt_ = 0;
    Player* player_ = nullptr;
    Planet* planet_ = nullptr;
    PlayerAnimation* animation_ = nullptr;
    SSPlayerCameraController* camera_ = nullptr;
};

// A table case's words as a test name: run together, without apostrophes.
inline std::string CaseName(const char* words) {
    std::string name;
    for (const char* c = words; *c; ++c) {
        if (*c != ' ' && *c != '\'') name += *c;
    }
    return name;
}

}  // namespace playtest
