/*
 * Holds one global event hook; raising an event with no hook installed returns 0.
 */
#include "world/objects/UserEvents.h"

namespace {
UserEventHook userEventHook = nullptr;
}

void SetUserEventHook(UserEventHook hook) { userEventHook = hook; }

UserEventHook GetUserEventHook() { return userEventHook; }

int RaiseUserEvent(const std::string& name) { return userEventHook ? userEventHook(name) : 0; }
