#include "Cal3dWriter.h"

#include "Output.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace datagen {

namespace {

void WriteText(const std::filesystem::path& path, const std::string& text) {
    WriteFile(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::string Number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.7g", std::fabs(v) < 1e-9f ? 0.0f : v);
    return text;
}

std::string Numbers(const CalVector& v) { return Number(v.x) + " " + Number(v.y) + " " + Number(v.z); }

std::string Numbers(const CalQuaternion& q) {
    return Number(q.x) + " " + Number(q.y) + " " + Number(q.z) + " " + Number(q.w);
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
    if (bones_.empty()) throw DatagenError(path.string() + ": a skeleton needs a bone");
    std::string text = "<SKELETON VERSION=\"1100\" NUMBONES=\"" + std::to_string(Count()) + "\">\n";
    for (int i = 0; i < Count(); ++i) {
        std::vector<int> children;
        for (int j = 0; j < Count(); ++j) {
            if (Parent(j) == i) children.push_back(j);
        }
        // Rest rotations are all the identity, so the bone space is the rest
        // position undone.
        const CalVector rest = RestPosition(i);
        text += "    <BONE ID=\"" + std::to_string(i) + "\" NAME=\"" + bones_[static_cast<size_t>(i)].name +
                "\" NUMCHILDS=\"" + std::to_string(children.size()) + "\">\n";
        text += "        <TRANSLATION>" + Numbers(Offset(i)) + "</TRANSLATION>\n";
        text += "        <ROTATION>0 0 0 1</ROTATION>\n";
        text += "        <LOCALTRANSLATION>" + Numbers(CalVector(-rest.x, -rest.y, -rest.z)) + "</LOCALTRANSLATION>\n";
        text += "        <LOCALROTATION>0 0 0 1</LOCALROTATION>\n";
        text += "        <PARENTID>" + std::to_string(Parent(i)) + "</PARENTID>\n";
        for (int child : children) text += "        <CHILDID>" + std::to_string(child) + "</CHILDID>\n";
        text += "    </BONE>\n";
    }
    WriteText(path, text + "</SKELETON>\n");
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
    std::string text = "<MESH VERSION=\"1100\" NUMSUBMESH=\"1\">\n    <SUBMESH NUMVERTICES=\"" +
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
            if (influence.bone < 0 || influence.bone >= skeleton.Count()) {
                throw DatagenError(path.string() + ": influence on missing bone " + std::to_string(influence.bone));
            }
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
    CalQuaternion& q = rotation.at(static_cast<size_t>(bone));
    q = CalCompose(q, CalRotation(axis, radians));
}

void CalPose::Shift(int bone, const CalVector& by) { shift.at(static_cast<size_t>(bone)) += by; }

void SaveCalAnimation(const std::filesystem::path& path, const CalSkeletonBuilder& skeleton, float duration, int keys,
                      const std::function<void(CalPose&, float)>& pose) {
    if (!(duration > 0) || keys < 1) throw DatagenError(path.string() + ": an animation needs a duration and keys");
    const int bones = skeleton.Count();
    if (bones < 1) throw DatagenError(path.string() + ": an animation needs a bone");
    std::vector<CalPose> poses;
    std::vector<float> times;
    for (int k = 0; k <= keys; ++k) {
        times.push_back(duration * static_cast<float>(k) / static_cast<float>(keys));
        poses.emplace_back(bones);
        pose(poses.back(), times.back());
    }
    std::string text = "<ANIMATION VERSION=\"1100\" DURATION=\"" + Number(duration) + "\" NUMTRACKS=\"" +
                       std::to_string(bones) + "\">\n";
    for (int bone = 0; bone < bones; ++bone) {
        const size_t b = static_cast<size_t>(bone);
        text += "    <TRACK BONEID=\"" + std::to_string(bone) + "\" NUMKEYFRAMES=\"" + std::to_string(keys + 1) + "\">\n";
        for (size_t k = 0; k < poses.size(); ++k) {
            text += "        <KEYFRAME TIME=\"" + Number(times[k]) + "\">\n";
            text += "            <TRANSLATION>" + Numbers(skeleton.Offset(bone) + poses[k].shift[b]) + "</TRANSLATION>\n";
            text += "            <ROTATION>" + Numbers(poses[k].rotation[b]) + "</ROTATION>\n";
            text += "        </KEYFRAME>\n";
        }
        text += "    </TRACK>\n";
    }
    WriteText(path, text + "</ANIMATION>\n");
}

void SaveCalCharacter(const std::filesystem::path& calFolder, const std::string& name,
                      const CalSkeletonBuilder& skeleton, const CalMeshBuilder& mesh, const std::vector<CalClip>& clips) {
    skeleton.Save(calFolder / (name + ".xsf"));
    mesh.Save(calFolder / (name + ".xmf"), skeleton);
    for (const CalClip& clip : clips) {
        const int keys = std::max(8, static_cast<int>(std::lround(clip.duration * 30.0f)));
        SaveCalAnimation(calFolder / (name + "_" + clip.name + ".xaf"), skeleton, clip.duration, keys, clip.pose);
    }
}

}  // namespace datagen
