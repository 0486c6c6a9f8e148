#include "Cal3dWriter.h"

#include "Output.h"

#include <cal3d/coreanimation.h>
#include <cal3d/corebone.h>
#include <cal3d/corekeyframe.h>
#include <cal3d/coremesh.h>
#include <cal3d/coreskeleton.h>
#include <cal3d/coresubmesh.h>
#include <cal3d/coretrack.h>
#include <cal3d/error.h>
#include <cal3d/saver.h>

#include <cmath>
#include <system_error>

namespace datagen {

namespace {

// Saves under a temporary name with the same ending (the saver picks the
// format by it) and renames, so a failed save leaves no file behind.
void SaveAtomically(const std::filesystem::path& path, const std::function<bool(const std::string&)>& save) {
    std::filesystem::path temp = path.parent_path() / (path.stem().string() + ".partial" + path.extension().string());
    auto fail = [&](const std::string& why) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        return DatagenError("cannot write " + path.string() + ": " + why);
    };
    if (!save(temp.string())) throw fail(CalError::getLastErrorDescription());
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) throw fail(ec.message());
}

CalVector Cross(const CalVector& a, const CalVector& b) {
    return CalVector(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

float Dot(const CalVector& a, const CalVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

}  // namespace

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
    if (parent < -1 || parent >= Count()) throw DatagenError("bone " + name + ": no parent bone " + std::to_string(parent));
    bones_.push_back(Bone{name, parent, offset});
    return Count() - 1;
}

CalVector CalSkeletonBuilder::RestPosition(int bone) const {
    CalVector p(0, 0, 0);
    for (int b = bone; b != -1; b = Parent(b)) p += Offset(b);
    return p;
}

int CalSkeletonBuilder::Find(const std::string& name) const {
    for (size_t i = 0; i < bones_.size(); ++i) {
        if (bones_[i].name == name) return static_cast<int>(i);
    }
    throw DatagenError("no bone named " + name);
}

void CalSkeletonBuilder::Save(const std::filesystem::path& path) const {
    CalCoreSkeletonPtr skeleton = new CalCoreSkeleton();
    for (int i = 0; i < Count(); ++i) {
        CalCoreBone* bone = new CalCoreBone(bones_[static_cast<size_t>(i)].name);
        bone->setCoreSkeleton(skeleton.get());
        bone->setParentId(Parent(i));
        bone->setTranslation(Offset(i));
        bone->setRotation(CalQuaternion());
        // Rest rotations are all the identity, so the bone space is the
        // rest position undone.
        CalVector rest = RestPosition(i);
        bone->setTranslationBoneSpace(CalVector(-rest.x, -rest.y, -rest.z));
        bone->setRotationBoneSpace(CalQuaternion());
        skeleton->addCoreBone(bone);
        if (Parent(i) != -1) skeleton->getCoreBone(Parent(i))->addChildId(i);
    }
    skeleton->calculateState();
    SaveAtomically(path, [&](const std::string& p) { return CalSaver::saveCoreSkeleton(p, skeleton.get()); });
}

int CalMeshBuilder::AddVertex(const CalVector& position, const CalVector& normal, float u, float v,
                              std::vector<CalInfluence> influences) {
    if (influences.empty() || influences.size() > 4) throw DatagenError("a vertex needs 1 to 4 influences");
    float total = 0;
    for (const CalInfluence& i : influences) total += i.weight;
    if (!(total > 0)) throw DatagenError("a vertex's influence weights sum to zero");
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
    const CalVector face = Cross(vb.position - va.position, vc.position - va.position);
    const CalVector normals = va.normal + vb.normal + vc.normal;
    if (Dot(face, normals) < 0) std::swap(b, c);
    triangles_.push_back(Triangle{{a, b, c}});
}

void CalMeshBuilder::Save(const std::filesystem::path& path, const CalSkeletonBuilder& skeleton) const {
    if (vertices_.empty() || triangles_.empty()) throw DatagenError(path.string() + ": empty mesh");
    if (vertices_.size() > 65535) throw DatagenError(path.string() + ": too many vertices for 16-bit indices");
    CalCoreMeshPtr mesh = new CalCoreMesh();
    CalCoreSubmesh* submesh = new CalCoreSubmesh();
    if (!submesh->reserve(VertexCount(), 1, TriangleCount(), 0)) {
        delete submesh;
        throw DatagenError(path.string() + ": " + CalError::getLastErrorDescription());
    }
    submesh->setCoreMaterialThreadId(0);
    submesh->setLodCount(0);
    for (int i = 0; i < VertexCount(); ++i) {
        const Vertex& source = vertices_[static_cast<size_t>(i)];
        CalCoreSubmesh::Vertex vertex;
        vertex.position = source.position;
        vertex.normal = source.normal;
        vertex.collapseId = -1;
        vertex.faceCollapseCount = 0;
        for (const CalInfluence& influence : source.influences) {
            if (influence.bone < 0 || influence.bone >= skeleton.Count()) {
                delete submesh;
                throw DatagenError(path.string() + ": influence on missing bone " + std::to_string(influence.bone));
            }
            vertex.vectorInfluence.push_back(CalCoreSubmesh::Influence{influence.bone, influence.weight});
        }
        submesh->setVertex(i, vertex);
        submesh->setTextureCoordinate(i, 0, CalCoreSubmesh::TextureCoordinate{source.u, source.v});
    }
    for (int i = 0; i < TriangleCount(); ++i) {
        CalCoreSubmesh::Face face;
        for (int k = 0; k < 3; ++k) face.vertexId[k] = static_cast<CalIndex>(triangles_[static_cast<size_t>(i)].index[k]);
        submesh->setFace(i, face);
    }
    mesh->addCoreSubmesh(submesh);
    SaveAtomically(path, [&](const std::string& p) { return CalSaver::saveCoreMesh(p, mesh.get()); });
}

void CalPose::Rotate(int bone, const CalVector& axis, float radians) {
    CalQuaternion& q = rotation.at(static_cast<size_t>(bone));
    q = CalCompose(q, CalRotation(axis, radians));
}

void CalPose::Shift(int bone, const CalVector& by) { shift.at(static_cast<size_t>(bone)) += by; }

void SaveCalAnimation(const std::filesystem::path& path, const CalSkeletonBuilder& skeleton, float duration, int keys,
                      const std::function<void(CalPose&, float)>& pose) {
    if (!(duration > 0) || keys < 1) throw DatagenError(path.string() + ": an animation needs a duration and keys");
    CalCoreAnimationPtr animation = new CalCoreAnimation();
    animation->setDuration(duration);
    std::vector<CalCoreTrack*> tracks;
    for (int bone = 0; bone < skeleton.Count(); ++bone) {
        CalCoreTrack* track = new CalCoreTrack();
        track->create();
        track->setCoreBoneId(bone);
        animation->addCoreTrack(track);
        tracks.push_back(track);
    }
    for (int k = 0; k <= keys; ++k) {
        const float time = duration * static_cast<float>(k) / static_cast<float>(keys);
        CalPose p(skeleton.Count());
        pose(p, time);
        for (int bone = 0; bone < skeleton.Count(); ++bone) {
            CalCoreKeyframe* key = new CalCoreKeyframe();
            key->create();
            key->setTime(time);
            key->setTranslation(skeleton.Offset(bone) + p.shift[static_cast<size_t>(bone)]);
            key->setRotation(p.rotation[static_cast<size_t>(bone)]);
            tracks[static_cast<size_t>(bone)]->addCoreKeyframe(key);
        }
    }
    SaveAtomically(path, [&](const std::string& p) { return CalSaver::saveCoreAnimation(p, animation.get()); });
}

}  // namespace datagen
