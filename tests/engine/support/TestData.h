// A data folder of a test's own: a temporary working folder whose
// ./data/data_location.xml points every type at the built data, except the
// ones a test overrides (usually "xml", to give it its own config.xml).
#pragma once

#include <filesystem>
#include <map>
#include <string>

class TestData {
public:
    TestData();
    ~TestData();
    TestData(const TestData&) = delete;
    TestData& operator=(const TestData&) = delete;

    // A folder of this test's own for one type (ending in '/').
    std::string OwnFolder(const std::string& type);
    // Writes a file into the test's own folder of a type.
    void Write(const std::string& type, const std::string& name, const std::string& text);
    // Copies a file of the built data into the test's own folder of a type.
    void CopyBuilt(const std::string& type, const std::string& builtSubfolder, const std::string& name);
    // Copies every file below a folder of the built data into the test's own
    // folder of a type, under the same relative names, but the one named
    // `except` (a file the test writes itself).
    void CopyBuiltFolder(const std::string& type, const std::string& builtSubfolder, const std::string& except = "");
    // Writes ./data/data_location.xml; call after the overrides.
    void WriteLocation();
    // The test's working folder.
    const std::filesystem::path& Root() const { return root; }
    // The built data folder of the real game.
    static std::filesystem::path BuiltData();
    // Where a test leaves pictures for a person to look at (kept after the
    // test): <build>/test-frames/<name>.
    static std::string FramePath(const std::string& name);

private:
    std::filesystem::path previous;
    std::filesystem::path root;
    std::map<std::string, std::string> folders;
};

// The default config.xml of a test: windowed 800 x 600 at quality "high".
std::string ConfigXml(const std::string& video = "<video fullscreen=\"0\" vsync=\"0\" width=\"800\" height=\"600\"/>",
                      const std::string& options = "<options quality=\"high\"/>");
