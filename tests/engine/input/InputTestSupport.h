// Helpers of the input tests: a controls.xml of a test's own, one frame of
// input as the main loop runs it, and bindings written compactly.
#pragma once

#include "engine/input/IOStatus.h"
#include "support/TestData.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// A whole controls.xml around the given control elements.
inline std::string ControlsXml(const std::string& controls) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<controls>\n" + controls + "</controls>\n";
}

// A control element with config elements given as {device, key} pairs.
inline std::string Control(const std::string& action,
                           const std::vector<std::pair<std::string, std::string>>& configs) {
    std::string text = "<control action=\"" + action + "\">\n";
    for (const auto& [device, key] : configs) {
        text += "\t<config device=\"" + device + "\" key=\"" + key + "\"/>\n";
    }
    return text + "</control>\n";
}

// controls.xml in a temporary folder of the test's own.
class ControlsFile {
public:
    ControlsFile() : folder(data.OwnFolder("xml")), path(folder + "controls.xml") {}
    void Write(const std::string& text) const { std::ofstream(path, std::ios::binary) << text; }
    std::string Read() const {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TestData data;
    std::string folder;  // ends with '/'
    std::string path;
};

// The main loop's input step.
inline void RunFrame(IOStatus& io, float dt = 0.016f) {
    io.PollXInput(dt);
    io.PollJoystick();
    io.ReadXInput();
    io.ReadJoystick();
    io.Update(dt);
}

// A keyboard binding of the given key code and name.
inline InputBinding Key(int code, const char* name) { return InputBinding{DEVICE_KEYBOARD, code, name}; }

// "device:key(code)" for each binding, in order.
inline std::vector<std::string> Bindings(const InputAction& action) {
    std::vector<std::string> out;
    for (const InputBinding& b : action.bindings) {
        out.push_back(DeviceName(b.device) + ":" + b.key + "(" + std::to_string(b.code) + ")");
    }
    return out;
}
