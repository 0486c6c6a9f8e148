// The whole game played by the model of a person (support/HumanModel.h): on
// the menu it presses Start, on the first planet it hunts as one who has
// learnt the rule (HumanModelIuranus.h), on the second it crosses as one
// who has read how to play (HumanModelBoiler.h), and between them it only
// watches, from the menu to the closing pages, at frames of random length.
// Nothing here switches a state or places the player: the game's own win
// flies it to the boiler. Seeds are tried in turn until one run reaches the
// closing pages; the line of each run is printed.
#include "support/HumanModelBoiler.h"
#include "support/HumanModelIuranus.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Each planet's way of playing on its own play screen; nothing elsewhere.
class WholeGame : public human::Mind {
public:
    human::Intent Decide(const human::Picture& seen, const human::Picture* before, std::mt19937& random) override {
        if (seen.screen == "iuranus_state") return iuranus.Decide(seen, before, random);
        if (seen.screen == "boiler_state") return boiler.Decide(seen, before, random);
        return {};
    }

private:
    human::IuranusHunter iuranus;
    human::BoilerCrosser boiler;
};

struct GameRun {
    unsigned seed = 0;
    std::vector<std::string> visited;
    float iuranusSeconds = 0;
    float boilerSeconds = 0;
    int burns = 0;
    bool closingPages = false;
};

GameRun PlayTheGame(unsigned seed) {
    GameRun run;
    run.seed = seed;
    auto scene = human::StartTheGame(seed);
    if (!scene) return run;
    WholeGame mind;
    human::Person person(seed, mind);
    human::Sitting sitting(person, [&] { return scene->game.RunFrame(); }, "human-game");
    run.visited.push_back(human::CurrentScreen());
    int firedCount = 0;
    float enteredAt = 0;
    auto frame = [&] {
        sitting.Frame();
        if (human::CurrentScreen() != run.visited.back()) {
            const std::string left = run.visited.back();
            if (left == "iuranus_state") run.iuranusSeconds = sitting.time - enteredAt;
            if (left == "boiler_state") run.boilerSeconds = sitting.time - enteredAt;
            enteredAt = sitting.time;
            run.visited.push_back(human::CurrentScreen());
            sitting.Picture(std::to_string(seed) + "-" + std::to_string(run.visited.size()) + "-" + human::CurrentScreen());
        }
        if (human::CurrentScreen() == "boiler_state") {
            const int fired = BoilerPlanetLogic::Instance()->firedCount;
            if (fired != firedCount) ++run.burns;
            firedCount = fired;
            person.See(human::LookAtBoiler(sitting.time));
        } else {
            person.See(human::LookAtIuranus(*scene, sitting.time));
        }
    };
    // The menu: a second to look, then Start.
    for (float until = sitting.time + 1; sitting.time < until;) frame();
    sitting.Tap(VK_RETURN);
    // Four minutes for the first planet, six for the second, and the
    // flights and landings between, with room to spare.
    const float limit = sitting.time + 4 * 60 + 6 * 60 + 90;
    while (sitting.time < limit && human::CurrentScreen() != "end_game_boiler_state" && human::CurrentScreen() != "lost_iuranus_state" &&
           human::CurrentScreen() != "lost_boiler_state") {
        frame();
    }
    run.closingPages = human::CurrentScreen() == "end_game_boiler_state";
    if (run.closingPages) {
        for (float until = sitting.time + 2; sitting.time < until;) frame();
    }
    harness::ReleaseAllKeys();
    scene.reset();
    return run;
}

TEST(HumanModel, HumanModelPlaysTheWholeGameFromTheMenusStartToTheClosingPages) {
    const unsigned tries = 10;
    std::vector<GameRun> runs;
    for (unsigned seed = 1; seed <= tries; ++seed) {
        runs.push_back(PlayTheGame(seed));
        if (runs.back().closingPages) break;
    }
    std::printf("The model of a person, the whole game from the menu\n");
    std::printf("  seed  closing pages  iuranus (s)  boiler (s)  burns  last state\n");
    for (const GameRun& run : runs) {
        std::printf("  %4u  %13s  %11.1f  %10.1f  %5d  %s\n", run.seed, run.closingPages ? "yes" : "no",
                    run.iuranusSeconds, run.boilerSeconds, run.burns, run.visited.back().c_str());
    }
    ASSERT_TRUE(runs.back().closingPages) << "no run of " << runs.size() << " reached the closing pages";
    const std::vector<std::string> expected = {"menu_state",
                                               "init_iuranus_state",
                                               "iuranus_state",
                                               "end_iuranus_state",
                                               "iuranus_to_boiler_transition_state",
                                               "init_boiler_state",
                                               "boiler_state",
                                               "end_boiler_state",
                                               "end_game_boiler_state"};
    EXPECT_EQ(runs.back().visited, expected);
}

}  // namespace
