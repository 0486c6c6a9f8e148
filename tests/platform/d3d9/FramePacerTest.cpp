// Frame pacing: on the harness's manual clock, which the pacer's waits move
// on instead of sleeping. First the pacer alone, then on a simulated display
// whose swap blocks to the refresh or returns at once, then in the device.
#include "DeviceFixture.h"

#include "platform/d3d9/FramePacer.h"
#include "platform/winmm/WinMM.h"

#include <SDL2/SDL.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Swap = FramePacer::Swap;

class Pacer : public testing::Test {
protected:
    void SetUp() override { harness::UseManualClock(1000); }
    void TearDown() override { harness::Reset(); }

    // Frames of `work` ms each; the clock's time from the first frame's end
    // to the last one's.
    DWORD Run(int frames, DWORD work, UINT interval, Swap swap, int refreshRate) {
        DWORD first = 0;
        for (int i = 0; i < frames; ++i) {
            harness::AdvanceClock(work);
            pacer.AfterSwap(interval, swap, refreshRate);
            if (i == 0) first = timeGetTime();
        }
        return timeGetTime() - first;
    }

    FramePacer pacer;
};

TEST_F(Pacer, ASwapThatDoesNotWaitIsHeldToTheRefreshRateWhateverTheWork) {
    const struct {
        int refreshRate;  // as the display mode reads
        double hz;        // the pace expected
        DWORD work;
    } cases[] = {
        {60, 60, 0},    {60, 60, 5},   {60, 60, 16}, {0, 60, 0},  // unknown: 60 Hz
        {-1, 60, 3},    {75, 75, 0},   {144, 144, 2}, {50, 50, 12},
        // Readings of the 1000/1001 family's rates, which they truncate.
        {59, 60000.0 / 1001, 4}, {119, 120000.0 / 1001, 1}, {23, 24000.0 / 1001, 20}, {29, 30000.0 / 1001, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.refreshRate << " Hz, " << c.work << " ms of work");
        EXPECT_DOUBLE_EQ(FramePacer::RefreshPeriod(c.refreshRate), 1000.0 / c.hz);
        pacer = FramePacer();
        const int frames = 121;
        const DWORD span = Run(frames, c.work, D3DPRESENT_INTERVAL_ONE, Swap::DoesNotWait, c.refreshRate);
        EXPECT_NEAR(span, (frames - 1) * 1000.0 / c.hz, 1.0) << "no drift over the frames";
        // Every single frame is within a millisecond of the period.
        const DWORD before = timeGetTime();
        harness::AdvanceClock(c.work);
        pacer.AfterSwap(D3DPRESENT_INTERVAL_ONE, Swap::DoesNotWait, c.refreshRate);
        EXPECT_LE(std::fabs((timeGetTime() - before) - 1000.0 / c.hz), 1.0);
    }
}

TEST_F(Pacer, TheDefaultIntervalIsOneFramePerRefreshToo) {
    EXPECT_NEAR(Run(61, 0, D3DPRESENT_INTERVAL_DEFAULT, Swap::DoesNotWait, 60), 1000.0, 1.0);
}

TEST_F(Pacer, ImmediateRunsFree) {
    for (Swap swap : {Swap::DoesNotWait, Swap::MayWait}) {
        EXPECT_EQ(Run(100, 0, D3DPRESENT_INTERVAL_IMMEDIATE, swap, 60), 0u);
        EXPECT_EQ(Run(100, 3, D3DPRESENT_INTERVAL_IMMEDIATE, swap, 60), 99u * 3u);
    }
}

TEST_F(Pacer, FramesOfASwapThatMayWaitAreNotWaitedForWhileTheyKeepToTheRefresh) {
    // Frames a refresh or more apart, as a swap that waits makes them, or
    // slower: nothing is added, however short the swap itself was.
    for (DWORD work : {16u, 17u, 25u, 33u, 34u}) {
        SCOPED_TRACE(work);
        pacer = FramePacer();
        EXPECT_EQ(Run(300, work, D3DPRESENT_INTERVAL_ONE, Swap::MayWait, 60), 299u * work);
    }
    // Nearly a refresh apart: the millisecond clock may read a waiting
    // swap's frames a millisecond short, and a driver may queue one or two.
    pacer = FramePacer();
    for (int i = 0; i < 300; ++i) {
        harness::AdvanceClock(i % 10 == 0 ? 1 : i % 3 == 0 ? 14 : 16);
        ASSERT_EQ(pacer.AfterSwap(D3DPRESENT_INTERVAL_ONE, Swap::MayWait, 60), 0u) << i;
    }
}

TEST_F(Pacer, ALongRunOfFramesCloserThanARefreshShowsTheSwapDoesNotWait) {
    // Runs broken by one slow frame show nothing.
    for (int run = 0; run < 10; ++run) {
        EXPECT_EQ(Run(25, 2, D3DPRESENT_INTERVAL_ONE, Swap::MayWait, 60), 24u * 2u);
        harness::AdvanceClock(20);
        pacer.AfterSwap(D3DPRESENT_INTERVAL_ONE, Swap::MayWait, 60);
    }
    // Thirty in a row do: from the next frame on they are paced.
    EXPECT_EQ(Run(30, 2, D3DPRESENT_INTERVAL_ONE, Swap::MayWait, 60), 29u * 2u);
    EXPECT_NEAR(Run(61, 2, D3DPRESENT_INTERVAL_ONE, Swap::MayWait, 60), 1000.0, 1.0);
    // A frame a little late leaves them paced.
    harness::AdvanceClock(20);
    pacer.AfterSwap(D3DPRESENT_INTERVAL_ONE, Swap::MayWait, 60);
    EXPECT_NEAR(Run(61, 2, D3DPRESENT_INTERVAL_ONE, Swap::MayWait, 60), 1000.0, 1.0);
    // One half a period late or more, as a swap that has begun to wait
    // makes them, sets them free until another run shows the same.
    harness::AdvanceClock(40);
    pacer.AfterSwap(D3DPRESENT_INTERVAL_ONE, Swap::MayWait, 60);
    EXPECT_EQ(Run(30, 2, D3DPRESENT_INTERVAL_ONE, Swap::MayWait, 60), 29u * 2u);
    EXPECT_NEAR(Run(61, 2, D3DPRESENT_INTERVAL_ONE, Swap::MayWait, 60), 1000.0, 1.0);
}

TEST_F(Pacer, ALateFrameIsNotMadeUpByHurriedOnes) {
    Run(10, 0, D3DPRESENT_INTERVAL_ONE, Swap::DoesNotWait, 60);
    harness::AdvanceClock(100);  // a long frame: loading, a window drag
    EXPECT_EQ(pacer.AfterSwap(D3DPRESENT_INTERVAL_ONE, Swap::DoesNotWait, 60), 0u);
    // The next frames keep the whole period from the late one on.
    for (int i = 0; i < 5; ++i) {
        const DWORD before = timeGetTime();
        pacer.AfterSwap(D3DPRESENT_INTERVAL_ONE, Swap::DoesNotWait, 60);
        EXPECT_GE(timeGetTime() - before, 16u) << "frame " << i;
    }
}

TEST_F(Pacer, SwitchingVsyncOffAndOnStartsTheCountAgain) {
    Run(10, 0, D3DPRESENT_INTERVAL_ONE, Swap::DoesNotWait, 60);
    Run(10, 1, D3DPRESENT_INTERVAL_IMMEDIATE, Swap::DoesNotWait, 60);
    harness::AdvanceClock(1);
    EXPECT_EQ(pacer.AfterSwap(D3DPRESENT_INTERVAL_ONE, Swap::DoesNotWait, 60), 0u)
        << "the first paced frame only starts the count";
    EXPECT_EQ(pacer.AfterSwap(D3DPRESENT_INTERVAL_ONE, Swap::DoesNotWait, 60), 17u);
}

// A display for the pacer to drive: a refresh grid, frames of a fixed
// amount of work, a swap that blocks to the next refresh or returns at once,
// and the pacer after it. Time runs in fractions of a millisecond; the
// harness's manual clock, which the pacer reads and its waits move on,
// shows it in whole milliseconds as a millisecond timer would.
class Display {
public:
    Display(double hz, bool swapBlocks, double start) : period(1000.0 / hz), swapBlocks(swapBlocks), now(start) {
        harness::UseManualClock(static_cast<uint32_t>(now));
    }

    struct Showing {
        int refreshes = 0;  // from the first frame shown to the last
        int missed = 0;     // of those, the ones that showed no new frame
        double framesPerSecond = 0.0;
    };

    // Frames of `work` ms each, with vsync asked for; pacer null: the swap
    // alone.
    Showing Run(int frames, double work, FramePacer* pacer, Swap swap, int reportedRate) {
        std::vector<long> shown;  // the refreshes that showed a new frame
        double firstSwap = 0.0;
        double lastSwap = 0.0;
        for (int i = 0; i < frames; ++i) {
            MoveTo(now + work);
            long refresh = static_cast<long>(std::floor(now / period)) + 1;
            if (swapBlocks) {
                // One frame a refresh, the one after the previous frame's.
                if (!shown.empty()) refresh = std::max(refresh, shown.back() + 1);
                MoveTo(refresh * period);
            }
            if (shown.empty() || shown.back() != refresh) shown.push_back(refresh);
            if (i == 0) firstSwap = now;
            lastSwap = now;
            if (pacer) {
                const DWORD before = timeGetTime();
                pacer->AfterSwap(D3DPRESENT_INTERVAL_ONE, swap, reportedRate);
                now += timeGetTime() - before;  // the wait moved the clock on
            }
        }
        Showing showing;
        showing.refreshes = static_cast<int>(shown.back() - shown.front() + 1);
        showing.missed = showing.refreshes - static_cast<int>(shown.size());
        showing.framesPerSecond = (frames - 1) * 1000.0 / (lastSwap - firstSwap);
        return showing;
    }

    void SetSwapBlocks(bool blocks) { swapBlocks = blocks; }

private:
    void MoveTo(double time) {
        now = time;
        harness::AdvanceClock(static_cast<uint32_t>(now) - harness::ManualClockNow());
    }

    double period;
    bool swapBlocks;
    double now;
};

class PacerOnADisplay : public testing::Test {
protected:
    void TearDown() override { harness::Reset(); }

    struct Screen {
        double hz;
        int reported;  // the whole-number rate its mode reads
    };
    static constexpr Screen kScreens[] = {{60.0, 60}, {60000.0 / 1001, 59}, {60000.0 / 1001, 60}, {75.0, 75}};
    // Where the refresh grid stands against the clock's ticks.
    static constexpr double kStarts[] = {1000.0, 1000.37, 1000.81};

    static std::string Describe(const Screen& screen, double work, double start) {
        return (testing::Message() << screen.hz << " Hz read as " << screen.reported << ", " << work
                                   << " ms of work, from " << start)
            .GetString();
    }
};

TEST_F(PacerOnADisplay, ASwapThatBlocksToTheRefreshMissesNoMoreRefreshesPacedThanAlone) {
    for (const Screen& screen : kScreens) {
        for (double start : kStarts) {
            for (double work : {0.0, 5.0, 10.0, 13.0, 16.0, 20.0, 40.0}) {
                SCOPED_TRACE(Describe(screen, work, start));
                const Display::Showing alone =
                    Display(screen.hz, true, start).Run(600, work, nullptr, Swap::MayWait, screen.reported);
                FramePacer pacer;
                const Display::Showing paced =
                    Display(screen.hz, true, start).Run(600, work, &pacer, Swap::MayWait, screen.reported);
                EXPECT_EQ(paced.missed, alone.missed) << "of " << paced.refreshes;
                EXPECT_NEAR(paced.framesPerSecond, alone.framesPerSecond, 0.01);
                if (work < 1000.0 / screen.hz) {
                    EXPECT_EQ(alone.missed, 0);
                }
            }
        }
    }
}

TEST_F(PacerOnADisplay, ASwapThatReturnsAtOnceIsHeldToAboutOneFramePerRefresh) {
    for (Swap swap : {Swap::DoesNotWait, Swap::MayWait}) {
        for (const Screen& screen : kScreens) {
            for (double start : kStarts) {
                for (double work : {0.0, 5.0, 10.0}) {
                    SCOPED_TRACE((swap == Swap::MayWait ? "may wait, " : "does not wait, ") +
                                 Describe(screen, work, start));
                    FramePacer pacer;
                    Display display(screen.hz, false, start);
                    // A second, in which a swap that may wait shows it does not.
                    display.Run(screen.reported, work, &pacer, swap, screen.reported);
                    const Display::Showing paced = display.Run(600, work, &pacer, swap, screen.reported);
                    // Never slower than the display; faster by at most the
                    // rounding of a whole-number reading.
                    EXPECT_GE(paced.framesPerSecond, screen.hz * 0.9999);
                    EXPECT_LE(paced.framesPerSecond, screen.hz * 1.0012);
                    EXPECT_NEAR(paced.refreshes, 600, 2);
                }
            }
        }
    }
}

TEST_F(PacerOnADisplay, ASwapThatBeginsToBlockIsLeftAloneAgainAfterOneMissedRefreshAtMost) {
    // A window hidden, where the swap returned at once, and shown again.
    for (const Screen& screen : kScreens) {
        for (double start : kStarts) {
            for (double work : {5.0, 10.0, 16.0}) {
                SCOPED_TRACE(Describe(screen, work, start));
                FramePacer pacer;
                Display display(screen.hz, false, start);
                display.Run(120, 5.0, &pacer, Swap::MayWait, screen.reported);
                display.SetSwapBlocks(true);
                const Display::Showing paced = display.Run(600, work, &pacer, Swap::MayWait, screen.reported);
                const Display::Showing alone =
                    Display(screen.hz, true, start).Run(600, work, nullptr, Swap::MayWait, screen.reported);
                EXPECT_LE(paced.missed, alone.missed + 1) << "of " << paced.refreshes;
            }
        }
    }
}

// The device paces its Present: with vsync asked for, frames that cost
// nothing still come a refresh period apart (drawing off: nothing is
// swapped, so nothing waits).
class PacedDevice : public DeviceFixture {
protected:
    PacedDevice() { presentInterval = D3DPRESENT_INTERVAL_ONE; }
};

TEST_F(PacedDevice, PresentHoldsFramesToTheDisplaysRefreshRate) {
    harness::SetDrawing(false);
    harness::UseManualClock(5000);
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(Win32_SdlWindow(window));
    const int rate = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
    ASSERT_TRUE(SUCCEEDED(device->Present(nullptr, nullptr, nullptr, nullptr)));
    const DWORD start = timeGetTime();
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(SUCCEEDED(device->Present(nullptr, nullptr, nullptr, nullptr)));
    }
    EXPECT_NEAR(timeGetTime() - start, 30 * FramePacer::RefreshPeriod(rate), 1.0);
    EXPECT_EQ(harness::PresentedFrames(), 31);
}

using FreeDevice = DeviceFixture;

TEST_F(FreeDevice, PresentWithoutVsyncDoesNotWait) {
    harness::SetDrawing(false);
    harness::UseManualClock(5000);
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(SUCCEEDED(device->Present(nullptr, nullptr, nullptr, nullptr)));
    }
    EXPECT_EQ(timeGetTime(), 5000u);
}

}  // namespace
