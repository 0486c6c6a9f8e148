// Without a display, and with no video driver chosen, the game says so in
// one line and exits with a failure instead of running unseen. The built
// game runs as a child with an environment of the case's own.
#include "SilentDisplay.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

struct NoDisplayCase {
    const char* name;
    std::vector<std::string> environment;
    bool silentDisplay = false;  // DISPLAY names an X display of the case's own that no server answers
};

std::ostream& operator<<(std::ostream& out, const NoDisplayCase& c) { return out << c.name; }

struct Outcome {
    int status = 0;
    std::string errors;
};

// Runs the built game in the working folder with only `environment`. A game
// that runs on anyway is stopped by its processor-time limit. In the
// sanitizer build the leak checker stays quiet: at exit it would report what
// the system's D-Bus library keeps after SDL's attempt at a display, below
// the game's line.
Outcome RunGame(std::vector<std::string> environment) {
    const std::string game = (TestData::BuiltData().parent_path() / "game").string();
    int errors[2];
    if (pipe(errors) != 0) {
        ADD_FAILURE() << "no pipe";
        return {};
    }
    environment.push_back("ASAN_OPTIONS=detect_leaks=0");
    std::vector<char*> variables;
    for (const std::string& variable : environment) variables.push_back(const_cast<char*>(variable.c_str()));
    variables.push_back(nullptr);
    char* arguments[] = {const_cast<char*>(game.c_str()), nullptr};
    const pid_t child = fork();
    if (child == 0) {
        const rlimit limit{10, 10};
        setrlimit(RLIMIT_CPU, &limit);
        const int nothing = open("/dev/null", O_RDWR);
        dup2(nothing, STDIN_FILENO);
        dup2(nothing, STDOUT_FILENO);
        dup2(errors[1], STDERR_FILENO);
        close(errors[0]);
        execve(game.c_str(), arguments, variables.data());
        _exit(127);
    }
    close(errors[1]);
    Outcome outcome;
    char buffer[512];
    for (ssize_t n; (n = read(errors[0], buffer, sizeof buffer)) > 0;) outcome.errors.append(buffer, static_cast<size_t>(n));
    close(errors[0]);
    waitpid(child, &outcome.status, 0);
    return outcome;
}

class NoDisplay : public testing::TestWithParam<NoDisplayCase> {};

TEST_P(NoDisplay, SaysSoInOneLineAndFails) {
    TestData data;
    data.Write("xml", "config.xml", ConfigXml());
    data.WriteLocation();
    std::vector<std::string> environment = GetParam().environment;
    SilentDisplay display;
    if (GetParam().silentDisplay) {
        ASSERT_TRUE(display.Take()) << "no X display free to hold from :1 on";
        environment.push_back("DISPLAY=" + display.Name());
    }
    std::string shown = "the game's environment:";
    for (const std::string& variable : environment) shown += " " + variable;
    SCOPED_TRACE(shown);
    const Outcome run = RunGame(environment);
    ASSERT_TRUE(WIFEXITED(run.status)) << "the game was stopped by signal "
                                       << (WIFSIGNALED(run.status) ? WTERMSIG(run.status) : 0);
    EXPECT_NE(WEXITSTATUS(run.status), 0);
    EXPECT_NE(WEXITSTATUS(run.status), 127) << "the game could not be run";
    ASSERT_FALSE(run.errors.empty());
    EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << run.errors;
    EXPECT_NE(run.errors.find("no display"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << run.errors;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoDisplay,
    testing::Values(NoDisplayCase{"NothingSet", {"SDL_AUDIODRIVER=dummy"}},
                    NoDisplayCase{"DisplaysThatDoNotAnswer",
                                  {"SDL_AUDIODRIVER=dummy", "WAYLAND_DISPLAY=no-such-wayland"}, true},
                    NoDisplayCase{"EmptyDriverName", {"SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER="}}),
    [](const testing::TestParamInfo<NoDisplayCase>& info) { return std::string(info.param.name); });

}  // namespace
