// The one object behind a service interface that the minds of the world
// call (the enemy flock, the planet elements, the enemies the mouth eats,
// the fire platforms): the manager that offers it installs itself when it
// is made and uninstalls itself when it goes. Null while none is installed.
#pragma once

template <class Service>
class Installable {
public:
    static Service* Installed() { return installed; }
    static void Install(Service* service) { installed = service; }
    // Only when it is still the installed one.
    static void Uninstall(Service* service) {
        if (installed == service) {
            installed = nullptr;
        }
    }

private:
    static inline Service* installed = nullptr;
};
