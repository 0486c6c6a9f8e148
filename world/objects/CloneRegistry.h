// Copying a controller whose class the object tree does not know: each
// controller class registers a copy maker under its type name, and a
// prototype's controller is copied by looking its TypeName() up here.
//
// Register in the file that defines the class's constructor, so that the
// registration is linked in whenever the class can exist:
//     static const RegisterClone<PlayerAnimation, IAnimationController> registered("player_animation");
// The name must be the one TypeName() returns for that class.
#pragma once

#include <map>
#include <string>

template <class Controller>
class CloneRegistry {
public:
    using Cloner = Controller* (*)(const Controller& prototype);

    // A later registration of the same name replaces the earlier one.
    static void Register(const std::string& typeName, Cloner cloner) { Table()[typeName] = cloner; }
    static bool Knows(const std::string& typeName) { return Table().count(typeName) != 0; }
    // A new copy of the prototype, or null when its type name is not registered.
    static Controller* Clone(const Controller& prototype) {
        auto found = Table().find(prototype.TypeName());
        return found == Table().end() ? nullptr : found->second(prototype);
    }

private:
    // Built on first use, so registrations made during static initialisation
    // of other files find it ready.
    static std::map<std::string, Cloner>& Table() {
        static std::map<std::string, Cloner> table;
        return table;
    }
};

template <class Concrete, class Controller>
Controller* CopyConstruct(const Controller& prototype) {
    return new Concrete(static_cast<const Concrete&>(prototype));
}

template <class Concrete, class Controller>
struct RegisterClone {
    explicit RegisterClone(const char* typeName) {
        CloneRegistry<Controller>::Register(typeName, &CopyConstruct<Concrete, Controller>);
    }
};
