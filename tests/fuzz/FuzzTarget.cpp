// One libFuzzer target: the reader named by FUZZ_READER, run from the build
// folder so that the built data is ./data.
#include "FuzzReaders.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {
const FuzzReader* reader = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (chdir(GAME_BUILD_FOLDER) != 0 || !(reader = FindFuzzReader(FUZZ_READER))) {
        std::fprintf(stderr, "no reader %s or no build folder %s\n", FUZZ_READER, GAME_BUILD_FOLDER);
        std::exit(1);
    }
    InitFuzzReaders();
    std::atexit(ShutdownFuzzReaders);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    reader->read(data, size);
    return 0;
}
