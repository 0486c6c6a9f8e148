// Runs the whole game a frame at a time for the state tests: the game's own
// start-up on a test data folder, the harness's clock (every frame takes the
// same time) and keyboard, and Game::RunFrame as the main loop runs it.
#pragma once

#include "engine/app/Game.h"
#include "platform/bass/BassHarness.h"
#include "platform/harness/Harness.h"
#include "support/TestData.h"

#include <filesystem>
#include <string>

class GameDriver {
public:
    // A data folder whose "xml" type is a copy of the built one, so a test
    // can replace single files before Start.
    explicit GameDriver(int millisecondsPerFrame = 20) : frameMs(millisecondsPerFrame) {
        data.CopyBuiltFolder("xml", "xml", "config.xml");
        data.Write("xml", "config.xml", ConfigXml());
    }
    ~GameDriver() { game.Shutdown(); }
    GameDriver(const GameDriver&) = delete;
    GameDriver& operator=(const GameDriver&) = delete;

    // Game::Init (which ends by entering the menu) on the manual clocks.
    bool Start() {
        data.WriteLocation();
        harness::UseManualClock(1000);
        harness::SetMillisecondsPerFrame(frameMs);
        BassTest_UseManualClock(true);
        if (!game.Init()) {
            return false;
        }
        game.StartClock();
        return true;
    }
    // One turn of the main loop; false once the loop would end.
    bool Frame() { return game.RunFrame(); }
    // Frames while the loop goes on, at most n; the number run.
    int Frames(int n) {
        int run = 0;
        while (run < n && Frame()) {
            ++run;
        }
        return run;
    }
    // A key held for one frame, then released for one (an edge each way).
    bool Tap(int virtualKey) {
        harness::SetKey(virtualKey, true);
        const bool going = Frame();
        harness::SetKey(virtualKey, false);
        return going && Frame();
    }

    TestData data;
    Game game;
    int frameMs;
};
