// Writing controls.xml back: what the player set survives, the layout stays,
// and a failure never damages the old file.
#include "InputTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Strings = std::vector<std::string>;

// The layout the save writes for a config element: each attribute on its own tab-indented line and
// the closing /> on a line of its own.
std::string Config(const std::string& device, const std::string& key) {
    return "<config\n\tdevice=\"" + device + "\"\n\tkey=\"" + key + "\"\n\t/>\n";
}

// A written control: a generated comment naming the action, then the element with its action
// attribute on its own line, its config elements and the closing tag.
std::string WrittenControl(const std::string& comment, const std::string& action, const std::string& configs) {
    return "<!-- " + comment + " -->\n<control\n\taction=\"" + action + "\"\n>\n" + configs + "</control>\n";
}

// Saves declare UTF-8 whatever encoding the old file declared.
const std::string kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<controls>\n";
const std::string kFooter = "</controls>\n";

// Every file in the folder: a failed save leaves no temporary file behind.
Strings FilesIn(const std::string& folder) {
    Strings names;
    // Directory order is unspecified, so callers compare only one-name lists or sort first.
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

// The bindings of every action, to compare a reloaded file with memory.
std::vector<Strings> AllBindings(const IOStatus& io) {
    // The eleven actions in a fixed order, so two IOStatus objects compare slot by slot, binding
    // order included.
    std::vector<Strings> all;
    for (const InputAction* action : {&io.jump, &io.kick, &io.start, &io.select_option, &io.enter_options,
                                      &io.exit_options, &io.walk_slow, &io.walk_up, &io.walk_down, &io.walk_right,
                                      &io.walk_left}) {
        all.push_back(Bindings(*action));
    }
    return all;
}

void ExpectReloadMatches(const ControlsFile& file, const IOStatus& io) {
    // A fresh IOStatus reads the saved file, and the file's text is printed on failure to show
    // what was written.
    IOStatus reloaded;
    ASSERT_TRUE(reloaded.LoadControls(file.path)) << file.Read();
    EXPECT_EQ(AllBindings(reloaded), AllBindings(io)) << file.Read();
}

// The save edits the old file rather than writing memory out: controls keep their place, a changed
// binding replaces only the element it came from, a new device's element follows the action's
// others, and an action absent from the file is appended at the end.
TEST(SaveControls, KeepsEveryBindingAndAppendsNewOnes) {
    ControlsFile file;
    file.Write("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n"
               "<!-- the player's controls -->\n"
               "<controls>\n" +
               Control("jump", {{"keyboard", "SPACE"}, {"keyboard", "ENTER"}, {"xbox360_gamepad", "A"}}) +
               Control("kick", {{"keyboard", "K"}}) + Control("walk_up", {{"keyboard", "W"}, {"keyboard", "UP"}}) +
               "</controls>\n");
    // A known mode, so the check at the end shows the rewritten file keeps it.
    chmod(file.path.c_str(), 0644);
    IOStatus io;
    ASSERT_TRUE(io.LoadControls(file.path));
    io.SetBinding("J", DEVICE_KEYBOARD, 0);          // jump: the first keyboard key only
    io.SetBinding("B", DEVICE_XBOX360_GAMEPAD, 1);   // kick: no pad element yet
    io.SetBinding("BUTTON4", DEVICE_GAMEPAD, 3);     // start: no control in the file at all
    ASSERT_TRUE(io.SaveControls());

    // The comment before the root element goes and the encoding becomes UTF-8, while ENTER and the
    // pad A, which were not rebound, stay where they were.
    const std::string expected =
        kHeader +
        WrittenControl("Jump Action", "jump",
                       Config("keyboard", "J") + Config("keyboard", "ENTER") + Config("xbox360_gamepad", "A")) +
        WrittenControl("Kick Action", "kick", Config("keyboard", "K") + Config("xbox360_gamepad", "B")) +
        WrittenControl("Walk Up with Keyboard Action", "walk_up", Config("keyboard", "W") + Config("keyboard", "UP")) +
        WrittenControl("Start", "start", Config("gamepad", "BUTTON4")) + kFooter;
    EXPECT_EQ(file.Read(), expected);
    ExpectReloadMatches(file, io);
    // No temporary file is left next to controls.xml.
    EXPECT_EQ(FilesIn(file.folder), Strings{"controls.xml"});
    struct stat st {};
    ASSERT_EQ(stat(file.path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

// jump and walk_up share W; rebinding jump's keyboard key changes only jump's element, and walk_up
// keeps its W.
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

// The unknown action, the unknown device, the stray comment and the unknown element are all left
// out, while the lower-case key that loads as no binding is kept in place.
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

// Two jump controls load as two bindings; saving twice with a reload after each shows neither save
// doubles them.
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

// The note attribute keeps its escapes, & is written escaped so it reloads as &, and the byte 0xE9
// becomes 0xC3 0xA9 (0xC0 | 0xE9 >> 6 and 0x80 | 0xE9 & 0x3F).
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

// A character as a reference, and as the UTF-8 bytes of the document.
std::string Reference(unsigned long codePoint) {
    char text[16];
    std::snprintf(text, sizeof text, "&#x%lX;", codePoint);
    return text;
}

// UTF-8 in one to four bytes by range, with no check for surrogates or values above 0x10FFFF;
// 0x20AC, for example, gives 0xE2 0x82 0xAC.
std::string Utf8(unsigned long c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// Whatever a load accepts, a save writes a file that loads to the same
// bindings: every one-character key of the characters a document may hold,
// written either way, with a binding after each.
TEST(SaveControls, WhateverLoadsSavesToAFileThatLoadsTheSame) {
    // Tab, LF and CR are the only characters below 0x20 that XML allows; 0xD7FF and 0xE000 sit on
    // each side of the surrogates, 0x10000 and 0x10FFFF begin and end the four-byte range, and
    // 0x20..0x2FF covers ASCII and beyond one byte.
    std::vector<unsigned long> characters = {0x9, 0xA, 0xD, 0x20AC, 0xD7FF, 0xE000, 0xFFFD, 0x10000, 0x10FFFF};
    for (unsigned long c = 0x20; c < 0x300; ++c) {
        characters.push_back(c);
    }
    for (const bool asReference : {true, false}) {
        SCOPED_TRACE(asReference ? "references" : "UTF-8");
        std::vector<std::pair<std::string, std::string>> configs;
        for (unsigned long c : characters) {
            // Raw white space would be read as a space; quotes and the
            // markup characters only as references.
            const bool raw = !asReference && c > 0x20 && c != '"' && c != '&' && c != '<';
            configs.push_back({"keyboard", raw ? Utf8(c) : Reference(c)});
            // A pad element between keys keeps each key a binding of its own, so the count below
            // shows no character was dropped or merged.
            configs.push_back({"xbox360_gamepad", "A"});
        }
        ControlsFile file;
        file.Write(ControlsXml(Control("jump", configs) + Control("kick", {{"keyboard", Reference(0x100)},
                                                                           {"keyboard", "SPACE"},
                                                                           {"keyboard", Reference(0x101)},
                                                                           {"keyboard", "ENTER"}})));
        IOStatus io;
        ASSERT_TRUE(io.LoadControls(file.path));
        // Two bindings per character: every key text loads, whatever its value.
        ASSERT_EQ(io.jump.bindings.size(), 2 * characters.size());
        // Keys beyond one byte load as ? with code 63, while the SPACE and ENTER after them keep
        // codes 32 and 13.
        EXPECT_EQ(Bindings(io.kick), (Strings{"keyboard:?(63)", "keyboard:SPACE(32)", "keyboard:?(63)",
                                              "keyboard:ENTER(13)"}));
        ASSERT_TRUE(io.SaveControls());
        ExpectReloadMatches(file, io);
        // Saving the reloaded state again must give the same bytes.
        const std::string once = file.Read();
        ASSERT_TRUE(io.SaveControls());
        EXPECT_EQ(file.Read(), once);
    }
}

// If the old file cannot be read whole, the save refuses: a missing file is not created, and an
// empty or part-way malformed file stays byte for byte with no temporary file beside it.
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
            // The result is not checked: the test needs only that the later save fails whatever
            // this load made of the file.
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

// A writable controls.xml in a folder that takes no new file (for root, who
// may write anywhere, as another user in a child process).
TEST(SaveControls, FolderThatTakesNoNewFileGetsTheFileWrittenInPlace) {
    ControlsFile file;
    file.Write(ControlsXml(Control("jump", {{"keyboard", "SPACE"}}) + Control("kick", {{"keyboard", "K"}})));
    ASSERT_EQ(chmod(file.path.c_str(), 0666), 0);
    struct stat before {};
    ASSERT_EQ(stat(file.path.c_str(), &before), 0);
    // Exit codes of the child: 2 if loading fails, 1 if saving fails, 0 on success; 3 is used when
    // the user change fails.
    const auto save = [&file] {
        IOStatus io;
        if (!io.LoadControls(file.path)) {
            return 2;
        }
        io.SetBinding("J", DEVICE_KEYBOARD, 0);
        return io.SaveControls() ? 0 : 1;
    };
    int result = -1;
    if (geteuid() == 0) {
        ASSERT_EQ(chmod(file.data.Root().c_str(), 0755), 0);  // lets the other user reach the file
        ASSERT_EQ(chmod(file.folder.c_str(), 0755), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // _exit leaves the forked copy without running test-framework cleanup, and the child
        // reports only through its exit code.
        if (child == 0) {
            _exit(setresuid(65534, 65534, 65534) == 0 ? save() : 3);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        result = WEXITSTATUS(status);
    } else {
        // Without root, a 0555 folder refuses new files; its mode is put back afterwards so the
        // folder is writable again.
        ASSERT_EQ(chmod(file.folder.c_str(), 0555), 0);
        result = save();
        chmod(file.folder.c_str(), 0755);
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(file.Read(), kHeader + WrittenControl("Jump Action", "jump", Config("keyboard", "J")) +
                               WrittenControl("Kick Action", "kick", Config("keyboard", "K")) + kFooter);
    struct stat after {};
    ASSERT_EQ(stat(file.path.c_str(), &after), 0);
    // Same inode: the save wrote into the existing file rather than replacing it.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(FilesIn(file.folder), Strings{"controls.xml"});
}

// The link stays a link; the file it names gets the new content.
TEST(SaveControls, ASymbolicLinkIsWrittenThroughToItsFile) {
    // The save is reached once through the link and once through /proc/self/cwd with a relative
    // path; both times the link keeps its target and no temporary file appears in either folder.
    ControlsFile file;
    const std::string elsewhere = file.data.OwnFolder("elsewhere");
    std::ofstream(elsewhere + "mine.xml") << ControlsXml(Control("jump", {{"keyboard", "SPACE"}}));
    fs::create_symlink(elsewhere + "mine.xml", file.path);
    for (const std::string& path : {file.path, "/proc/self/cwd/" + fs::relative(file.path).string()}) {
        SCOPED_TRACE(path);
        IOStatus io;
        ASSERT_TRUE(io.LoadControls(path));
        // The second pass binds K, so its save must change the file the first pass wrote.
        io.SetBinding(path == file.path ? "J" : "K", DEVICE_KEYBOARD, 0);
        ASSERT_TRUE(io.SaveControls());
        EXPECT_TRUE(fs::is_symlink(file.path));
        EXPECT_EQ(fs::read_symlink(file.path), elsewhere + "mine.xml");
        ExpectReloadMatches(file, io);
        EXPECT_EQ(FilesIn(file.folder), Strings{"controls.xml"});
        EXPECT_EQ(FilesIn(elsewhere), Strings{"mine.xml"});
    }
}

// Config elements of a device the action has no binding of (the binding
// went, or the file gained the element since it was read) stay as they are.
TEST(SaveControls, ElementsOfADeviceTheActionHasNoBindingOfAreKept) {
    // The save reads the file again at save time: the gamepad element written after the load still
    // appears, and the pad element whose binding was erased stays, while the keyboard key is
    // rebound.
    ControlsFile file;
    file.Write(ControlsXml(Control("jump", {{"keyboard", "SPACE"}, {"xbox360_gamepad", "A"}})));
    IOStatus io;
    ASSERT_TRUE(io.LoadControls(file.path));
    std::erase_if(io.jump.bindings, [](const InputBinding& b) { return b.device == DEVICE_XBOX360_GAMEPAD; });
    io.SetBinding("J", DEVICE_KEYBOARD, 0);
    file.Write(ControlsXml(Control("jump", {{"keyboard", "SPACE"}, {"xbox360_gamepad", "A"}, {"gamepad", "BUTTON2"}})));
    ASSERT_TRUE(io.SaveControls());
    EXPECT_EQ(file.Read(), kHeader +
                               WrittenControl("Jump Action", "jump",
                                              Config("keyboard", "J") + Config("xbox360_gamepad", "A") +
                                                  Config("gamepad", "BUTTON2")) +
                               kFooter);
}

// Saves killed between their temporary file and the rename leave the
// temporary file; the next load or save removes those, and only those.
TEST(SaveControls, StaleTemporaryFilesOfASaveAreRemovedOnTheNextLoadOrSave) {
    // The two files that go are unlocked regular files named .controls.xml.saving. plus six
    // characters; the locked one, the link, the longer suffix and names of other patterns stay.
    ControlsFile file;
    file.Write(ControlsXml(Control("jump", {{"keyboard", "SPACE"}})));
    const Strings kept = {".controls.xml.saving.Held42", ".controls.xml.saving.toolong7", ".controls.xml.saving.Link01",
                          ".config.xml.saving.Ab12Cd", "controls.xml", "controls.xml.ABCDEF", "controls.xml.backup"};
    for (const std::string& name : kept) {
        // controls.xml already exists and Link01 is made as a link below, not as a file.
        if (name != "controls.xml" && name != ".controls.xml.saving.Link01") {
            std::ofstream(file.folder + name) << "the player's";
        }
    }
    fs::create_symlink(file.folder + "controls.xml.backup", file.folder + ".controls.xml.saving.Link01");
    // A save in progress elsewhere holds its file locked.
    const int held = open((file.folder + ".controls.xml.saving.Held42").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    // flock works on a read-only descriptor; the lock lasts until the close at the end of the
    // test.
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    const auto sorted = [](Strings names) {
        std::sort(names.begin(), names.end());
        return names;
    };

    // First a load alone, then a load followed by a save, each facing freshly made stale files.
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "save" : "load");
        for (const char* stale : {".controls.xml.saving.Ab12Cd", ".controls.xml.saving.000000"}) {
            std::ofstream(file.folder + stale) << "<controls>";
        }
        IOStatus io;
        ASSERT_TRUE(io.LoadControls(file.path));
        if (save) {
            io.SetBinding("J", DEVICE_KEYBOARD, 0);
            // Made again after the load, so only the save can have removed them.
            for (const char* stale : {".controls.xml.saving.Ab12Cd", ".controls.xml.saving.000000"}) {
                std::ofstream(file.folder + stale) << "<controls>";
            }
            ASSERT_TRUE(io.SaveControls());
        }
        // Sorted, since directory order is unspecified.
        EXPECT_EQ(sorted(FilesIn(file.folder)), sorted(kept));
    }
    close(held);
}

// The old file and the folder must be as before when the write itself fails.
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
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the test
    // process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // The new text is well over 64 bytes: its header alone takes 50.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = io.SaveControls();
    // Limits are restored before any check, so the test's own output is not cut short.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    EXPECT_EQ(file.Read(), text);
    EXPECT_EQ(FilesIn(file.folder), Strings{"controls.xml"});
}

// Without a loaded file there is nothing to edit, so the save fails.
TEST(SaveControls, NothingLoadedNothingSaved) {
    IOStatus io;
    io.SetBinding("J", DEVICE_KEYBOARD, 0);
    EXPECT_FALSE(io.SaveControls());
}

}  // namespace
