// An AI controller that offers places around its owner (the mouth, the ass)
// that enemies take one at a time.
#pragma once

#include "world/objects/IAIController.h"

#include <vector>

class IAISlotController : public IAIController {
public:
    IAISlotController() = default;
    // The copy owns new records with the prototype's values.
    IAISlotController(const IAISlotController& prototype);
    IAISlotController& operator=(const IAISlotController&) = delete;
    // Deletes the slots.
    ~IAISlotController() override;

    // The first slot whose occupant is null; null when every slot is taken.
    virtual AISlot* GetFreeSlot();
    // The slot's position in slots; -1 when it is not there.
    virtual int IndexOfSlot(const AISlot* slot) const;
    // The slot at the position; null outside 0 to size - 1.
    virtual AISlot* SlotAt(int index) const;

    std::vector<AISlot*> slots;  // owned
};
