/*
 * Writes a skeleton, a skinned mesh and sampled animations as Cal3D files. Each Save picks XML or
 * binary from the path's ending through FormatOf, then emits the same fields either through
 * CalBinary, which appends raw 32-bit values and strings to a byte buffer, or as text whose floats
 * go through Number. The mesh and the animations both read the skeleton: the mesh's Save checks
 * every influence against its bone count, and each animation key adds the pose's shift to the
 * bone's rest offset. SaveCalCharacter saves the skeleton, the mesh and then each clip, all in the
 * binary formats.
 */
#include "Cal3dWriter.h"

#include "Output.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace datagen {

// CalBinary copies ints and floats straight from memory, so the file is little-endian only when
// the machine is.
static_assert(std::endian::native == std::endian::little, "Cal3D's binary files are written in place as little-endian");

namespace {

// The file version both formats carry: Cal3D 0.11's own.
constexpr int32_t kCalVersion = 1100;

enum class CalFormat { Xml, Binary };

// Cal3D picks the loader by the ending; the writer knows only the two its
// kind of file has (".xsf" or ".csf" for a skeleton, and so on).
CalFormat FormatOf(const std::filesystem::path& path, const char* xmlEnding, const char* binaryEnding) {
    // extension() keeps the dot and the comparison is exact, so ".CSF" or a path with no ending
    // matches neither format and throws.
    const std::string ending = path.extension().string();
    if (ending == xmlEnding) return CalFormat::Xml;
    if (ending == binaryEnding) return CalFormat::Binary;
    throw DatagenError(path.string() + ": a Cal3D file ends in " + xmlEnding + " or " + binaryEnding);
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
    // Only the characters are written; the string's closing zero is not.
    WriteFile(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

// Tiny values are written as zero in either format.
float Clean(float v) { return std::fabs(v) < 1e-9f ? 0.0f : v; }

// "%.7g" keeps up to 7 significant digits and drops trailing zeros: 1234567.75f prints as
// "1234568". Clean runs first, so -1e-12 prints as "0" rather than in exponent form.
std::string Number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.7g", Clean(v));
    return text;
}

// A binary Cal3D file: its magic and version, then 32-bit integers and
// floats as the loader reads them, and strings as their length (the
// closing zero counted) and their bytes.
class CalBinary {
public:
    // The 4 magic bytes include their closing '\0', and the version follows as a 32-bit int, so
    // every file starts with an 8-byte header.
    explicit CalBinary(const char (&magic)[4]) {
        bytes_.insert(bytes_.end(), magic, magic + 4);
        Int(kCalVersion);
    }
    void Int(int32_t v) { Put(&v, sizeof v); }
    void Float(float v) {
        v = Clean(v);
        Put(&v, sizeof v);
    }
    void Vector(const CalVector& v) {
        Float(v.x);
        Float(v.y);
        Float(v.z);
    }
    void Rotation(const CalQuaternion& q) {
        Float(q.x);
        Float(q.y);
        Float(q.z);
        Float(q.w);
    }
    // The length counts the closing zero: "body" writes 5, then the bytes 'b','o','d','y','\0', 9
    // bytes in all.
    void String(const std::string& text) {
        Int(static_cast<int32_t>(text.size() + 1));
        Put(text.c_str(), text.size() + 1);
    }
    void Save(const std::filesystem::path& path) const { WriteFile(path, bytes_); }

private:
    void Put(const void* data, size_t size) {
        const auto* at = static_cast<const uint8_t*>(data);
        bytes_.insert(bytes_.end(), at, at + size);
    }
    std::vector<uint8_t> bytes_;
};

std::string Numbers(const CalVector& v) { return Number(v.x) + " " + Number(v.y) + " " + Number(v.z); }

std::string Numbers(const CalQuaternion& q) {
    return Number(q.x) + " " + Number(q.y) + " " + Number(q.z) + " " + Number(q.w);
}

CalVector Cross(const CalVector& a, const CalVector& b) {
    return CalVector(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

float Dot(const CalVector& a, const CalVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

}  // namespace

// Dividing the sine by the axis length normalises the axis, so (0,0,2) and (0,0,1) give the same
// quaternion. The negated sine yields the conjugate: a quarter turn about Z becomes (0, 0,
// -0.7071, 0.7071).
CalQuaternion CalRotation(const CalVector& axis, float radians) {
    const float length = std::sqrt(Dot(axis, axis));
    if (length == 0.0f) throw DatagenError("rotation about a zero axis");
    // Cal3D rotates a vector by the conjugate of the usual unit quaternion.
    const float s = -std::sin(radians * 0.5f) / length;
    return CalQuaternion(axis.x * s, axis.y * s, axis.z * s, std::cos(radians * 0.5f));
}

CalQuaternion CalCompose(const CalQuaternion& first, const CalQuaternion& second) {
    CalQuaternion q = first;
    q *= second;
    return q;
}

int CalSkeletonBuilder::AddBone(const std::string& name, int parent, const CalVector& offset) {
    // A parent must already exist (or be -1), so every parent's id is lower than its children's;
    // this is what lets RestPosition's walk reach -1 and end.
    if (parent < -1 || parent >= Count()) throw DatagenError("bone " + name + ": no parent bone " + std::to_string(parent));
    bones_.push_back(Bone{name, parent, offset});
    return Count() - 1;
}

CalVector CalSkeletonBuilder::RestPosition(int bone) const {
    CalVector p(0, 0, 0);
    // Summing offsets up the chain is valid only because every rest rotation is the identity. Body
    // (0,0,0.32) with head offset (0,-0.22,0.02) puts the head at (0,-0.22,0.34).
    for (int b = bone; b != -1; b = Parent(b)) p += Offset(b);
    return p;
}

// Returns the lowest id when names repeat.
int CalSkeletonBuilder::Find(const std::string& name) const {
    for (size_t i = 0; i < bones_.size(); ++i) {
        if (bones_[i].name == name) return static_cast<int>(i);
    }
    throw DatagenError("no bone named " + name);
}

void CalSkeletonBuilder::Save(const std::filesystem::path& path) const {
    const CalFormat format = FormatOf(path, ".xsf", ".csf");
    // An empty skeleton throws before any file is written.
    if (bones_.empty()) throw DatagenError(path.string() + ": a skeleton needs a bone");
    struct Record {
        const Bone& bone;
        CalVector boneSpace;
        std::vector<int> children;
    };
    std::vector<Record> records;
    for (int i = 0; i < Count(); ++i) {
        // Rest rotations are all the identity, so the bone space is the rest
        // position undone.
        const CalVector rest = RestPosition(i);
        // The bone space is the rest position negated: a head at (0,-0.22,0.34) gets
        // (0,0.22,-0.34).
        Record record{bones_[static_cast<size_t>(i)], CalVector(-rest.x, -rest.y, -rest.z), {}};
        // Children are found by scanning every bone, so they are listed in ascending id order.
        for (int j = 0; j < Count(); ++j) {
            if (Parent(j) == i) record.children.push_back(j);
        }
        records.push_back(std::move(record));
    }
    const CalQuaternion identity(0, 0, 0, 1);
    if (format == CalFormat::Binary) {
        // Per bone: name, offset, rotation, bone-space translation and rotation, parent id, then
        // the child count and child ids.
        CalBinary file({'C', 'S', 'F', '\0'});
        file.Int(Count());
        for (const Record& r : records) {
            file.String(r.bone.name);
            file.Vector(r.bone.offset);
            file.Rotation(identity);
            file.Vector(r.boneSpace);
            file.Rotation(identity);
            file.Int(r.bone.parent);
            file.Int(static_cast<int32_t>(r.children.size()));
            for (int child : r.children) file.Int(child);
        }
        file.Save(path);
        return;
    }
    // The XML carries the same fields; each bone's ID is its position in the list.
    std::string text =
        "<SKELETON VERSION=\"" + std::to_string(kCalVersion) + "\" NUMBONES=\"" + std::to_string(Count()) + "\">\n";
    for (size_t i = 0; i < records.size(); ++i) {
        const Record& r = records[i];
        text += "    <BONE ID=\"" + std::to_string(i) + "\" NAME=\"" + r.bone.name + "\" NUMCHILDS=\"" +
                std::to_string(r.children.size()) + "\">\n";
        text += "        <TRANSLATION>" + Numbers(r.bone.offset) + "</TRANSLATION>\n";
        text += "        <ROTATION>" + Numbers(identity) + "</ROTATION>\n";
        text += "        <LOCALTRANSLATION>" + Numbers(r.boneSpace) + "</LOCALTRANSLATION>\n";
        text += "        <LOCALROTATION>" + Numbers(identity) + "</LOCALROTATION>\n";
        text += "        <PARENTID>" + std::to_string(r.bone.parent) + "</PARENTID>\n";
        for (int child : r.children) text += "        <CHILDID>" + std::to_string(child) + "</CHILDID>\n";
        text += "    </BONE>\n";
    }
    WriteText(path, text + "</SKELETON>\n");
}

int CalMeshBuilder::AddVertex(const CalVector& position, const CalVector& normal, float u, float v,
                              std::vector<CalInfluence> influences) {
    // More than 4 or no influences throws before anything is stored.
    if (influences.empty() || influences.size() > 4) throw DatagenError("a vertex needs 1 to 4 influences");
    float total = 0;
    for (const CalInfluence& i : influences) total += i.weight;
    // The negated test also rejects a negative or NaN sum.
    if (!(total > 0)) throw DatagenError("a vertex's influence weights sum to zero");
    // Weights 1 and 3 become 0.25 and 0.75.
    for (CalInfluence& i : influences) i.weight /= total;
    CalVector n = normal;
    n.normalize();
    vertices_.push_back(Vertex{position, n, u, v, std::move(influences)});
    return VertexCount() - 1;
}

void CalMeshBuilder::AddTriangle(int a, int b, int c) {
    for (int i : {a, b, c}) {
        if (i < 0 || i >= VertexCount()) throw DatagenError("triangle names vertex " + std::to_string(i));
    }
    const Vertex& va = vertices_[static_cast<size_t>(a)];
    const Vertex& vb = vertices_[static_cast<size_t>(b)];
    const Vertex& vc = vertices_[static_cast<size_t>(c)];
    // The face normal from the winding is compared with the summed vertex normals; when they point
    // apart, swapping b and c reverses the winding. A degenerate triangle gives a zero dot product
    // and keeps its order.
    const CalVector face = Cross(vb.position - va.position, vc.position - va.position);
    const CalVector normals = va.normal + vb.normal + vc.normal;
    if (Dot(face, normals) < 0) std::swap(b, c);
    triangles_.push_back(Triangle{{a, b, c}});
}

void CalMeshBuilder::Save(const std::filesystem::path& path, const CalSkeletonBuilder& skeleton) const {
    const CalFormat format = FormatOf(path, ".xmf", ".cmf");
    if (vertices_.empty() || triangles_.empty()) throw DatagenError(path.string() + ": empty mesh");
    // The limit is 65535, the largest value a 16-bit index holds.
    if (vertices_.size() > 65535) throw DatagenError(path.string() + ": too many vertices for 16-bit indices");
    for (const Vertex& v : vertices_) {
        for (const CalInfluence& influence : v.influences) {
            // Each influence must name a bone of the skeleton passed in, so the mesh must be saved
            // with the skeleton it was skinned to.
            if (influence.bone < 0 || influence.bone >= skeleton.Count()) {
                throw DatagenError(path.string() + ": influence on missing bone " + std::to_string(influence.bone));
            }
        }
    }
    if (format == CalFormat::Binary) {
        // One submesh: material thread 0, no level-of-detail steps, no
        // springs, one texture-coordinate map.
        CalBinary file({'C', 'M', 'F', '\0'});
        // In order: one submesh, then the fields the comment above names, between them the vertex
        // and triangle counts.
        for (int32_t field : {1, 0, VertexCount(), TriangleCount(), 0, 0, 1}) file.Int(field);
        for (const Vertex& v : vertices_) {
            file.Vector(v.position);
            file.Vector(v.normal);
            file.Int(-1);  // no collapse partner
            file.Int(0);   // and no faces that collapse with it
            file.Float(v.u);
            file.Float(v.v);
            file.Int(static_cast<int32_t>(v.influences.size()));
            for (const CalInfluence& influence : v.influences) {
                file.Int(influence.bone);
                file.Float(influence.weight);
            }
        }
        for (const Triangle& t : triangles_) {
            for (int index : t.index) file.Int(index);
        }
        file.Save(path);
        return;
    }
    std::string text = "<MESH VERSION=\"" + std::to_string(kCalVersion) + "\" NUMSUBMESH=\"1\">\n    <SUBMESH NUMVERTICES=\"" +
                       std::to_string(VertexCount()) + "\" NUMFACES=\"" + std::to_string(TriangleCount()) +
                       "\" MATERIAL=\"0\" NUMLODSTEPS=\"0\" NUMSPRINGS=\"0\" NUMTEXCOORDS=\"1\">\n";
    for (int i = 0; i < VertexCount(); ++i) {
        const Vertex& v = vertices_[static_cast<size_t>(i)];
        text += "        <VERTEX ID=\"" + std::to_string(i) + "\" NUMINFLUENCES=\"" +
                std::to_string(v.influences.size()) + "\">\n";
        text += "            <POS>" + Numbers(v.position) + "</POS>\n";
        text += "            <NORM>" + Numbers(v.normal) + "</NORM>\n";
        text += "            <TEXCOORD>" + Number(v.u) + " " + Number(v.v) + "</TEXCOORD>\n";
        for (const CalInfluence& influence : v.influences) {
            text += "            <INFLUENCE ID=\"" + std::to_string(influence.bone) + "\">" + Number(influence.weight) +
                    "</INFLUENCE>\n";
        }
        text += "        </VERTEX>\n";
    }
    for (const Triangle& t : triangles_) {
        text += "        <FACE VERTEXID=\"" + std::to_string(t.index[0]) + " " + std::to_string(t.index[1]) + " " +
                std::to_string(t.index[2]) + "\" />\n";
    }
    WriteText(path, text + "    </SUBMESH>\n</MESH>\n");
}

void CalPose::Rotate(int bone, const CalVector& axis, float radians) {
    // at() throws for a bone outside the pose.
    CalQuaternion& q = rotation.at(static_cast<size_t>(bone));
    // Repeated Rotate calls on a bone compose in call order.
    q = CalCompose(q, CalRotation(axis, radians));
}

// Shifts add up over repeated calls.
void CalPose::Shift(int bone, const CalVector& by) { shift.at(static_cast<size_t>(bone)) += by; }

void SaveCalAnimation(const std::filesystem::path& path, const CalSkeletonBuilder& skeleton, float duration, int keys,
                      const std::function<void(CalPose&, float)>& pose) {
    const CalFormat format = FormatOf(path, ".xaf", ".caf");
    // The negated test also rejects a NaN duration.
    if (!(duration > 0) || keys < 1) throw DatagenError(path.string() + ": an animation needs a duration and keys");
    const int bones = skeleton.Count();
    if (bones < 1) throw DatagenError(path.string() + ": an animation needs a bone");
    std::vector<CalPose> poses;
    std::vector<float> times;
    // keys + 1 samples cover both ends: duration 0.6 with 18 keys gives times 0, 0.0333 and so on
    // to 0.6. Each sample gets a new CalPose sized to the bone count before `pose` fills it.
    for (int k = 0; k <= keys; ++k) {
        times.push_back(duration * static_cast<float>(k) / static_cast<float>(keys));
        poses.emplace_back(bones);
        pose(poses.back(), times.back());
    }
    // One track per bone, one key frame per sample time.
    auto translation = [&](int bone, size_t k) { return skeleton.Offset(bone) + poses[k].shift[static_cast<size_t>(bone)]; };
    auto rotation = [&](int bone, size_t k) { return poses[k].rotation[static_cast<size_t>(bone)]; };
    if (format == CalFormat::Binary) {
        CalBinary file({'C', 'A', 'F', '\0'});
        file.Float(duration);
        file.Int(bones);
        for (int bone = 0; bone < bones; ++bone) {
            file.Int(bone);
            // The key-frame count is keys + 1, matching the samples taken above.
            file.Int(keys + 1);
            for (size_t k = 0; k < poses.size(); ++k) {
                file.Float(times[k]);
                file.Vector(translation(bone, k));
                file.Rotation(rotation(bone, k));
            }
        }
        file.Save(path);
        return;
    }
    std::string text = "<ANIMATION VERSION=\"" + std::to_string(kCalVersion) + "\" DURATION=\"" + Number(duration) +
                       "\" NUMTRACKS=\"" + std::to_string(bones) + "\">\n";
    for (int bone = 0; bone < bones; ++bone) {
        text += "    <TRACK BONEID=\"" + std::to_string(bone) + "\" NUMKEYFRAMES=\"" + std::to_string(keys + 1) + "\">\n";
        for (size_t k = 0; k < poses.size(); ++k) {
            text += "        <KEYFRAME TIME=\"" + Number(times[k]) + "\">\n";
            text += "            <TRANSLATION>" + Numbers(translation(bone, k)) + "</TRANSLATION>\n";
            text += "            <ROTATION>" + Numbers(rotation(bone, k)) + "</ROTATION>\n";
            text += "        </KEYFRAME>\n";
        }
        text += "    </TRACK>\n";
    }
    WriteText(path, text + "</ANIMATION>\n");
}

void SaveCalCharacter(const std::filesystem::path& calFolder, const std::string& name,
                      const CalSkeletonBuilder& skeleton, const CalMeshBuilder& mesh, const std::vector<CalClip>& clips) {
    // The skeleton is written first; the mesh's Save checks its influences against the same
    // skeleton.
    skeleton.Save(calFolder / (name + ".csf"));
    mesh.Save(calFolder / (name + ".cmf"), skeleton);
    for (const CalClip& clip : clips) {
        // About 30 keys a second with at least 8: 0.6 s gives 18 keys (19 frames), 0.2 s rounds to
        // 6 and is raised to 8.
        const int keys = std::max(8, static_cast<int>(std::lround(clip.duration * 30.0f)));
        SaveCalAnimation(calFolder / (name + "_" + clip.name + ".caf"), skeleton, clip.duration, keys, clip.pose);
    }
}

}  // namespace datagen
