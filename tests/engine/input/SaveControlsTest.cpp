// Writing controls.xml back: what the player set survives, the layout stays,
// and a failure never damages the old file.
#include "InputTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Strings = std::vector<std::string>;

std::string Config(const std::string& device, const std::string& key) {
    return "<config\n\tdevice=\"" + device + "\"\n\tkey=\"" + key + "\"\n\t/>\n";
}

std::string WrittenControl(const std::string& comment, const std::string& action, const std::string& configs) {
    return "<!-- " + comment + " -->\n<control\n\taction=\"" + action + "\"\n>\n" + configs + "</control>\n";
}

const std::string kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<controls>\n";
const std::string kFooter = "</controls>\n";

// Every file in the folder: a failed save leaves no temporary file behind.
Strings FilesIn(const std::string& folder) {
    Strings names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

// The bindings of every action, to compare a reloaded file with memory.
std::vector<Strings> AllBindings(const IOStatus& io) {
    std::vector<Strings> all;
    for (const InputAction* action : {&io.jump, &io.kick, &io.start, &io.select_option, &io.enter_options,
                                      &io.exit_options, &io.walk_slow, &io.walk_up, &io.walk_down, &io.walk_right,
                                      &io.walk_left}) {
        all.push_back(Bindings(*action));
    }
    return all;
}

void ExpectReloadMatches(const ControlsFile& file, const IOStatus& io) {
    IOStatus reloaded;
    ASSERT_TRUE(reloaded.LoadControls(file.path)) << file.Read();
    EXPECT_EQ(AllBindings(reloaded), AllBindings(io)) << file.Read();
}

TEST(SaveControls, KeepsEveryBindingAndAppendsNewOnes) {
    ControlsFile file;
    file.Write("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n"
               "<!-- the player's controls -->\n"
               "<controls>\n" +
               Control("jump", {{"keyboard", "SPACE"}, {"keyboard", "ENTER"}, {"xbox360_gamepad", "A"}}) +
               Control("kick", {{"keyboard", "K"}}) + Control("walk_up", {{"keyboard", "W"}, {"keyboard", "UP"}}) +
               "</controls>\n");
    chmod(file.path.c_str(), 0644);
    IOStatus io;
    ASSERT_TRUE(io.LoadControls(file.path));
    io.SetBinding("J", DEVICE_KEYBOARD, 0);          // jump: the first keyboard key only
    io.SetBinding("B", DEVICE_XBOX360_GAMEPAD, 1);   // kick: no pad element yet
    io.SetBinding("BUTTON4", DEVICE_GAMEPAD, 3);     // start: no control in the file at all
    ASSERT_TRUE(io.SaveControls());

    const std::string expected =
        kHeader +
        WrittenControl("Jump Action", "jump",
                       Config("keyboard", "J") + Config("keyboard", "ENTER") + Config("xbox360_gamepad", "A")) +
        WrittenControl("Kick Action", "kick", Config("keyboard", "K") + Config("xbox360_gamepad", "B")) +
        WrittenControl("Walk Up with Keyboard Action", "walk_up", Config("keyboard", "W") + Config("keyboard", "UP")) +
        WrittenControl("Start", "start", Config("gamepad", "BUTTON4")) + kFooter;
    EXPECT_EQ(file.Read(), expected);
    ExpectReloadMatches(file, io);
    EXPECT_EQ(FilesIn(file.folder), Strings{"controls.xml"});
    struct stat st {};
    ASSERT_EQ(stat(file.path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST(SaveControls, MovementKeysOfOtherActionsAreRebound) {
    ControlsFile file;
    file.Write(ControlsXml(Control("jump", {{"keyboard", "W"}}) + Control("walk_up", {{"keyboard", "W"}})));
    IOStatus io;
    ASSERT_TRUE(io.LoadControls(file.path));
    io.SetBinding("J", DEVICE_KEYBOARD, 0);
    ASSERT_TRUE(io.SaveControls());
    EXPECT_EQ(file.Read(), kHeader + WrittenControl("Jump Action", "jump", Config("keyboard", "J")) +
                               WrittenControl("Walk Up with Keyboard Action", "walk_up", Config("keyboard", "W")) +
                               kFooter);
}

TEST(SaveControls, DropsWhatTheReaderDropsButKeepsMistypedKeys) {
    ControlsFile file;
    file.Write(ControlsXml("<!-- a comment -->\n" + Control("fly", {{"keyboard", "F"}}) +
                           Control("jump", {{"keyboard", "space"}, {"mouse", "MOUSE1"}, {"keyboard", "SPACE"}}) +
                           "<other/>\n"));
    IOStatus io;
    ASSERT_TRUE(io.LoadControls(file.path));
    ASSERT_TRUE(io.SaveControls());
    // The lower-case "space" never was a binding: it stays as written, for
    // the player to mend; the unknown device and action go.
    EXPECT_EQ(file.Read(),
              kHeader + WrittenControl("Jump Action", "jump", Config("keyboard", "space") + Config("keyboard", "SPACE")) +
                  kFooter);
    ExpectReloadMatches(file, io);
}

TEST(SaveControls, DuplicateControlsDoNotDuplicateBindings) {
    ControlsFile file;
    file.Write(ControlsXml(Control("jump", {{"keyboard", "SPACE"}}) + Control("jump", {{"keyboard", "ENTER"}})));
    IOStatus io;
    ASSERT_TRUE(io.LoadControls(file.path));
    ASSERT_EQ(io.jump.bindings.size(), 2u);
    ASSERT_TRUE(io.SaveControls());
    ExpectReloadMatches(file, io);
    ASSERT_TRUE(io.SaveControls());
    ExpectReloadMatches(file, io);
}

TEST(SaveControls, SpecialCharactersSurviveTheRoundTrip) {
    ControlsFile file;
    file.Write(ControlsXml("<control action=\"jump\" note=\"A &amp; B &lt;1&gt; &quot;q&quot;\">\n"
                           "\t<config device=\"keyboard\" key=\"SPACE\"/>\n</control>\n" +
                           Control("kick", {{"keyboard", "K"}})));
    IOStatus io;
    ASSERT_TRUE(io.LoadControls(file.path));
    io.SetBinding("&", DEVICE_KEYBOARD, 0);     // the byte 38
    io.SetBinding("\xE9", DEVICE_KEYBOARD, 1);  // a Latin-1 character
    ASSERT_TRUE(io.SaveControls());
    ExpectReloadMatches(file, io);
    EXPECT_EQ(GetKeyboardBindingName(io.jump), "&");
    EXPECT_NE(file.Read().find("note=\"A &amp; B &lt;1&gt; &quot;q&quot;\""), std::string::npos) << file.Read();
    EXPECT_NE(file.Read().find("key=\"\xC3\xA9\""), std::string::npos) << file.Read();
    // A second save changes nothing.
    const std::string once = file.Read();
    ASSERT_TRUE(io.SaveControls());
    EXPECT_EQ(file.Read(), once);
}

TEST(SaveControls, UnreadableOldFileIsLeftAlone) {
    const struct {
        const char* name;
        const char* text;  // null: no file
    } cases[] = {
        {"missing", nullptr},
        {"empty", ""},
        {"malformed part-way",
         "<controls>\n<control action=\"jump\">\n\t<config device=\"keyboard\" key=\"SPACE\"/>\n</control>\n"
         "<control action=\"kick\">\n\t<config device=\"keyboard\" key=\"K\"/>\n<oops"},
    };
    for (const auto& c : cases) {
        ControlsFile file;
        IOStatus io;
        if (c.text != nullptr) {
            file.Write(c.text);
            io.LoadControls(file.path);
        } else {
            EXPECT_FALSE(io.LoadControls(file.path));
        }
        io.SetBinding("J", DEVICE_KEYBOARD, 0);
        EXPECT_FALSE(io.SaveControls()) << c.name;
        if (c.text != nullptr) {
            EXPECT_EQ(file.Read(), c.text) << c.name;
            EXPECT_EQ(FilesIn(file.folder), Strings{"controls.xml"}) << c.name;
        } else {
            EXPECT_TRUE(FilesIn(file.folder).empty()) << c.name;
        }
    }
}

TEST(SaveControls, FolderThatTakesNoNewFileLeavesTheOldFileAlone) {
    ControlsFile file;
    const std::string text = ControlsXml(Control("jump", {{"keyboard", "SPACE"}}));
    file.Write(text);
    // /proc/self/fd/ holds the open file but no file can be made there, even
    // by root.
    const int fd = open(file.path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    const std::string procPath = "/proc/self/fd/" + std::to_string(fd);
    IOStatus io;
    ASSERT_TRUE(io.LoadControls(procPath));
    io.SetBinding("J", DEVICE_KEYBOARD, 0);
    EXPECT_FALSE(io.SaveControls());
    close(fd);
    EXPECT_EQ(file.Read(), text);
}

TEST(SaveControls, FailedWriteLeavesTheOldFileAlone) {
    ControlsFile file;
    const std::string text = ControlsXml(Control("jump", {{"keyboard", "SPACE"}}) + Control("kick", {{"keyboard", "K"}}));
    file.Write(text);
    IOStatus io;
    ASSERT_TRUE(io.LoadControls(file.path));
    io.SetBinding("J", DEVICE_KEYBOARD, 0);

    // A disk that fills up after 64 bytes.
    rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = io.SaveControls();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    EXPECT_EQ(file.Read(), text);
    EXPECT_EQ(FilesIn(file.folder), Strings{"controls.xml"});
}

TEST(SaveControls, NothingLoadedNothingSaved) {
    IOStatus io;
    io.SetBinding("J", DEVICE_KEYBOARD, 0);
    EXPECT_FALSE(io.SaveControls());
}

}  // namespace
