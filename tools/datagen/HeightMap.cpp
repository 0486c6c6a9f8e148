/*
 * Turns a HeightGrid into the bytes of a height file and writes them, and gives the angle in
 * radians of any row or column. EncodeHeightGrid does every check before it builds the bytes, so
 * WriteHeightGrid only has to put the path in front of its error before handing the bytes to
 * WriteFile.
 */
#include "HeightMap.h"

#include "Output.h"

#include <bit>
#include <cstring>
#include <numbers>
#include <string>

namespace datagen {

static_assert(std::endian::native == std::endian::little, "height grids are written in place as little-endian");

double GridLatitude(const HeightGrid& grid, int row) {
    // With 5 rows, row 2 gives -pi/2 + 2 pi/4 = 0, the equator, and row 4 gives +pi/2.
    return -std::numbers::pi / 2 + row * std::numbers::pi / (grid.rows - 1);
}

double GridLongitude(const HeightGrid& grid, int column) {
    // With 5 columns, column 4 gives 2 pi, the same meridian as column 0.
    return column * 2 * std::numbers::pi / (grid.columns - 1);
}

std::vector<uint8_t> EncodeHeightGrid(const HeightGrid& grid) {
    // The counts are stored as int16, so 32767 is the largest that fits.
    if (grid.rows < 2 || grid.columns < 2 || grid.rows > 32767 || grid.columns > 32767) {
        throw DatagenError("height grid: " + std::to_string(grid.rows) + " x " + std::to_string(grid.columns) +
                           ", each count must be 2 to 32767");
    }
    const size_t cells = static_cast<size_t>(grid.rows) * static_cast<size_t>(grid.columns);
    if (grid.heights.size() != cells) {
        throw DatagenError("height grid: " + std::to_string(grid.heights.size()) + " heights for " +
                           std::to_string(cells) + " cells");
    }
    // Four bytes for the two counts, then four bytes per height.
    std::vector<uint8_t> out(4 + cells * 4);
    const int16_t counts[2] = {static_cast<int16_t>(grid.rows), static_cast<int16_t>(grid.columns)};
    std::memcpy(out.data(), counts, sizeof counts);
    // The floats are copied byte for byte as they sit in memory, which the static_assert above
    // makes little-endian.
    std::memcpy(out.data() + 4, grid.heights.data(), cells * 4);
    return out;
}

void WriteHeightGrid(const std::filesystem::path& path, const HeightGrid& grid) {
    std::vector<uint8_t> bytes;
    try {
        bytes = EncodeHeightGrid(grid);
    } catch (const DatagenError& e) {
        // The error is thrown again with the file's path in front, so the message names the file.
        throw DatagenError(path.string() + ": " + e.what());
    }
    WriteFile(path, bytes);
}

}  // namespace datagen
