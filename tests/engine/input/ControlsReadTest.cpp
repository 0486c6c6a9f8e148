// Reading controls.xml into the actions' bindings.
#include "InputTestSupport.h"

#include "engine/data/DataLocatorManager.h"

#include <gtest/gtest.h>

namespace {

using Strings = std::vector<std::string>;

// Each row is written alone as the single config of the jump control. A row whose device or key
// fails the tables leaves jump unbound.
TEST(ControlsRead, OneConfigEachAgainstTheNameTables) {
    const struct {
        const char* device;
        const char* key;
        const char* binding;  // null: dropped
    } cases[] = {
        {"keyboard", "SPACE", "keyboard:SPACE(32)"},
        {"keyboard", "J", "keyboard:J(74)"},
        {"keyboard", "7", "keyboard:7(55)"},
        {"keyboard", "a", "keyboard:a(97)"},  // a numeric-pad code, not the A key
        {"keyboard", "space", nullptr},       // names are case-sensitive
        {"keyboard", "", nullptr},
        {"keyboard", "BUTTON3", nullptr},
        {"gamepad", "BUTTON3", "gamepad:BUTTON3(3)"},
        {"gamepad", "BUTTON15", "gamepad:BUTTON15(15)"},
        {"gamepad", "BUTTON16", nullptr},
        {"gamepad", "A", nullptr},
        {"xbox360_gamepad", "A", "xbox360_gamepad:A(4096)"},
        {"xbox360_gamepad", "LEFT_TRIGGER", "xbox360_gamepad:LEFT_TRIGGER(22534)"},
        {"xbox360_gamepad", "BUTTON3", nullptr},
        {"mouse", "MOUSE1", nullptr},  // unknown device
        {"Keyboard", "SPACE", nullptr},
        {"", "SPACE", nullptr},
    };
    for (const auto& c : cases) {
        // A fresh file and IOStatus for each row, so no binding carries over.
        ControlsFile file;
        file.Write(ControlsXml(Control("jump", {{c.device, c.key}})));
        IOStatus io;
        // LoadControls still returns true when the binding is dropped.
        EXPECT_TRUE(io.LoadControls(file.path));
        const Strings expected = c.binding ? Strings{c.binding} : Strings{};
        EXPECT_EQ(Bindings(io.jump), expected) << c.device << " / " << c.key;
    }
}

TEST(ControlsRead, BindingsGoToTheirActionsInFileOrder) {
    // jump gets three configs, and they stay in file order, mixed devices included.
    ControlsFile file;
    file.Write(ControlsXml(Control("jump", {{"keyboard", "SPACE"}, {"xbox360_gamepad", "A"}, {"keyboard", "ENTER"}}) +
                           Control("kick", {{"gamepad", "BUTTON1"}}) +
                           Control("exit_options", {{"keyboard", "ESCAPE"}})));
    IOStatus io;
    ASSERT_TRUE(io.LoadControls(file.path));
    EXPECT_EQ(Bindings(io.jump), (Strings{"keyboard:SPACE(32)", "xbox360_gamepad:A(4096)", "keyboard:ENTER(13)"}));
    EXPECT_EQ(Bindings(io.kick), (Strings{"gamepad:BUTTON1(1)"}));
    EXPECT_EQ(Bindings(io.exit_options), (Strings{"keyboard:ESCAPE(27)"}));
    EXPECT_TRUE(io.start.bindings.empty());
}

TEST(ControlsRead, UnknownActionsAndStrayElementsAreIgnored) {
    ControlsFile file;
    // Of all these only the config with key L counts, and its text content does not stop it. The
    // binding element, the configs missing a key or a device, the config outside any control and
    // the controls with no known action add nothing.
    file.Write(ControlsXml(
        Control("Jump", {{"keyboard", "SPACE"}}) +             // action names are case-sensitive
        Control("fly", {{"keyboard", "F"}}) +                  // no such action
        "<control><config device=\"keyboard\" key=\"G\"/></control>\n" +  // no action at all
        "<config device=\"keyboard\" key=\"H\"/>\n" +          // outside any control
        "<control action=\"kick\">\n"
        "\t<binding device=\"keyboard\" key=\"J\"/>\n"         // not a config
        "\t<config device=\"keyboard\"/>\n"                    // no key
        "\t<config key=\"K\"/>\n"                              // no device
        "\t<config device=\"keyboard\" key=\"L\">text</config>\n"
        "</control>\n"));
    IOStatus io;
    ASSERT_TRUE(io.LoadControls(file.path));
    EXPECT_TRUE(io.jump.bindings.empty());
    EXPECT_EQ(Bindings(io.kick), (Strings{"keyboard:L(76)"}));
    for (const InputAction* action : {&io.start, &io.select_option, &io.enter_options, &io.exit_options,
                                      &io.walk_slow, &io.walk_up, &io.walk_down, &io.walk_right, &io.walk_left}) {
        EXPECT_TRUE(action->bindings.empty());
    }
}

TEST(ControlsRead, MissingOrMalformedFile) {
    ControlsFile file;
    IOStatus io;
    // No file has been written yet, so the load fails and nothing is bound.
    EXPECT_FALSE(io.LoadControls(file.path));
    EXPECT_TRUE(io.jump.bindings.empty());

    // A parse error keeps what came before it.
    file.Write("<controls>\n" + Control("jump", {{"keyboard", "SPACE"}}) +
               "<control action=\"kick\">\n\t<config device=\"keyboard\" key=\"K\"/>\n\t<config <<");
    // The error comes after kick's K config, so both earlier bindings are kept while the load
    // returns false.
    EXPECT_FALSE(io.LoadControls(file.path));
    EXPECT_EQ(Bindings(io.jump), (Strings{"keyboard:SPACE(32)"}));
    EXPECT_EQ(Bindings(io.kick), (Strings{"keyboard:K(75)"}));
}

TEST(ControlsRead, LoadingAgainReplacesTheBindings) {
    ControlsFile file;
    file.Write(ControlsXml(Control("jump", {{"keyboard", "SPACE"}})));
    IOStatus io;
    ASSERT_TRUE(io.LoadControls(file.path));
    // After two reads jump still holds one binding, not two: a load replaces the bindings rather
    // than appending to them.
    ASSERT_TRUE(io.LoadControls(file.path));
    EXPECT_EQ(Bindings(io.jump), (Strings{"keyboard:SPACE(32)"}));
}

TEST(ControlsRead, EscapedAndNonAsciiKeys) {
    ControlsFile file;
    // "&" is the byte 38, the up arrow's code; "é" is one Latin-1 character.
    file.Write(ControlsXml(Control("jump", {{"keyboard", "&amp;"}, {"keyboard", "\xC3\xA9"}})));
    IOStatus io;
    ASSERT_TRUE(io.LoadControls(file.path));
    // &amp; is decoded to & before the lookup, and the UTF-8 é arrives as the Latin-1 byte 0xE9,
    // or 233, since a single character maps to its byte.
    EXPECT_EQ(Bindings(io.jump), (Strings{"keyboard:&(38)", "keyboard:\xE9(233)"}));
}

TEST(ControlsRead, InitReadsTheXmlFolder) {
    ControlsFile file;
    file.Write(ControlsXml(Control("start", {{"keyboard", "ENTER"}})));
    // Init takes the folder of controls.xml from the data locator, so the location file is written
    // first.
    file.data.WriteLocation();
    IOStatus io;
    io.Init(nullptr);
    EXPECT_EQ(Bindings(io.start), (Strings{"keyboard:ENTER(13)"}));
    // Releases the locator singleton that Init used, so the next test starts without it.
    DataLocatorManager::Destroy();
}

// The game's own controls.xml binds every action, on the keyboard at least.
TEST(ControlsRead, ShippedFileBindsEveryAction) {
    IOStatus io;
    // Reads the controls.xml in the built data rather than a test file.
    ASSERT_TRUE(io.LoadControls((TestData::BuiltData() / "xml" / "controls.xml").string()));
    for (const InputAction* action : {&io.jump, &io.kick, &io.start, &io.select_option, &io.enter_options,
                                      &io.exit_options, &io.walk_slow, &io.walk_up, &io.walk_down, &io.walk_right,
                                      &io.walk_left}) {
        EXPECT_NE(GetKeyboardBindingName(*action), "");
    }
    EXPECT_EQ(GetKeyboardBindingName(io.jump), "SPACE");
    EXPECT_EQ(GetXbox360BindingGlyph(io.jump), "A");
    EXPECT_EQ(GetXbox360BindingGlyph(io.start), "s");
    // jump's first gamepad binding is button 0, and on the pad the glyph for jump is A and for
    // start is s.
    EXPECT_EQ(GetGamepadBindingButton(io.jump), 0);
}

}  // namespace
