// What an enemy's mind asks of the other enemies of its planet: a partner,
// the scared ones. The enemy manager installs itself; with none installed
// an enemy finds no partner and is never frightened.
#pragma once

#include "world/ai/Installable.h"

class Object;
class IntelligentObject;

class IEnemyFlock : public Installable<IEnemyFlock> {
public:
    virtual ~IEnemyFlock() = default;
    // The nearest other enemy free to pair up, or null.
    virtual IntelligentObject* FindNearestEnemy(Object* from) = 0;
    // Some scared enemy is strictly closer than distance to from.
    virtual bool IsScaredEnemyWithin(Object* from, float distance) = 0;
    virtual void AddScaredEnemy(IntelligentObject* enemy) = 0;
    // Every entry of that enemy leaves the scared list.
    virtual void RemoveScaredEnemy(IntelligentObject* enemy) = 0;
};
