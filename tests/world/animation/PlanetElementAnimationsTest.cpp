// The planet elements' animation controllers: the mouth's "on_mouth_closed"
// half a second into each "eat", the ass's faster fart, the tongue's
// request for "moving" after its wait.
#include "engine/math/Random.h"
#include "world/animation/AnimationStateGraph.h"
#include "world/animation/AssAnimation.h"
#include "world/animation/BushAnimation.h"
#include "world/animation/MouthAnimation.h"
#include "world/animation/TongueAnimation.h"
#include "world/objects/AnimatedObject.h"
#include "world/objects/UserEvents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The hook takes a plain function, which cannot carry state, so the raised names are kept here.
std::vector<std::string> raised;

int Record(const std::string& name) {
    raised.push_back(name);
    return 1;
}

// Records the raised user events while it lives.
class EventRecorder {
public:
    // The constructor saves the previous hook before installing Record, and the destructor puts it
    // back.
    EventRecorder() : previous(GetUserEventHook()) {
        raised.clear();
        SetUserEventHook(Record);
    }
    ~EventRecorder() { SetUserEventHook(previous); }
    // Copying is disabled so that the previous hook is restored exactly once.
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;
    int Count(const std::string& name) const {
        int n = 0;
        for (const std::string& r : raised) n += r == name;
        return n;
    }

private:
    UserEventHook previous;
};

// idle, idle+eat, idle+little_fart, and the tongue's idle -> ""+moving.
struct Graph {
    // eat and fart keep idle as their cycle and add an action. moving has only an action. toMoving
    // is idle's only relation, leading to moving.
    Graph() {
        idle.cycle = "idle";
        eat.cycle = "idle";
        eat.action = "eat";
        fart.cycle = "idle";
        fart.action = "little_fart";
        moving.action = "moving";
        toMoving.source = &idle;
        toMoving.target = &moving;
        idle.relations.push_back(&toMoving);
    }
    // toMoving is declared after idle and so is destroyed first. Emptying idle's list beforehand
    // leaves no pointer to it during teardown.
    ~Graph() { idle.relations.clear(); }
    AnimationState idle, eat, fart, moving;
    AnimationRelation toMoving;
};

TEST(MouthAnimation, RaisesMouthClosedOnceHalfASecondIntoEachEat) {
    struct Step {
        bool eating;
        float dt;
        int eventsSoFar;
    };
    // An eat cut short at 0.25 s carries its time into the next one, which
    // then closes 0.25 s in; leaving "eat" re-arms the event.
    const Step steps[] = {{true, 0.25f, 0}, {false, 0.1f, 0}, {true, 0.125f, 0}, {true, 0.125f, 1},
                          {true, 0.5f, 1}, {true, 0.5f, 1},  {false, 0.1f, 1}, {true, 0.25f, 1},
                          {true, 0.25f, 2}};
    EventRecorder events;
    Graph graph;
    AnimatedObject mouth;
    MouthAnimation animation;
    int index = 0;
    for (const Step& step : steps) {
        mouth.animationState = step.eating ? &graph.eat : &graph.idle;
        animation.Update(&mouth, step.dt);
        EXPECT_EQ(events.Count("on_mouth_closed"), step.eventsSoFar) << "step " << index;
        ++index;
    }
    // Every name raised must be on_mouth_closed, so the mouth raises no other event.
    EXPECT_EQ(events.Count("on_mouth_closed"), static_cast<int>(raised.size()));
}

TEST(AssAnimation, OnlyTheLittleFartPlaysFiveTimesFaster) {
    Graph graph;
    const struct {
        AnimationState* state;
        float timeScale;
    } cases[] = {{&graph.fart, 5.0f}, {&graph.eat, 1.0f}, {&graph.idle, 1.0f}, {nullptr, 1.0f}};
    // Each case uses a new object, so no case inherits the previous one's timeScale. A null state
    // must give 1.
    for (const auto& c : cases) {
        AnimatedObject ass;
        ass.animationState = c.state;
        AssAnimation animation;
        animation.Update(&ass, 0.1f);
        EXPECT_EQ(ass.timeScale, c.timeScale) << (c.state ? c.state->action : "no state");
    }
}

TEST(TongueAnimation, WaitsFiveToFifteenSecondsThenRequestsMovingEachFrame) {
    SeedGameRand(1);
    // The generator is seeded to 1 for this draw, then reseeded to 1, so the constructor's draw
    // must repeat this one.
    const float expected = 5.0f + RandomFloat(0, 10);
    SeedGameRand(1);
    TongueAnimation animation;
    EXPECT_FLOAT_EQ(animation.wait, expected);
    EXPECT_GE(animation.wait, 5.0f);
    EXPECT_LE(animation.wait, 15.0f);

    Graph graph;
    AnimatedObject tongue;
    tongue.animationState = &graph.idle;
    animation.Update(&tongue, animation.wait - 0.5f);
    EXPECT_EQ(tongue.pendingRelation, nullptr);
    // At wait - 0.5 there is no request yet. Another 0.5 brings the elapsed time to wait and sets
    // the relation.
    animation.Update(&tongue, 0.5f);
    EXPECT_EQ(tongue.pendingRelation, &graph.toMoving);
    // Without a model the graph never moves on: the request repeats.
    tongue.pendingRelation = nullptr;
    animation.Update(&tongue, 0.1f);
    // The request is cleared by hand, and the next 0.1 s update sets it again.
    EXPECT_EQ(tongue.pendingRelation, &graph.toMoving);
}

TEST(TongueAnimation, AStateWithoutARelationForMovingIsLeftAlone) {
    Graph graph;
    AnimatedObject tongue;
    tongue.animationState = &graph.eat;
    TongueAnimation animation;
    // eat has no relations, so even after 20 s there is nothing to request and the state is
    // untouched.
    animation.Update(&tongue, 20.0f);
    animation.Update(&tongue, 0.1f);
    EXPECT_EQ(tongue.pendingRelation, nullptr);
    EXPECT_EQ(tongue.animationState, &graph.eat);
}

TEST(PlanetElementAnimations, CopiesKeepTheirTypeNames) {
    const char* names[] = {"mouth_animation", "ass_animation", "tongue_animation", "bush_animation"};
    MouthAnimation mouth;
    mouth.eatTime = 0.25f;
    AssAnimation ass;
    TongueAnimation tongue;
    BushAnimation bush;
    IAnimationController* controllers[] = {&mouth, &ass, &tongue, &bush};
    for (int i = 0; i < 4; ++i) {
        // Each clone comes back through the base interface and must report its own type name. The
        // test deletes each copy.
        IAnimationController* copy = AnimationControllerClones::Clone(*controllers[i]);
        ASSERT_NE(copy, nullptr) << names[i];
        EXPECT_EQ(copy->TypeName(), names[i]);
        delete copy;
    }
}

}  // namespace
