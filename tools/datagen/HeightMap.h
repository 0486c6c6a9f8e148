// Writes planet height grids in the game's format, little-endian with no
// signature:
//   int16 rows, int16 columns, rows x columns float32 (row 0 first).
// Row r lies at latitude -pi/2 + r pi/(rows - 1) (row 0 the -Y pole),
// column c at longitude c 2 pi/(columns - 1) from +Z towards +X, so the
// first and last columns both lie on the seam and must be equal.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace datagen {

struct HeightGrid {
    int rows = 0;
    int columns = 0;
    std::vector<float> heights;  // row-major

    float At(int row, int column) const { return heights[static_cast<size_t>(row) * columns + column]; }
};

// The latitude and longitude of a cell, in radians.
double GridLatitude(const HeightGrid& grid, int row);
double GridLongitude(const HeightGrid& grid, int column);

// The whole file in memory. Throws DatagenError when a count is below 2 or
// above 32767, or the heights are not rows x columns.
std::vector<uint8_t> EncodeHeightGrid(const HeightGrid& grid);
// Encodes and writes; throws DatagenError when it cannot.
void WriteHeightGrid(const std::filesystem::path& path, const HeightGrid& grid);

}  // namespace datagen
