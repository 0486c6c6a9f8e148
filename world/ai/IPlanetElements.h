// What an enemy's mind asks of its planet's fixed actors: the elements by
// name ("mouth", "ass") with the places their AI controllers offer, and how
// far each reaches. The planet elements' manager installs itself; with none
// installed there is no mouth or ass to go to.
#pragma once

#include "world/ai/Installable.h"

#include <string>

class IntelligentObject;

class IPlanetElements : public Installable<IPlanetElements> {
public:
    virtual ~IPlanetElements() = default;
    // The element of that name, or null.
    virtual IntelligentObject* Find(const std::string& name) = 0;
    virtual float GetRadius(const std::string& name) = 0;
};
