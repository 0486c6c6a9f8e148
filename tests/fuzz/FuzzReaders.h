// The game's readers of outside files, each behind one entry that takes the
// bytes of a file and feeds them to the reader the game uses for that file.
// The libFuzzer targets and the regression suite share these entries, so an
// input that once failed a target is replayed through the same code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct FuzzReader {
    const char* name;  // also the target's name: fuzz_<name>
    void (*read)(const uint8_t* data, size_t size);
    // Files of the built data folder that seed the corpus: a subfolder and
    // the endings of the files taken from it.
    const char* seedFolder;
    std::vector<std::string> seedEndings;
};

const std::vector<FuzzReader>& FuzzReaders();
// Null for a name no entry has.
const FuzzReader* FindFuzzReader(const std::string& name);

// The seeds of a reader whose first byte picks the file ("managers",
// "boiler_machinery", "logic", "menu"): each of its built files behind the byte that picks it,
// as (name, bytes); none for another reader or a file the data lacks.
std::vector<std::pair<std::string, std::string>> ManagerSeeds(const std::string& reader,
                                                              const std::string& builtData);

// Makes the process's scratch data folder (the working folder from then on;
// the built data must be ./data when it is called) and the device, sound
// output and Lua state the readers need. Idempotent.
void InitFuzzReaders();
// Undoes InitFuzzReaders (the scratch folder goes; the working folder is
// restored).
void ShutdownFuzzReaders();
