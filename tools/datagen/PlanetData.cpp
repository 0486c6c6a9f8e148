// The two planets of the game, each from one surface function so that the
// mesh, the height grid and the textures agree: the grid holds the ground's
// distance from the centre on every cell, the mesh's vertices lie on grid
// cells at those same distances, and the textures are painted from the same
// relief. "iuranus" is a green-and-purple alien world of soft hills;
// "boiler" dark volcanic rock split by glowing lava cracks.
//
// Per planet <p>: meshes/<p>.mesh, heightmaps/<p>.hmap, textures/<p>.dds,
// textures/<p>_normalmap.dds (fine detail the mesh does not carry) and
// textures/<p>_atmosphere.dds (the halo: a soft ring on black).
#include "DdsWriter.h"
#include "Generators.h"
#include "HeightMap.h"
#include "Image.h"
#include "MeshWriter.h"
#include "SpaceNoise.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace datagen {

namespace {

constexpr double kPi = std::numbers::pi;

using Vec = Vec3d;

Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec Cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vec Unit(Vec v) {
    const double length = std::sqrt(Dot(v, v));
    return length > 0 ? v * (1 / length) : Vec{0, 1, 0};
}

// The game's polar angles: latitude above the XZ plane, longitude from +Z
// towards +X.
Vec Direction(double latitude, double longitude) {
    return {std::cos(latitude) * std::sin(longitude), std::sin(latitude), std::cos(latitude) * std::cos(longitude)};
}

// The surface's east and north at a direction (east along growing
// longitude, north = direction x east, as the shaders build their frame).
void SurfaceFrame(Vec d, Vec& east, Vec& north) {
    const double longitude = std::atan2(d.x, d.z);
    east = {std::cos(longitude), 0, -std::sin(longitude)};
    north = Cross(d, east);
}

// Both planets' height grids: rows of latitude, columns of longitude.
constexpr int kGridRows = 161;
constexpr int kGridColumns = 321;

constexpr LatticeConstants kLattice{0x27D4EB2Du, 0, 0x165667B1u, 0x27D4EB2Fu};

double Fractal(uint32_t seed, Vec p, int octaves) { return SpaceFractal(kLattice, seed, p, octaves); }

// A soft rise of the ground around a direction.
struct Mound {
    Vec centre;
    double height;
    double width;  // angular radius, radians
};

class Surface {
public:
    virtual ~Surface() = default;
    // The ground's distance from the centre in a unit direction.
    virtual double Height(Vec d) const = 0;
    // Small relief for the normal map, in world units; not in the mesh.
    virtual double Detail(Vec d) const = 0;
    // `ground`: the height grid's cell nearest to d, as the game looks it up.
    virtual Colour Paint(Vec d, double ground) const = 0;
    // Whether the grid's cells between the mesh's vertices take the drawn
    // ground there instead of the surface's own height (for relief too steep
    // for the mesh to follow: the player then stands where it is drawn).
    virtual bool GridFollowsMesh() const { return false; }
};

double MoundsAt(const std::vector<Mound>& mounds, Vec d) {
    double sum = 0;
    for (const Mound& m : mounds) {
        const double angle = std::acos(std::clamp(Dot(d, m.centre), -1.0, 1.0));
        sum += m.height * std::exp(-(angle * angle) / (m.width * m.width));
    }
    return sum;
}

// Soft green hills and purple lowlands with magenta blotches, in deep
// colours: the light spiders and the hero stand out on them.
class Iuranus : public Surface {
public:
    static constexpr double kRadius = 15;

    Iuranus() {
        mounds = {{Unit({0.3, 0.8, 0.5}), 0.9, 0.32},   {Unit({-0.7, 0.2, 0.6}), 0.7, 0.28},
                  {Unit({0.6, -0.3, -0.7}), 0.8, 0.35}, {Unit({-0.4, -0.8, -0.3}), 0.6, 0.3},
                  {Unit({0.9, 0.1, -0.2}), -0.5, 0.3},  {Unit({-0.2, 0.5, -0.85}), -0.45, 0.26}};
    }
    double Relief(Vec d) const { return 1.1 * (Fractal(11, d * 1.7, 4) - 0.5) + MoundsAt(mounds, d); }
    double Height(Vec d) const override { return kRadius + Relief(d); }
    double Detail(Vec d) const override { return 0.1 * Fractal(12, d * 14, 3) + 0.05 * Fractal(13, d * 40, 2); }
    Colour Paint(Vec d, double) const override {
        const double t = SmoothStep(-0.6, 0.9, Relief(d));
        const Colour low{62, 34, 92}, mid{38, 104, 72}, high{86, 128, 70};
        Colour c = t < 0.5 ? Mix(low, mid, t * 2) : Mix(mid, high, t * 2 - 1);
        const double blotch = SmoothStep(0.60, 0.68, Fractal(14, d * 4.5, 3));
        c = Mix(c, Colour{118, 44, 112}, 0.75 * blotch);
        const double grain = Fractal(15, d * 30, 3) - 0.5;
        const double band = 0.06 * std::sin(d.y * 18 + 3 * Fractal(16, d * 2, 2));
        const double shade = 1 + 0.35 * grain + band;
        return {c.r * shade, c.g * shade, c.b * shade};
    }

private:
    std::vector<Mound> mounds;
};

// Dark rock in low swells, split by a net of dim ember seams, with the level
// laid into it along the meridian x = 0: the landing rock the player is
// thrown onto (its top at the landing radius), a flat causeway from there
// over the top to the far pole, lava lakes along the zones of fire on both
// sides of the causeway, a flat band under the ring of walls, a flat arena
// round the far pole with the boss's furnace pit past it, and flat pads
// under the great boiler and its chimneys. The lava lies 4 below the
// radius, low enough to burn a player who steps in (the play state burns
// below 23) and to show the bubbles and smoke anchored 4 below the radius.
class Boiler : public Surface {
public:
    static constexpr double kRadius = 25;
    static constexpr double kLandingTop = 30.2;  // InitBoilerState's landing radius
    static constexpr double kLavaFloor = 21;
    // Painted as lava below this height, as burnt crust above it: the play
    // state's burn radius, so that every cell of ground that burns shows
    // lava and none that does not.
    static constexpr double kLavaShown = 23.0;

    // 1 on a seam's line, falling to 0 at `width` beside it (in noise units).
    static double Crack(Vec d, double width = 0.045) {
        const double n = Fractal(21, d * 3.2, 3);
        return 1 - SmoothStep(0.0, width, std::fabs(n - 0.5));
    }
    // The rock's own swells, the seams a little lower.
    static double Relief(Vec d) { return 1.3 * (Fractal(22, d * 1.4, 4) - 0.5) - 0.2 * Crack(d, 0.16); }

    // Degrees along the path: from +z (0) over +y (90) to -z (180) and on.
    static double Along(Vec d) {
        double a = std::atan2(d.y, d.z) * 180 / kPi;
        if (a < 0) a += 360;
        return a;
    }
    // Units beside the path's plane (x = 0), + towards +x.
    static double Beside(Vec d) { return kRadius * std::asin(std::clamp(d.x, -1.0, 1.0)); }
    // Units along the ground from a unit direction.
    static double Apart(Vec d, Vec c) { return kRadius * std::acos(std::clamp(Dot(d, c), -1.0, 1.0)); }
    // A path point: `along` degrees, `beside` units off the plane x = 0.
    static Vec OnPath(double along, double beside) {
        const double a = along * kPi / 180, b = beside / kRadius;
        return {std::sin(b), std::cos(b) * std::sin(a), std::cos(b) * std::cos(a)};
    }

    // 1 where the ground is laid flat at the radius.
    static double Flat(Vec d) {
        const double along = Along(d), beside = std::fabs(Beside(d));
        double w = 0;
        if (along > 8 && along < 215) {
            w = (1 - SmoothStep(5.0, 6.5, beside)) * SmoothStep(8, 12, along);
        }
        // The band under the ring of walls (the plane z = 0).
        w = std::max(w, 1 - SmoothStep(2.0, 3.5, kRadius * std::asin(std::fabs(std::clamp(d.z, -1.0, 1.0)))));
        // The arena round the far pole.
        w = std::max(w, 1 - SmoothStep(10.5, 12.5, Apart(d, {0, 0, -1})));
        for (const Vec& pad : Pads()) w = std::max(w, 1 - SmoothStep(7.5, 9.5, Apart(d, pad)));
        return w;
    }
    // The great boiler and its two chimneys stand on these.
    static const std::vector<Vec>& Pads() {
        static const std::vector<Vec> pads = {BoilerBody(), Chimney(-1), Chimney(1)};
        return pads;
    }
    static Vec BoilerBody() { return Unit({0.766, 0.321, 0.557}); }
    static Vec Chimney(int side) {
        const Vec body = BoilerBody();
        const Vec east = Unit(Cross({0, 1, 0}, body));
        return Unit(body + east * (side * 0.42));
    }

    // The landing rock: its flat top over every landing point, a ramp down
    // to the causeway towards the top, steep sides.
    static double Landing(Vec d) {
        const double along = Along(d), beside = std::fabs(Beside(d));
        if (along > 90) return 0;
        const double lengthwise = SmoothStep(9, 14, along) * (1 - SmoothStep(27, 40, along));
        return lengthwise * (1 - SmoothStep(3.5, 5.5, beside));
    }

    // 1 in the lava: lakes beside the causeway along the zones (wide enough
    // for the fireballs to lie in, 8.5 beside the way), the furnace pit.
    static double Lava(Vec d) {
        const double along = Along(d), beside = std::fabs(Beside(d));
        double w = 0;
        for (const auto& [from, to] : {std::pair{39.5, 81.0}, std::pair{121.5, 142.0}}) {
            const double lengthwise = SmoothStep(from - 1, from + 0.5, along) * (1 - SmoothStep(to - 0.5, to + 1, along));
            const double across = SmoothStep(2.3, 3.5, beside) * (1 - SmoothStep(9.5, 10.7, beside));
            w = std::max(w, lengthwise * across);
        }
        return std::max(w, 1 - SmoothStep(3.0, 4.2, Apart(d, OnPath(205, 0))));
    }

    double Height(Vec d) const override {
        double h = kRadius + Relief(d);
        h += (kRadius - h) * Flat(d);
        h = std::max(h, kRadius + (kLandingTop - kRadius) * Landing(d));
        return h + (kLavaFloor - h) * Lava(d);
    }
    double Detail(Vec d) const override { return 0.08 * Fractal(23, d * 22, 3) - 0.04 * Crack(d); }
    bool GridFollowsMesh() const override { return true; }
    Colour Paint(Vec d, double ground) const override {
        const double rock = Fractal(24, d * 9, 4);
        Colour c = Mix(Colour{38, 18, 16}, Colour{96, 46, 30}, rock * 1.4 - 0.2);
        const double ember = SmoothStep(0.62, 0.72, Fractal(25, d * 6, 3));
        c = Mix(c, Colour{120, 40, 18}, 0.5 * ember);
        // Seams of embers, a dull dark red far from lava's bright orange:
        // rock, where nothing burns.
        c = Mix(c, Colour{104, 26, 10}, Crack(d));
        // The causeway and the landing rock: worn grey basalt.
        const double worn = std::max(Flat(d) * (1 - SmoothStep(3.0, 3.6, std::fabs(Beside(d)))), Landing(d));
        c = Mix(c, Mix(Colour{62, 54, 52}, Colour{92, 80, 74}, rock), 0.85 * worn);
        // Lava shows where the game's grid burns.
        if (ground < kLavaShown) {
            // Molten: orange with yellow veins.
            const double vein = SmoothStep(0.45, 0.7, Fractal(26, d * 7, 3));
            return Mix(Colour{235, 72, 12}, Colour{255, 172, 48}, vein);
        }
        // The shore glows darker the nearer the lava.
        return Mix(c, Colour{130, 30, 8}, SmoothStep(kRadius - 0.5, kLavaShown, Height(d)));
    }
};

HeightGrid BuildGrid(const Surface& surface, int rows, int columns) {
    HeightGrid grid;
    grid.rows = rows;
    grid.columns = columns;
    grid.heights.resize(static_cast<size_t>(rows) * columns);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // The seam column repeats column 0 exactly, the poles one value.
            const int cc = c == columns - 1 ? 0 : c;
            Vec d = Direction(GridLatitude(grid, r), GridLongitude(grid, cc));
            if (r == 0) d = {0, -1, 0};
            if (r == rows - 1) d = {0, 1, 0};
            grid.heights[static_cast<size_t>(r) * columns + c] = static_cast<float>(surface.Height(d));
        }
    }
    if (surface.GridFollowsMesh()) {
        // The mesh's vertices stand on the even cells; an odd cell lies on
        // an edge between two of them, or on the diagonal that splits their
        // square (BuildUvSphere's, from the upper left to the lower right in
        // the grid's rows).
        const auto at = [&grid](int r, int c) -> float& { return grid.heights[static_cast<size_t>(r) * grid.columns + c]; };
        for (int r = 1; r < rows - 1; r += 2) {
            for (int c = 0; c < columns; c += 2) at(r, c) = (at(r - 1, c) + at(r + 1, c)) / 2;
        }
        for (int r = 0; r < rows; r += 2) {
            for (int c = 1; c < columns - 1; c += 2) at(r, c) = (at(r, c - 1) + at(r, c + 1)) / 2;
        }
        for (int r = 1; r < rows - 1; r += 2) {
            for (int c = 1; c < columns - 1; c += 2) {
                at(r, c) = (at(r - 1, c - 1) + at(r + 1, c + 1)) / 2;
            }
        }
    }
    return grid;
}

// A sphere whose vertices lie on grid cells (stacks = (rows - 1) / 2,
// slices = (columns - 1) / 2) at the grid's heights, with normals of the
// relief.
MeshData BuildPlanetMesh(const Surface& surface, const HeightGrid& grid) {
    const int slices = (grid.columns - 1) / 2;
    const int stacks = (grid.rows - 1) / 2;
    MeshData mesh = BuildUvSphere(1.0f, slices, stacks);
    const int columns = slices + 1;
    constexpr double kStep = 1e-3;
    for (size_t k = 0; k < mesh.vertices.size(); ++k) {
        MeshVertex& v = mesh.vertices[k];
        const int stack = static_cast<int>(k) / columns;
        const int slice = static_cast<int>(k) % columns;
        // Stack 0 is the +Y pole, the grid's last row.
        const double height = grid.At(grid.rows - 1 - 2 * stack, 2 * slice);
        const Vec d = Unit({v.normal.x, v.normal.y, v.normal.z});
        Vec east, north;
        SurfaceFrame(d, east, north);
        if (stack == 0 || stack == stacks) {
            east = {1, 0, 0};
            north = Cross(d, east);
        }
        const double he = surface.Height(Unit(d + east * kStep)) - surface.Height(Unit(d - east * kStep));
        const double hn = surface.Height(Unit(d + north * kStep)) - surface.Height(Unit(d - north * kStep));
        const double gradientEast = he / (2 * kStep * height);
        const double gradientNorth = hn / (2 * kStep * height);
        const Vec normal = Unit(d - east * gradientEast - north * gradientNorth);
        const Vec p = d * height;
        v.position = Float3{static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
        v.normal = Float3{static_cast<float>(normal.x), static_cast<float>(normal.y), static_cast<float>(normal.z)};
    }
    return mesh;
}

// Pixel (x, y) of an equirectangular picture: u = longitude / 2 pi, v = 0 at
// the +Y pole, as the sphere mesh maps its texture.
Vec PixelDirection(int x, int y, int width, int height) {
    const double longitude = 2 * kPi * (x + 0.5) / width;
    const double latitude = kPi / 2 - kPi * (y + 0.5) / height;
    return Direction(latitude, longitude);
}

// The grid's cell nearest to a direction, found as the game finds it.
double NearestGround(const HeightGrid& grid, Vec d) {
    const double latitude = std::asin(std::clamp(d.y, -1.0, 1.0));
    double longitude = std::atan2(d.x, d.z);
    if (longitude < 0) longitude += 2 * kPi;
    const auto nearest = [](double f, int count) {
        return std::clamp(static_cast<int>(std::floor(f + 0.5)), 0, count - 1);
    };
    return grid.At(nearest((latitude + kPi / 2) * (grid.rows - 1) / kPi, grid.rows),
                   nearest(longitude * (grid.columns - 1) / (2 * kPi), grid.columns));
}

Image PaintTexture(const Surface& surface, const HeightGrid& grid, int width, int height) {
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Vec d = PixelDirection(x, y, width, height);
            image.Set(x, y, ToRgba(surface.Paint(d, NearestGround(grid, d))));
        }
    }
    return image;
}

// Tangent-space normals of the detail relief: red along east (growing u),
// green along north, blue out of the surface.
Image PaintNormalMap(const Surface& surface, double radius, int width, int height) {
    Image image(width, height);
    const double step = 0.5 * 2 * kPi / width;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Vec d = PixelDirection(x, y, width, height);
            Vec east, north;
            SurfaceFrame(d, east, north);
            const double here = surface.Detail(d);
            const double ge = (surface.Detail(Unit(d + east * step)) - here) / (radius * step);
            const double gn = (surface.Detail(Unit(d + north * step)) - here) / (radius * step);
            const Vec n = Unit({-ge, -gn, 1});
            image.Set(x, y, ToRgba(Colour{(n.x * 0.5 + 0.5) * 255, (n.y * 0.5 + 0.5) * 255, (n.z * 0.5 + 0.5) * 255}));
        }
    }
    return image;
}

// A soft ring on black: the planet's outline lies at 0.8 of the half size
// (the quad is 1.25 planet radii), the glow straddles it and fades outwards.
Image PaintAtmosphere(Colour colour, int size) {
    Image image(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double u = (x + 0.5) / size * 2 - 1;
            const double v = (y + 0.5) / size * 2 - 1;
            const double r = std::sqrt(u * u + v * v);
            const double inner = SmoothStep(0.55, 0.78, r);
            const double outer = 1 - SmoothStep(0.78, 1.0, r);
            const double glow = inner * outer * outer;
            image.Set(x, y, ToRgba(Colour{colour.r * glow, colour.g * glow, colour.b * glow}, glow));
        }
    }
    return image;
}

void WritePlanet(const std::filesystem::path& dataDir, const std::string& name, const Surface& surface,
                 double radius, Colour halo) {
    const HeightGrid grid = BuildGrid(surface, kGridRows, kGridColumns);
    WriteHeightGrid(dataDir / "heightmaps" / (name + ".hmap"), grid);
    WriteMesh(dataDir / "meshes" / (name + ".mesh"), BuildPlanetMesh(surface, grid));
    WriteDds(dataDir / "textures" / (name + ".dds"), PaintTexture(surface, grid, 1024, 512), MipChain::Automatic,
             DdsPixels::Blocks);
    WriteDds(dataDir / "textures" / (name + "_normalmap.dds"), PaintNormalMap(surface, radius, 1024, 512),
             MipChain::Automatic, DdsPixels::Blocks);
    WriteDds(dataDir / "textures" / (name + "_atmosphere.dds"), PaintAtmosphere(halo, 256));
}

}  // namespace

MeshData BuildIuranusGround() {
    // Half the planet mesh's rows and columns: skinned vertices cost more.
    const Iuranus surface;
    return BuildPlanetMesh(surface, BuildGrid(surface, 81, 161));
}

void GeneratePlanets(const std::filesystem::path& dataDir) {
    WritePlanet(dataDir, "iuranus", Iuranus(), Iuranus::kRadius, Colour{110, 255, 170});
    WritePlanet(dataDir, "boiler", Boiler(), Boiler::kRadius, Colour{255, 120, 40});
}

}  // namespace datagen
