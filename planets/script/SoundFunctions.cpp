#include "planets/script/SoundFunctions.h"

#include "engine/sound/SoundManager.h"
#include "planets/script/NativeCall.h"
#include "world/objects/GameFlags.h"

namespace {

// The natives use the sound manager the game made; a script never makes one.
// Music plays whether samples are enabled or not.
int PlayAmbient(lua_State* state) {
    std::string name;
    SoundManager* sound = SoundManager::Existing();
    if (HasArgs(state, 1) && StringArg(state, 1, name) && sound) {
        sound->PlayAmbient(name.c_str());
    }
    return 0;
}

int PlaySample(lua_State* state) {
    std::string name;
    SoundManager* sound = SoundManager::Existing();
    if (HasArgs(state, 1) && StringArg(state, 1, name) && samplesEnabled && sound) {
        sound->PlaySample(name.c_str());
    }
    return 0;
}

// Stops the current ambient at once, whatever the arguments; one still
// fading out goes on.
int StopAmbient(lua_State*) {
    if (SoundManager* sound = SoundManager::Existing()) {
        sound->StopAmbient();
    }
    return 0;
}

int EnableSamples(lua_State* state) { return SetFlagNative(state, samplesEnabled); }

const Native kSound[] = {
    {"play_ambient", PlayAmbient},
    {"play_sample", PlaySample},
    {"stop_ambient", StopAmbient},
    {"enable_samples", EnableSamples},
};

}  // namespace

void RegisterSoundFunctions(lua_State* state) { RegisterNatives(state, kSound); }
