/*
 * Exercises datagen's output helpers inside a fresh scratch folder. CreateOutputFolders must build
 * the whole data tree and keep what already exists. It must throw DatagenError when a file blocks
 * a folder, and the message must name the blocked folder. WriteFile must replace the entire
 * contents of a file, even with a smaller or empty vector, and must leave no ".partial" file after
 * success or failure. Slurp and Touch are local helpers that read a file back and occupy a name.
 */
#include "ScratchDir.h"

#include "tools/datagen/Output.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using datagen::DatagenError;

namespace {

// Reads the whole file as bytes; a file that can't be opened yields an empty vector.
std::vector<uint8_t> Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A one-byte file is enough to take a name that a folder would need.
void Touch(const fs::path& p) { std::ofstream(p) << "x"; }

TEST(DatagenOutput, CreatesEveryFolderAndKeepsExistingOnes) {
    ScratchDir dir;
    const fs::path data = dir / "nested" / "data";
    datagen::CreateOutputFolders(data);
    for (const char* sub : {"textures", "meshes", "heightmaps", "cal", "sounds/ambient", "sounds/samples", "roa"}) {
        EXPECT_TRUE(fs::is_directory(data / sub)) << sub;
    }
    Touch(data / "textures" / "keep.txt");
    // A second call over an existing tree must succeed and leave the files inside it alone.
    datagen::CreateOutputFolders(data);
    EXPECT_TRUE(fs::exists(data / "textures" / "keep.txt"));
}

TEST(DatagenOutput, FolderBlockedByAFileIsAnError) {
    ScratchDir dir;
    Touch(dir / "data");
    EXPECT_THROW(datagen::CreateOutputFolders(dir / "data"), DatagenError);

    fs::create_directories(dir / "other");
    // Only the "roa" subfolder is blocked here, and the error message must name it.
    Touch(dir / "other" / "roa");
    try {
        datagen::CreateOutputFolders(dir / "other");
        FAIL() << "a file in place of a folder was accepted";
    } catch (const DatagenError& e) {
        EXPECT_NE(std::string(e.what()).find("roa"), std::string::npos) << e.what();
    }
}

TEST(DatagenOutput, WriteFileReplacesTheWholeFile) {
    ScratchDir dir;
    const fs::path f = dir / "out.bin";
    const std::vector<uint8_t> big(10000, 0xAB);
    const std::vector<uint8_t> small{1, 2, 3};
    datagen::WriteFile(f, big);
    EXPECT_EQ(Slurp(f), big);
    // Writing 3 bytes after 10000 shows that the file is truncated, not overwritten in place.
    datagen::WriteFile(f, small);
    EXPECT_EQ(Slurp(f), small);
    datagen::WriteFile(f, {});
    EXPECT_TRUE(Slurp(f).empty());
    // The temporary name is the target plus ".partial"; it must be gone once the write completes.
    EXPECT_FALSE(fs::exists(dir / "out.bin.partial"));
}

TEST(DatagenOutput, FailedWriteNamesTheFileAndLeavesNothing) {
    ScratchDir dir;
    const std::vector<uint8_t> bytes{1, 2, 3};

    const fs::path missing = dir / "missing" / "out.bin";
    try {
        datagen::WriteFile(missing, bytes);
        FAIL() << "write into a missing folder succeeded";
    } catch (const DatagenError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find(missing.string()), std::string::npos) << what;
        // The error text must stay on a single line.
        EXPECT_EQ(what.find('\n'), std::string::npos) << what;
    }

    // The name is taken by a folder: the finished temporary cannot replace it.
    fs::create_directories(dir / "taken");
    // The target name is an existing directory, so the finished temporary cannot be renamed over
    // it, and it must be cleaned up.
    EXPECT_THROW(datagen::WriteFile(dir / "taken", bytes), DatagenError);
    EXPECT_TRUE(fs::is_directory(dir / "taken"));
    EXPECT_FALSE(fs::exists(dir / "taken.partial"));
}

}  // namespace
