#include "world/animation/Cal3DFileCheck.h"

#include "engine/data/CXMLParser.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <vector>

namespace {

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

// The elements whose text the loaders read.
const std::vector<std::string> kTexts = {"TRANSLATION", "ROTATION", "LOCALTRANSLATION", "LOCALROTATION",
                                         "PARENTID",    "CHILDID",  "POS",              "NORM",
                                         "TEXCOORD",    "INFLUENCE"};

class Cal3DXml : public CXMLParser {
public:
    explicit Cal3DXml(size_t fileBytes) : fileBytes(fileBytes) {}

    void OnStartElement(const std::string& name, XMLAttributes& attributes) override {
        text.clear();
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
        if (!open.empty()) {
            ++open.back().children[name];
        }
        if (name == "TRACK" && !open.empty() && open.back().name == "ANIMATION") {
            auto bone = attributes.find("BONEID");
            trackBones.push_back(bone == attributes.end() ? -1 : std::atoi(bone->second.c_str()));
        }
        open.push_back({name, attributes, {}});
        if (name == "SKELETON") {
            declaredBones = GetIntAttribute(attributes, "NUMBONES", -1);
        } else if (name == "BONE") {
            bones.emplace_back();
        }
    }
    void OnCharacters(const std::string& characters) override { text += characters; }
    void OnEndElement(const std::string& name) override {
        if (std::find(kTexts.begin(), kTexts.end(), name) != kTexts.end() &&
            std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); })) {
            sound = false;
        }
        // The loader's own reading of the ids.
        if (!bones.empty() && name == "PARENTID") {
            bones.back().parent = std::atoi(text.c_str());
        } else if (!bones.empty() && name == "CHILDID") {
            bones.back().children.push_back(std::atoi(text.c_str()));
        }
        text.clear();
        if (open.empty()) {
            return;
        }
        const Open element = open.back();
        open.pop_back();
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
    }

    // Every link names a bone the loader keeps, and every child link agrees
    // with the child's parent link, so that the bones form a forest.
    bool LinksSound() const {
        int count = static_cast<int>(bones.size());
        if (declaredBones >= 0 && declaredBones < count) {
            count = declaredBones;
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

    bool sound = true;
    std::vector<int> trackBones;

private:
    struct Bone {
        int parent = -1;
        std::vector<int> children;
    };
    struct Open {
        std::string name;
        XMLAttributes attributes;
        std::map<std::string, long long> children;
    };
    size_t fileBytes;
    std::vector<Open> open;
    std::vector<Bone> bones;
    int declaredBones = -1;
    std::string text;
};

std::string LowerEnding(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    std::string ending = dot == std::string::npos ? "" : path.substr(dot);
    std::transform(ending.begin(), ending.end(), ending.begin(), [](unsigned char c) { return std::tolower(c); });
    return ending;
}

}  // namespace

bool Cal3DFileIsSound(const std::string& path, std::vector<int>* trackBones) {
    const std::string ending = LowerEnding(path);
    if (ending != ".xsf" && ending != ".xaf" && ending != ".xmf") {
        return true;
    }
    std::error_code error;
    std::ifstream in(path, std::ios::binary);
    if (!std::filesystem::is_regular_file(path, error) || !in) {
        return false;
    }
    std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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
