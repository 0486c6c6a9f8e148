// Cal3D core models described in memory and written in Cal3D's binary
// formats (.csf skeleton, .cmf mesh, .caf animation), which its loader reads
// far faster than the XML ones (.xsf, .xmf, .xaf), or in those. Cal3D picks
// the loader by the file ending, and so does each writer here; the two
// formats carry the same model (the XML numbers to 7 digits). The writers
// throw DatagenError when they cannot write, or for any other ending.
//
// Models are authored with Z up and the figure facing -Y; the game loads
// them turned a quarter about X, so they stand along +Y and face +Z. Every
// bone's rest rotation is the identity: a bone is a joint position, and
// poses are local rotations about the model's axes.
#pragma once

#include <cal3d/quaternion.h>
#include <cal3d/vector.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace datagen {

// The Cal3D quaternion of the right-handed rotation by `radians` about
// `axis` (any length but zero), in the convention of `CalVector *= q`.
CalQuaternion CalRotation(const CalVector& axis, float radians);
// `first` then `second`.
CalQuaternion CalCompose(const CalQuaternion& first, const CalQuaternion& second);

class CalSkeletonBuilder {
public:
    // Returns the new bone's id; parent -1 makes a root. `offset` is the
    // joint's position relative to its parent's joint (the model origin for
    // a root). Throws DatagenError for a parent that does not exist yet.
    int AddBone(const std::string& name, int parent, const CalVector& offset);

    int Count() const { return static_cast<int>(bones_.size()); }
    int Parent(int bone) const { return bones_.at(static_cast<size_t>(bone)).parent; }
    const CalVector& Offset(int bone) const { return bones_.at(static_cast<size_t>(bone)).offset; }
    // Where the joint lies in the rest pose, in model space.
    CalVector RestPosition(int bone) const;
    // The id of a bone by name; throws DatagenError when there is none.
    int Find(const std::string& name) const;

    void Save(const std::filesystem::path& path) const;

private:
    struct Bone {
        std::string name;
        int parent;
        CalVector offset;
    };
    std::vector<Bone> bones_;
};

struct CalInfluence {
    int bone;
    float weight;
};

// One submesh with texture-coordinate map 0 on every vertex.
class CalMeshBuilder {
public:
    // Weights are normalised to sum 1; 1 to 4 influences. Throws
    // DatagenError otherwise.
    int AddVertex(const CalVector& position, const CalVector& normal, float u, float v,
                  std::vector<CalInfluence> influences);
    // Wound counter-clockwise seen from the side the vertex normals point
    // to (the triangle is flipped when it is not).
    void AddTriangle(int a, int b, int c);

    int VertexCount() const { return static_cast<int>(vertices_.size()); }
    int TriangleCount() const { return static_cast<int>(triangles_.size()); }

    // Throws DatagenError when an influence names a bone the skeleton does
    // not have, or the mesh is empty or too big for 16-bit indices.
    void Save(const std::filesystem::path& path, const CalSkeletonBuilder& skeleton) const;

private:
    struct Vertex {
        CalVector position;
        CalVector normal;
        float u, v;
        std::vector<CalInfluence> influences;
    };
    struct Triangle {
        int index[3];
    };
    std::vector<Vertex> vertices_;
    std::vector<Triangle> triangles_;
};

// A pose: each bone's local rotation and the displacement of its joint
// from the rest offset.
struct CalPose {
    explicit CalPose(int bones) : rotation(static_cast<size_t>(bones)), shift(static_cast<size_t>(bones)) {}
    // Adds a rotation after the bone's present one.
    void Rotate(int bone, const CalVector& axis, float radians);
    void Shift(int bone, const CalVector& by);

    std::vector<CalQuaternion> rotation;
    std::vector<CalVector> shift;
};

// Samples `pose` (time in seconds) at `keys` + 1 evenly spaced times from 0
// to `duration` inclusive, one track per bone, and saves the animation.
// For a looping cycle the pose at `duration` should equal the one at 0.
void SaveCalAnimation(const std::filesystem::path& path, const CalSkeletonBuilder& skeleton, float duration,
                      int keys, const std::function<void(CalPose&, float)>& pose);

// One animation of a character: its name, length in seconds, and the pose
// at a time.
struct CalClip {
    std::string name;
    float duration;
    std::function<void(CalPose&, float)> pose;
};

// Saves a character into the "cal" folder in the binary formats: <name>.csf,
// <name>.cmf and <name>_<clip>.caf per clip, sampled 30 times a second (at
// least 8 keys).
void SaveCalCharacter(const std::filesystem::path& calFolder, const std::string& name,
                      const CalSkeletonBuilder& skeleton, const CalMeshBuilder& mesh, const std::vector<CalClip>& clips);

}  // namespace datagen
