// Each reader entry over the files the fuzz targets start from (the built
// data, and tests/fuzz/seeds/<reader>/ where the data has none) and over every input that once failed it, kept in
// <reader>/ next to this file: text as it was, binary as hex digits in a
// file ending ".hex". A reader that crashes, hangs or fails its own checks
// ends the run.
#include "FuzzReaders.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// The build folder the suite runs in (the readers' scratch folder is the
// working folder while they run).
const fs::path kBuildFolder = fs::current_path();

std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (path.extension() != ".hex") {
        return bytes;
    }
    std::vector<uint8_t> decoded;
    int high = -1;
    for (uint8_t c : bytes) {
        if (!std::isxdigit(c)) {
            continue;
        }
        const int nibble = std::isdigit(c) ? c - '0' : std::tolower(c) - 'a' + 10;
        if (high < 0) {
            high = nibble;
        } else {
            decoded.push_back(static_cast<uint8_t>(high * 16 + nibble));
            high = -1;
        }
    }
    return decoded;
}

std::vector<fs::path> FilesOf(const fs::path& folder, const std::vector<std::string>& endings) {
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        for (const std::string& ending : endings) {
            if (entry.is_regular_file() && name.size() >= ending.size() &&
                name.compare(name.size() - ending.size(), ending.size(), ending) == 0) {
                files.push_back(entry.path());
                break;
            }
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

class FuzzRegression : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override { InitFuzzReaders(); }
    void TearDown() override { ShutdownFuzzReaders(); }

    void ReadAll(const std::vector<fs::path>& files) {
        const FuzzReader* reader = FindFuzzReader(GetParam());
        ASSERT_NE(reader, nullptr);
        for (const fs::path& file : files) {
            SCOPED_TRACE(file.string());
            const std::vector<uint8_t> bytes = ReadBytes(file);
            reader->read(bytes.data(), bytes.size());
        }
    }
};

TEST_P(FuzzRegression, ReadsTheBuiltDataItIsSeededFrom) {
    const FuzzReader* reader = FindFuzzReader(GetParam());
    ASSERT_NE(reader, nullptr);
    std::vector<fs::path> seeds = FilesOf(kBuildFolder / "data" / reader->seedFolder, reader->seedEndings);
    for (const fs::path& own : FilesOf(fs::path(FUZZ_SEEDS_FOLDER) / GetParam(), {""})) {
        seeds.push_back(own);
    }
    ASSERT_FALSE(seeds.empty() && reader->seedEndings.size() > 0) << "a target with nothing to start from";
    ReadAll(seeds);
    if (reader->seedEndings.empty()) {
        const auto managerSeeds = ManagerSeeds(GetParam(), (kBuildFolder / "data").string());
        EXPECT_FALSE(managerSeeds.empty()) << "a target with nothing to start from";
        for (const auto& [name, bytes] : managerSeeds) {
            SCOPED_TRACE(name);
            ASSERT_GT(bytes.size(), 1u);
            reader->read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        }
    }
}

TEST_P(FuzzRegression, ReadsEveryInputThatOnceFailedIt) {
    ReadAll(FilesOf(fs::path(FUZZ_REGRESSIONS_FOLDER) / GetParam(), {""}));
}

std::vector<std::string> ReaderNames() {
    std::vector<std::string> names;
    for (const FuzzReader& reader : FuzzReaders()) {
        names.push_back(reader.name);
    }
    return names;
}

INSTANTIATE_TEST_SUITE_P(Readers, FuzzRegression, testing::ValuesIn(ReaderNames()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
