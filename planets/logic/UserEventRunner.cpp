#include "planets/logic/UserEventRunner.h"

#include "planets/script/LuaVM.h"

int UserEventRunner::Run(const std::string& name) { return LuaVM::Instance()->RunScript("user_events/" + name + ".lua"); }
