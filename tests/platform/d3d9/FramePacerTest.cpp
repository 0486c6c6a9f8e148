// Frame pacing where the swap does not wait for the refresh: on the
// harness's manual clock, which the pacer's waits move on instead of
// sleeping.
#include "DeviceFixture.h"

#include "platform/d3d9/FramePacer.h"
#include "platform/winmm/WinMM.h"

#include <SDL2/SDL.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

class Pacer : public testing::Test {
protected:
    void SetUp() override { harness::UseManualClock(1000); }
    void TearDown() override { harness::Reset(); }

    // Frames of `work` ms each; the clock's time from the first frame's end
    // to the last one's.
    DWORD Run(int frames, DWORD work, UINT interval, DWORD swap, int refreshRate) {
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

TEST_F(Pacer, OneFramePerRefreshHoldsToTheRefreshRateWhateverTheWork) {
    const struct {
        int refreshRate;
        double hz;  // the pace expected
        DWORD work;
    } cases[] = {
        {60, 60, 0}, {60, 60, 5}, {60, 60, 16}, {0, 60, 0},  // unknown: 60 Hz
        {-1, 60, 3}, {75, 75, 0}, {144, 144, 2}, {50, 50, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.refreshRate << " Hz, " << c.work << " ms of work");
        pacer = FramePacer();
        const int frames = 121;
        const DWORD span = Run(frames, c.work, D3DPRESENT_INTERVAL_ONE, 0, c.refreshRate);
        EXPECT_NEAR(span, (frames - 1) * 1000.0 / c.hz, 1.0) << "no drift over the frames";
        // Every single frame is within a millisecond of the period.
        const DWORD before = timeGetTime();
        harness::AdvanceClock(c.work);
        pacer.AfterSwap(D3DPRESENT_INTERVAL_ONE, 0, c.refreshRate);
        EXPECT_LE(std::fabs((timeGetTime() - before) - 1000.0 / c.hz), 1.0);
    }
}

TEST_F(Pacer, TheDefaultIntervalIsOneFramePerRefreshToo) {
    EXPECT_NEAR(Run(61, 0, D3DPRESENT_INTERVAL_DEFAULT, 0, 60), 1000.0, 1.0);
}

TEST_F(Pacer, ImmediateRunsFree) {
    EXPECT_EQ(Run(100, 0, D3DPRESENT_INTERVAL_IMMEDIATE, 0, 60), 0u);
    EXPECT_EQ(Run(100, 3, D3DPRESENT_INTERVAL_IMMEDIATE, 0, 60), 99u * 3u);
}

TEST_F(Pacer, ASwapThatWaitedForTheRefreshIsNotWaitedForAgain) {
    // The swap's own wait stands in for the pacer's: nothing is added.
    for (DWORD swap : {9u, 12u, 16u, 17u}) {
        SCOPED_TRACE(swap);
        pacer = FramePacer();
        EXPECT_EQ(Run(50, 0, D3DPRESENT_INTERVAL_ONE, swap, 60), 0u);
    }
    // A swap shorter than half a period did not wait for the refresh.
    pacer = FramePacer();
    EXPECT_NEAR(Run(61, 0, D3DPRESENT_INTERVAL_ONE, 7, 60), 1000.0, 1.0);
}

TEST_F(Pacer, ALateFrameIsNotMadeUpByHurriedOnes) {
    Run(10, 0, D3DPRESENT_INTERVAL_ONE, 0, 60);
    harness::AdvanceClock(100);  // a long frame: loading, a window drag
    EXPECT_EQ(pacer.AfterSwap(D3DPRESENT_INTERVAL_ONE, 0, 60), 0u);
    // The next frames keep the whole period from the late one on.
    for (int i = 0; i < 5; ++i) {
        const DWORD before = timeGetTime();
        pacer.AfterSwap(D3DPRESENT_INTERVAL_ONE, 0, 60);
        EXPECT_GE(timeGetTime() - before, 16u) << "frame " << i;
    }
}

TEST_F(Pacer, SwitchingVsyncOffAndOnStartsTheCountAgain) {
    Run(10, 0, D3DPRESENT_INTERVAL_ONE, 0, 60);
    Run(10, 1, D3DPRESENT_INTERVAL_IMMEDIATE, 0, 60);
    harness::AdvanceClock(1);
    EXPECT_EQ(pacer.AfterSwap(D3DPRESENT_INTERVAL_ONE, 0, 60), 0u) << "the first paced frame only starts the count";
    EXPECT_EQ(pacer.AfterSwap(D3DPRESENT_INTERVAL_ONE, 0, 60), 17u);
}

// The device paces its Present: with vsync asked for, frames that cost
// nothing still come a refresh period apart (drawing off: no swap waits).
class PacedDevice : public DeviceFixture {
protected:
    PacedDevice() { presentInterval = D3DPRESENT_INTERVAL_ONE; }
};

TEST_F(PacedDevice, PresentHoldsFramesToTheDisplaysRefreshRate) {
    harness::SetDrawing(false);
    harness::UseManualClock(5000);
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(Win32_SdlWindow(window));
    const int rate = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0
                         ? mode.refresh_rate
                         : 60;
    ASSERT_TRUE(SUCCEEDED(device->Present(nullptr, nullptr, nullptr, nullptr)));
    const DWORD start = timeGetTime();
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(SUCCEEDED(device->Present(nullptr, nullptr, nullptr, nullptr)));
    }
    EXPECT_NEAR(timeGetTime() - start, 30 * 1000.0 / rate, 1.0);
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
