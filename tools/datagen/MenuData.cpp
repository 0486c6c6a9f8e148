// The main menu's meshes and textures. The planet mesh carries the player
// figure, read back from the character the player generator has written
// (cal/player.cmf in its rest pose, textures/player.dds), so both draw with
// one material: the texture is an atlas of the planet's surface over the
// player's texture.
//
//   meshes/menu_planet.mesh   planet about the origin, figure on the +Y pole facing +Z
//   meshes/menu_label.mesh    the plaque, facing +Z, about its face's centre
//   meshes/menu_sky.mesh      the backdrop, seen from the origin
//   textures/menu_planet.dds, menu_start.dds, menu_options.dds,
//   menu_credits.dds, menu_exit.dds, menu_sky.dds, menu_title.dds
#include "DdsWriter.h"
#include "Generators.h"
#include "MenuScene.h"
#include "MeshWriter.h"
#include "Output.h"

#include <cal3d/coremesh.h>
#include <cal3d/coresubmesh.h>
#include <cal3d/loader.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>

namespace datagen {

namespace {

using namespace menu;

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kDegree = kPi / 180.0f;

Float3 Add(Float3 a, Float3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Float3 Sub(Float3 a, Float3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Float3 Times(Float3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float Dot(Float3 a, Float3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Float3 Cross(Float3 a, Float3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Float3 Unit(Float3 v) {
    const float length = std::sqrt(Dot(v, v));
    return length > 0 ? Times(v, 1 / length) : Float3{0, 1, 0};
}

uint16_t AddVertex(MeshData& mesh, Float3 position, Float3 normal, float u, float v) {
    MeshVertex vertex;
    vertex.position = position;
    vertex.normal = Unit(normal);
    vertex.u = u;
    vertex.v = v;
    mesh.vertices.push_back(vertex);
    return static_cast<uint16_t>(mesh.vertices.size() - 1);
}

// Clockwise as seen from the side the corners' normals point to.
void AddFacingTriangle(MeshData& mesh, uint16_t a, uint16_t b, uint16_t c) {
    const MeshVertex& va = mesh.vertices[a];
    const MeshVertex& vb = mesh.vertices[b];
    const MeshVertex& vc = mesh.vertices[c];
    const Float3 face = Cross(Sub(vb.position, va.position), Sub(vc.position, va.position));
    const Float3 normals = Add(Add(va.normal, vb.normal), vc.normal);
    if (Dot(face, normals) > 0) std::swap(b, c);
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

// Level 0 of a DDS file in the uncompressed A8R8G8B8 layout DdsWriter writes.
Image ReadDdsPicture(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw DatagenError("cannot read " + path.string() + " (the player character's texture)");
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto word = [&](size_t at) {
        uint32_t v;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    if (bytes.size() < 128 || std::memcmp(bytes.data(), "DDS ", 4) != 0 || word(4) != 124 || word(88) != 32 ||
        word(92) != 0x00FF0000u || word(104) != 0xFF000000u) {
        throw DatagenError(path.string() + ": not an uncompressed 32-bit DDS texture");
    }
    const uint32_t height = word(12), width = word(16);
    if (width == 0 || height == 0 || width > 8192 || height > 8192 ||
        bytes.size() < 128 + static_cast<size_t>(width) * height * 4) {
        throw DatagenError(path.string() + ": truncated or of an unusable size");
    }
    Image image(static_cast<int>(width), static_cast<int>(height));
    const uint8_t* p = bytes.data() + 128;
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x, p += 4) image.Set(x, y, Rgba{p[2], p[1], p[0], p[3]});
    }
    return image;
}

// The player's texture goes into the atlas's lower half, at twice its size.
constexpr float kFigureU0 = 0.0f, kFigureUScale = 0.5f;
constexpr float kFigureV0 = 0.5f, kFigureVScale = 0.5f;

Image PlanetAtlas(const Image& playerTexture) {
    constexpr int kSize = kPlanetAtlasSize;
    Image atlas(kSize, kSize);
    atlas.Blit(PaintPlanetSurface(kSize, kSize / 2), 0, 0);
    // Nearest-neighbour, so each texel of the player's texture stays whole;
    // the lower right quarter repeats it, so filtering across the wrap in u
    // stays on the figure's own texels.
    const int half = kSize / 2;
    for (int y = 0; y < half; ++y) {
        for (int x = 0; x < half; ++x) {
            const Rgba texel = playerTexture.At(x * playerTexture.Width() / half, y * playerTexture.Height() / half);
            atlas.Set(x, half + y, texel);
            atlas.Set(half + x, half + y, texel);
        }
    }
    return atlas;
}

// The figure from the player's Cal3D mesh in its rest pose, turned as the
// game turns Cal3D models (Z up and facing -Y becomes Y up and facing +Z),
// scaled to the figure's height and set on the planet's +Y pole.
__attribute__((no_sanitize("vptr"))) MeshData LoadFigure(const std::filesystem::path& file) {
    CalCoreMeshPtr core = CalLoader::loadCoreMesh(file.string());
    if (!core || core->getCoreSubmeshCount() <= 0) {
        throw DatagenError("cannot read " + file.string() + " (the player character's mesh)");
    }
    // The soles sink a little so that the curved ground meets them.
    const Float3 feet{0, kPlanetRadius - 0.02f, 0};
    float top = 0;
    for (int s = 0; s < core->getCoreSubmeshCount(); ++s) {
        for (const auto& vertex : core->getCoreSubmesh(s)->getVectorVertex()) top = std::max(top, vertex.position.z);
    }
    if (!(top > 0)) throw DatagenError(file.string() + ": a figure with no height");
    const float scale = kFigureHeight / top;
    MeshData figure;
    for (int s = 0; s < core->getCoreSubmeshCount(); ++s) {
        CalCoreSubmesh* submesh = core->getCoreSubmesh(s);
        const auto& vertices = submesh->getVectorVertex();
        const auto& maps = submesh->getVectorVectorTextureCoordinate();
        if (maps.empty() || maps[0].size() != vertices.size()) {
            throw DatagenError(file.string() + ": a submesh without texture coordinates");
        }
        if (figure.vertices.size() + vertices.size() > 65536) throw DatagenError(file.string() + ": too many vertices");
        const auto base = static_cast<uint16_t>(figure.vertices.size());
        for (size_t i = 0; i < vertices.size(); ++i) {
            const CalVector& p = vertices[i].position;
            const CalVector& n = vertices[i].normal;
            AddVertex(figure, Add(feet, Times(Float3{p.x, p.z, -p.y}, scale)), Float3{n.x, n.z, -n.y},
                      kFigureU0 + kFigureUScale * maps[0][i].u, kFigureV0 + kFigureVScale * maps[0][i].v);
        }
        for (const CalCoreSubmesh::Face& face : submesh->getVectorFace()) {
            for (CalIndex id : face.vertexId) {
                if (id < 0 || static_cast<size_t>(id) >= vertices.size()) {
                    throw DatagenError(file.string() + ": a face names a vertex it does not have");
                }
            }
            AddFacingTriangle(figure, static_cast<uint16_t>(base + face.vertexId[0]),
                              static_cast<uint16_t>(base + face.vertexId[1]),
                              static_cast<uint16_t>(base + face.vertexId[2]));
        }
    }
    return figure;
}

MeshData BuildPlanet(const MeshData& figure) {
    MeshData planet = BuildUvSphere(kPlanetRadius, 96, 48);
    for (MeshVertex& v : planet.vertices) v.v *= 0.5f;  // the atlas's upper half
    planet.Append(figure);
    return planet;
}

// The plaque's outline: a rounded rectangle of the plaque's size, points
// counter-clockwise from the middle of the right edge, each with its
// outward direction in the plane.
struct OutlinePoint {
    float x, y;
    float nx, ny;
};

std::vector<OutlinePoint> PlaqueOutline() {
    const float hx = kPlaqueWidth / 2 - kPlaqueCorner, hy = kPlaqueHeight / 2 - kPlaqueCorner;
    constexpr int kArc = 8;
    std::vector<OutlinePoint> points;
    auto straight = [&](float x0, float y0, float x1, float y1, float nx, float ny, int steps) {
        for (int i = 0; i < steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            points.push_back({x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, nx, ny});
        }
    };
    auto arc = [&](float cx, float cy, float from) {
        for (int i = 0; i < kArc; ++i) {
            const float a = from + 0.5f * kPi * static_cast<float>(i) / kArc;
            points.push_back({cx + kPlaqueCorner * std::cos(a), cy + kPlaqueCorner * std::sin(a), std::cos(a),
                              std::sin(a)});
        }
    };
    const float r = kPlaqueCorner;
    straight(hx + r, 0, hx + r, hy, 1, 0, 3);
    arc(hx, hy, 0);
    straight(hx, hy + r, -hx, hy + r, 0, 1, 12);
    arc(-hx, hy, 0.5f * kPi);
    straight(-hx - r, hy, -hx - r, -hy, -1, 0, 6);
    arc(-hx, -hy, kPi);
    straight(-hx, -hy - r, hx, -hy - r, 0, -1, 12);
    arc(hx, -hy, 1.5f * kPi);
    straight(hx + r, -hy, hx + r, 0, 1, 0, 3);
    return points;
}

// The plaque: its face follows a sphere of the planet's radius plus the
// lift about (0, 0, -that radius), so it lies evenly above the ground when
// set at that distance from the planet's centre; a rim runs from its edge
// down into the ground. u runs across, v down, over the whole texture.
MeshData BuildPlaque() {
    const float bend = kPlanetRadius + kPlaqueLift;
    const Float3 centre{0, 0, -bend};
    auto onFace = [&](float x, float y) {
        return Float3{x, y, std::sqrt(bend * bend - x * x - y * y) - bend};
    };
    auto u = [](float x) { return 0.5f + x / kPlaqueWidth; };
    auto v = [](float y) { return 0.5f - y / kPlaqueHeight; };
    const std::vector<OutlinePoint> outline = PlaqueOutline();
    const auto count = static_cast<uint16_t>(outline.size());
    constexpr int kRings = 6;

    MeshData mesh;
    const uint16_t middle = AddVertex(mesh, onFace(0, 0), Sub(onFace(0, 0), centre), u(0), v(0));
    std::vector<uint16_t> previous;
    for (int ring = 1; ring <= kRings; ++ring) {
        const float scale = static_cast<float>(ring) / kRings;
        std::vector<uint16_t> current;
        for (const OutlinePoint& p : outline) {
            const Float3 at = onFace(p.x * scale, p.y * scale);
            current.push_back(AddVertex(mesh, at, Sub(at, centre), u(p.x * scale), v(p.y * scale)));
        }
        for (uint16_t i = 0; i < count; ++i) {
            const uint16_t j = static_cast<uint16_t>((i + 1) % count);
            if (previous.empty()) {
                AddFacingTriangle(mesh, middle, current[i], current[j]);
            } else {
                AddFacingTriangle(mesh, previous[i], current[i], current[j]);
                AddFacingTriangle(mesh, previous[i], current[j], previous[j]);
            }
        }
        previous = std::move(current);
    }
    // The rim: the edge and a copy moved back along -Z, facing outwards.
    std::vector<uint16_t> top, bottom;
    for (const OutlinePoint& p : outline) {
        const Float3 edge = onFace(p.x, p.y);
        const Float3 outwards{p.nx, p.ny, 0};
        top.push_back(AddVertex(mesh, edge, outwards, u(p.x), v(p.y)));
        bottom.push_back(AddVertex(mesh, Add(edge, Float3{0, 0, -kPlaqueSkirt}), outwards, u(p.x), v(p.y)));
    }
    for (uint16_t i = 0; i < count; ++i) {
        const uint16_t j = static_cast<uint16_t>((i + 1) % count);
        AddFacingTriangle(mesh, top[i], bottom[i], bottom[j]);
        AddFacingTriangle(mesh, top[i], bottom[j], top[j]);
    }
    return mesh;
}

// The backdrop: the sphere piece of MenuScene.h, facing its centre; the
// texture spans it once, u to the right and v down as seen from inside.
MeshData BuildSky() {
    constexpr int kColumns = 60, kRows = 30;
    MeshData mesh;
    for (int row = 0; row <= kRows; ++row) {
        const float fv = static_cast<float>(row) / kRows;
        const float elevation = (kSkyHighest + (kSkyLowest - kSkyHighest) * fv) * kDegree;
        for (int column = 0; column <= kColumns; ++column) {
            const float fu = static_cast<float>(column) / kColumns;
            const float azimuth = (-kSkyHalfAzimuth + 2 * kSkyHalfAzimuth * fu) * kDegree;
            const Float3 d{std::cos(elevation) * std::sin(azimuth), std::sin(elevation),
                           -std::cos(elevation) * std::cos(azimuth)};
            AddVertex(mesh, Times(d, kSkyRadius), Times(d, -1), kSkyTurnsOffset + fu, fv);
        }
    }
    auto at = [](int row, int column) { return static_cast<uint16_t>(row * (kColumns + 1) + column); };
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            AddFacingTriangle(mesh, at(row, column), at(row, column + 1), at(row + 1, column));
            AddFacingTriangle(mesh, at(row, column + 1), at(row + 1, column + 1), at(row + 1, column));
        }
    }
    return mesh;
}

}  // namespace

void GenerateMenu(const std::filesystem::path& dataDir) {
    const std::filesystem::path meshes = dataDir / "meshes";
    const std::filesystem::path textures = dataDir / "textures";
    const Image playerTexture = ReadDdsPicture(textures / "player.dds");
    WriteMesh(meshes / "menu_planet.mesh", BuildPlanet(LoadFigure(dataDir / "cal" / "player.cmf")));
    WriteDds(textures / "menu_planet.dds", PlanetAtlas(playerTexture), MipChain::Automatic, DdsPixels::Blocks);
    WriteMesh(meshes / "menu_label.mesh", BuildPlaque());
    WriteMesh(meshes / "menu_sky.mesh", BuildSky());
    WriteDds(textures / "menu_sky.dds", PaintSky(), MipChain::Automatic, DdsPixels::Blocks);

    const Font font = Font::Load(kBoldFontPath);
    const float letters = LabelLetterHeight(font, {"Start", "Options", "Credits", "Exit"});
    WriteDds(textures / "menu_start.dds", PaintLabel(font, "Start", letters), MipChain::Automatic, DdsPixels::Blocks);
    WriteDds(textures / "menu_options.dds", PaintLabel(font, "Options", letters), MipChain::Automatic, DdsPixels::Blocks);
    WriteDds(textures / "menu_credits.dds", PaintLabel(font, "Credits", letters), MipChain::Automatic, DdsPixels::Blocks);
    WriteDds(textures / "menu_exit.dds", PaintLabel(font, "Exit", letters), MipChain::Automatic, DdsPixels::Blocks);
    WriteDds(textures / "menu_title.dds", PaintTitle(font), MipChain::Automatic, DdsPixels::Blocks);
}

}  // namespace datagen
