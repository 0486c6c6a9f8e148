// Runs the built generator the way the build does and reads its files back.
#include "DdsFile.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
using datagen_test::DdsFile;
using datagen_test::ReadDds;

namespace {

// exitCode stays -1 when the process did not end through a normal exit, so a test expecting 0, 1
// or 2 fails instead of matching by accident; err is the whole standard error text of the run.
struct RunResult {
    int exitCode = -1;
    std::string err;
};

// Wraps s in single quotes for the shell that std::system starts; each embedded quote becomes
// close, escaped quote, reopen, so it's becomes 'it'\''s' and arrives as one argument with nothing
// expanded.
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'') q += "'\\''";
        else q += c;
    }
    return q + "'";
}

// Builds one shell command: the quoted generator path, then args pasted in unquoted, then a
// redirect of standard error into stderr.txt in the scratch folder. Because args is not quoted
// here, callers quote paths themselves and can pass "" or "a b" to test argument counting.
// Standard output is not captured.
RunResult Datagen(const std::string& args, const fs::path& scratch) {
    const fs::path errFile = scratch / "stderr.txt";
    const std::string cmd = Quote(DATAGEN_EXECUTABLE) + " " + args + " 2>" + Quote(errFile.string());
    const int status = std::system(cmd.c_str());
    RunResult run;
    // std::system returns a wait status rather than the exit code, and WEXITSTATUS only means
    // something when WIFEXITED holds.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(errFile);
    std::stringstream ss;
    ss << in.rdbuf();
    run.err = ss.str();
    return run;
}

// Counts newline characters, so one message ending in a newline gives 1, and one without a
// trailing newline gives 0.
size_t Lines(const std::string& s) {
    size_t n = 0;
    for (char c : s) n += c == '\n';
    return n;
}

// What the build's own run of the generator wrote (tests run in the build
// folder, after the data folder is assembled).
const fs::path& Generated() {
    // Resolved once, on the first call, against the working directory at that moment; every later
    // call returns the same absolute path.
    static const fs::path data = fs::absolute(fs::current_path() / "data");
    return data;
}

// One expected picture: its name under textures, its size in pixels and the RGB colour expected at
// its centre.
struct Splash {
    const char* file;
    uint32_t width;
    uint32_t height;
    uint8_t centre[3];
};

// Makes gtest print the file name in test output instead of the struct's raw bytes.
void PrintTo(const Splash& s, std::ostream* os) { *os << s.file; }

class DatagenSplash : public ::testing::TestWithParam<Splash> {};

// DXT1 blocks with the whole chain, so that the texture is not made again
// from decoded pixels at load.
TEST_P(DatagenSplash, IsABlockTextureOfItsSizeWithItsWholeChain) {
    const Splash& s = GetParam();
    const DdsFile dds = ReadDds(Generated() / "textures" / s.file);
    // 128 bytes are the 4-byte magic plus the 124-byte header, so the header reads below cannot
    // run past the end.
    ASSERT_GE(dds.bytes.size(), 128u) << s.file;
    EXPECT_EQ(std::string(dds.bytes.begin(), dds.bytes.begin() + 4), "DDS ");
    EXPECT_EQ(dds.HeaderSize(), 124u);
    EXPECT_EQ(dds.Width(), s.width);
    EXPECT_EQ(dds.Height(), s.height);
    EXPECT_EQ(dds.Flags(), 0x1007u | 0x20000u | 0x80000u);  // mip count and linear size
    EXPECT_EQ(dds.MipCount(), 11u);                          // down to 1 x 1 from a side of 1024 or 1280
    EXPECT_EQ(dds.FormatFlags(), 0x4u);
    EXPECT_EQ(dds.FourCc(), 0x31545844u);  // "DXT1": opaque
    // For blocks the pitch word holds the top level's byte count: 1024 x 768 gives 256 * 192 * 8 =
    // 393216.
    EXPECT_EQ(dds.Pitch(), s.width / 4 * (s.height / 4) * 8);
    EXPECT_EQ(dds.Caps(), 0x1000u | 0x8u | 0x400000u);
    // Header plus every announced level must match the file size exactly, so there are neither
    // missing nor trailing bytes.
    EXPECT_EQ(dds.bytes.size(), dds.ExpectedSize());
}

TEST_P(DatagenSplash, CentreIsAFlatPatchOfItsColourAndThePictureIsOpaque) {
    const Splash& s = GetParam();
    const auto levels = ReadDds(Generated() / "textures" / s.file).Levels();
    ASSERT_EQ(levels.size(), 11u);
    const auto& img = levels[0];
    const int cx = img.width / 2;
    const int cy = img.height / 2;
    // For a width of 1024, half is 51, so the patch is 103 pixels square around (512, 384).
    const int half = img.width / 20;  // a patch 10% of the width across
    // One colour, the centre's within the steps of 5:6:5 blocks.
    const uint8_t* first = img.Pixel(cx - half, cy - half);
    // Only the first pixel is compared with the expected colour, with a tolerance for 5:6:5
    // rounding; every other pixel of the patch must then equal it exactly.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(first[c], s.centre[c], 4) << s.file << " channel " << c;
    for (int y = cy - half; y <= cy + half; ++y) {
        for (int x = cx - half; x <= cx + half; ++x) {
            const uint8_t* p = img.Pixel(x, y);
            ASSERT_TRUE(std::equal(p, p + 3, first) && p[3] == 255)
                << s.file << " at " << x << "," << y << ": " << int(p[0]) << "," << int(p[1]) << "," << int(p[2]) << ","
                << int(p[3]);
        }
    }
    // Alpha is every fourth byte, starting at index 3.
    for (size_t i = 3; i < img.rgba.size(); i += 4) ASSERT_EQ(img.rgba[i], 255) << "transparent pixel in " << s.file;
}

TEST_P(DatagenSplash, ShowsBrightLettersInTheBottomBand) {
    // "Loading..." in near-white letters over a dark sky.
    const Splash& s = GetParam();
    const auto img = ReadDds(Generated() / "textures" / s.file).Levels().at(0);
    int bright = 0;
    // The band starts at 82% of the height, truncated: 768 * 82 / 100 = 629, and for 800 it is
    // 656.
    for (int y = img.height * 82 / 100; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            const uint8_t* p = img.Pixel(x, y);
            bright += p[0] > 220 && p[1] > 220 && p[2] > 210;
        }
    }
    EXPECT_GT(bright, 4000) << s.file;
}

// The name generator gives Standard for width 1024 and Wide otherwise, so test names stay plain
// identifiers.
INSTANTIATE_TEST_SUITE_P(Pictures, DatagenSplash,
                         ::testing::Values(Splash{"loading_splash.dds", 1024, 768, {30, 70, 185}},
                                           Splash{"loading_splash_pan.dds", 1280, 800, {235, 140, 45}}),
                         [](const auto& info) { return std::string(info.param.width == 1024 ? "Standard" : "Wide"); });

TEST(DatagenRun, TheTwoSplashesAreTintedApart) {
    const auto standard = ReadDds(Generated() / "textures" / "loading_splash.dds").Levels().at(0);
    const auto wide = ReadDds(Generated() / "textures" / "loading_splash_pan.dds").Levels().at(0);
    const uint8_t* a = standard.Pixel(standard.width / 2, standard.height / 2);
    const uint8_t* b = wide.Pixel(wide.width / 2, wide.height / 2);
    // uint8_t operands are promoted to int, so a[0] + 100 cannot wrap.
    EXPECT_GT(a[2], a[0] + 100);  // blue over red
    EXPECT_GT(b[0], b[2] + 100);  // red over blue
    EXPECT_GT(b[1], b[2]);        // orange: green between
}

TEST(DatagenRun, CreatesEveryOutputFolder) {
    for (const char* sub : {"textures", "meshes", "heightmaps", "cal", "sounds/ambient", "sounds/samples", "roa"}) {
        EXPECT_TRUE(fs::is_directory(Generated() / sub)) << sub;
    }
}

TEST(DatagenRun, SecondRunWritesTheSameBytes) {
    ScratchDir dir;
    // Writes a complete second output into a fresh scratch folder, then compares four textures
    // byte for byte with the build's run, so any run-to-run variation fails.
    const RunResult run = Datagen(Quote((dir / "again").string()), dir.Path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    for (const char* file : {"loading_splash.dds", "loading_splash_pan.dds", "menu_title.dds", "menu_sky.dds"}) {
        EXPECT_TRUE(ReadDds(Generated() / "textures" / file).bytes == ReadDds(dir / "again" / "textures" / file).bytes)
            << file;
    }
}

TEST(DatagenRun, UnwritableDataFolderFailsWithOneLine) {
    ScratchDir dir;
    // A regular file named blocker occupies the path where a folder would have to be created, so
    // the generator cannot make blocker/data.
    std::ofstream(dir / "blocker") << "a file, not a folder";
    RunResult run = Datagen(Quote((dir / "blocker" / "data").string()), dir.Path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(Lines(run.err), 1u) << run.err;
    // rfind with position 0 only matches at the start, so this checks the message begins with the
    // prefix.
    EXPECT_EQ(run.err.rfind("datagen: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("blocker"), std::string::npos) << run.err;

    // The textures folder exists but a splash's name is taken by a folder.
    fs::create_directories(dir / "data" / "textures" / "loading_splash_pan.dds");
    // Same scratch folder, new data path: the parent folders are creatable, and only the single
    // output name is blocked by a directory.
    run = Datagen(Quote((dir / "data").string()), dir.Path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(Lines(run.err), 1u) << run.err;
    EXPECT_NE(run.err.find("loading_splash_pan.dds"), std::string::npos) << run.err;
}

TEST(DatagenRun, WrongArgumentsPrintUsage) {
    ScratchDir dir;
    // No arguments and two arguments must both give exit code 2 and a usage message.
    for (const std::string& args : {std::string(""), std::string("a b")}) {
        const RunResult run = Datagen(args, dir.Path());
        EXPECT_EQ(run.exitCode, 2) << "args '" << args << "'";
        EXPECT_NE(run.err.find("usage"), std::string::npos) << run.err;
    }
}

}  // namespace
