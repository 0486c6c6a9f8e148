// The mouth's and the ass's minds: their slots, their idle alternation, and
// the mouth eating each enemy in its volume once, raising one
// "on_iuranus_enemy_eaten" per enemy after all are marked.
#include "engine/math/Random.h"
#include "world/ai/ArachnidBehaviour.h"
#include "world/ai/AssBehaviour.h"
#include "world/ai/IEdibleEnemies.h"
#include "world/ai/MouthBehaviour.h"
#include "world/objects/IntelligentObject.h"
#include "world/objects/UserEvents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// A mind that only keeps its state.
class StateOnly : public IAIController {
public:
    // The mind keeps only what SetState stores and its Update changes nothing, so StateOf reads
    // back exactly what the mouth set, or the starting 0.
    void Update(IntelligentObject*, float) override {}
    int GetState() const override { return state; }
    void SetState(int value) override { state = value; }
    const std::string& TypeName() const override {
        static const std::string name = "state_only";
        return name;
    }
    int state = 0;
};

// Enemies, some inside the mouth's volume; the eaten ones are kept as the
// enemy manager keeps them.
class Enemies : public IEdibleEnemies {
public:
    // Each enemy gets its own StateOnly mind and starts outside the volume. Install(this) makes
    // these the enemies the mouth asks for, and the destructor installs nullptr so a later mouth
    // never reaches a destroyed list.
    explicit Enemies(int count) {
        for (int i = 0; i < count; ++i) {
            auto enemy = std::make_unique<IntelligentObject>();
            enemy->SetAIController(new StateOnly);
            all.push_back(std::move(enemy));
            inside.push_back(false);
        }
        Install(this);
    }
    ~Enemies() override { Install(nullptr); }

    // Offers, in index order, each enemy marked inside that is not yet in eaten, so once marked an
    // enemy is never offered again, whatever its state.
    std::vector<IntelligentObject*> EnemiesToEat() override {
        std::vector<IntelligentObject*> out;
        for (size_t i = 0; i < all.size(); ++i) {
            IntelligentObject* enemy = all[i].get();
            if (inside[i] && std::find(eaten.begin(), eaten.end(), enemy) == eaten.end()) out.push_back(enemy);
        }
        return out;
    }
    // Only records the enemy; the Eaten state the tests read is set by the mouth itself.
    void MarkEaten(IntelligentObject* enemy) override { eaten.push_back(enemy); }
    int StateOf(size_t i) const { return all[i]->aiController->GetState(); }

    std::vector<std::unique_ptr<IntelligentObject>> all;
    std::vector<bool> inside;
    std::vector<IntelligentObject*> eaten;
};

// Each raised event with how many enemies were marked eaten by then.
struct Raised {
    std::string name;
    size_t eatenThen;
};
// The hook is handed a plain function, so what it records and the enemies it counts live in these
// globals; watched stays null unless a test sets it.
std::vector<Raised> raisedWithEaten;
Enemies* watched = nullptr;

int RecordWithEaten(const std::string& name) {
    raisedWithEaten.push_back({name, watched ? watched->eaten.size() : 0});
    return 1;
}

class MouthEating : public testing::Test {
protected:
    // Saves the hook in place, empties the record and installs the recorder; the destructor puts
    // the saved hook back, so recording ends with the test.
    MouthEating() : previous(GetUserEventHook()) {
        raisedWithEaten.clear();
        SetUserEventHook(RecordWithEaten);
    }
    ~MouthEating() override {
        SetUserEventHook(previous);
        // The watched Enemies was a local of the test body and is already destroyed, so the
        // pointer is dropped before a later test could read it.
        watched = nullptr;
    }
    UserEventHook previous;
};

// Enemies 0, 2 and 3 are inside: three events, and each must see eatenThen 3, so all three
// MarkEaten calls happen before the first event is raised. Enemy 1 keeps its starting state 0.
TEST_F(MouthEating, ThreeEnemiesInOneFrameRaiseThreeEventsAfterAllAreMarked) {
    Enemies enemies(4);
    watched = &enemies;
    enemies.inside = {true, false, true, true};
    MouthBehaviour mouth(2);
    IntelligentObject owner;
    mouth.Update(&owner, 0.1f);
    ASSERT_EQ(raisedWithEaten.size(), 3u);
    for (const Raised& r : raisedWithEaten) {
        EXPECT_EQ(r.name, "on_iuranus_enemy_eaten");
        EXPECT_EQ(r.eatenThen, 3u);
    }
    const int expected[] = {EnemyState::Eaten, 0, EnemyState::Eaten, EnemyState::Eaten};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(enemies.StateOf(i), expected[i]) << i;
}

// The first update eats enemy 0. Setting it back to Start does not make it edible again, because
// EnemiesToEat skips what is in eaten, so the next two updates raise nothing and leave Start in
// place.
TEST_F(MouthEating, AnEatenEnemyStillInsideIsNotEatenAgain) {
    Enemies enemies(1);
    enemies.inside = {true};
    MouthBehaviour mouth(0);
    IntelligentObject owner;
    mouth.Update(&owner, 0.1f);
    enemies.all[0]->aiController->SetState(EnemyState::Start);
    mouth.Update(&owner, 0.1f);
    mouth.Update(&owner, 0.1f);
    EXPECT_EQ(raisedWithEaten.size(), 1u);
    EXPECT_EQ(enemies.eaten.size(), 1u);
    EXPECT_EQ(enemies.StateOf(0), EnemyState::Start);
}

// No Enemies object exists here, so 25 seconds of updates find nothing to eat.
TEST_F(MouthEating, WithoutEnemiesToEatTheMouthRaisesNothing) {
    MouthBehaviour mouth(1);
    IntelligentObject owner;
    for (int i = 0; i < 50; ++i) mouth.Update(&owner, 0.5f);
    EXPECT_TRUE(raisedWithEaten.empty());
}

// Update one sets up state 0; forcing elapsed to the limit expires it, so update two switches to
// state 1 with entering true. Eating on update three puts the mouth back in 0, still entering,
// with the old limit kept: state 1 was never set up.
TEST_F(MouthEating, EatingCancelsTheSetUpOfTheStateJustEntered) {
    Enemies enemies(1);
    MouthBehaviour mouth(0);
    IntelligentObject owner;
    mouth.Update(&owner, 0.1f);  // state 0 set up
    const float limit = mouth.timer.limit;
    mouth.timer.elapsed = limit;  // expired
    mouth.Update(&owner, 0.1f);  // to state 1, entering
    ASSERT_EQ(mouth.state, 1);
    ASSERT_TRUE(mouth.entering);
    enemies.inside = {true};
    mouth.Update(&owner, 0.1f);  // eats: no new interval, the old one has expired
    EXPECT_EQ(mouth.timer.limit, limit);
    EXPECT_EQ(mouth.state, 0);
    EXPECT_TRUE(mouth.entering);
}

TEST(MouthBehaviour, AlternatesAtRandomIntervalsOfTwoToSixSeconds) {
    MouthBehaviour mouth(0);
    IntelligentObject owner;
    int switches = 0;
    int previous = mouth.state;
    for (int frame = 0; frame < 2000; ++frame) {
        mouth.Update(&owner, 0.05f);
        // Not entering and elapsed 0 marks the frame on which a new interval was just armed, the
        // only frame its limit is checked.
        if (!mouth.entering && mouth.timer.elapsed == 0) {
            EXPECT_GE(mouth.timer.limit, 2.0f);
            EXPECT_LE(mouth.timer.limit, 6.0f);
        }
        if (mouth.state != previous) {
            EXPECT_EQ(mouth.state, 1 - previous);
            previous = mouth.state;
            ++switches;
        }
    }
    // 100 s at 2 to 6 s a state.
    EXPECT_GE(switches, 16);
    EXPECT_LE(switches, 50);
}

TEST(MouthBehaviour, OtherStatesOnlyEat) {
    MouthBehaviour mouth(0);
    // 33 is neither idle state, so even a 10 s update leaves the state and entering as they are.
    mouth.SetState(33);
    IntelligentObject owner;
    mouth.Update(&owner, 10);
    EXPECT_EQ(mouth.state, 33);
    EXPECT_TRUE(mouth.entering);
}

TEST(AssBehaviour, AlternatesRandomlyEveryFourToSixSeconds) {
    SeedGameRand(7);
    AssBehaviour ass(0);
    IntelligentObject owner;
    int intervals = 0, toOne = 0;
    for (int frame = 0; frame < 20000; ++frame) {
        const bool wasEntering = ass.entering;
        ass.Update(&owner, 0.05f);
        // If the frame began entering, this update set up the state, so its limit must lie in 4 to
        // 6 s. A frame that begins not entering and ends entering closes an interval; toOne counts
        // those that chose state 1.
        if (wasEntering) {
            EXPECT_GE(ass.timer.limit, 4.0f);
            EXPECT_LE(ass.timer.limit, 6.0f);
        } else if (ass.entering) {
            ++intervals;
            toOne += ass.state == 1;
        }
        ASSERT_TRUE(ass.state == 0 || ass.state == 1);
    }
    // 1000 s: about 200 intervals, about half of them followed by state 1.
    EXPECT_GT(intervals, 150);
    EXPECT_LT(intervals, 260);
    // 20000 frames of 0.05 s are 1000 s, about 167 to 250 intervals at 4 to 6 s each; state 1 must
    // follow between 30 and 70 percent of them.
    EXPECT_GT(toOne, intervals * 3 / 10);
    EXPECT_LT(toOne, intervals * 7 / 10);
}

TEST(AssBehaviour, StatesAboveTheIdleOnesStayOrFallBack) {
    const struct {
        int set, after;
    } cases[] = {{2, 2}, {3, 3}, {4, 4}, {5, 0}, {40, 0}};
    for (const auto& c : cases) {
        AssBehaviour ass(0);
        ass.SetState(c.set);
        IntelligentObject owner;
        ass.Update(&owner, 1);
        EXPECT_EQ(ass.state, c.after) << c.set;
    }
}

TEST(MouthAndAssSlots, FreeSlotsAtTheirPointsAndCopiedIntoNewRecords) {
    AssBehaviour ass(3);
    MouthBehaviour mouth(2);
    ASSERT_EQ(ass.slots.size(), 3u);
    ASSERT_EQ(mouth.slots.size(), 2u);
    for (AISlot* slot : ass.slots) {
        EXPECT_EQ(slot->occupant, nullptr);
        EXPECT_EQ(slot->taken, -1);
        // Every ass slot starts free, with taken -1, at local point (0, -1.9157, 0); mouth slots
        // sit at the origin.
        EXPECT_EQ(slot->localPoint, D3DXVECTOR3(0, -1.9157f, 0));
    }
    for (AISlot* slot : mouth.slots) EXPECT_EQ(slot->localPoint, D3DXVECTOR3(0, 0, 0));
    IntelligentObject someone;
    ass.slots[0]->occupant = &someone;
    EXPECT_EQ(ass.GetFreeSlot(), ass.slots[1]);
    EXPECT_EQ(ass.SlotAt(99), nullptr);
    EXPECT_EQ(MouthBehaviour(0).GetFreeSlot(), nullptr);

    // A clone owns new slot records but copies their values, so slot 0 of the copy still names
    // someone as occupant.
    std::unique_ptr<IAIController> copy(AIControllerClones::Clone(ass));
    auto* assCopy = dynamic_cast<AssBehaviour*>(copy.get());
    ASSERT_NE(assCopy, nullptr);
    ASSERT_EQ(assCopy->slots.size(), 3u);
    EXPECT_NE(assCopy->slots[0], ass.slots[0]);
    EXPECT_EQ(assCopy->slots[0]->occupant, &someone);
    std::unique_ptr<IAIController> mouthCopy(AIControllerClones::Clone(mouth));
    EXPECT_EQ(mouthCopy->TypeName(), "mouth_behaviour");
}

}  // namespace
