/*
 * Routes the world's user-event hook to the Lua VM while the runner exists. The hook looks up the
 * existing instance on each call and returns 0 when there is none. The destructor unhooks only if
 * its own function is still the one installed.
 */
#include "planets/logic/UserEventRunner.h"

#include "planets/script/LuaVM.h"
#include "world/objects/UserEvents.h"

namespace {
int RunThroughRunner(const std::string& name) {
    UserEventRunner* runner = UserEventRunner::Existing();
    return runner ? runner->Run(name) : 0;
}
}  // namespace

UserEventRunner::UserEventRunner() { SetUserEventHook(RunThroughRunner); }

UserEventRunner::~UserEventRunner() {
    if (GetUserEventHook() == RunThroughRunner) {
        SetUserEventHook(nullptr);
    }
}

int UserEventRunner::Run(const std::string& name) { return LuaVM::Instance()->RunScript("user_events/" + name + ".lua"); }
