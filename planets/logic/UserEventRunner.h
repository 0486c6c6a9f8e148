// Named events that native code raises: each runs
// "user_events/<name>.lua" at once, before Run returns, so events raised
// from inside a script nest.
#pragma once

#include "engine/app/Singleton.h"

#include <string>

class UserEventRunner : public Singleton<UserEventRunner> {
public:
    // The status of the script run (0 on success); nobody needs to look.
    int Run(const std::string& name);

private:
    friend class Singleton<UserEventRunner>;
    // Installs the world's user-event hook; the destructor removes it.
    UserEventRunner();
    ~UserEventRunner();
};
