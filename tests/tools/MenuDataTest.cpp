// The main menu's data as the build assembles it (./data of the build
// folder, where the tests run): its meshes read back by the mesh file's
// layout, its textures, menu.xml, and how they fit the menu's fixed camera
// (eye (419.05, 20.64, 394.65), looking at the planet's position + (0, 5, 4),
// vertical field of view pi/4) and the planet's quarter turns.
#include "DdsFile.h"
#include "ScratchDir.h"
#include "Vector3.h"

#include "tools/datagen/Generators.h"
#include "tools/datagen/Output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using datagen_test::DdsLevel;
using datagen_test::ReadDds;
using datagen_test::V3;
using datagen_test::kPi;

namespace {

// A row-vector transform: rows right, up, front, position.
struct Rows {
    // Defaults to the identity rotation with zero position.
    V3 right{1, 0, 0}, up{0, 1, 0}, front{0, 0, 1}, position;
    // The row vector times the 3x3 part: v.x * right + v.y * up + v.z * front. It ignores
    // position, so it suits directions.
    V3 Turn(V3 v) const { return right * v.x + up * v.y + front * v.z; }
    // For points: rotate, then add the position.
    V3 Place(V3 p) const { return Turn(p) + position; }
    // This transform, then `then` (the matrix product this x then).
    Rows Then(const Rows& then) const {
        // Turns each of this transform's rows by `then` and places this position through it, so
        // result.Place(p) equals then.Place(this->Place(p)).
        return Rows{then.Turn(right), then.Turn(up), then.Turn(front), then.Place(position)};
    }
};

// The rotation about Y of the game's row-vector maths.
Rows RotationY(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    // In this row form, an angle of pi/2 gives right = (0,0,-1) and front = (1,0,0), so local +X
    // maps to -Z.
    return Rows{{c, 0, -s}, {0, 1, 0}, {s, 0, c}, {}};
}

// The mesh file: int32 V, int32, int32 F, V x (position, normal, u, v),
// F x 3 int32 indices from 1, the box.
struct MeshFile {
    // One 32-byte record as stored: position, normal, then u and v.
    struct Vertex {
        V3 p, n;
        float u, v;
    };
    std::vector<Vertex> vertices;
    std::vector<std::array<int, 3>> faces;  // from 0
    V3 boxMin, boxMax;
    // Empty when the file read back cleanly; tests assert on it before trusting the rest of the
    // record.
    std::string error;
};

MeshFile ReadMesh(const fs::path& path) {
    MeshFile mesh;
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // memcpy reads the four bytes in host byte order without alignment or aliasing concerns.
    auto i32 = [&](size_t at) {
        int32_t v;
        std::memcpy(&v, b.data() + at, 4);
        return v;
    };
    auto f32 = [&](size_t at) {
        float v;
        std::memcpy(&v, b.data() + at, 4);
        return v;
    };
    // 36 bytes is the 12-byte header plus the 24-byte box; anything shorter cannot hold both.
    if (b.size() < 36) {
        mesh.error = path.string() + ": missing or shorter than a header";
        return mesh;
    }
    // The vertex count is at byte 0 and the face count at byte 8; the int at byte 4 is not read.
    const int32_t vertexCount = i32(0), faceCount = i32(8);
    // The size must equal exactly 12 + 32 per vertex + 12 per face + 24; for example 3 vertices
    // and 1 face give 36 + 96 + 12 = 144 bytes.
    if (vertexCount < 0 || vertexCount > 65536 || faceCount < 0 ||
        b.size() != 36 + 32 * size_t(vertexCount) + 12 * size_t(faceCount)) {
        mesh.error = path.string() + ": counts do not match the file's size";
        return mesh;
    }
    size_t at = 12;
    for (int32_t i = 0; i < vertexCount; ++i, at += 32) {
        mesh.vertices.push_back({{f32(at), f32(at + 4), f32(at + 8)},
                                 {f32(at + 12), f32(at + 16), f32(at + 20)},
                                 f32(at + 24),
                                 f32(at + 28)});
    }
    for (int32_t f = 0; f < faceCount; ++f) {
        std::array<int, 3> face{};
        for (int k = 0; k < 3; ++k, at += 4) {
            const int32_t index = i32(at);
            // A bad index records the error, but reading goes on so the offsets stay aligned; the
            // stored index is still shifted down by one and can be out of range, so callers check
            // error first.
            if (index < 1 || index > vertexCount) mesh.error = path.string() + ": index out of range";
            face[static_cast<size_t>(k)] = index - 1;
        }
        mesh.faces.push_back(face);
    }
    // The box follows the indices; the exact size check above keeps these reads inside the buffer.
    mesh.boxMin = {f32(at), f32(at + 4), f32(at + 8)};
    mesh.boxMax = {f32(at + 12), f32(at + 16), f32(at + 20)};
    return mesh;
}

// Relative path: the tests run in the build folder, where the assembled data lives.
const fs::path kData = "data";

const MeshFile& Mesh(const std::string& name) {
    // Caches each mesh by file name, so a file is read at most once per run; std::map nodes never
    // move, so the returned references stay valid.
    static std::map<std::string, MeshFile> meshes;
    auto found = meshes.find(name);
    if (found == meshes.end()) found = meshes.emplace(name, ReadMesh(kData / "meshes" / name)).first;
    return found->second;
}

DdsLevel Texture(const std::string& name) {
    const auto levels = ReadDds(kData / "textures" / name).Levels();
    // A missing or unreadable texture yields a default DdsLevel, whose size then fails the
    // callers' width and height assertions.
    return levels.empty() ? DdsLevel{} : levels.front();
}

// menu.xml, one record per section.
struct Section {
    Rows transform;
    std::string mesh, texture, shader, technique;
};

std::string Attribute(const std::string& text, size_t from, size_t to, const std::string& element,
                      const std::string& attribute) {
    // Finds the first "<element " after `from`, then the first attribute=" after that, each no
    // later than `to`. It returns the text up to the next quote, or "" if either search fails.
    const size_t open = text.find("<" + element + " ", from);
    if (open == std::string::npos || open > to) return "";
    const size_t at = text.find(attribute + "=\"", open);
    if (at == std::string::npos || at > to) return "";
    const size_t start = at + attribute.size() + 2;
    return text.substr(start, text.find('"', start) - start);
}

std::map<std::string, Section> ReadMenuXml() {
    std::ifstream in(kData / "xml" / "menu.xml");
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    std::map<std::string, Section> sections;
    for (const char* name :
         {"planet", "start_action", "options_action", "credits_action", "exit_action", "sky", "title"}) {
        // A section's text spans from <name> to </name>; sections without both tags are skipped
        // and so missing from the map.
        const size_t from = text.find(std::string("<") + name + ">");
        const size_t to = text.find(std::string("</") + name + ">");
        if (from == std::string::npos || to == std::string::npos) continue;
        Section s;
        // Identity rows and zero position, kept if the transform does not parse.
        float v[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
        const std::string transform = Attribute(text, from, to, "localization", "transform");
        // Twelve floats: the right, up and front rows, then the position, in the order Rows takes
        // them.
        if (std::sscanf(transform.c_str(), "%f %f %f %f %f %f %f %f %f %f %f %f", &v[0], &v[1], &v[2], &v[3], &v[4],
                        &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11]) != 12) {
            ADD_FAILURE() << name << ": the transform does not hold twelve numbers: " << transform;
        }
        s.transform = Rows{{v[0], v[1], v[2]}, {v[3], v[4], v[5]}, {v[6], v[7], v[8]}, {v[9], v[10], v[11]}};
        s.mesh = Attribute(text, from, to, "mesh", "name");
        s.texture = Attribute(text, from, to, "material", "name");
        s.shader = Attribute(text, from, to, "material", "shader");
        s.technique = Attribute(text, from, to, "material", "technique");
        // Only sections that were found are stored; MenuXml checks that all seven are present, and
        // Menu().at throws for a missing one.
        sections[name] = s;
    }
    return sections;
}

const std::map<std::string, Section>& Menu() {
    // Parsed once and shared by every test.
    static const std::map<std::string, Section> menu = ReadMenuXml();
    return menu;
}

// The order start, options, credits, exit matches the choice indices 0..3 used by the turn cases.
const char* const kLabels[] = {"start_action", "options_action", "credits_action", "exit_action"};

// The menu's camera at an aspect ratio: where points land in normalised
// device coordinates (x right, y up, both -1..1 on screen).
struct Camera {
    explicit Camera(float aspect) : aspect(aspect) {
        // The camera looks at a point 5 up and 4 towards +Z from the planet's centre, as menu.xml
        // places the planet.
        const V3 at = Menu().at("planet").transform.position + V3{0, 5, 4};
        // back points from the target towards the eye; right is world up crossed with back, and up
        // completes the frame.
        back = Unit(eye - at);
        right = Unit(Cross({0, 1, 0}, back));
        up = Cross(back, right);
    }
    V3 Project(V3 p) const {
        const V3 r = p - eye;
        // back points towards the eye, so points in front of the camera get a positive depth.
        const float depth = -Dot(r, back);
        // Dividing by depth * tan(half fov) maps the view onto -1..1; x is also divided by the
        // aspect. A point at depth 10 and 4.142 above the axis lands at y = 1, the top edge.
        return {Dot(r, right) / (depth * kTanHalfFov * aspect), Dot(r, up) / (depth * kTanHalfFov), depth};
    }
    // The direction of sight through a point of the screen.
    V3 Ray(float x, float y) const {
        // Project's inverse at depth 1: the screen offsets along right and up, plus one step
        // forward (-back).
        return Unit(right * (x * kTanHalfFov * aspect) + up * (y * kTanHalfFov) - back);
    }
    // tan(pi/8), half of the pi/4 vertical field of view.
    static constexpr float kTanHalfFov = 0.41421356f;
    const V3 eye{419.05f, 20.64f, 394.65f};
    float aspect;
    V3 back, right, up;
};

// The planet's vertices: the sphere samples the atlas's upper half, the
// figure its lower half.
bool OfFigure(const MeshFile::Vertex& v) { return v.v > 0.5f; }

// Meshes ------------------------------------------------------------------

struct MeshCase {
    const char* file;
    V3 low, high;   // the box, within `slack`
    float slack;
};

// Lets gtest print a case by its file name.
void PrintTo(const MeshCase& c, std::ostream* os) { *os << c.file; }

class MenuMesh : public testing::TestWithParam<MeshCase> {};

TEST_P(MenuMesh, ReadsBackWoundClockwiseSeenFromItsNormalsWithinItsBox) {
    const MeshCase& c = GetParam();
    const MeshFile& mesh = Mesh(c.file);
    ASSERT_EQ(mesh.error, "");
    ASSERT_FALSE(mesh.faces.empty());
    // Starting from the first vertex avoids sentinel values for the box.
    V3 low = mesh.vertices.front().p, high = low;
    for (const MeshFile::Vertex& v : mesh.vertices) {
        low = {std::min(low.x, v.p.x), std::min(low.y, v.p.y), std::min(low.z, v.p.z)};
        high = {std::max(high.x, v.p.x), std::max(high.y, v.p.y), std::max(high.z, v.p.z)};
        ASSERT_NEAR(Length(v.n), 1, 1e-3f);
    }
    // The stored box is the vertices' box, and the expected one.
    for (auto [stored, actual, expected] : {std::array<float, 3>{mesh.boxMin.x, low.x, c.low.x},
                                            {mesh.boxMin.y, low.y, c.low.y},
                                            {mesh.boxMin.z, low.z, c.low.z},
                                            {mesh.boxMax.x, high.x, c.high.x},
                                            {mesh.boxMax.y, high.y, c.high.y},
                                            {mesh.boxMax.z, high.z, c.high.z}}) {
        // The stored box must equal the recomputed one (float equality within a few ulps), and
        // both must be within `slack` of the expected one.
        EXPECT_FLOAT_EQ(stored, actual);
        EXPECT_NEAR(actual, expected, c.slack);
    }
    int wrong = 0;
    for (const auto& f : mesh.faces) {
        const MeshFile::Vertex& a = mesh.vertices[static_cast<size_t>(f[0])];
        const MeshFile::Vertex& b = mesh.vertices[static_cast<size_t>(f[1])];
        const MeshFile::Vertex& d = mesh.vertices[static_cast<size_t>(f[2])];
        // The right-hand normal of a -> b -> d. Clockwise seen from the vertex normals means it
        // points against their sum; a dot of zero or more counts as wrong.
        const V3 n = Cross(b.p - a.p, d.p - a.p);
        ASSERT_GT(Length(n), 1e-9f) << "a triangle without area";
        wrong += Dot(n, a.n + b.n + d.n) >= 0;
    }
    EXPECT_EQ(wrong, 0) << "triangles the default culling would drop";
}

INSTANTIATE_TEST_SUITE_P(
    Menu, MenuMesh,
    testing::Values(
        // Radius 5, the figure rising 2.5 to 5 above the +Y pole.
        MeshCase{"menu_planet.mesh", {-5, -5, -5}, {5, 8.75f, 5}, 1.25f},
        // 4 x 2, bent back and with a rim behind its face.
        MeshCase{"menu_label.mesh", {-2, -1, -0.85f}, {2, 1, 0}, 0.25f},
        // A piece of a sphere of radius 300 around -Z.
        MeshCase{"menu_sky.mesh", {-290, -212, -300}, {290, 150, -55}, 5}),
    [](const auto& info) {
        std::string name = info.param.file;
        // "menu_planet.mesh" becomes "planet": the five-character prefix and the extension are
        // dropped.
        return name.substr(5, name.find('.') - 5);
    });

TEST(MenuPlanet, IsASphereOfRadiusFiveWithTheHeroUprightOnTopFacingPlusZ) {
    const MeshFile& mesh = Mesh("menu_planet.mesh");
    ASSERT_EQ(mesh.error, "");
    V3 low{1e9f, 1e9f, 1e9f}, high{-1e9f, -1e9f, -1e9f};
    int sphere = 0;
    for (const MeshFile::Vertex& v : mesh.vertices) {
        if (!OfFigure(v)) {
            ++sphere;
            // Sphere vertices sit at radius 5 with normals pointing straight out.
            ASSERT_NEAR(Length(v.p), 5, 1e-3f);
            ASSERT_GT(Dot(v.n, Unit(v.p)), 0.999f);
            continue;
        }
        low = {std::min(low.x, v.p.x), std::min(low.y, v.p.y), std::min(low.z, v.p.z)};
        high = {std::max(high.x, v.p.x), std::max(high.y, v.p.y), std::max(high.z, v.p.z)};
    }
    // The sphere has over 1000 vertices, and at least 500 others must belong to the figure.
    ASSERT_GT(sphere, 1000);
    ASSERT_LT(sphere, static_cast<int>(mesh.vertices.size()) - 500) << "no figure";
    // Feet on the ground, upright, narrow.
    EXPECT_NEAR(low.y, 5, 0.05f);
    const float height = high.y - low.y;
    EXPECT_GT(height, 2.5f);
    // Half the width on each horizontal axis stays under 0.4 of the figure's height.
    EXPECT_LT(std::max(-low.x, high.x), 0.4f * height);
    EXPECT_LT(std::max(-low.z, high.z), 0.4f * height);
    // The nose: the head reaches further towards +Z than towards -Z.
    float forward = -1e9f, backward = 1e9f;
    for (const MeshFile::Vertex& v : mesh.vertices) {
        // The top 15% of the figure's height is taken as the head.
        if (OfFigure(v) && v.p.y > low.y + 0.85f * height) {
            forward = std::max(forward, v.p.z);
            backward = std::min(backward, v.p.z);
        }
    }
    EXPECT_GT(forward, -backward + 0.05f);
    // No triangle joins the figure to the sphere.
    for (const auto& f : mesh.faces) {
        const bool first = OfFigure(mesh.vertices[static_cast<size_t>(f[0])]);
        // All three vertices of a face belong to the same part.
        ASSERT_EQ(first, OfFigure(mesh.vertices[static_cast<size_t>(f[1])]));
        ASSERT_EQ(first, OfFigure(mesh.vertices[static_cast<size_t>(f[2])]));
    }
}

TEST(MenuPlanet, TheFigureSamplesThePlayersOwnTextureInTheAtlas) {
    const MeshFile& mesh = Mesh("menu_planet.mesh");
    const DdsLevel atlas = Texture("menu_planet.dds");
    const DdsLevel player = Texture("player.dds");
    ASSERT_EQ(atlas.width, 1024);
    ASSERT_EQ(atlas.height, 1024);
    ASSERT_EQ(player.width, 256);
    ASSERT_EQ(player.height, 256);
    // The atlas is stored as blocks: each texel near its source, and on the
    // whole very near.
    int checked = 0;
    double difference = 0;
    for (const MeshFile::Vertex& v : mesh.vertices) {
        if (!OfFigure(v)) continue;
        ASSERT_GE(v.u, 0);
        ASSERT_LE(v.u, 0.5f);
        ASSERT_LE(v.v, 1);
        // The same place of the player's texture, at twice its size.
        const int pu = static_cast<int>(v.u * 2 * 256), pv = static_cast<int>((v.v - 0.5f) * 2 * 256);
        // The clamps keep u = 0.5 or v = 1 on the last texel.
        const uint8_t* want = player.Pixel(std::min(pu, 255), std::min(pv, 255));
        const uint8_t* got = atlas.Pixel(std::min(pu * 2, 1023), std::min(512 + pv * 2, 1023));
        for (int c = 0; c < 4; ++c) {
            // Each channel may differ by up to 48, while the mean difference per channel must stay
            // under 4.
            ASSERT_NEAR(want[c], got[c], 48) << "u " << v.u << " v " << v.v << " channel " << c;
            difference += std::abs(want[c] - got[c]);
        }
        ++checked;
    }
    EXPECT_GT(checked, 500);
    EXPECT_LT(difference / (4.0 * checked), 4.0);
}

TEST(MenuLabel, SitsJustAboveTheGroundWhereverMenuXmlPutsItAndReadsLeftToRight) {
    const MeshFile& plaque = Mesh("menu_label.mesh");
    ASSERT_EQ(plaque.error, "");
    for (const char* label : kLabels) {
        ASSERT_TRUE(Menu().count(label)) << label;
        const Rows& place = Menu().at(label).transform;
        EXPECT_EQ(Menu().at(label).mesh, "menu_label.mesh");
        for (const MeshFile::Vertex& v : plaque.vertices) {
            // The plaque vertex placed in the planet's frame; its distance from the centre is
            // compared with the ground radius of 5.
            const float r = Length(place.Place(v.p));
            // Vertices whose normals point mostly towards +Z form the face.
            if (v.n.z > 0.5f) {
                // The face: above the ground everywhere, but not floating.
                ASSERT_GT(r, 5.05f) << label;
                ASSERT_LT(r, 5.3f) << label;
            }
        }
        // The rim's far edge reaches into the ground.
        float deepest = 1e9f;
        for (const MeshFile::Vertex& v : plaque.vertices) deepest = std::min(deepest, Length(place.Place(v.p)));
        EXPECT_LT(deepest, 5) << label;
    }
    // u grows to the right (+X) and v downwards (-Y) over the face.
    const MeshFile::Vertex* right = &plaque.vertices.front();
    const MeshFile::Vertex* top = right;
    for (const MeshFile::Vertex& v : plaque.vertices) {
        if (v.n.z < 0.5f) continue;
        if (v.p.x > right->p.x) right = &v;
        if (v.p.y > top->p.y) top = &v;
    }
    EXPECT_GT(right->u, 0.97f);
    EXPECT_LT(top->v, 0.03f);
}

// menu.xml and the camera ----------------------------------------------------

TEST(MenuXml, NamesFilesAndTechniquesThatExist) {
    // ReadMenuXml looks for seven names, so a smaller map means a section was missing or lacked
    // its tags.
    ASSERT_EQ(Menu().size(), 7u) << "a section is missing";
    for (const auto& [name, s] : Menu()) {
        // The title section's mesh name is not checked.
        if (name != "title") {
            EXPECT_TRUE(fs::is_regular_file(kData / "meshes" / s.mesh)) << name << ": " << s.mesh;
        }
        EXPECT_TRUE(fs::is_regular_file(kData / "textures" / s.texture)) << name << ": " << s.texture;
        std::ifstream shader(kData / "shaders" / s.shader);
        ASSERT_TRUE(shader) << name << ": " << s.shader;
        std::string line;
        bool found = false;
        while (std::getline(shader, line)) found = found || line == "technique " + s.technique;
        EXPECT_TRUE(found) << name << ": " << s.technique;
    }
    // Each plaque's frame is a rotation: unit rows at right angles, right x up = front.
    for (const char* label : kLabels) {
        const Rows& t = Menu().at(label).transform;
        EXPECT_NEAR(Length(t.right), 1, 1e-5f) << label;
        EXPECT_NEAR(Length(t.up), 1, 1e-5f) << label;
        // right x up = front also checks handedness and that front has unit length.
        EXPECT_NEAR(Length(Cross(t.right, t.up) - t.front), 0, 1e-5f) << label;
    }
}

struct TurnCase {
    int quarterTurns;  // +1 per next turn (down or left), -1 per previous turn
    const char* facing;
};

void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.quarterTurns << " turns"; }

class MenuTurns : public testing::TestWithParam<TurnCase> {};

TEST_P(MenuTurns, BringTheChosenPlaqueToFaceTheCamera) {
    // A turn is a quarter about the planet's own Y, in its own frame: the
    // next one makes the choice (choice + 3) mod 4, the previous one
    // (choice + 1) mod 4, with 0 start, 1 options, 2 credits, 3 exit.
    const TurnCase& c = GetParam();
    // The quarter turn about Y is applied before the planet's own transform, so it turns the
    // planet in its own frame.
    const Rows planet = RotationY(0.5f * kPi * static_cast<float>(c.quarterTurns)).Then(Menu().at("planet").transform);
    const Camera camera(4.0f / 3.0f);
    for (const char* label : kLabels) {
        // Plaque transforms are relative to the planet, so they are composed with the turned
        // planet.
        const Rows placed = Menu().at(label).transform.Then(planet);
        // The cosine between the plaque's front and the direction to the eye. Above 0.95 is within
        // about 18 degrees of facing the camera; below 0.35 is turned more than about 70 degrees
        // away.
        const float facing = Dot(Unit(placed.front), Unit(camera.eye - placed.position));
        if (std::string(label) == c.facing) {
            EXPECT_GT(facing, 0.95f) << label;
        } else {
            EXPECT_LT(facing, 0.35f) << label;
        }
    }
}

// Four turns return to start, and one previous turn matches three next turns.
INSTANTIATE_TEST_SUITE_P(Menu, MenuTurns,
                         testing::Values(TurnCase{0, "start_action"}, TurnCase{1, "exit_action"},
                                         TurnCase{2, "credits_action"}, TurnCase{3, "options_action"},
                                         TurnCase{4, "start_action"}, TurnCase{-1, "options_action"},
                                         TurnCase{-2, "credits_action"}),
                         [](const auto& info) {
                             const int n = info.param.quarterTurns;
                             // Gives test names such as Next1 or Previous2.
                             return (n < 0 ? "Previous" : "Next") + std::to_string(std::abs(n));
                         });

struct AspectCase {
    const char* name;
    float aspect;
};

void PrintTo(const AspectCase& c, std::ostream* os) { *os << c.name; }

class MenuLayout : public testing::TestWithParam<AspectCase> {};

TEST_P(MenuLayout, TitleAboveTheHeroAboveTheStartPlaqueAllOnScreen) {
    const float aspect = GetParam().aspect;
    const Camera camera(aspect);
    const Rows& planet = Menu().at("planet").transform;

    float feet = 1e9f, head = -1e9f;
    for (const MeshFile::Vertex& v : Mesh("menu_planet.mesh").vertices) {
        if (!OfFigure(v)) continue;
        const V3 p = camera.Project(planet.Place(v.p));
        // The figure stays within the middle half of the screen's width.
        ASSERT_LT(std::fabs(p.x), 0.5f);
        feet = std::min(feet, p.y);
        head = std::max(head, p.y);
    }
    // The hero fills a good part of the screen's height.
    EXPECT_GT(head - feet, 0.25f);

    // The title's square: the game's quad under the orthogonal camera,
    // whose screen runs from -1 to 1.
    const DdsLevel title = Texture("menu_title.dds");
    ASSERT_EQ(title.width, 512);
    ASSERT_EQ(title.height, 512);
    int firstRow = -1, lastRow = -1;
    // Finds the first and last texel rows with any nonzero alpha.
    for (int y = 0; y < title.height; ++y) {
        for (int x = 0; x < title.width; ++x) {
            if (title.Pixel(x, y)[3] == 0) continue;
            if (firstRow < 0) firstRow = y;
            lastRow = y;
        }
    }
    ASSERT_GE(firstRow, 0) << "an empty title";
    // The title's half-height in screen units: 0.5 * aspect at 4:3 and 5:4, otherwise 0.4 *
    // aspect. At 16:9 that is 0.4 * 1.778 ≈ 0.711.
    const float halfHeight = (aspect == 1.3333334f || aspect == 1.25f ? 0.5f : 0.4f) * aspect;
    const float centre = Menu().at("title").transform.position.y;
    // Row 0 maps to centre + halfHeight and row 512 to centre - halfHeight.
    auto rowToScreen = [&](int row) { return centre + halfHeight - 2 * halfHeight * static_cast<float>(row) / 512; };
    EXPECT_LT(rowToScreen(firstRow), 1.0f) << "the title's top is cut off";
    // The bottom of the last inked row (lastRow + 1) must clear the hero's head by 0.02.
    EXPECT_GT(rowToScreen(lastRow + 1), head + 0.02f) << "the title runs into the hero";

    // The start plaque, whole on screen and below the hero's feet.
    const Rows start = Menu().at("start_action").transform.Then(planet);
    for (const MeshFile::Vertex& v : Mesh("menu_label.mesh").vertices) {
        const V3 p = camera.Project(start.Place(v.p));
        ASSERT_LT(std::fabs(p.x), 0.95f);
        ASSERT_GT(p.y, -0.98f);
        // Every plaque vertex stays on screen and below the figure's lowest projected point.
        ASSERT_LT(p.y, feet);
    }
}

TEST_P(MenuLayout, TheBackdropFillsTheView) {
    const Camera camera(GetParam().aspect);
    const Rows& sky = Menu().at("sky").transform;
    // The backdrop's extent, as directions from its centre in its own frame.
    const MeshFile& mesh = Mesh("menu_sky.mesh");
    ASSERT_EQ(mesh.error, "");
    // The sky mesh's extent as spherical angles about its origin: the widest azimuth and the
    // lowest and highest elevation.
    float radius = 0, azimuth = 0, lowest = 1e9f, highest = -1e9f;
    for (const MeshFile::Vertex& v : mesh.vertices) {
        const float r = Length(v.p);
        radius = std::max(radius, r);
        // atan2(x, -z) is 0 straight along -Z and grows either way.
        azimuth = std::max(azimuth, std::fabs(std::atan2(v.p.x, -v.p.z)));
        lowest = std::min(lowest, std::asin(v.p.y / r));
        highest = std::max(highest, std::asin(v.p.y / r));
    }
    // Where rays through the screen's edge meet that sphere, in the
    // backdrop's frame (the inverse of its rotation is its transpose).
    const V3 eye = camera.eye - sky.position;
    // Samples nine points on each screen edge, with s from -1 to 1 in steps of 0.25.
    for (float s = -1; s <= 1; s += 0.25f) {
        for (const auto& [x, y] : {std::pair{s, -1.0f}, {s, 1.0f}, {-1.0f, s}, {1.0f, s}}) {
            const V3 d = camera.Ray(x, y);
            const float b = Dot(eye, d);
            // The far root of |eye + t d| = radius for a unit d. With the eye inside the sphere,
            // the root is real and t is positive.
            const float t = -b + std::sqrt(b * b - Dot(eye, eye) + radius * radius);
            const V3 w = eye + d * t;
            // Dotting with the rows applies the transpose, bringing the world offset into the
            // backdrop's frame.
            const V3 hit{Dot(w, sky.right), Dot(w, sky.up), Dot(w, sky.front)};
            // The hit must fall inside the mesh's azimuth and elevation with a 0.02 rad margin, so
            // no gap shows at the edge.
            EXPECT_LT(std::fabs(std::atan2(hit.x, -hit.z)), azimuth - 0.02f) << x << "," << y;
            const float elevation = std::asin(hit.y / Length(hit));
            EXPECT_GT(elevation, lowest + 0.02f) << x << "," << y;
            EXPECT_LT(elevation, highest - 0.02f) << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Menu, MenuLayout,
                         testing::Values(AspectCase{"FourByThree", 4.0f / 3.0f}, AspectCase{"FiveByFour", 1.25f},
                                         AspectCase{"SixteenByTen", 1.6f}, AspectCase{"SixteenByNine", 16.0f / 9.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MenuSky, DrawsUnlitOutOfReachOfTheTitleHighlight) {
    // The title technique sweeps a highlight band along u + 0.35 v from -1
    // to 2; about half a unit beyond, the band has faded to nothing.
    EXPECT_EQ(Menu().at("sky").technique, "title_tech");
    const MeshFile& mesh = Mesh("menu_sky.mesh");
    ASSERT_FALSE(mesh.vertices.empty());
    for (const MeshFile::Vertex& v : mesh.vertices) {
        // u + 0.35 v above 2.5 keeps every vertex at least half a unit beyond the band's end at 2.
        ASSERT_GT(v.u + 0.35f * v.v, 2.5f);
        ASSERT_GE(v.v, 0);
        ASSERT_LE(v.v, 1);
    }
}

// Textures ------------------------------------------------------------------

struct LabelCase {
    const char* file;
};

void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.file; }

class MenuLabelTexture : public testing::TestWithParam<LabelCase> {};

// The words' cream letters.
bool Letter(const uint8_t* p) { return p[0] > 230 && p[1] > 225 && p[2] > 200; }

TEST_P(MenuLabelTexture, IsOpaqueWithItsWordInTheMiddle) {
    const DdsLevel t = Texture(GetParam().file);
    ASSERT_EQ(t.width, 512);
    ASSERT_EQ(t.height, 256);
    int letters = 0, stray = 0;
    for (int y = 0; y < t.height; ++y) {
        for (int x = 0; x < t.width; ++x) {
            const uint8_t* p = t.Pixel(x, y);
            // Every texel must be opaque.
            ASSERT_EQ(p[3], 255) << "drawn without blending, the plaque needs no alpha";
            if (!Letter(p)) continue;
            // Letters must stay more than 30 px from the sides and 40 px from the top and bottom
            // of the 512 x 256 texture.
            const bool middle = x > 30 && x < 482 && y > 40 && y < 216;
            (middle ? letters : stray) += 1;
        }
    }
    EXPECT_GT(letters, 5000);
    EXPECT_EQ(stray, 0);
}

INSTANTIATE_TEST_SUITE_P(Menu, MenuLabelTexture,
                         testing::Values(LabelCase{"menu_start.dds"}, LabelCase{"menu_options.dds"},
                                         LabelCase{"menu_credits.dds"}, LabelCase{"menu_exit.dds"}),
                         [](const auto& info) {
                             std::string name = info.param.file;
                             return name.substr(5, name.find('.') - 5);
                         });

TEST(MenuLabelTextures, EachCarriesItsOwnWord) {
    const char* files[] = {"menu_start.dds", "menu_options.dds", "menu_credits.dds", "menu_exit.dds"};
    std::vector<std::vector<bool>> masks;
    for (const char* file : files) {
        const DdsLevel t = Texture(file);
        std::vector<bool> mask;
        for (int y = 0; y < t.height; ++y) {
            // A row-major mask of letter texels; pairwise different masks show that no two files
            // carry the same lettering.
            for (int x = 0; x < t.width; ++x) mask.push_back(Letter(t.Pixel(x, y)));
        }
        masks.push_back(mask);
    }
    for (size_t i = 0; i < masks.size(); ++i) {
        for (size_t j = i + 1; j < masks.size(); ++j) EXPECT_NE(masks[i], masks[j]) << files[i] << " " << files[j];
    }
}

TEST(MenuTitle, InksTheWordInTheUpperPartAndLeavesTheRestTransparent) {
    const DdsLevel t = Texture("menu_title.dds");
    ASSERT_EQ(t.width, 512);
    ASSERT_EQ(t.height, 512);
    int fill = 0;
    for (int y = 0; y < t.height; ++y) {
        for (int x = 0; x < t.width; ++x) {
            const uint8_t* p = t.Pixel(x, y);
            // An 8 px border on the sides and top, and everything from row 200 down, must be fully
            // transparent.
            const bool edge = x < 8 || x >= 504 || y < 8 || y >= 200;
            if (edge) {
                ASSERT_EQ(p[3], 0) << x << "," << y;
            } else if (p[3] == 255 && p[0] > 200 && p[1] > 100 && p[2] < 160) {
                ++fill;  // the warm letters
            }
        }
    }
    EXPECT_GT(fill, 8000);
}

TEST(MenuTextures, PlanetAndBackdropAreOpaqueAndTheBackdropHasStars) {
    const DdsLevel planet = Texture("menu_planet.dds");
    const DdsLevel sky = Texture("menu_sky.dds");
    ASSERT_EQ(sky.width, 2048);
    ASSERT_EQ(sky.height, 1024);
    for (const DdsLevel* t : {&planet, &sky}) {
        ASSERT_FALSE(t->rgba.empty());
        // Alpha is every fourth byte, starting at index 3.
        for (size_t i = 3; i < t->rgba.size(); i += 4) ASSERT_EQ(t->rgba[i], 255);
    }
    int stars = 0;
    for (size_t i = 0; i < sky.rgba.size(); i += 4) {
        // A star texel has all three colour channels above 200.
        stars += sky.rgba[i] > 200 && sky.rgba[i + 1] > 200 && sky.rgba[i + 2] > 200;
    }
    EXPECT_GT(stars, 300);
}

// The generator's inputs ------------------------------------------------------

struct MissingCase {
    const char* name;
    bool withTexture;
    bool truncateTexture;
    const char* named;  // the file the error names
};

void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

class MenuGenerator : public testing::TestWithParam<MissingCase> {};

TEST_P(MenuGenerator, NamesThePlayerFileItCannotUseAndWritesNothing) {
    const MissingCase& c = GetParam();
    ScratchDir scratch;
    const fs::path data = scratch / "data";
    // A fresh output tree, empty of player files unless a case copies them in.
    datagen::CreateOutputFolders(data);
    if (c.withTexture) {
        fs::copy_file(kData / "textures" / "player.dds", data / "textures" / "player.dds");
        // Cutting the file to 1000 bytes leaves it present but incomplete.
        if (c.truncateTexture) fs::resize_file(data / "textures" / "player.dds", 1000);
    }
    try {
        datagen::GenerateMenu(data);
        FAIL() << "no error";
    } catch (const datagen::DatagenError& e) {
        // The error message must name the player file that could not be used.
        EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
    // When the generator fails, the planet mesh must not have been written.
    EXPECT_FALSE(fs::exists(data / "meshes" / "menu_planet.mesh"));
}

INSTANTIATE_TEST_SUITE_P(Menu, MenuGenerator,
                         testing::Values(MissingCase{"NoTexture", false, false, "player.dds"},
                                         MissingCase{"TruncatedTexture", true, true, "player.dds"},
                                         MissingCase{"NoMesh", true, false, "player.cmf"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
