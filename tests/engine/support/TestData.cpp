/*
 * Gives each test its own temporary working folder and a data_location.xml that maps every data
 * type to a folder. The constructor records the current folder, creates a unique folder with
 * mkdtemp, points every type at the built data, then moves into the new folder. The destructor
 * moves back and deletes it. Write moves a type to a folder under the root the first time it is
 * used. WriteLocation writes the map as it stands, so it must come after every override.
 */
#include "support/TestData.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Every type here needs an entry in the subfolders map of the constructor, or at() throws there.
const char* const kTypes[] = {"xml", "roa", "cal", "shader", "mesh", "texture", "heightmap", "sound", "script"};

fs::path BuiltDataFolder() {
    // This is computed once, from the current folder at the first call. That is why the
    // constructor calls it before it moves into the temporary root.
    static const fs::path built = fs::absolute(fs::current_path() / "data");
    return built;
}

}  // namespace

fs::path TestData::BuiltData() { return BuiltDataFolder(); }

std::string TestData::FramePath(const std::string& name) {
    fs::path folder = BuiltDataFolder().parent_path() / "test-frames";
    fs::create_directories(folder);
    return (folder / name).string();
}

TestData::TestData() : previous(fs::current_path()) {
    BuiltDataFolder();
    // mkdtemp replaces the six X's in place, so it needs the string's writable buffer.
    std::string pattern = (fs::temp_directory_path() / "game-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    root = pattern;
    fs::create_directories(root / "data");
    const fs::path built = BuiltDataFolder();
    const std::map<std::string, std::string> subfolders = {
        {"xml", "xml"},         {"roa", "roa"},       {"cal", "cal"},
        {"shader", "shaders"},  {"mesh", "meshes"},   {"texture", "textures"},
        {"heightmap", "heightmaps"}, {"sound", "sounds"}, {"script", "scripts"},
    };
    for (const char* type : kTypes) {
        // The trailing '/' is needed because Write appends the file name straight onto the folder.
        folders[type] = (built / subfolders.at(type)).string() + "/";
    }
    fs::current_path(root);
}

TestData::~TestData() {
    // The error_code overloads keep the destructor from throwing; any failure is ignored.
    std::error_code ignored;
    fs::current_path(previous, ignored);
    fs::remove_all(root, ignored);
}

std::string TestData::OwnFolder(const std::string& type) {
    fs::path folder = root / "own" / type;
    fs::create_directories(folder);
    folders[type] = folder.string() + "/";
    return folders[type];
}

void TestData::Write(const std::string& type, const std::string& name, const std::string& text) {
    std::string folder = folders[type];
    // rfind at position 0 tests for a prefix. A folder outside the root, whether built data or an
    // empty entry for an unknown type, is replaced by this test's own folder. For example, the
    // first Write of "xml" creates own/xml/, and later ones reuse it.
    if (folder.rfind(root.string(), 0) != 0) {
        folder = OwnFolder(type);
    }
    const std::filesystem::path path = folder + name;
    // The name may hold subfolders, as CopyBuiltFolder passes relative paths.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

void TestData::CopyBuilt(const std::string& type, const std::string& builtSubfolder, const std::string& name) {
    std::ifstream in(BuiltDataFolder() / builtSubfolder / name, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Write(type, name, text);
}

void TestData::CopyBuiltFolder(const std::string& type, const std::string& builtSubfolder,
                               const std::string& except) {
    const std::filesystem::path from = BuiltDataFolder() / builtSubfolder;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(from)) {
        // generic_string uses '/' separators, so `except` is compared in that form; directories
        // are skipped.
        const std::string name = std::filesystem::relative(entry.path(), from).generic_string();
        if (entry.is_regular_file() && name != except) CopyBuilt(type, builtSubfolder, name);
    }
}

void TestData::WriteLocation() {
    std::ofstream out(root / "data" / "data_location.xml");
    out << "<?xml version=\"1.0\"?>\n<data_location>\n";
    // std::map iterates in key order, so the types are written in alphabetical order.
    for (const auto& [type, folder] : folders) {
        out << "\t<data type=\"" << type << "\" path=\"" << folder << "\"/>\n";
    }
    out << "</data_location>\n";
}

std::string ConfigXml(const std::string& video, const std::string& options) {
    return "<?xml version=\"1.0\"?>\n<config>\n" + video + "\n" + options + "\n</config>\n";
}
