/*
 * Implements the shared volume behaviour. The player test hands Player::Instance() to the
 * subclass's IsObjectInside. RunPlayerEvents picks at most one script prefix per call by comparing
 * the inside state now with the state at the previous call.
 */
#include "planets/logic/LogicVolume.h"

#include "planets/script/LuaVM.h"
#include "world/player/Player.h"

LogicVolume::LogicVolume(bool checkForPlayer, bool checkIsInside, std::string name)
    : checkForPlayer(checkForPlayer), checkIsInside(checkIsInside), name(std::move(name)) {}

bool LogicVolume::IsPlayerInside() const { return IsObjectInside(Player::Instance()); }

void LogicVolume::RunPlayerEvents(const std::string& planetFolder) {
    const bool inside = IsPlayerInside();
    const char* prefix = nullptr;
    if (inside && !playerWasInside) {
        prefix = "on_enter_";
    } else if (inside && checkIsInside) {
        prefix = "on_stay_";
    } else if (!inside && playerWasInside) {
        prefix = "on_exit_";
    }
    playerWasInside = inside;
    if (prefix) {
        // For example, with planet folder "boiler", a volume named "door" and the player just
        // entering, the path is logic_volumes/boiler/on_enter_door.lua.
        LuaVM::Instance()->RunScript("logic_volumes/" + planetFolder + "/" + prefix + name + ".lua");
    }
}
