#include "world/animation/Cal3DFileCheck.h"

#include "engine/data/CXMLParser.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <utility>
#include <vector>

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

struct Bone {
    int parent = -1;
    std::vector<int> children;
};

// Every link names a bone the loader keeps (the first `declared` of those
// read, when that is fewer), and every child link agrees with the child's
// parent link, so that the bones form a forest.
bool BoneLinksSound(const std::vector<Bone>& bones, long long declared) {
    int count = static_cast<int>(bones.size());
    if (declared >= 0 && declared < count) {
        count = static_cast<int>(declared);
    }
    for (int i = 0; i < count; ++i) {
        const Bone& bone = bones[static_cast<size_t>(i)];
        if (bone.parent < -1 || bone.parent >= count || bone.parent == i) {
            return false;
        }
        for (int child : bone.children) {
            if (child < 0 || child >= count || bones[static_cast<size_t>(child)].parent != i) {
                return false;
            }
        }
    }
    return true;
}

// A face names vertices its submesh holds: the model follows its faces to
// their vertices without a range check (and the binary loader the first
// face's, to tell the winding).
bool FaceSound(const int (&ids)[3], long long vertices) {
    return std::all_of(std::begin(ids), std::end(ids), [&](int id) { return id >= 0 && id < vertices; });
}

// The attributes the loaders read without looking for them, by element.
const std::map<std::string, std::vector<std::string>> kAttributes = {
    {"SKELETON", {"NUMBONES"}},
    {"BONE", {"NAME", "NUMCHILDS"}},
    {"ANIMATION", {"DURATION", "NUMTRACKS"}},
    {"TRACK", {"BONEID", "NUMKEYFRAMES"}},
    {"KEYFRAME", {"TIME"}},
    {"MESH", {"NUMSUBMESH"}},
    {"SUBMESH", {"NUMVERTICES", "NUMFACES", "MATERIAL", "NUMLODSTEPS", "NUMSPRINGS", "NUMTEXCOORDS"}},
    {"VERTEX", {"NUMINFLUENCES"}},
    {"INFLUENCE", {"ID"}},
    {"FACE", {"VERTEXID"}},
};

// The children the loaders step through without looking for them, and the
// counts they take as the number of such children.
const std::map<std::string, std::vector<std::string>> kChildren = {
    {"BONE", {"TRANSLATION", "ROTATION", "LOCALTRANSLATION", "LOCALROTATION", "PARENTID"}},
    {"KEYFRAME", {"TRANSLATION", "ROTATION"}},
    {"VERTEX", {"POS", "NORM"}},
};
const std::map<std::string, std::vector<std::pair<std::string, std::string>>> kCounts = {
    {"SKELETON", {{"NUMBONES", "BONE"}}},
    {"BONE", {{"NUMCHILDS", "CHILDID"}}},
    {"ANIMATION", {{"NUMTRACKS", "TRACK"}}},
    {"TRACK", {{"NUMKEYFRAMES", "KEYFRAME"}}},
    {"MESH", {{"NUMSUBMESH", "SUBMESH"}}},
    {"SUBMESH", {{"NUMVERTICES", "VERTEX"}, {"NUMFACES", "FACE"}}},
    {"VERTEX", {{"NUMINFLUENCES", "INFLUENCE"}}},
};

// The elements whose text the loaders read: their first node, blank text
// aside, which must be text.
const std::vector<std::string> kTexts = {"TRANSLATION", "ROTATION", "LOCALTRANSLATION", "LOCALROTATION",
                                         "PARENTID",    "CHILDID",  "POS",              "NORM",
                                         "TEXCOORD",    "INFLUENCE"};

// The children the animation loader takes one after another, refusing the
// file at the first of another name, by then having built (and dropped) the
// animation and its tracks so far: runs of a name, as many as the count
// attribute says (one when none is named), that lead the element's children.
struct Run {
    std::string child;
    std::string countAttribute;
};
const std::map<std::string, std::vector<Run>> kLeadingRuns = {
    {"ANIMATION", {{"TRACK", "NUMTRACKS"}}},
    {"TRACK", {{"KEYFRAME", "NUMKEYFRAMES"}}},
    {"KEYFRAME", {{"TRANSLATION", ""}, {"ROTATION", ""}}},
};

class Cal3DXml : public CXMLParser {
public:
    explicit Cal3DXml(size_t fileBytes) : fileBytes(fileBytes) {}

    void OnStartElement(const std::string& name, XMLAttributes& attributes) override {
        auto needed = kAttributes.find(name);
        if (needed != kAttributes.end()) {
            for (const std::string& attribute : needed->second) {
                if (!attributes.count(attribute)) {
                    sound = false;
                }
            }
        }
        for (const auto& [attribute, value] : attributes) {
            if (attribute.rfind("NUM", 0) == 0) {
                const long long count = std::atoll(value.c_str());
                sound = sound && count >= 0 && static_cast<unsigned long long>(count) <= fileBytes;
            }
        }
        // The loaders read a leading header's magic and version unasked.
        if (open.size() == 1 && open.back().order.empty() && Lower(name) == "header") {
            sound = sound && attributes.count("MAGIC") && attributes.count("VERSION");
        }
        if (!open.empty()) {
            ++open.back().children[name];
            open.back().order.push_back(name);
            open.back().textEnded = true;
        }
        if (name == "TRACK" && !open.empty() && open.back().name == "ANIMATION") {
            auto bone = attributes.find("BONEID");
            trackBones.push_back(bone == attributes.end() ? -1 : std::atoi(bone->second.c_str()));
        }
        open.emplace_back();
        open.back().name = name;
        open.back().attributes = attributes;
        if (name == "SKELETON") {
            declaredBones = GetIntAttribute(attributes, "NUMBONES", -1);
        } else if (name == "BONE") {
            bones.emplace_back();
        } else if (name == "ANIMATION") {
            // The loader's own test of the duration, as a float (NaN passes).
            auto duration = attributes.find("DURATION");
            sound = sound && !(duration != attributes.end() &&
                               static_cast<float>(std::atof(duration->second.c_str())) <= 0.0f);
        } else if (name == "TRACK") {
            // A track without key frames is refused.
            auto keys = attributes.find("NUMKEYFRAMES");
            sound = sound && !(keys != attributes.end() && std::atoll(keys->second.c_str()) == 0);
        } else if (name == "SUBMESH") {
            submeshVertices = std::atoll(GetStringAttribute(attributes, "NUMVERTICES", "0").c_str());
        } else if (name == "FACE") {
            // The loader's reading of the three ids.
            std::istringstream read(GetStringAttribute(attributes, "VERTEXID", ""));
            int ids[3] = {-1, -1, -1};
            read >> ids[0] >> ids[1] >> ids[2];
            sound = sound && !read.fail() && FaceSound(ids, submeshVertices);
        }
    }
    void OnCharacters(const std::string& characters) override {
        if (!open.empty() && !open.back().textEnded) {
            open.back().text += characters;
        }
    }
    void OnOtherNode() override {
        if (!open.empty()) {
            open.back().textEnded = true;
        }
    }
    void OnEndElement(const std::string& name) override {
        if (open.empty()) {
            return;
        }
        const Open element = std::move(open.back());
        open.pop_back();
        if (std::find(kTexts.begin(), kTexts.end(), name) != kTexts.end() &&
            std::all_of(element.text.begin(), element.text.end(), [](unsigned char c) { return std::isspace(c); })) {
            sound = false;
        }
        // The loader's own reading of the ids.
        if (!bones.empty() && name == "PARENTID") {
            bones.back().parent = std::atoi(element.text.c_str());
        } else if (!bones.empty() && name == "CHILDID") {
            bones.back().children.push_back(std::atoi(element.text.c_str()));
        }
        auto children = kChildren.find(name);
        if (children != kChildren.end()) {
            for (const std::string& child : children->second) {
                sound = sound && element.children.count(child);
            }
        }
        auto counts = kCounts.find(name);
        if (counts != kCounts.end()) {
            for (const auto& [attribute, child] : counts->second) {
                auto given = element.attributes.find(attribute);
                auto found = element.children.find(child);
                const long long present = found == element.children.end() ? 0 : found->second;
                sound = sound && given != element.attributes.end() && std::atoll(given->second.c_str()) == present;
            }
        }
        auto runs = kLeadingRuns.find(name);
        if (runs != kLeadingRuns.end() && sound) {
            size_t at = 0;
            for (const Run& run : runs->second) {
                auto given = element.attributes.find(run.countAttribute);
                long long count = 1;
                if (!run.countAttribute.empty()) {
                    count = given == element.attributes.end() ? 0 : std::atoll(given->second.c_str());
                }
                for (long long k = 0; sound && k < count; ++k, ++at) {
                    sound = at < element.order.size() && element.order[at] == run.child;
                }
            }
        }
    }

    bool LinksSound() const { return BoneLinksSound(bones, declaredBones); }

    bool sound = true;
    std::vector<int> trackBones;

private:
    struct Open {
        std::string name;
        XMLAttributes attributes;
        std::map<std::string, long long> children;
        // The names of its children in order, and its text up to its first
        // child of any kind.
        std::vector<std::string> order;
        std::string text;
        bool textEnded = false;
    };
    size_t fileBytes;
    std::vector<Open> open;
    std::vector<Bone> bones;
    int declaredBones = -1;
    long long submeshVertices = 0;
};

// Cal3D's binary files, walked as its loader reads them: 32-bit
// little-endian integers and floats, strings as a length and that many
// bytes. The loader sizes its lists from the counts before it reads what
// they count, and copies a string up to its first zero byte.
class BinaryWalk {
public:
    explicit BinaryWalk(const std::string& bytes) : bytes(bytes) {}

    bool Int(int& value) {
        if (bytes.size() - at < 4) {
            return false;
        }
        const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + at);
        value = static_cast<int>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                                 static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
        at += 4;
        return true;
    }
    // A count of things of at least `bytesEach` bytes that the file still holds.
    bool Count(int& count, size_t bytesEach) {
        return Int(count) && count >= 0 && static_cast<size_t>(count) <= (bytes.size() - at) / bytesEach;
    }
    bool Skip(size_t count, size_t bytesEach) {
        if (count > (bytes.size() - at) / bytesEach) {
            return false;
        }
        at += count * bytesEach;
        return true;
    }
    // A string: its length, then its bytes, a zero among them.
    bool String() {
        int length = 0;
        if (!Count(length, 1) || bytes.find('\0', at) >= at + static_cast<size_t>(length)) {
            return false;
        }
        at += static_cast<size_t>(length);
        return true;
    }
    // The magic and a version the loader takes.
    bool Header(const char* magic) {
        int version = 0;
        if (bytes.compare(0, 4, magic, 4) != 0) {
            return false;
        }
        at = 4;
        return Int(version) && version >= kEarliestVersion && version <= kCurrentVersion;
    }

private:
    static constexpr int kEarliestVersion = 699;
    static constexpr int kCurrentVersion = 1100;
    const std::string& bytes;
    size_t at = 0;
};

// A skeleton: its bones (name, translation, rotation, bone-space
// translation and rotation, parent, children), linked as a forest.
bool BinarySkeletonSound(BinaryWalk& file) {
    int count = 0;
    if (!file.Count(count, 4)) {
        return false;
    }
    std::vector<Bone> bones(static_cast<size_t>(count));
    for (Bone& bone : bones) {
        int children = 0;
        if (!file.String() || !file.Skip(14, 4) || !file.Int(bone.parent) || !file.Count(children, 4)) {
            return false;
        }
        bone.children.resize(static_cast<size_t>(children));
        for (int& child : bone.children) {
            if (!file.Int(child)) {
                return false;
            }
        }
    }
    return BoneLinksSound(bones, count);
}

// An animation: its duration and tracks (bone, key frames of a time, a
// translation and a rotation). The loader refuses a track of a negative bone
// or without key frames, dropping the tracks read before it.
bool BinaryAnimationSound(BinaryWalk& file, std::vector<int>& trackBones) {
    int tracks = 0;
    if (!file.Skip(1, 4) || !file.Count(tracks, 8)) {
        return false;
    }
    for (int t = 0; t < tracks; ++t) {
        int bone = 0;
        int keys = 0;
        if (!file.Int(bone) || bone < 0 || !file.Count(keys, 32) || keys == 0 ||
            !file.Skip(static_cast<size_t>(keys), 32)) {
            return false;
        }
        trackBones.push_back(bone);
    }
    return true;
}

// A mesh: its submeshes (material, counts, vertices with their texture
// coordinates and influences, faces of vertices it holds). Springs, which
// the game never has, are not walked: a mesh with any is refused.
bool BinaryMeshSound(BinaryWalk& file) {
    int submeshes = 0;
    if (!file.Count(submeshes, 24)) {
        return false;
    }
    for (int s = 0; s < submeshes; ++s) {
        int material = 0, vertices = 0, faces = 0, lodSteps = 0, springs = 0, maps = 0;
        if (!file.Int(material) || !file.Count(vertices, 36) || !file.Count(faces, 12) || !file.Count(lodSteps, 1) ||
            !file.Int(springs) || springs != 0 || !file.Count(maps, 8)) {
            return false;
        }
        for (int v = 0; v < vertices; ++v) {
            int influences = 0;
            if (!file.Skip(8, 4) || !file.Skip(static_cast<size_t>(maps), 8) || !file.Count(influences, 8) ||
                !file.Skip(static_cast<size_t>(influences), 8)) {
                return false;
            }
        }
        for (int f = 0; f < faces; ++f) {
            int ids[3] = {-1, -1, -1};
            if (!file.Int(ids[0]) || !file.Int(ids[1]) || !file.Int(ids[2]) || !FaceSound(ids, vertices)) {
                return false;
            }
        }
    }
    return true;
}

// A file Cal3D's binary loaders would read: by its magic, a skeleton, an
// animation or a mesh; anything else they refuse on their own.
bool BinaryFileSound(const std::string& bytes, std::vector<int>& trackBones) {
    BinaryWalk file(bytes);
    if (file.Header("CSF")) {
        return BinarySkeletonSound(file);
    }
    if (file.Header("CAF")) {
        return BinaryAnimationSound(file, trackBones);
    }
    if (file.Header("CMF")) {
        return BinaryMeshSound(file);
    }
    return true;
}

std::string LowerEnding(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    return Lower(dot == std::string::npos ? "" : path.substr(dot));
}

}  // namespace

bool Cal3DFileIsSound(const std::string& path, std::vector<int>* trackBones) {
    std::error_code error;
    std::ifstream in(path, std::ios::binary);
    if (!std::filesystem::is_regular_file(path, error) || !in) {
        return false;
    }
    std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string ending = LowerEnding(path);
    if (ending != ".xsf" && ending != ".xaf" && ending != ".xmf") {
        std::vector<int> bones;
        const bool sound = BinaryFileSound(file, bones);
        if (trackBones) {
            *trackBones = std::move(bones);
        }
        return sound;
    }
    const size_t bytes = file.size();
    // The declaration stays first, where the parser checks it too.
    std::string declaration;
    if (file.rfind("<?xml", 0) == 0) {
        const size_t end = file.find("?>");
        if (end == std::string::npos) {
            return false;
        }
        declaration = file.substr(0, end + 2);
        file.erase(0, end + 2);
    }
    std::istringstream wrapped(declaration + "<cal3d_file>" + file + "</cal3d_file>");
    Cal3DXml check(bytes);
    const bool sound = check.ParseStream(path.c_str(), wrapped) && check.sound && check.LinksSound();
    if (trackBones) {
        *trackBones = std::move(check.trackBones);
    }
    return sound;
}
