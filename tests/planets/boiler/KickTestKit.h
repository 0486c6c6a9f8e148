// The lever and canon tests' scene: the fixture boiler with the test's own
// rigid motions, a player whose kick the test sets by hand, the real
// "lever_metal_kick" sample alone on the audio layer's manual clock (so every
// playback is still sounding when counted), and a log of the user events.
#pragma once

#include "boiler/BoilerTestKit.h"
#include "engine/sound/SoundManager.h"
#include "platform/bass/BassHarness.h"
#include "world/animation/RigidControllers.h"
#include "world/player/PlayerAnimation.h"

#include <string>
#include <vector>

namespace boilertest {

// Two samples over `duration`: from the origin to `end` in the object's own
// frame, the orientation kept.
inline std::string StraightMotion(const char* name, float duration, const char* end) {
    return std::string("<RigidAnimation>\n<Name> ") + name + " </Name>\n<NumSamples> 2 </NumSamples>\n<Duration> " +
           std::to_string(duration) + " </Duration>\n<Position>\n0 0 0\n" + end +
           "\n</Position>\n<Orientation>\n0 0 0 1\n0 0 0 1\n</Orientation>\n</RigidAnimation>\n";
}

class KickFixture : public BoilerFixture {
protected:
    // The motions are written before the managers read them: levers and
    // canons open in 0.5 s, rising 1 along their up axis; a shot takes
    // 0.25 s, 1 back along the front axis.
    void SetUpScene() {
        data.OwnFolder("roa");
        data.Write("roa", "activate_lever.xml", StraightMotion("activate_lever", 0.5f, "0 1 0"));
        data.Write("roa", "activate_canon.xml", StraightMotion("activate_canon", 0.5f, "0 1 0"));
        data.Write("roa", "shoot_canon.xml", StraightMotion("shoot_canon", 0.25f, "0 0 -1"));
        OwnXml();
        data.Write("xml", "sounds.xml",
                   "<sounds><sample name=\"lever_metal_kick\" file=\"lever_metal_kick.wav\"/></sounds>");
        BassTest_UseManualClock(true);
        sound = SoundManager::Instance();
        raised.clear();
        SetUserEventHook([](const std::string& name) {
            raised.push_back(name);
            return 0;
        });
    }
    void TearDown() override {
        SoundManager::Destroy();
        BassTest_UseManualClock(false);
        BoilerFixture::TearDown();
    }

    // A player whose controller is a PlayerAnimation the test drives.
    PlayerAnimation& HandKickedPlayer() {
        Player* player = Player::Instance();
        auto* animation =
            new PlayerAnimation(D3DXVECTOR3(0, 0, 0), D3DXQUATERNION(0, 0, 0, 1), D3DXVECTOR3(0, 1, 0), 2.5f, 1.0f);
        player->SetAnimationController(animation);
        return *animation;
    }
    // Playbacks of the kick sample still sounding.
    int KickSounds() const { return BassHarness_ActiveVoices(sound->samples.at("lever_metal_kick")); }

    static KeyFramedROA* Motion(const AnimatedObject& object) {
        return dynamic_cast<KeyFramedROA*>(object.animationController);
    }

    static inline std::vector<std::string> raised;
    SoundManager* sound = nullptr;
};

}  // namespace boilertest
