/*
 * Puts the generated files on disk. CreateOutputFolders makes every output folder under the data
 * directory, and WriteFile stores each file under a temporary name and then renames it into place.
 * Every failure comes back as a DatagenError naming the path.
 */
#include "Output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

namespace datagen {

void CreateOutputFolders(const std::filesystem::path& dataDir) {
    for (std::string_view sub : kOutputFolders) {
        const std::filesystem::path dir = dataDir / sub;
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        // create_directories reports no error when the path already exists, so is_directory
        // catches a plain file sitting there.
        if (ec || !std::filesystem::is_directory(dir)) {
            const std::string why = ec ? ec.message() : std::string("not a directory");
            throw DatagenError("cannot create folder " + dir.string() + ": " + why);
        }
    }
}

void WriteFile(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    // Written under a temporary name and renamed at the end, so a failed or
    // interrupted write never leaves a truncated file that looks complete.
    std::filesystem::path temp = path;
    temp += ".partial";
    // Removes the temporary file before building the error, so a failed write leaves no .partial
    // file behind.
    auto fail = [&](const std::string& why) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        return DatagenError("cannot write " + path.string() + ": " + why);
    };
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) throw fail(std::strerror(errno));
    // Empty input skips fwrite, whose data pointer may be null, and leaves an empty file.
    const size_t written = bytes.empty() ? 0 : std::fwrite(bytes.data(), 1, bytes.size(), f);
    // Saved at once, since fclose below may change errno.
    const int writeErr = errno;
    if (written != bytes.size()) {
        std::fclose(f);
        throw fail(std::strerror(writeErr));
    }
    // fclose flushes buffered data, so a full disk may only show up here.
    if (std::fclose(f) != 0) throw fail(std::strerror(errno));
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) throw fail(ec.message());
}

}  // namespace datagen
