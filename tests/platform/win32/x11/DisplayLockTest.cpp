// An X display number held by a DisplayLock: a second taker passes over it
// and over one whose abstract socket name is bound, an X server refuses to
// start on it, and its release removes the lock file.
#include "DisplayLock.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

bool Exists(const std::string& path) {
    // With lstat, a socket or a dangling link at the path counts as existing.
    struct stat file;
    return lstat(path.c_str(), &file) == 0;
}

TEST(DisplayLock, HoldsTheNumberInItsLockFileUntilReleased) {
    DisplayLock lock;
    ASSERT_TRUE(lock.Take(1));
    const int held = lock.Number();
    EXPECT_GE(held, 1);
    EXPECT_EQ(lock.Name(), ":" + std::to_string(held));
    EXPECT_TRUE(Exists(DisplayLock::LockPath(held)));

    DisplayLock second;
    ASSERT_TRUE(second.Take(held));
    // Take searches upward from `first`, so the second holder must land above the held number, not
    // merely on a different one.
    EXPECT_GT(second.Number(), held) << "two holders of " << lock.Name();

    lock.Release();
    EXPECT_EQ(lock.Number(), -1);
    EXPECT_FALSE(Exists(DisplayLock::LockPath(held))) << DisplayLock::LockPath(held) << " stays after the release";
}

TEST(DisplayLock, PassesOverANumberWhoseAbstractSocketIsBound) {
    DisplayLock probe;
    ASSERT_TRUE(probe.Take(1));
    const int bound = probe.Number();
    // The name is bound while probe still holds the lock. After the release, this display has only
    // the abstract name and no lock file.
    const int fd = DisplayLock::BindAbstractSocket(bound);
    ASSERT_GE(fd, 0) << "the socket name of :" << bound << " is taken under its lock";
    probe.Release();

    DisplayLock lock;
    const bool taken = lock.Take(bound);
    // The fd is closed only after Take, so the name stays bound during the search, and it is
    // closed before the assert, so a failure does not leak it.
    close(fd);
    ASSERT_TRUE(taken);
    EXPECT_NE(lock.Number(), bound) << "a server without a lock file listens on :" << bound;
}

TEST(DisplayLock, AnXServerStartingOnTheNumberRefusesIt) {
    DisplayLock lock;
    ASSERT_TRUE(lock.Take(1));
    std::FILE* log = std::tmpfile();
    ASSERT_NE(log, nullptr);
    const pid_t server = fork();
    if (server == 0) {
        // The 60-second alarm ends a server that does start, so waitpid returns; WIFEXITED then
        // fails.
        alarm(60);  // a server that does start is ended
        const int nothing = open("/dev/null", O_RDWR);
        dup2(nothing, STDIN_FILENO);
        dup2(nothing, STDOUT_FILENO);
        // After the fork, the child shares the tmpfile with the parent, so the server's stderr
        // ends up where the parent reads it.
        dup2(fileno(log), STDERR_FILENO);
        execlp("Xvfb", "Xvfb", lock.Name().c_str(), "-nolisten", "tcp", static_cast<char*>(nullptr));
        // Status 127 marks a failed exec, which the check on exit status tells apart.
        _exit(127);
    }
    ASSERT_GT(server, 0);
    int status = 0;
    ASSERT_EQ(waitpid(server, &status, 0), server);
    // The child's writes moved the shared file offset, so reading back starts from the beginning.
    std::rewind(log);
    std::string said;
    char buffer[512];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, log)) > 0;) said.append(buffer, n);
    std::fclose(log);
    ASSERT_TRUE(WIFEXITED(status)) << "Xvfb on " << lock.Name() << " was stopped by a signal";
    EXPECT_NE(WEXITSTATUS(status), 127) << "Xvfb could not be run";
    EXPECT_NE(said.find("already active"), std::string::npos) << "Xvfb on " << lock.Name() << " said:\n" << said;
    EXPECT_TRUE(Exists(DisplayLock::LockPath(lock.Number()))) << "the server took the lock away";
}

}  // namespace
