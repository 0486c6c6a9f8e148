// The rules object of a planet: it reads the planet's tuning, resets the
// rule counters for a new run and tells the scripts whether the victory
// condition holds.
#pragma once

class IPlanetLogic {
public:
    virtual ~IPlanetLogic() = default;

    // Reads the planet's parameter file; the constructor calls it.
    virtual void LoadParameters() = 0;
    // Back to the counters of a fresh run.
    virtual void Reset() = 0;
    // Raises the victory event when the victory condition holds.
    virtual void CheckVictory() = 0;
};
