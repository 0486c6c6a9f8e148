// cal_core_models.xml read with real Cal3D on the generated files: ids,
// repeated names, nesting, missing files, files in either of Cal3D's formats
// that its loaders could not read safely, and what an object's own model is
// made of.
#include "AnimationTestKit.h"
#include "world/animation/Cal3DFileCheck.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <vector>

using animtest::CalData;

namespace {

// Wraps the given core_model elements in an XML declaration and a <models> root, the shape of a
// cal_core_models.xml; the body goes in unchanged, so each test spells out its own elements.
std::string File(const std::string& body) { return "<?xml version=\"1.0\"?>\n<models>\n" + body + "</models>\n"; }

// Ids count only what loaded: idle takes 0, missing fails and maps to -1, walk takes 1, and the
// second idle (player_jog) takes 2 and overwrites the first mapping, so the core model holds three
// animations for three names.
TEST(CalCoreModelFactory, FailedAnimationsMapToMinusOneAndTakeNoIdAndALaterNameWins) {
    CalData cal(File(R"(<core_model name="hero">
  <skeleton filename="player.csf"/>
  <animation name="idle" filename="player_idle.caf"/>
  <animation name="missing" filename="no_such.caf"/>
  <animation name="walk" filename="player_walk.caf"/>
  <animation name="idle" filename="player_jog.caf"/>
  <mesh filename="player.cmf"/>
</core_model>)"));
    // Entry is the first call to reach the factory here, after the file above is written; the
    // ASSERT below stops the test before a null entry is dereferenced.
    CalCoreModelEntry* entry = cal.Entry("hero");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->animationIds.at("missing"), -1);
    EXPECT_EQ(entry->animationIds.at("walk"), 1);  // the failure consumed no id
    EXPECT_EQ(entry->animationIds.at("idle"), 2);  // the repeated name keeps the later id
    EXPECT_EQ(entry->coreModel->getCoreAnimationCount(), 3);
    // The one mesh element loaded, so its id is 0 and CoreMesh() finds it.
    EXPECT_EQ(entry->meshId, 0);
    EXPECT_NE(entry->CoreMesh(), nullptr);
    // Find answers an unknown name and a null name alike with null.
    EXPECT_EQ(CalCoreModelFactory::Instance()->Find("nobody"), nullptr);
    EXPECT_EQ(CalCoreModelFactory::Instance()->Find(nullptr), nullptr);
}

// The inner core_model makes no entry of its own: kick goes into outer as id 0, and the after
// animation, which follows the inner end tag, lands in no entry.
TEST(CalCoreModelFactory, ANestedCoreModelIsIgnoredAndItsChildrenFillTheOuterOne) {
    CalData cal(File(R"(<core_model name="outer">
  <skeleton filename="player.csf"/>
  <core_model name="inner">
    <animation name="kick" filename="player_kick.caf"/>
  </core_model>
  <animation name="after" filename="player_walk.caf"/>
</core_model>)"));
    CalCoreModelEntry* outer = cal.Entry("outer");
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(cal.Entry("inner"), nullptr);
    EXPECT_EQ(outer->animationIds.at("kick"), 0);
    // The inner end tag closed the outer entry.
    EXPECT_EQ(outer->animationIds.count("after"), 0u);
}

// Both elements use one name; Entry then finds only the second, with its arachnid skeleton and
// animation.
TEST(CalCoreModelFactory, ARepeatedModelNameTakesThePlaceOfTheEarlierOne) {
    // The earlier entry is freed when it is replaced (the leak checker of
    // the sanitizer build sees it otherwise).
    CalData cal(File(R"(<core_model name="twice"><skeleton filename="player.csf"/>
  <animation name="first" filename="player_idle.caf"/></core_model>
<core_model name="twice"><skeleton filename="arachnid.csf"/>
  <animation name="second" filename="arachnid_walk.caf"/></core_model>)"));
    CalCoreModelEntry* entry = cal.Entry("twice");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->animationIds.count("first"), 0u);
    // Ids restart in the replacing entry: second is its first animation, id 0, and nothing of the
    // first entry's animations is left.
    EXPECT_EQ(entry->animationIds.at("second"), 0);
}

// bare has no mesh element; broken names a mesh file that does not exist.
TEST(CalCoreModelFactory, ModelsWithoutAUsableMeshGiveNoCoreMesh) {
    CalData cal(File(R"(<core_model name="bare"><skeleton filename="player.csf"/></core_model>
<core_model name="broken"><skeleton filename="player.csf"/><mesh filename="no_such.cmf"/></core_model>)"));
    CalCoreModelEntry* bare = cal.Entry("bare");
    CalCoreModelEntry* broken = cal.Entry("broken");
    ASSERT_NE(bare, nullptr);
    ASSERT_NE(broken, nullptr);
    // With no mesh element meshId is 0 though CoreMesh() is null, while a failed mesh file gives
    // -1; so meshId 0 alone does not mean there is something to draw.
    EXPECT_EQ(bare->meshId, 0);
    EXPECT_EQ(broken->meshId, -1);
    for (CalCoreModelEntry* entry : {bare, broken}) {
        EXPECT_EQ(entry->CoreMesh(), nullptr);
        // Each instance made here is owned by the test and deleted before the next entry.
        CalModelInstance* instance = NewCalModelInstance(entry);
        ASSERT_NE(instance, nullptr);  // the skeleton is there: a model, with nothing to draw
        EXPECT_EQ(AttachedCoreMesh(instance), nullptr);
        delete instance;
    }
}

// The skeleton file does not exist, while the animation and mesh files do.
TEST(CalCoreModelFactory, AModelWhoseSkeletonFailedGetsNoObjectModel) {
    CalData cal(File(R"(<core_model name="boneless"><skeleton filename="no_such.csf"/>
  <animation name="idle" filename="player_idle.caf"/><mesh filename="player.cmf"/></core_model>)"));
    CalCoreModelEntry* entry = cal.Entry("boneless");
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->skeletonLoaded);
    EXPECT_EQ(entry->animationIds.at("idle"), -1);  // Cal3D needs the skeleton first
    // No object model comes from an entry without a skeleton, nor from a null entry.
    EXPECT_EQ(NewCalModelInstance(entry), nullptr);
    EXPECT_EQ(NewCalModelInstance(nullptr), nullptr);
    // AttachedCoreMesh accepts null and answers null.
    EXPECT_EQ(AttachedCoreMesh(nullptr), nullptr);
}

// A three-bone skeleton file: the root (0) with two children (1, 2).
std::string ThreeBones(int leftParent, const std::string& rootChildren, const std::string& declaration = "") {
    // Builds one BONE element; NUMCHILDS is counted from the CHILDID tags in the children text, so
    // the declared count matches what the text holds.
    auto bone = [](int id, int parent, const std::string& children) {
        size_t childCount = 0;
        // Each search starts one past the last hit, so every tag is counted once: the two-child
        // string used below gives 2, and an empty string gives 0.
        for (size_t at = children.find("<CHILDID>"); at != std::string::npos; at = children.find("<CHILDID>", at + 1)) {
            ++childCount;
        }
        // Every bone has the same translation (0 0 1), local translation (0 0 -1) and identity
        // rotations, and is named b plus its id, so only the parent and children differ between
        // cases.
        return "<BONE ID=\"" + std::to_string(id) + "\" NAME=\"b" + std::to_string(id) + "\" NUMCHILDS=\"" +
               std::to_string(childCount) + "\"><TRANSLATION>0 0 1</TRANSLATION><ROTATION>0 0 0 1</ROTATION>"
               "<LOCALTRANSLATION>0 0 -1</LOCALTRANSLATION><LOCALROTATION>0 0 0 1</LOCALROTATION><PARENTID>" +
               std::to_string(parent) + "</PARENTID>" + children + "</BONE>\n";
    };
    // NUMBONES stays 3 whatever the arguments: bone 2 is a child of the root in every call, so the
    // cases vary only bone 1's parent and the root's child list, which can disagree.
    return declaration + "<SKELETON VERSION=\"1100\" NUMBONES=\"3\">\n" + bone(0, -1, rootChildren) +
           bone(1, leftParent, "") + bone(2, 0, "") + "</SKELETON>\n";
}

// Cal3D's binary files as its loader reads them: little-endian 32-bit
// integers and floats, strings as a length (the closing zero counted) and
// their bytes.
struct Binary {
    // The magic's four bytes include its closing zero (three letters and the terminator of the
    // literal), and the version follows as it does in the XML files.
    explicit Binary(const char* magic) : bytes(magic, 4) { Int(1100); }
    Binary& Int(int value) {
        // Low byte first: 1100, which is 0x44C, is written as 4C 04 00 00; going through uint32_t
        // keeps the shifts well defined for negative values, so -1 is written as four FF bytes.
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
        return *this;
    }
    Binary& Float(float value) {
        uint32_t bits = 0;
        // memcpy takes the float's bit pattern without breaking aliasing rules; writing it through
        // Int gives it the same little-endian order.
        std::memcpy(&bits, &value, 4);
        return Int(static_cast<int>(bits));
    }
    Binary& Floats(std::initializer_list<float> values) {
        for (float v : values) Float(v);
        return *this;
    }
    Binary& String(const std::string& text) {
        // The length counts the closing zero, so b0 is written as 3 followed by b, 0 and a zero
        // byte.
        Int(static_cast<int>(text.size() + 1));
        bytes += text;
        bytes += '\0';
        return *this;
    }
    std::string bytes;
};

// The same three bones in the binary format: the children of the root as
// given.
std::string ThreeBonesBinary(int leftParent, const std::vector<int>& rootChildren) {
    // CSF header, then the bone count, fixed at 3 as in the XML builder.
    Binary file("CSF");
    file.Int(3);
    auto bone = [&](int id, int parent, const std::vector<int>& children) {
        // Per bone: name, fourteen floats in the order of the XML elements (translation 3,
        // rotation 4, local translation 3, local rotation 4, same values), then the parent id.
        file.String("b" + std::to_string(id)).Floats({0, 0, 1, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 1}).Int(parent);
        // Unlike the XML builder, the child count comes from the vector itself, so a case can list
        // a bone as its own child or name a fourth bone.
        file.Int(static_cast<int>(children.size()));
        for (int child : children) file.Int(child);
    };
    bone(0, -1, rootChildren);
    bone(1, leftParent, {});
    bone(2, 0, {});
    return file.bytes;
}

TEST(CalCoreModelFactory, ASkeletonWhoseBoneLinksNameNoBoneOfItIsRefusedBeforeCal3DFollowsThem) {
    const std::string children = "<CHILDID>1</CHILDID><CHILDID>2</CHILDID>";
    struct Case {
        const char* what;
        const char* fileName;
        std::string file;
        bool loads;
    };
    // Each case changes one link: ThreeBones(2, ...) makes bone 1 a child of bone 2 while the root
    // still lists it, ThreeBones(1, ...) makes bone 1 its own parent, and the substr case cuts the
    // text at 200 characters, before its end tags.
    const Case cases[] = {
        {"sound", "links.xsf", ThreeBones(0, children), true},
        {"sound, after a declaration", "links.xsf", ThreeBones(0, children, "<?xml version=\"1.0\"?>\n"), true},
        {"a parent past the last bone", "links.xsf", ThreeBones(5, children), false},
        {"a parent below -1", "links.xsf", ThreeBones(-2, children), false},
        {"its own parent", "links.xsf", ThreeBones(1, children), false},
        {"a child past the last bone", "links.xsf", ThreeBones(0, children + "<CHILDID>3</CHILDID>"), false},
        {"a child whose parent is another bone", "links.xsf", ThreeBones(2, children), false},
        {"not well-formed", "links.xsf", ThreeBones(0, children).substr(0, 200), false},
        {"a declaration without its end", "links.xsf", ThreeBones(0, children, "<?xml "), false},
        {"a declaration the parser refuses", "links.xsf", ThreeBones(0, children, "<?xml a=\"?>\"?>"), false},
        {"binary, sound", "links.csf", ThreeBonesBinary(0, {1, 2}), true},
        {"binary, a parent past the last bone", "links.csf", ThreeBonesBinary(5, {1, 2}), false},
        {"binary, a parent below -1", "links.csf", ThreeBonesBinary(-2, {1, 2}), false},
        {"binary, its own parent", "links.csf", ThreeBonesBinary(1, {1, 2}), false},
        {"binary, a child past the last bone", "links.csf", ThreeBonesBinary(0, {1, 2, 3}), false},
        {"binary, a child whose parent is another bone", "links.csf", ThreeBonesBinary(2, {1, 2}), false},
        {"binary, a child of its own", "links.csf", ThreeBonesBinary(0, {0, 1, 2}), false},
    };
    // A fresh CalData per case, so the factory and locator singletons of the previous case are
    // destroyed first and this case's files are read anew.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CalData cal(File(std::string("<core_model name=\"links\"><skeleton filename=\"") + c.fileName +
                         "\"/><mesh filename=\"player.cmf\"/></core_model>"));
        // The skeleton goes under the case's name, whose ending picks XML (xsf) or binary (csf),
        // with the built player mesh beside it.
        cal.data.Write("cal", c.fileName, c.file);
        cal.data.CopyBuilt("cal", "cal", "player.cmf");
        cal.data.WriteLocation();
        // Entry is the first call to reach the factory in this case, so it reads the files written
        // just above.
        CalCoreModelEntry* entry = cal.Entry("links");
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->skeletonLoaded, c.loads);
        CalModelInstance* instance = NewCalModelInstance(entry);
        // A refused skeleton leaves no object model and a sound one gives one; delete on the null
        // of a refused case does nothing.
        EXPECT_EQ(instance != nullptr, c.loads);
        delete instance;
    }
}

// Reads a built Cal3D file whole as bytes; a file that cannot be opened yields an empty string,
// which the caller's size checks catch.
std::string BuiltCalFile(const std::string& name) {
    std::ifstream in(TestData::BuiltData() / "cal" / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The first `from` in the text replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    // Only the first match changes; a missing match fails the test, but the text comes back
    // unchanged so the other cases still run.
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The text without its first element of that name.
std::string WithoutFirst(const std::string& text, const std::string& name) {
    // Only an element written without attributes matches, and its end tag is searched from where
    // it starts.
    const size_t from = text.find("<" + name + ">");
    const size_t to = text.find("</" + name + ">", from);
    EXPECT_TRUE(from != std::string::npos && to != std::string::npos) << name;
    // The cut runs to the end of the end tag, whose length is the name plus three for the </ and
    // >: removing NORM skips 7 characters from where </NORM> starts.
    return from == std::string::npos || to == std::string::npos
               ? text
               : text.substr(0, from) + text.substr(to + name.size() + 3);
}

// An animation file whose tracks move the given bones, one key each.
std::string AnimationOfBones(const std::vector<int>& bones) {
    // Duration 1 and NUMTRACKS from the vector's size; bone ids go in as given, so a case can name
    // a negative bone or one past the last.
    std::string text = "<ANIMATION VERSION=\"1100\" DURATION=\"1\" NUMTRACKS=\"" + std::to_string(bones.size()) + "\">\n";
    for (int bone : bones) {
        // Each track has one key at time 0 with no translation and the identity rotation.
        text += "<TRACK BONEID=\"" + std::to_string(bone) +
                "\" NUMKEYFRAMES=\"1\"><KEYFRAME TIME=\"0\"><TRANSLATION>0 0 0</TRANSLATION>"
                "<ROTATION>0 0 0 1</ROTATION></KEYFRAME></TRACK>\n";
    }
    return text + "</ANIMATION>\n";
}

// The same in the binary format, each track of a bone and a number of keys
// (a key a tenth of a second after the one before).
std::string BinaryAnimationOfTracks(const std::vector<std::pair<int, int>>& bonesAndKeys) {
    // CAF header, then the duration 1.0 as a float and the track count.
    Binary file("CAF");
    file.Float(1).Int(static_cast<int>(bonesAndKeys.size()));
    for (const auto& [bone, keys] : bonesAndKeys) {
        file.Int(bone).Int(keys);
        // Each key is its time followed by seven floats, a zero translation and the identity
        // rotation; two keys come out at 0 and 0.1.
        for (int k = 0; k < keys; ++k) file.Float(0.1f * static_cast<float>(k)).Floats({0, 0, 0, 0, 0, 0, 1});
    }
    return file.bytes;
}
std::string BinaryAnimationOfBones(const std::vector<int>& bones) {
    std::vector<std::pair<int, int>> tracks;
    // One key per bone.
    for (int bone : bones) tracks.emplace_back(bone, 1);
    return BinaryAnimationOfTracks(tracks);
}

// One triangle on the three bones.
std::string TriangleMesh() {
    // One submesh of three vertices, one face and one texture coordinate set; the counts are
    // written as literals, which the failing cases edit.
    std::string text = "<MESH VERSION=\"1100\" NUMSUBMESH=\"1\">\n<SUBMESH NUMVERTICES=\"3\" NUMFACES=\"1\" "
                       "MATERIAL=\"0\" NUMLODSTEPS=\"0\" NUMSPRINGS=\"0\" NUMTEXCOORDS=\"1\">\n";
    for (int i = 0; i < 3; ++i) {
        // Vertex i sits at (i, 0, 1) and follows bone i alone with weight 1, so the triangle uses
        // each of the three bones.
        text += "<VERTEX ID=\"" + std::to_string(i) + "\" NUMINFLUENCES=\"1\"><POS>" + std::to_string(i) +
                " 0 1</POS><NORM>0 0 1</NORM><TEXCOORD>0 0</TEXCOORD><INFLUENCE ID=\"" + std::to_string(i) +
                "\">1</INFLUENCE></VERTEX>\n";
    }
    // The face's vertex list 0 1 2 is the text the face cases replace.
    return text + "<FACE VERTEXID=\"0 1 2\"/>\n</SUBMESH>\n</MESH>\n";
}

// A skeleton, an animation and a mesh of one core model, and which of them
// load.
struct FilesCase {
    const char* what;
    std::string skeleton, animation, mesh;
    // The cases below pair a failed skeleton with a failed animation and mesh.
    bool skeletonLoads, animationLoads, meshLoads;
};

// Each case's files under these names (their endings pick the format), then
// an object's model of what loaded, its mesh attached at full detail.
void ExpectWhatLoads(const std::string& skeletonFile, const std::string& animationFile, const std::string& meshFile,
                     const std::vector<FilesCase>& cases) {
    // A fresh CalData per case, with one core model named checked holding one skeleton, one
    // animation named idle and one mesh, so a loaded animation and mesh both get id 0.
    for (const FilesCase& c : cases) {
        SCOPED_TRACE(c.what);
        CalData cal(File("<core_model name=\"checked\"><skeleton filename=\"" + skeletonFile +
                         "\"/><animation name=\"idle\" filename=\"" + animationFile + "\"/><mesh filename=\"" +
                         meshFile + "\"/></core_model>"));
        // Written before Entry below first reaches the factory.
        cal.data.Write("cal", skeletonFile, c.skeleton);
        cal.data.Write("cal", animationFile, c.animation);
        cal.data.Write("cal", meshFile, c.mesh);
        cal.data.WriteLocation();
        CalCoreModelEntry* entry = cal.Entry("checked");
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->skeletonLoaded, c.skeletonLoads);
        // A refused animation maps to -1, a loaded one to 0, the only animation of its entry.
        EXPECT_EQ(entry->animationIds.at("idle") == 0, c.animationLoads);
        // meshId and CoreMesh() must agree here, as every case names a mesh.
        EXPECT_EQ(entry->meshId == 0, c.meshLoads);
        EXPECT_EQ(entry->CoreMesh() != nullptr, c.meshLoads);
        // Making and dropping an object's model runs the instance path on whatever loaded; for a
        // failed skeleton it is null and delete does nothing.
        delete NewCalModelInstance(entry);
    }
}

// Each case breaks one thing in one file; a broken skeleton fails the whole model, while a broken
// animation or mesh fails only itself.
TEST(CalCoreModelFactory, FilesThatCal3DWouldReadWithoutTheirNumbersOrTextFailToLoad) {
    const std::string skeleton = ThreeBones(0, "<CHILDID>1</CHILDID><CHILDID>2</CHILDID>");
    const std::string animation = AnimationOfBones({0, 1, 2});
    const std::string mesh = TriangleMesh();
    // Worked edits: NUMBONES gains a leading 1 and becomes 13, NUMFACES becomes 999999991, the
    // vertex count becomes -3, and the face cases point at vertex 3, vertex -1 or only two
    // vertices.
    ExpectWhatLoads("s.xsf", "a.xaf", "m.xmf", {
        {"sound", skeleton, animation, mesh, true, true, true},
        {"a bone without its child count", Replaced(skeleton, " NUMCHILDS=", " NUMKIDS="), animation, mesh, false,
         false, false},
        {"a bone without its name", Replaced(skeleton, " NAME=", " NAMG="), animation, mesh, false, false, false},
        {"a bone without its local rotation", WithoutFirst(skeleton, "LOCALROTATION"), animation, mesh, false, false,
         false},
        {"more bones declared than held", Replaced(skeleton, "NUMBONES=\"", "NUMBONES=\"1"), animation, mesh, false,
         false, false},
        {"a vertex without its normal", skeleton, animation, WithoutFirst(mesh, "NORM"), true, true, false},
        {"a key frame without its time", skeleton, Replaced(animation, " TIME=", " TME="), mesh, true, false, true},
        {"a track count broken into the next tag", skeleton,
         Replaced(animation, " NUMTRACKS=\"", " NUMTRACKS=<TRACK \""), mesh, true, false, true},
        {"a negative vertex count", skeleton, animation, Replaced(mesh, "NUMVERTICES=\"", "NUMVERTICES=\"-"), true,
         true, false},
        {"more faces than the file could hold", skeleton, animation,
         Replaced(mesh, "NUMFACES=\"", "NUMFACES=\"99999999"), true, true, false},
        {"a position without its numbers", skeleton, animation,
         Replaced(mesh, "<POS>", "<POS></POS><UNUSED>"), true, true, false},
        {"a face of a vertex past the last", skeleton, animation, Replaced(mesh, "\"0 1 2\"", "\"0 1 3\""), true, true,
         false},
        {"a face of a negative vertex", skeleton, animation, Replaced(mesh, "\"0 1 2\"", "\"0 -1 2\""), true, true,
         false},
        {"a face of two vertices", skeleton, animation, Replaced(mesh, "\"0 1 2\"", "\"0 1\""), true, true, false},
    });
}

// The bytes with the 32-bit integer at `at` set to `value`.
std::string WithInt(std::string bytes, size_t at, int value) {
    // An offset too near the end fails the test, and the loop's own bound then leaves the bytes
    // unchanged.
    EXPECT_LE(at + 4, bytes.size());
    for (int i = 0; i < 4 && at + 4 <= bytes.size(); ++i) {
        // Written low byte first, the order of Binary::Int, so IntAt reads back the value written.
        bytes[at + static_cast<size_t>(i)] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
    }
    return bytes;
}

int IntAt(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    // Builds the value from the highest byte down, so bytes 4C 04 00 00 read as 1100; at() throws
    // on an offset past the end.
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes.at(at + static_cast<size_t>(i)));
    return static_cast<int>(value);
}

// The binary loaders size their lists from the counts before reading what
// they count, and copy each name up to a zero byte.
TEST(CalCoreModelFactory, BinaryFilesThatCal3DWouldReadPastTheirBytesFailToLoad) {
    // The generated player files, read whole; the cases below edit copies of them.
    const std::string skeleton = BuiltCalFile("player.csf");
    const std::string animation = BuiltCalFile("player_idle.caf");
    const std::string mesh = BuiltCalFile("player.cmf");
    // Guards against a missing built file, which BuiltCalFile gives as an empty string.
    ASSERT_GT(skeleton.size(), 100u);
    ASSERT_GT(animation.size(), 100u);
    ASSERT_GT(mesh.size(), 100u);
    // Skeleton: magic, version, bone count (8), then the first bone's name
    // length (12) and name, its 14 numbers and its parent.
    const int nameLength = IntAt(skeleton, 12);
    // 16 bytes of magic, version, bone count and name length, the name's own bytes, then 14 floats
    // of 4 bytes: a name length of 5 puts the parent at byte 77.
    const size_t firstParent = 16 + static_cast<size_t>(nameLength) + 56;
    // The faces end the mesh's one submesh, three ids each.
    const int vertices = IntAt(mesh, 16);
    // Each face is three 4-byte ids at the very end, so 100 faces start 1200 bytes before the end,
    // and the last 4 bytes are the last face's third id.
    const size_t firstFace = mesh.size() - 12 * static_cast<size_t>(IntAt(mesh, 20));
    // Animation: duration (8), track count (12), the first track's bone
    // (16) and key count (20). Mesh: submesh count (8), material (12),
    // vertex (16), face (20), level-of-detail (24), spring (28) and map (32)
    // counts, the first vertex's 8 numbers and its map's two, then its
    // influence count (76).
    ExpectWhatLoads("s.csf", "a.caf", "m.cmf", {
        {"as built", skeleton, animation, mesh, true, true, true},
        {"more bones than the file holds", WithInt(skeleton, 8, 1000000), animation, mesh, false, false, false},
        {"a negative bone count", WithInt(skeleton, 8, -1), animation, mesh, false, false, false},
        {"a name without its zero", WithInt(skeleton, 12, nameLength - 1), animation, mesh, false, false, false},
        {"a name longer than the file", WithInt(skeleton, 12, 1 << 30), animation, mesh, false, false, false},
        {"an empty name", WithInt(skeleton, 12, 0), animation, mesh, false, false, false},
        {"a parent past the last bone", WithInt(skeleton, firstParent, 500), animation, mesh, false, false, false},
        {"a skeleton cut short", skeleton.substr(0, skeleton.size() - 3), animation, mesh, false, false, false},
        {"an older version the loader takes", WithInt(skeleton, 4, 900), animation, mesh, true, true, true},
        {"a version too new for the loader", WithInt(skeleton, 4, 1200), animation, mesh, false, false, false},
        {"more tracks than the file holds", skeleton, WithInt(animation, 12, 1 << 28), mesh, true, false, true},
        {"a negative track count", skeleton, WithInt(animation, 12, -5), mesh, true, false, true},
        {"more keys than the file holds", skeleton, WithInt(animation, 20, 1 << 26), mesh, true, false, true},
        {"a track of a bone the skeleton lacks", skeleton, WithInt(animation, 16, 1000), mesh, true, false, true},
        {"an animation cut short", skeleton, animation.substr(0, animation.size() - 1), mesh, true, false, true},
        {"more vertices than the file holds", skeleton, animation, WithInt(mesh, 16, 99999999), true, true, false},
        {"a negative face count", skeleton, animation, WithInt(mesh, 20, -3), true, true, false},
        {"springs", skeleton, animation, WithInt(mesh, 28, 1), true, true, false},
        {"more texture maps than the file holds", skeleton, animation, WithInt(mesh, 32, 1 << 29), true, true, false},
        {"more influences than the file holds", skeleton, animation, WithInt(mesh, 76, 1 << 27), true, true, false},
        {"a mesh cut short", skeleton, animation, mesh.substr(0, mesh.size() - 5), true, true, false},
        {"the first face of a negative vertex", skeleton, animation, WithInt(mesh, firstFace, -1), true, true, false},
        {"the last face of a vertex past the last", skeleton, animation, WithInt(mesh, mesh.size() - 4, vertices), true,
         true, false},
        {"a mesh in the place of an animation", skeleton, mesh, mesh, true, false, true},
    });
}

// Cal3D's loaders refuse some files only after building part of what they
// hold, which they then drop without freeing (the animation loader: the
// animation and the tracks read so far), and crash on a header without its
// magic or version. The check refuses those; the near misses beside them,
// which Cal3D reads, pass it and load.
TEST(Cal3DFileCheck, FilesCal3DRefusesPartWayOrCrashesOnAreRefusedAndTheirNearMissesLoad) {
    // The XML files of the earlier tests, which the near misses edit.
    const std::string skeleton = ThreeBones(0, "<CHILDID>1</CHILDID><CHILDID>2</CHILDID>");
    const std::string animation = AnimationOfBones({0, 1, 2});
    const std::string mesh = TriangleMesh();
    // The one key's body; withKey rewrites it in the first track only, as Replaced changes the
    // first match.
    const std::string key = "<TRANSLATION>0 0 0</TRANSLATION><ROTATION>0 0 0 1</ROTATION>";
    auto withKey = [&](const std::string& replacement) { return Replaced(animation, key, replacement); };
    struct Case {
        const char* what;
        const char* fileName;
        std::string file;
        bool sound;
    };
    // sound is both what the check must answer and whether the factory loads the file. 1e-50
    // underflows to zero as a float and is refused, while 1e-45 rounds to the least positive float
    // and passes; comments pass where elements are refused, and an element after the last track or
    // key is taken.
    const Case cases[] = {
        {"an animation as written", "a.xaf", animation, true},
        {"a track without key frames after one with", "a.xaf",
         Replaced(animation, "BONEID=\"1\" NUMKEYFRAMES=\"1\"><KEYFRAME TIME=\"0\">" + key + "</KEYFRAME>",
                  "BONEID=\"1\" NUMKEYFRAMES=\"0\">"),
         false},
        {"a duration of zero", "a.xaf", Replaced(animation, "DURATION=\"1\"", "DURATION=\"0\""), false},
        {"a duration that is zero as a float", "a.xaf", Replaced(animation, "DURATION=\"1\"", "DURATION=\"1e-50\""),
         false},
        {"a duration that is no number", "a.xaf", Replaced(animation, "DURATION=\"1\"", "DURATION=\"x\""), false},
        {"the least duration a float holds", "a.xaf", Replaced(animation, "DURATION=\"1\"", "DURATION=\"1e-45\""),
         true},
        {"an element before the first track", "a.xaf", Replaced(animation, "<TRACK ", "<X/><TRACK "), false},
        {"an element between two tracks", "a.xaf", Replaced(animation, "</TRACK>", "</TRACK><X/>"), false},
        {"comments before and between the tracks and an element after them", "a.xaf",
         Replaced(Replaced(Replaced(animation, "<TRACK ", "<!-- c --><TRACK "), "</TRACK>", "</TRACK><!-- c -->"),
                  "</ANIMATION>", "<X/></ANIMATION>"),
         true},
        {"an element before a track's key frame", "a.xaf", Replaced(animation, "<KEYFRAME ", "<X/><KEYFRAME "), false},
        {"a rotation before its translation", "a.xaf",
         withKey("<ROTATION>0 0 0 1</ROTATION><TRANSLATION>0 0 0</TRANSLATION>"), false},
        {"an element between the translation and the rotation", "a.xaf",
         withKey("<TRANSLATION>0 0 0</TRANSLATION><X/><ROTATION>0 0 0 1</ROTATION>"), false},
        {"a comment between the translation and the rotation and an element after them", "a.xaf",
         withKey("<TRANSLATION>0 0 0</TRANSLATION><!-- c --><ROTATION>0 0 0 1</ROTATION><X/>"), true},
        {"a translation whose first node is a comment", "a.xaf",
         withKey("<TRANSLATION><!-- c -->0 0 0</TRANSLATION><ROTATION>0 0 0 1</ROTATION>"), false},
        {"a translation whose first node after a blank is an element", "a.xaf",
         withKey("<TRANSLATION> <X/>0 0 0</TRANSLATION><ROTATION>0 0 0 1</ROTATION>"), false},
        {"a translation after a processing instruction", "a.xaf",
         withKey("<TRANSLATION><?pi x?>0 0 0</TRANSLATION><ROTATION>0 0 0 1</ROTATION>"), false},
        {"a rotation in a CDATA section", "a.xaf",
         withKey("<TRANSLATION>0 0 0</TRANSLATION><ROTATION><![CDATA[0 0 0 1]]></ROTATION>"), false},
        {"a translation after blanks, followed by a comment and an element", "a.xaf",
         withKey("<TRANSLATION>\n 0 0 0<!-- c --><X/></TRANSLATION><ROTATION>0 0 0 1</ROTATION>"), true},
        {"binary, two tracks", "a.caf", BinaryAnimationOfTracks({{0, 1}, {1, 2}}), true},
        {"binary, a track without key frames after one with", "a.caf", BinaryAnimationOfTracks({{0, 1}, {1, 0}}),
         false},
        {"binary, a track of a negative bone after one of a bone", "a.caf",
         BinaryAnimationOfTracks({{0, 1}, {-1, 1}}), false},
        {"a skeleton after a header of magic and version", "s.xsf",
         "<HEADER MAGIC=\"XSF\" VERSION=\"1100\"/>\n" + skeleton, true},
        {"a skeleton after a header without its magic", "s.xsf", "<HEADER VERSION=\"1100\"/>\n" + skeleton, false},
        {"a skeleton after a header in lower case without its magic", "s.xsf",
         "<header VERSION=\"1100\"/>\n" + skeleton, false},
        {"a parent id whose first node is an element", "s.xsf", Replaced(skeleton, "<PARENTID>", "<PARENTID><X/>"),
         false},
        {"a mesh after a header without its version", "m.xmf", "<HEADER MAGIC=\"XMF\"/>\n" + mesh, false},
        {"a position whose first node is a comment", "m.xmf", Replaced(mesh, "<POS>", "<POS><!-- c -->"), false},
        {"a comment before a vertex's position", "m.xmf", Replaced(mesh, "<POS>", "<!-- c --><POS>"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = c.fileName;
        // The second-to-last letter of the name picks the file's role: a.xaf and a.caf give a,
        // s.xsf gives s, m.xmf gives m.
        const char kind = name[name.size() - 2];  // s, a or m
        // Only a skeleton case uses its own file as the skeleton; the others load the sound
        // three-bone skeleton, so only the file under test can fail.
        std::string models = "<core_model name=\"checked\"><skeleton filename=\"" +
                             (kind == 's' ? name : std::string("three.xsf")) + "\"/>";
        if (kind == 'a') models += "<animation name=\"a\" filename=\"" + name + "\"/>";
        if (kind == 'm') models += "<mesh filename=\"" + name + "\"/>";
        CalData cal(File(models + "</core_model>"));
        // three.xsf is written in every case, even when a skeleton case does not name it.
        cal.data.Write("cal", "three.xsf", skeleton);
        cal.data.Write("cal", name, c.file);
        cal.data.WriteLocation();
        // The check reads the written file by its path in the test's own folder, apart from the
        // factory; the factory's load below must agree with it.
        EXPECT_EQ(Cal3DFileIsSound(cal.data.OwnFolder("cal") + name), c.sound);
        CalCoreModelEntry* entry = cal.Entry("checked");
        ASSERT_NE(entry, nullptr);
        // Loaded means the skeleton flag, or id 0 for the one animation or the one mesh.
        const bool loaded = kind == 's'   ? entry->skeletonLoaded
                            : kind == 'a' ? entry->animationIds.at("a") == 0
                                          : entry->meshId == 0;
        EXPECT_EQ(loaded, c.sound);
    }
}

TEST(CalCoreModelFactory, AnObjectModelSharesTheEntrysIdsAndHasItsMeshAttached) {
    CalData cal;  // the game's own file
    // player is an entry of the game's own file.
    CalCoreModelEntry* entry = cal.Entry("player");
    ASSERT_NE(entry, nullptr);
    CalModelInstance* instance = NewCalModelInstance(entry);
    ASSERT_NE(instance, nullptr);
    // The instance points at the entry's own id map, not a copy, so the pointers are equal.
    EXPECT_EQ(instance->animationIds, &entry->animationIds);
    EXPECT_EQ(instance->meshId, entry->meshId);
    EXPECT_EQ(instance->model->getCoreModel(), entry->coreModel);
    // Exactly one mesh is attached to the new model, and it is the entry's core mesh.
    EXPECT_EQ(instance->model->getVectorMesh().size(), 1u);
    EXPECT_EQ(AttachedCoreMesh(instance), entry->CoreMesh());
    delete instance;
}

// Blends each id as a full-weight cycle with no delay and stops at the first the mixer refuses,
// without updating; otherwise half a second of update runs over the bones the tracks reach.
CAL3D_CALLS bool BlendAndUpdate(CalModel* model, const std::vector<int>& ids) {
    for (int id : ids) {
        if (!model->getMixer()->blendCycle(id, 1.0f, 0.0f)) {
            return false;
        }
    }
    model->update(0.5f);
    return true;
}

// The loader (turning the root bones) and the mixer index the skeleton's
// bones by the tracks' bone ids: an animation of another figure, or one whose
// skeleton was replaced by a smaller one, would reach bones that do not
// exist.
TEST(CalCoreModelFactory, AnAnimationOfBonesTheSkeletonLacksIsNotLoaded) {
    // hero mixes refused and accepted animations; swapped loads the arachnid skeleton, two
    // animations, then the player skeleton in its place.
    CalData cal(File(R"(<core_model name="hero">
  <skeleton filename="player.csf"/>
  <animation name="scared" filename="arachnid_scared.caf"/>
  <animation name="one_past" filename="one_past.xaf"/>
  <animation name="negative" filename="negative.xaf"/>
  <animation name="one_past_binary" filename="one_past.caf"/>
  <animation name="negative_binary" filename="negative.caf"/>
  <animation name="last_bone" filename="last_bone.xaf"/>
  <animation name="last_bone_binary" filename="last_bone.caf"/>
  <animation name="idle" filename="player_idle.caf"/>
  <mesh filename="player.cmf"/>
</core_model>
<core_model name="swapped">
  <skeleton filename="arachnid.csf"/>
  <animation name="walk" filename="arachnid_walk.caf"/>
  <animation name="small" filename="last_bone.xaf"/>
  <skeleton filename="player.csf"/>
</core_model>)"));
    // The built files go into the test's own cal folder beside the ones written below.
    for (const char* name : {"player.csf", "player.cmf", "player_idle.caf", "arachnid.csf", "arachnid_walk.caf",
                             "arachnid_scared.caf"}) {
        cal.data.CopyBuilt("cal", "cal", name);
    }
    // A core model outside the factory, used only to count bones; the same probe then reads the
    // arachnid skeleton.
    CalCoreModel probe("probe");
    ASSERT_TRUE(probe.loadCoreSkeleton((TestData::BuiltData() / "cal" / "player.csf").string()));
    const int bones = animtest::BoneCount(&probe);
    ASSERT_TRUE(probe.loadCoreSkeleton((TestData::BuiltData() / "cal" / "arachnid.csf").string()));
    ASSERT_GT(animtest::BoneCount(&probe), bones);  // the arachnid's animations move bones the player lacks
    // bones is one past the player's last bone index: with 20 bones, one_past moves bone 20 and
    // last_bone bone 19, while negative moves bone -1; each also moves bone 0.
    cal.data.Write("cal", "one_past.xaf", AnimationOfBones({0, bones}));
    cal.data.Write("cal", "last_bone.xaf", AnimationOfBones({0, bones - 1}));
    cal.data.Write("cal", "negative.xaf", AnimationOfBones({-1, 0}));
    cal.data.Write("cal", "one_past.caf", BinaryAnimationOfBones({0, bones}));
    cal.data.Write("cal", "last_bone.caf", BinaryAnimationOfBones({0, bones - 1}));
    cal.data.Write("cal", "negative.caf", BinaryAnimationOfBones({-1, 0}));
    cal.data.WriteLocation();

    CalCoreModelEntry* hero = cal.Entry("hero");
    ASSERT_NE(hero, nullptr);
    // scared is the arachnid's, moving bones the player lacks; the others name a bone past the
    // last or below 0.
    for (const char* refused : {"scared", "one_past", "negative", "one_past_binary", "negative_binary"}) {
        EXPECT_EQ(hero->animationIds.at(refused), -1) << refused;
    }
    EXPECT_EQ(hero->animationIds.at("last_bone"), 0);  // the refused ones took no id
    EXPECT_EQ(hero->animationIds.at("last_bone_binary"), 1);
    EXPECT_EQ(hero->animationIds.at("idle"), 2);
    // Three animations are in the core model: last_bone, last_bone_binary and idle.
    EXPECT_EQ(hero->coreModel->getCoreAnimationCount(), 3);
    CalCoreModelEntry* swapped = cal.Entry("swapped");
    ASSERT_NE(swapped, nullptr);
    // small is id 1, so walk took id 0 while the arachnid skeleton stood; once the smaller player
    // skeleton replaces it, walk's name maps to -1 and small, whose bones the player has, keeps
    // its id.
    EXPECT_EQ(swapped->animationIds.at("walk"), -1);
    EXPECT_EQ(swapped->animationIds.at("small"), 1);

    // What is left plays on an object's model.
    CalModelInstance* instance = NewCalModelInstance(hero);
    ASSERT_NE(instance, nullptr);
    // All three kept ids blend and update on the object's model; a refused id would make this
    // false.
    EXPECT_TRUE(BlendAndUpdate(instance->model, {hero->animationIds.at("idle"), hero->animationIds.at("last_bone"),
                                                 hero->animationIds.at("last_bone_binary")}));
    delete instance;
}

TEST(CalCoreModelFactory, AMissingFileLeavesTheFactoryEmpty) {
    CalData cal;
    cal.data.OwnFolder("xml");  // an empty folder of the test's own
    cal.data.WriteLocation();
    // With no cal_core_models.xml in the test's xml folder the factory holds nothing, and the
    // player entry of the game's own file is not found.
    EXPECT_EQ(cal.Entry("player"), nullptr);
}

}  // namespace
