// The body objects stand on: an Object with a nominal radius, a name and an
// optional height grid giving the ground's distance from the centre for
// each direction, addressed by polar angles in the planet's own frame.
//
// Polar angles: latitude in [-pi/2, pi/2], positive towards the planet's +Y;
// longitude in [0, 2 pi), in the planet's XZ plane from +Z towards +X.
//
// Height-grid file, little-endian, no signature:
//   int16 rows (>= 2), int16 columns (>= 2),
//   rows x columns float32, row-major from row 0.
// Row r is latitude -pi/2 + r pi/(rows - 1) (row 0 the -Y pole); column c is
// longitude c 2 pi/(columns - 1), so columns 0 and columns - 1 both lie on
// the seam. A cell holds the distance from the centre to the ground.
#pragma once

#include "world/objects/Object.h"

#include <cstdint>
#include <string>
#include <vector>

class Planet : public Object {
public:
    Planet() = default;
    Planet(const Planet&) = delete;
    Planet& operator=(const Planet&) = delete;
    ~Planet() override = default;

    // Replaces the grid. False, with no grid kept, when the file cannot be
    // opened, ends before its counts, has a count below 2, or holds fewer
    // than half the heights its counts say (checked before anything is
    // allocated). A file that ends inside the heights also answers false,
    // but its grid is in use: the cells read, the rest 0. The counts read
    // before a failure stay, as the file gave them.
    bool LoadHeightMap(const std::string& path);
    // The direction from the centre to the point in the planet's frame.
    // A point at the centre gives (0, 0); a planet matrix that cannot be
    // inverted counts as the identity.
    void GetPolarAngles(const D3DXVECTOR3& point, float& longitude, float& latitude) const;
    // The height of the nearest grid cell (halves round up), 0 without a
    // grid. Angles outside their ranges answer from the nearest edge cell.
    float GetHeight(float longitude, float latitude) const;

    bool HasHeightGrid() const { return !heights.empty(); }
    int16_t HeightRows() const { return rows; }
    int16_t HeightColumns() const { return columns; }
    // The cell itself; the caller keeps to the grid.
    float HeightAt(int row, int column) const { return heights[static_cast<size_t>(row) * columns + column]; }

    float radius = 0;
    std::string name;

private:
    int16_t rows = 0;
    int16_t columns = 0;
    std::vector<float> heights;  // row-major; empty without a grid
};
