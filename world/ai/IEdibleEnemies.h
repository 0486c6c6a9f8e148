// What the mouth eats from: the live enemies inside its volume that are not
// eaten yet, and the marking of one as eaten. The planet elements' manager
// installs it; with none installed the mouth eats nothing.
#pragma once

#include "world/ai/Installable.h"

#include <vector>

class IntelligentObject;

class IEdibleEnemies : public Installable<IEdibleEnemies> {
public:
    virtual ~IEdibleEnemies() = default;
    // In the enemies' list order; empty without the mouth's volume.
    virtual std::vector<IntelligentObject*> EnemiesToEat() = 0;
    // Out of the scared enemies, into the eaten ones.
    virtual void MarkEaten(IntelligentObject* enemy) = 0;
};
