// The soak: plays the real game (Game::RunFrame on the built data, the
// harness's manual clock) for a given stretch of game time with random
// input from the keyboard (the bindings in force, as controls.xml gave them
// and the options screen rebinds them), pad 0 and the DirectInput joystick,
// at frame steps drawn between 10 and 200 Hz. Every frame it checks that no
// object's world transform holds a NaN or an infinity and, in the play
// states, that the player and the live enemies stand on their planet's
// surface; every game minute it samples the resident memory. It ends with
// the states visited, the frames run and the memory samples, and exits 1 on
// the first failed check. Run from the build folder, headless:
//   SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LP_NUM_THREADS=0 bench/bench_Soak --seconds 3600
// Options (defaults in brackets):
//   --seconds S       game time to play [120]
//   --seed N          start of the game's random sequence, which also draws
//                     every input choice [1]
//   --steps hz|ms     frame steps drawn evenly in frequency (10..200 Hz) or
//                     evenly in length (5..100 ms) [hz]
//   --cheat 0|1       raise the win flag after a while in a play state, as
//                     random input rarely wins [1]
//   --memory-bound MB the most the resident memory may grow over the last
//                     half of the run [8]
//   --warm-up S       game seconds before the memory must stay flat [180]
//   --quality Q       the quality config.xml starts with [high]
//   --size WxH        the window config.xml asks for [800x600]
//   --trace 0|1       print every state change with its game time [0]
//   --draw 0|1        rasterise the frames; with 0 every drawing call still
//                     runs up to the GL draw [1]
#include "bench/SurfaceBand.h"
#include "engine/app/Game.h"
#include "engine/input/IOStatus.h"
#include "engine/math/Random.h"
#include "engine/state/IGameState.h"
#include "planets/boiler/BoilerAnimatedObjectManager.h"
#include "planets/boiler/BoilerEnemyManager.h"
#include "planets/boiler/BoilerFireballManager.h"
#include "planets/boiler/CanonsManager.h"
#include "planets/boiler/FirePlatformsManager.h"
#include "planets/boiler/LeversManager.h"
#include "planets/iuranus/IuranusAnimatedObjectManager.h"
#include "planets/iuranus/IuranusEnemyManager.h"
#include "planets/iuranus/IuranusPlanetElementsManager.h"
#include "planets/script/LuaVM.h"
#include "platform/bass/BassHarness.h"
#include "platform/dinput/JoystickHarness.h"
#include "platform/harness/Harness.h"
#include "platform/harness/LeakCheck.h"
#include "platform/xinput/PadHarness.h"
#include "states/GameState.h"
#include "states/MenuState.h"
#include "states/OptionsState.h"
#include "states/TwoChoiceState.h"
#include "world/animation/AnimationStateGraph.h"
#include "world/objects/GameFlags.h"
#include "world/planet/Planet.h"
#include "world/planet/PlanetManager.h"
#include "world/player/Player.h"

#include <lua.hpp>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// ---- random choices, all from the game's one sequence ----

// A whole number from lo to hi.
int Draw(int lo, int hi) { return lo + static_cast<int>((static_cast<long long>(GameRand()) * (hi - lo + 1)) / (GAME_RAND_MAX + 1)); }
// True with this probability.
bool Chance(double p) { return GameRand() < p * (GAME_RAND_MAX + 1); }

// ---- the devices ----

enum Device { kKeyboard, kPad, kJoystick };

struct PadButton {
    int mask;
    SDL_GameControllerButton button;
};
const PadButton kPadButtons[] = {
    {XINPUT_GAMEPAD_A, SDL_CONTROLLER_BUTTON_A},
    {XINPUT_GAMEPAD_B, SDL_CONTROLLER_BUTTON_B},
    {XINPUT_GAMEPAD_X, SDL_CONTROLLER_BUTTON_X},
    {XINPUT_GAMEPAD_Y, SDL_CONTROLLER_BUTTON_Y},
    {XINPUT_GAMEPAD_LEFT_SHOULDER, SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
    {XINPUT_GAMEPAD_RIGHT_SHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
    {XINPUT_GAMEPAD_START, SDL_CONTROLLER_BUTTON_START},
    {XINPUT_GAMEPAD_BACK, SDL_CONTROLLER_BUTTON_BACK},
    {XINPUT_GAMEPAD_LEFT_THUMB, SDL_CONTROLLER_BUTTON_LEFTSTICK},
    {XINPUT_GAMEPAD_RIGHT_THUMB, SDL_CONTROLLER_BUTTON_RIGHTSTICK},
    {XINPUT_GAMEPAD_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_UP},
    {XINPUT_GAMEPAD_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
    {XINPUT_GAMEPAD_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_LEFT},
    {XINPUT_GAMEPAD_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
};

// One control held down: a key, a pad button (mask or trigger code) or a
// joystick button, until a moment of game time.
struct Hold {
    Device device;
    int code;
    long untilMs;
};

// Where the stick (or the keys, or the pad's cross) points, until a moment.
struct Move {
    Device device = kKeyboard;
    bool cross = false;  // the pad's cross instead of its stick
    float x = 0, y = 0;  // -1..1, right and up positive
    long untilMs = 0;
};

class Input {
public:
    Input() : joystick(2, 16, 0) {}

    // The pad is plugged in after Init, so the joystick is the one the
    // DirectInput layer opened; while the pad answers it takes over.
    void PlugPad() {
        if (!pad) pad = std::make_unique<pad_harness::VirtualPad>();
        ++padPlugs;
    }
    void UnplugPad() { pad.reset(); }
    bool PadPlugged() const { return pad && pad->Attached(); }

    // A device for the next press: the keyboard half the time, else the pad
    // while it is plugged, else the joystick.
    Device PickDevice() {
        if (Chance(0.5)) return kKeyboard;
        return PadPlugged() ? kPad : kJoystick;
    }

    // Presses one of the action's bindings on the device (the keyboard's
    // when the device has none) for a while; false when the code was held
    // in the last frame (the press would show no edge) or nothing binds it.
    bool Press(const InputAction& action, Device device, long nowMs, int holdMs) {
        const int wanted = device == kKeyboard ? DEVICE_KEYBOARD
                           : device == kPad    ? DEVICE_XBOX360_GAMEPAD
                                               : DEVICE_GAMEPAD;
        std::vector<const InputBinding*> choices;
        for (const InputBinding& b : action.bindings) {
            if (b.device == wanted && b.code >= 0) choices.push_back(&b);
        }
        if (choices.empty() && device != kKeyboard) return Press(action, kKeyboard, nowMs, holdMs);
        if (choices.empty()) return false;
        const InputBinding& b = *choices[Draw(0, static_cast<int>(choices.size()) - 1)];
        const Hold hold{device, b.code, nowMs + holdMs};
        for (const Hold& h : downLastFrame) {
            if (h.device == hold.device && h.code == hold.code) return false;
        }
        holds.push_back(hold);
        ++presses[device];
        return true;
    }
    bool Tap(const InputAction& action, long nowMs) { return Press(action, PickDevice(), nowMs, Draw(20, 150)); }

    void Steer(float x, float y, long nowMs, int holdMs) {
        move.device = PickDevice();
        move.cross = move.device == kPad && Chance(0.3);
        move.x = x;
        move.y = y;
        move.untilMs = nowMs + holdMs;
        ++steers[move.device];
    }
    // A push of the stick one way for a moment (a menu step).
    void Nudge(float x, float y, long nowMs) { Steer(x, y, nowMs, Draw(30, 120)); }
    bool Steering(long nowMs) const { return nowMs < move.untilMs; }
    void StopSteering() { move.untilMs = 0; }
    void Clear() {
        holds.clear();
        move.untilMs = 0;
    }

    // The devices as the held controls say, before a frame.
    void Apply(long nowMs) {
        harness::ReleaseAllKeys();
        harness::SetKey(0, false);  // the keyboard answers from the script from the start
        std::set<int> padDown, joystickDown;
        bool leftTrigger = false, rightTrigger = false;
        for (const Hold& h : holds) {
            if (h.device == kKeyboard) harness::SetKey(h.code, true);
            if (h.device == kJoystick) joystickDown.insert(h.code);
            if (h.device == kPad) {
                if (h.code == kLeftTriggerCode) leftTrigger = true;
                else if (h.code == kRightTriggerCode) rightTrigger = true;
                else padDown.insert(h.code);
            }
        }
        float stickX = 0, stickY = 0, joyX = 0, joyY = 0;
        if (nowMs < move.untilMs) {
            if (move.device == kKeyboard) {
                // The walk keys of the bindings in force.
                auto key = [](const InputAction& a) {
                    for (const InputBinding& b : a.bindings) {
                        if (b.device == DEVICE_KEYBOARD && b.code >= 0) return b.code;
                    }
                    return -1;
                };
                const int k[4] = {move.x > 0.5f ? key(ioStatus.walk_right) : -1,
                                  move.x < -0.5f ? key(ioStatus.walk_left) : -1,
                                  move.y > 0.5f ? key(ioStatus.walk_up) : -1,
                                  move.y < -0.5f ? key(ioStatus.walk_down) : -1};
                for (int code : k) {
                    if (code >= 0) harness::SetKey(code, true);
                }
            } else if (move.device == kPad && move.cross) {
                if (move.x > 0.5f) padDown.insert(XINPUT_GAMEPAD_DPAD_RIGHT);
                if (move.x < -0.5f) padDown.insert(XINPUT_GAMEPAD_DPAD_LEFT);
                if (move.y > 0.5f) padDown.insert(XINPUT_GAMEPAD_DPAD_UP);
                if (move.y < -0.5f) padDown.insert(XINPUT_GAMEPAD_DPAD_DOWN);
            } else if (move.device == kPad) {
                stickX = move.x;
                stickY = move.y;
            } else {
                joyX = move.x;
                joyY = move.y;
            }
        }
        if (pad && pad->Attached()) {
            for (const PadButton& b : kPadButtons) pad->SetButton(b.button, padDown.count(b.mask) != 0);
            pad->SetLeftTrigger(leftTrigger ? 32767 : 0);
            pad->SetRightTrigger(rightTrigger ? 32767 : 0);
            // SDL's Y grows downwards.
            pad->SetLeftStick(Axis(stickX), Axis(-stickY));
        }
        if (joystick.Attached()) {
            for (int b = 0; b < 16; ++b) joystick.SetButton(b, joystickDown.count(b) != 0);
            joystick.SetAxis(0, Axis(joyX));
            joystick.SetAxis(1, Axis(-joyY));
        }
    }

    // After a frame: the holds that ran their time go (each was down for
    // at least that frame).
    void Expire(long nowMs) {
        downLastFrame.clear();
        std::vector<Hold> kept;
        for (const Hold& h : holds) {
            downLastFrame.push_back(h);
            if (nowMs < h.untilMs) kept.push_back(h);
        }
        holds.swap(kept);
    }

    int padPlugs = 0;
    long presses[3] = {};  // by Device
    long steers[3] = {};

private:
    static Sint16 Axis(float v) { return static_cast<Sint16>(std::clamp(v, -1.0f, 1.0f) * 32767.0f); }

    joystick_harness::VirtualJoystick joystick;
    std::unique_ptr<pad_harness::VirtualPad> pad;
    std::vector<Hold> holds;
    std::vector<Hold> downLastFrame;
    Move move;
};

// ---- what the soak does in each kind of state ----

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }
bool IsPlayState(const std::string& name) { return name == "iuranus_state" || name == "boiler_state"; }

// Menu targets: start most of the time, the options and the credits one
// time in five each (the menu is entered only a few times an hour); never
// the exit.
int PickMenuTarget() {
    const int r = Draw(0, 99);
    return r < 60 ? 0 : r < 80 ? 1 : 2;
}

// Plays the game: what to press in each kind of state.
class Pilot {
public:
    explicit Pilot(Input& input, bool cheat) : input(input), cheat(cheat) {}

    // A new state: fresh plans for it.
    void Entered(const std::string& name, long nowMs) {
        input.Clear();
        nextActionMs = nowMs + Draw(100, 600);
        menuTarget = PickMenuTarget();
        twoChoiceFirst = true;
        leaveAfterMs = nowMs + Draw(2000, 25000);
        if (Contains(name, "options")) leaveAfterMs = nowMs + Draw(3000, 20000);
        if (Contains(name, "pause")) {
            leaveAfterMs = nowMs + Draw(700, 4000);
            twoChoiceFirst = Chance(0.8);
        }
        if (Contains(name, "lost")) {
            leaveAfterMs = nowMs + Draw(1500, 6000);
            twoChoiceFirst = Chance(0.75);
        }
        // Half the stints on a planet end by a cheated win, somewhere before
        // the planet's own time-out; the rest by losing or quitting. Back
        // from a pause the stint goes on: its win moves by the pause.
        if (IsPlayState(name) && Contains(previous, "pause") && winAtMs >= 0) {
            winAtMs += nowMs - previousEnteredMs;
        } else {
            winAtMs = -1;
            if (IsPlayState(name) && cheat && Chance(0.5)) winAtMs = nowMs + Draw(40000, 200000);
        }
        pauseAtMs = nowMs + Draw(10000, 120000);
        previous = name;
        previousEnteredMs = nowMs;
    }

    // The input for the coming frame.
    void Act(const std::string& name, long nowMs) {
        if (IsPlayState(name)) return Play(nowMs);
        if (name == "menu_state") return Menu(nowMs);
        if (Contains(name, "options")) return Options(nowMs);
        if (Contains(name, "pause") || Contains(name, "lost")) return TwoChoice(nowMs);
        // Credits, the flights and the closing pages: a little of
        // everything, and an accept now and then after a while.
        if (nowMs < nextActionMs) return;
        nextActionMs = nowMs + Draw(200, 1500);
        if (nowMs >= leaveAfterMs && Chance(0.5)) {
            input.Tap(Chance(0.5) ? ioStatus.start : ioStatus.select_option, nowMs);
        } else {
            Noise(nowMs);
        }
    }

    bool WinDue(long nowMs) const { return winAtMs >= 0 && nowMs >= winAtMs; }
    void WinRaised() { winAtMs = -1; }

private:
    void Noise(long nowMs) {
        switch (Draw(0, 4)) {
            case 0: input.Tap(ioStatus.jump, nowMs); break;
            case 1: input.Tap(ioStatus.kick, nowMs); break;
            case 2: input.Tap(ioStatus.exit_options, nowMs); break;
            default: input.Steer(Draw(-1, 1), Draw(-1, 1), nowMs, Draw(50, 600)); break;
        }
    }

    void Menu(long nowMs) {
        if (nowMs < nextActionMs) return;
        nextActionMs = nowMs + Draw(150, 700);
        if (menuState.planet.animationController) return;  // still turning
        if (menuState.choice != menuTarget) {
            // Towards the target by the shorter way: up or right is +1.
            const int ahead = (menuTarget - menuState.choice + 4) % 4;
            const float sign = ahead <= 2 ? 1.0f : -1.0f;
            if (Chance(0.5)) input.Nudge(0, sign, nowMs);
            else input.Nudge(sign, 0, nowMs);
        } else if (menuState.choice != 3) {
            input.Tap(Chance(0.5) ? ioStatus.start : ioStatus.select_option, nowMs);
        }
    }

    void Options(long nowMs) {
        if (nowMs < nextActionMs) return;
        nextActionMs = nowMs + Draw(120, 600);
        if (nowMs >= leaveAfterMs) {
            // Out: back to the Exit row, then out (accepting the notice).
            if (optionsState.restartNotice || (!optionsState.editing && optionsState.row == 0 && Chance(0.5))) {
                input.Tap(ioStatus.select_option, nowMs);
            } else {
                input.Tap(ioStatus.exit_options, nowMs);
            }
            return;
        }
        switch (Draw(0, 9)) {
            case 0: case 1: input.Nudge(0, 1, nowMs); break;
            case 2: case 3: input.Nudge(0, -1, nowMs); break;
            case 4: input.Nudge(1, 0, nowMs); break;
            case 5: input.Nudge(-1, 0, nowMs); break;
            case 6: case 7: input.Tap(Chance(0.5) ? ioStatus.select_option : ioStatus.enter_options, nowMs); break;
            case 8: input.Tap(ioStatus.exit_options, nowMs); break;
            default: input.Tap(Chance(0.5) ? ioStatus.jump : ioStatus.kick, nowMs); break;
        }
    }

    void TwoChoice(long nowMs) {
        if (nowMs < nextActionMs) return;
        nextActionMs = nowMs + Draw(150, 500);
        if (nowMs < leaveAfterMs) {
            if (Chance(0.3)) input.Nudge(0, Chance(0.5) ? 1.0f : -1.0f, nowMs);
            return;
        }
        const auto* screen = dynamic_cast<const TwoChoiceState*>(currentState);
        if (screen && screen->choice != twoChoiceFirst) {
            input.Nudge(0, twoChoiceFirst ? 1.0f : -1.0f, nowMs);
        } else {
            input.Tap(ioStatus.select_option, nowMs);
        }
    }

    void Play(long nowMs) {
        if (nowMs >= pauseAtMs) {
            pauseAtMs = nowMs + Draw(20000, 150000);
            input.Press(ioStatus.start, input.PickDevice(), nowMs, Draw(20, 120));
            return;
        }
        if (!input.Steering(nowMs) && Chance(0.2)) {
            // Off somewhere for a while, or a moment standing still.
            if (Chance(0.85)) {
                const float a = static_cast<float>(Draw(0, 359)) * 3.1415927f / 180;
                float x = std::cos(a), y = std::sin(a);
                if (Chance(0.3)) x *= 0.6f, y *= 0.6f;  // the stick half way: walking
                input.Steer(x, y, nowMs, Draw(150, 3000));
            } else {
                input.Steer(0, 0, nowMs, Draw(100, 1000));
            }
        }
        if (nowMs < nextActionMs) return;
        nextActionMs = nowMs + Draw(80, 900);
        const int r = Draw(0, 99);
        if (r < 40) input.Tap(ioStatus.kick, nowMs);
        else if (r < 70) input.Press(ioStatus.jump, input.PickDevice(), nowMs, Draw(20, 400));
        else if (r < 78) input.Press(ioStatus.walk_slow, input.PickDevice(), nowMs, Draw(300, 3000));
    }

    Input& input;
    bool cheat;
    long nextActionMs = 0;
    long leaveAfterMs = 0;
    long winAtMs = -1;
    std::string previous;        // the state entered last
    long previousEnteredMs = 0;  // and when
    long pauseAtMs = 0;
    int menuTarget = 0;
    bool twoChoiceFirst = true;
};

// ---- the checks ----

bool Finite(const D3DXMATRIX& m) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (!std::isfinite(m.m[r][c])) return false;
        }
    }
    return true;
}

std::string Where(const std::string& state, long frame, long gameMs) {
    std::ostringstream s;
    s << "in state \"" << state << "\" at frame " << frame << " (game time " << gameMs / 1000.0 << " s)";
    return s.str();
}

// The first object of a manager whose world holds a NaN or an infinity.
template <class Manager>
std::optional<std::string> FirstNotFinite(const char* what) {
    const Manager* manager = Manager::Existing();
    if (!manager) return std::nullopt;
    std::optional<std::string> found;
    int index = 0;
    manager->ForEachObject([&](const Object& o) {
        if (!found && (!Finite(o.world) || !std::isfinite(o.position.x) || !std::isfinite(o.position.y) ||
                       !std::isfinite(o.position.z))) {
            found = std::string(what) + " #" + std::to_string(index);
        }
        ++index;
    });
    return found;
}

std::optional<std::string> CheckTransforms() {
    if (const Player* player = Player::Existing()) {
        if (!Finite(player->world)) return std::string("the player");
    }
    for (auto found : {FirstNotFinite<IuranusEnemyManager>("iuranus enemy"),
                       FirstNotFinite<IuranusAnimatedObjectManager>("iuranus animated object"),
                       FirstNotFinite<IuranusPlanetElementsManager>("iuranus planet element"),
                       FirstNotFinite<BoilerEnemyManager>("boiler boss"),
                       FirstNotFinite<BoilerAnimatedObjectManager>("boiler animated object"),
                       FirstNotFinite<BoilerFireballManager>("boiler fireball"),
                       FirstNotFinite<FirePlatformsManager>("fire platform"),
                       FirstNotFinite<LeversManager>("lever"),
                       FirstNotFinite<CanonsManager>("canon")}) {
        if (found) return found;
    }
    return std::nullopt;
}

// The extremes of a figure.
struct Range {
    float low = 1e9f, high = -1e9f;
    void Take(float v) {
        low = std::min(low, v);
        high = std::max(high, v);
    }
};

class SurfaceCheck {
public:
    // The player (while it walks on its own: not swallowed by the ass) and
    // every live iuranus enemy, each against the band of the way it came on
    // the current planet. A body's way starts again after frames that were
    // not checked (the other states move bodies as they will) and on
    // another planet.
    std::optional<std::string> Run(long frame, long gameMs) {
        Planet* planet = CurrentPlanet();
        if (!planet) return std::nullopt;
        if (frame != lastFrame + 1 || planet->name != lastPlanet) bands.clear();
        lastFrame = frame;
        lastPlanet = planet->name;
        const float now = static_cast<float>(gameMs) / 1000.0f;
        std::set<const void*> seen;
        if (const Player* player = Player::Existing(); player && !playerInsideAssFlag && !deepPlayerIntoAssFlag) {
            seen.insert(player);
            if (auto fault = One(*planet, bands[player], now, "the player", *player,
                                 extremes[planet->name + " player"])) {
                return fault;
            }
        }
        if (planet->name == "iuranus") {
            if (const IuranusEnemyManager* enemies = IuranusEnemyManager::Existing()) {
                int index = 0;
                for (const IntelligentObject* enemy : *enemies) {
                    if (enemy) {
                        seen.insert(enemy);
                        if (auto fault = One(*planet, bands[enemy], now, "iuranus enemy #" + std::to_string(index),
                                             *enemy, extremes["iuranus enemies"])) {
                            return fault;
                        }
                    }
                    ++index;
                }
            }
        }
        // The ways of bodies gone (an enemy eaten, the player swallowed).
        std::erase_if(bands, [&seen](const auto& entry) { return !seen.count(entry.first); });
        return std::nullopt;
    }

    void Print() const {
        const SurfaceLimits limits;
        std::printf("  surface band: from %.2f below the lowest to %.2f above the highest ground of each body's way "
                    "over the last %.1f s (at least %d moves over the ground), %.2f more either way\n",
                    limits.emergeDepth, limits.highestArc, limits.memory, limits.memoryFrames, limits.margin);
        for (const auto& [name, e] : extremes) {
            if (e.checks) {
                std::printf("  %s: %ld checks, offset from the ground under it %.3f to %.3f, from its way's lowest "
                            "ground %.3f at the least, from its highest %.3f at the most\n",
                            name.c_str(), e.checks, e.ground.low, e.ground.high, e.lowest.low, e.highest.high);
            }
        }
    }

private:
    struct Extremes {
        Range ground, lowest, highest;
        long checks = 0;
    };

    static std::optional<std::string> One(const Planet& planet, SurfaceBand& band, float now, const std::string& who,
                                          const AnimatedObject& o, Extremes& extremes) {
        const SurfaceBand::Reading r = band.Take(planet, o.position, now);
        if (std::isfinite(r.distance)) {
            extremes.ground.Take(r.distance - r.ground);
            extremes.lowest.Take(r.distance - r.lowest);
            extremes.highest.Take(r.distance - r.highest);
            ++extremes.checks;
        }
        if (r.inside) return std::nullopt;
        char text[384];
        std::snprintf(text, sizeof text,
                      "%s is off the surface of %s: %.3f from the centre over ground at %.3f, the ground of its "
                      "way from %.3f to %.3f (the band is %.2f below to %.2f above), in the cycle \"%s\"",
                      who.c_str(), planet.name.c_str(), r.distance, r.ground, r.lowest, r.highest,
                      band.limits.emergeDepth + band.limits.margin, band.limits.highestArc + band.limits.margin,
                      o.animationState ? o.animationState->cycle.c_str() : "");
        return std::string(text);
    }

    std::map<const void*, SurfaceBand> bands;
    std::map<std::string, Extremes> extremes;
    long lastFrame = -2;
    std::string lastPlanet;
};

// The C heap's bytes in use and the Lua state's, to tell a growing heap
// from the driver's own mappings when the resident memory grows.
double HeapInUseMb() { return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0); }
int LuaKb() {
    LuaVM* vm = LuaVM::Existing();
    return vm && vm->state ? lua_gc(vm->state, LUA_GCCOUNT, 0) : 0;
}

double ResidentMb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// ---- the working folder ----

// ./data/data_location.xml of a temporary folder points at the built data,
// except "xml": a copy, so the options screen rewrites its own config.xml
// and controls.xml.
fs::path MakeWorkingFolder(const fs::path& built, const std::string& quality, int width, int height) {
    std::string pattern = (fs::temp_directory_path() / "game-soak-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return {};
    const fs::path root = pattern;
    fs::create_directories(root / "data");
    fs::copy(built / "xml", root / "xml", fs::copy_options::recursive);
    std::ofstream(root / "xml" / "config.xml")
        << "<?xml version=\"1.0\"?>\n<config>\n<video fullscreen=\"0\" vsync=\"0\" width=\"" << width
        << "\" height=\"" << height << "\"/>\n<options quality=\"" << quality << "\"/>\n</config>\n";
    std::stringstream location;
    location << std::ifstream(built / "data_location.xml").rdbuf();
    std::string text = location.str();
    const std::string xml = "\"./data/xml/\"";
    if (size_t at = text.find(xml); at != std::string::npos) text.replace(at, xml.size(), "\"" + (root / "xml").string() + "/\"");
    for (size_t at = 0; (at = text.find("\"./data/", at)) != std::string::npos;) {
        text.replace(at, 8, "\"" + built.string() + "/");
    }
    std::ofstream(root / "data" / "data_location.xml") << text;
    return root;
}

struct Options {
    double seconds = 120;
    unsigned seed = 1;
    bool stepsByHz = true;
    bool cheat = true;
    double memoryBoundMb = 8;
    double warmUpSeconds = 180;
    std::string quality = "high";
    int width = 800;
    int height = 600;
    bool trace = false;
    bool draw = true;
};

bool ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (i + 1 >= argc) {
            std::fprintf(stderr, "%s needs a value\n", name.c_str());
            return false;
        }
        const char* value = argv[++i];
        char* end = nullptr;
        const double number = std::strtod(value, &end);
        const bool numeric = end != value && *end == '\0' && std::isfinite(number) && number >= 0;
        int w = 0, h = 0;
        char rest = 0;
        if (name == "--steps" && (std::strcmp(value, "hz") == 0 || std::strcmp(value, "ms") == 0)) {
            o.stepsByHz = std::strcmp(value, "hz") == 0;
        } else if (name == "--quality" && (std::strcmp(value, "high") == 0 || std::strcmp(value, "medium") == 0 ||
                                             std::strcmp(value, "low") == 0 || std::strcmp(value, "minimum") == 0)) {
            o.quality = value;
        } else if (name == "--size" && std::sscanf(value, "%dx%d%c", &w, &h, &rest) == 2 && w >= 64 && h >= 48 &&
                   w <= 8192 && h <= 8192) {
            o.width = w;
            o.height = h;
        } else if (!numeric) {
            std::fprintf(stderr, "bad option %s %s\n", name.c_str(), value);
            return false;
        } else if (name == "--seconds" && number <= 1e7) {
            o.seconds = number;
        } else if (name == "--seed" && number <= 4294967295.0) {
            o.seed = static_cast<unsigned>(number);
        } else if (name == "--trace") {
            o.trace = number != 0;
        } else if (name == "--cheat") {
            o.cheat = number != 0;
        } else if (name == "--draw") {
            o.draw = number != 0;
        } else if (name == "--memory-bound") {
            o.memoryBoundMb = number;
        } else if (name == "--warm-up") {
            o.warmUpSeconds = number;
        } else {
            std::fprintf(stderr, "unknown option %s\n", name.c_str());
            return false;
        }
    }
    return true;
}

// The next frame's length in milliseconds: 10 to 200 Hz.
int DrawStepMs(bool byHz) {
    if (byHz) return static_cast<int>(std::lround(1000.0 / Draw(10, 200)));
    return Draw(5, 100);
}

struct Memory {
    std::vector<std::pair<double, double>> samples;  // game minutes, MB

    // Least squares over the samples from the warm-up on, MB a minute.
    double Slope(double fromMinute) const {
        double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
        for (const auto& [x, y] : samples) {
            if (x < fromMinute) continue;
            n += 1, sx += x, sy += y, sxx += x * x, sxy += x * y;
        }
        const double d = n * sxx - sx * sx;
        return n >= 2 && d != 0 ? (n * sxy - sx * sy) / d : 0;
    }
    // The growth over the last half of the samples from the warm-up on:
    // the last sample less the lowest of that half.
    std::optional<double> LastHalfGrowth(double fromMinute) const {
        std::vector<double> late;
        for (const auto& [x, y] : samples) {
            if (x >= fromMinute) late.push_back(y);
        }
        if (late.size() < 2) return std::nullopt;
        const auto half = late.begin() + static_cast<long>((late.size() - 1) / 2);
        return late.back() - *std::min_element(half, late.end());
    }
};

int Run(const Options& options) {
    if (!fs::exists("data/data_location.xml")) {
        std::fprintf(stderr, "run from the build folder (no ./data/data_location.xml)\n");
        return 1;
    }
    const fs::path built = fs::absolute("data");
    const fs::path root = MakeWorkingFolder(built, options.quality, options.width, options.height);
    if (root.empty()) {
        std::fprintf(stderr, "cannot make a working folder\n");
        return 1;
    }
    const fs::path previous = fs::current_path();
    fs::current_path(root);
    struct Cleanup {
        fs::path previous, root;
        ~Cleanup() {
            std::error_code ignored;
            fs::current_path(previous, ignored);
            fs::remove_all(root, ignored);
        }
    } cleanup{previous, root};

    // The game's sequence starts from the seed; the game itself never
    // reseeds it. The soak draws its own choices from it too.
    SeedGameRand(options.seed);
    harness::UseManualClock(1000);
    harness::SetMillisecondsPerFrame(0);
    harness::SetDrawing(options.draw);
    BassTest_UseManualClock(true);
    joystick_harness::SetFocus(true);

    std::printf("soak: %.0f s of game time, seed %u, %d x %d at quality \"%s\", frame steps even in %s "
                "(10..200 Hz), win cheat %s%s\n",
                options.seconds, options.seed, options.width, options.height, options.quality.c_str(),
                options.stepsByHz ? "frequency" : "length",
                options.cheat ? "on (half the stints on a planet: the win flag raised after 40..200 s)" : "off",
                options.draw ? "" : ", frames not rasterised");
    std::fflush(stdout);

    int status = 0;
    {
        Input input;
        Game game;
        if (!game.Init()) {
            std::fprintf(stderr, "the game did not start: %s\n", game.FailedStep().c_str());
            return 1;
        }
        game.StartClock();
        input.PlugPad();
        Pilot pilot(input, options.cheat);
        SurfaceCheck surface;
        Memory memory;
        std::map<std::string, long> visits;
        std::vector<std::string> order;
        std::string state;
        long frame = 0;
        long gameMs = 0;
        long nextSampleMs = 60000;
        long nextPadToggleMs = Draw(30000, 120000);
        long cheats = 0;
        const long endMs = static_cast<long>(options.seconds * 1000);
        std::string failure;

        while (gameMs < endMs) {
            const std::string name = currentState ? currentState->GetName() : std::string("(none)");
            if (name != state) {
                state = name;
                ++visits[state];
                if (visits[state] == 1) order.push_back(state);
                if (options.trace) std::printf("  %9.2f s, frame %ld: %s\n", gameMs / 1000.0, frame, state.c_str());
                pilot.Entered(state, gameMs);
            }
            if (gameMs >= nextPadToggleMs) {
                // The pad comes and goes: the joystick takes over meanwhile.
                if (input.PadPlugged()) input.UnplugPad();
                else input.PlugPad();
                nextPadToggleMs = gameMs + Draw(30000, 180000);
            }
            pilot.Act(state, gameMs);
            if (IsPlayState(state) && pilot.WinDue(gameMs)) {
                if (options.trace) std::printf("  %9.2f s, frame %ld: the win flag raised\n", gameMs / 1000.0, frame);
                playerWinFlag = true;
                pilot.WinRaised();
                ++cheats;
            }
            input.Apply(gameMs);

            const int step = DrawStepMs(options.stepsByHz);
            harness::AdvanceClock(static_cast<uint32_t>(step));
            BassTest_Advance(static_cast<DWORD>(step));
            if (!game.RunFrame()) {
                failure = "the main loop ended " + Where(state, frame, gameMs);
                break;
            }
            ++frame;
            gameMs += step;
            input.Expire(gameMs);

            const std::string after = currentState ? currentState->GetName() : std::string("(none)");
            if (auto bad = CheckTransforms()) {
                failure = *bad + " has a world transform that is not finite " + Where(after, frame, gameMs);
                break;
            }
            if (IsPlayState(after)) {
                if (auto bad = surface.Run(frame, gameMs)) {
                    failure = *bad + " " + Where(after, frame, gameMs);
                    break;
                }
            }
            if (gameMs >= nextSampleMs) {
                memory.samples.emplace_back(gameMs / 60000.0, ResidentMb());
                std::printf("  minute %5.1f: %8.1f MB resident (heap %.1f MB, Lua %d KB), %ld frames, in \"%s\"\n",
                            gameMs / 60000.0, memory.samples.back().second, HeapInUseMb(), LuaKb(), frame,
                            after.c_str());
                std::fflush(stdout);
                nextSampleMs += 60000;
            }
        }

        std::printf("frames run: %ld over %.1f s of game time (%.1f frames a second)\n", frame, gameMs / 1000.0,
                    gameMs ? frame * 1000.0 / gameMs : 0.0);
        std::printf("states visited (entries):\n");
        for (const std::string& s : order) std::printf("  %-36s %ld\n", s.c_str(), visits[s]);
        std::printf("win flag raised by the cheat: %ld times; pad plugged in %d times\n", cheats, input.padPlugs);
        std::printf("presses / moves: keyboard %ld / %ld, pad %ld / %ld, joystick %ld / %ld\n", input.presses[kKeyboard],
                    input.steers[kKeyboard], input.presses[kPad], input.steers[kPad], input.presses[kJoystick],
                    input.steers[kJoystick]);
        surface.Print();

        const double warmUpMinutes = options.warmUpSeconds / 60.0;
        std::printf("memory samples (MB):");
        for (const auto& [minute, mb] : memory.samples) std::printf(" %.1f", mb);
        std::printf("\n");
        if (failure.empty()) {
            if (auto growth = memory.LastHalfGrowth(warmUpMinutes)) {
                std::printf("memory after %.0f s: slope %.3f MB a game minute, growth over the last half %.1f MB "
                            "(bound %.1f MB)\n",
                            options.warmUpSeconds, memory.Slope(warmUpMinutes), *growth, options.memoryBoundMb);
                if (*growth > options.memoryBoundMb) {
                    char text[160];
                    std::snprintf(text, sizeof text, "resident memory grew %.1f MB over the last half (bound %.1f MB)",
                                  *growth, options.memoryBoundMb);
                    failure = text;
                }
            } else {
                std::printf("memory: too few samples after the %.0f s warm-up to judge its slope\n",
                            options.warmUpSeconds);
            }
        }
        if (!failure.empty()) {
            std::printf("FAILED (seed %u): %s\n", options.seed, failure.c_str());
            status = 1;
        } else {
            std::printf("soak passed\n");
        }
        std::fflush(stdout);
        game.Shutdown();
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) return 2;
    harness::ExitCheckingLeaks(Run(options), argv);
}
