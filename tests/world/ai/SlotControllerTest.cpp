/*
 * Checks the slot list an IAISlotController owns and the Countdown timer, using Slots, a
 * controller whose Update and state do nothing and whose slot i sits at local y = i. GetFreeSlot
 * should give the first slot without an occupant, IndexOfSlot and SlotAt should answer -1 or null
 * for anything outside the list, and a copy should own new AISlot records holding the prototype's
 * values. A Countdown counts as expired once elapsed reaches its limit.
 */
#include "world/ai/Countdown.h"
#include "world/ai/IAISlotController.h"
#include "world/objects/Object.h"

#include <gtest/gtest.h>

namespace {

class Slots : public IAISlotController {
public:
    explicit Slots(int count) {
        for (int i = 0; i < count; ++i) {
            slots.push_back(new AISlot{nullptr, -1, {0, float(i), 0}});
        }
    }
    void Update(IntelligentObject*, float) override {}
    int GetState() const override { return 0; }
    void SetState(int) override {}
    const std::string& TypeName() const override { return name; }
    static inline const std::string name = "slots";
};

TEST(SlotController, FreeSlotIsTheFirstWithoutAnOccupant) {
    Object enemy;
    Slots none(0);
    EXPECT_EQ(none.GetFreeSlot(), nullptr);

    Slots three(3);
    EXPECT_EQ(three.GetFreeSlot(), three.slots[0]);
    three.slots[0]->occupant = &enemy;
    EXPECT_EQ(three.GetFreeSlot(), three.slots[1]);
    three.slots[1]->occupant = &enemy;
    three.slots[2]->occupant = &enemy;
    EXPECT_EQ(three.GetFreeSlot(), nullptr);
}

TEST(SlotController, IndexAndSlotAtAnswerOnlyInsideTheList) {
    Slots two(2);
    AISlot stranger;
    EXPECT_EQ(two.IndexOfSlot(two.slots[1]), 1);
    EXPECT_EQ(two.IndexOfSlot(&stranger), -1);
    EXPECT_EQ(two.IndexOfSlot(nullptr), -1);
    EXPECT_EQ(two.SlotAt(0), two.slots[0]);
    // Both ends are checked: -1 below the list and 2, one past its last slot.
    EXPECT_EQ(two.SlotAt(-1), nullptr);
    EXPECT_EQ(two.SlotAt(2), nullptr);
}

TEST(SlotController, ACopyOwnsNewSlotsWithThePrototypesValues) {
    Object enemy;
    auto prototype = std::make_unique<Slots>(2);
    prototype->slots[1]->occupant = &enemy;
    prototype->slots[1]->taken = 4;
    Slots copy(*prototype);
    ASSERT_EQ(copy.slots.size(), 2u);
    // A different record with the same occupant, taken and point: the values are copied, the
    // pointer is not shared.
    EXPECT_NE(copy.slots[1], prototype->slots[1]);
    EXPECT_EQ(copy.slots[1]->occupant, &enemy);
    EXPECT_EQ(copy.slots[1]->taken, 4);
    EXPECT_FLOAT_EQ(copy.slots[1]->localPoint.y, 1);
    prototype.reset();  // the copy's records outlive the prototype's
    EXPECT_EQ(copy.slots[1]->taken, 4);
}

TEST(Countdown, ExpiresWhenTheElapsedTimeReachesTheLimit) {
    Countdown countdown;
    EXPECT_TRUE(countdown.IsExpired());  // 0 <= 0
    countdown.Arm(0.5f);
    EXPECT_FALSE(countdown.IsExpired());
    countdown.elapsed += 0.25f;
    EXPECT_FALSE(countdown.IsExpired());
    countdown.elapsed += 0.25f;
    EXPECT_TRUE(countdown.IsExpired());
}

}  // namespace
