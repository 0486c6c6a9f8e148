// fuzz_seeds <data folder> <corpus folder>: copies each reader's seed files
// of the built data into <corpus folder>/<reader>/.
#include "FuzzReaders.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

// Returns 2 on a wrong argument count, otherwise 0; failed copies and unreadable folders are
// passed over silently.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzz_seeds <data folder> <corpus folder>\n");
        return 2;
    }
    for (const FuzzReader& reader : FuzzReaders()) {
        // A reader with no seed endings gets only its empty corpus folder, which the second loop
        // can then write into.
        if (reader.seedEndings.empty()) {
            fs::create_directories(fs::path(argv[2]) / reader.name);
            continue;
        }
        const fs::path from = fs::path(argv[1]) / reader.seedFolder;
        const fs::path to = fs::path(argv[2]) / reader.name;
        fs::create_directories(to);
        // The error_code forms keep a missing seed folder from throwing: the iterator just yields
        // nothing.
        std::error_code error;
        for (const auto& entry : fs::recursive_directory_iterator(from, error)) {
            const std::string name = entry.path().filename().string();
            bool wanted = false;
            for (const std::string& ending : reader.seedEndings) {
                // Suffix test: "a.xml" (5) against ".xml" (4) compares from index 1.
                wanted = wanted || (name.size() >= ending.size() &&
                                    name.compare(name.size() - ending.size(), ending.size(), ending) == 0);
            }
            if (entry.is_regular_file() && wanted) {
                // Subfolders are flattened, so same-named files overwrite one another.
                fs::copy_file(entry.path(), to / entry.path().filename(),
                              fs::copy_options::overwrite_existing, error);
            }
        }
    }
    for (const FuzzReader& reader : FuzzReaders()) {
        for (const auto& [name, bytes] : ManagerSeeds(reader.name, argv[1])) {
            // Runs after all copying, so a generated seed replaces a copied file of the same name.
            std::ofstream(fs::path(argv[2]) / reader.name / name, std::ios::binary) << bytes;
        }
    }
    return 0;
}
