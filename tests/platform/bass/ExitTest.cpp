// A process that ends through exit() while the mixer plays on its own
// thread (as Xlib ends the game when the X server goes away): the output
// is closed before the sound core is torn down, so the mixing thread never
// runs over freed channels and the process ends with the status it gave.
#include "AudioFixture.h"

#include <sys/wait.h>

#include <chrono>

using BassExit = AudioTest;

TEST_F(BassExit, ExitWhileTheMixerThreadPlaysEndsWithTheStatusGiven)
{
    const std::string tone = WriteWav("tone.wav", 4410, Sine(330));
    // The race is a matter of timing: a few processes give it its chances.
    for (int run = 0; run < 12; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The real mixing thread, on the disk driver writing nowhere.
            BassTest_UseManualClock(false);
            ::setenv("SDL_AUDIODRIVER", "disk", 1);
            ::setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
            ::setenv("SDL_DISKAUDIODELAY", "0", 1);
            if (!BASS_Init(1, kRate, BASS_DEVICE_3D, nullptr, nullptr)) _exit(90);
            const HSAMPLE sample = BASS_SampleLoad(FALSE, tone.c_str(), 0, 0, 8, BASS_SAMPLE_LOOP);
            if (sample == 0) _exit(91);
            DWORD channels[8];
            for (DWORD& channel : channels) {
                channel = BASS_SampleGetChannel(sample, FALSE);
                if (channel == 0 || !BASS_ChannelPlay(channel, TRUE)) _exit(92);
            }
            // Until the thread has mixed a while (the output runs on its own clock).
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (BassHarness_PositionMs(channels[0]) < 20 * (run % 4 + 1)) {
                if (std::chrono::steady_clock::now() > giveUp) _exit(93);
            }
            std::exit(7);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WEXITSTATUS(status), 7);
    }
}
