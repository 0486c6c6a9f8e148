// The manager shape on small fixtures: opening, child elements and filing,
// duplicate keys, unknown and nested elements, files that are missing or
// cut short, the file path rule, and the twelve-number transform.
#include "engine/data/DataLocatorManager.h"
#include "support/TestData.h"
#include "world/objects/ObjectManager.h"
#include "world/objects/Object.h"

#include <gtest/gtest.h>

#include <list>
#include <map>
#include <string>
#include <vector>

namespace {

// Objects that count themselves and say when they go.
std::vector<std::string> deleted;
// Each Thing made raises this count and each one deleted lowers it, so TearDown can check that
// every object was freed, whether it was filed or not.
int alive = 0;

// Each Thing's destructor appends its label to deleted, so the tests can compare the order in
// which objects were destroyed.
struct Thing : Object {
    Thing() { ++alive; }
    ~Thing() override {
        --alive;
        deleted.push_back(label);
    }
    std::string label;
    std::vector<std::string> children;
};

// Reads <thing name=".." label=".."> with <localization transform=".."/>
// and any other child recorded by name.
template <class Self, class Container>
class ThingReader : public ObjectManager<Self, Container> {
public:
    std::vector<std::string> replaced;

protected:
    // The file is read inside the constructor, so it is read on the first Instance() call; tests
    // must write it with Use before then.
    ThingReader(const char* keyAttribute, const char* file) : ObjectManager<Self, Container>("thing", keyAttribute) {
        this->ReadFile(file);
    }
    void OnOpened(Thing& thing, XMLAttributes& attributes) override {
        thing.label = GetStringAttribute(attributes, "label", "");
    }
    // Called for every element inside an open thing, nested ones included, so names are recorded
    // in reading order. Only localization changes the object.
    void ReadChild(Thing& thing, const std::string& name, XMLAttributes& attributes) override {
        thing.children.push_back(name);
        if (name == "localization") {
            thing.SetTransform(ReadTransform(attributes));
        }
    }
    // Receives the earlier object of a duplicated key; its label is kept so the test can check
    // which object was replaced.
    void OnReplaced(Thing& old) override { replaced.push_back(old.label); }
};

// Files objects in a map by their name attribute, so iteration follows key order, not file order.
class NamedThings : public ThingReader<NamedThings, std::map<std::string, Thing*>> {
    friend class Singleton<NamedThings>;
    NamedThings() : ThingReader("name", "things.xml") {}
};

// Reads the same file, keyed by thing_id as an int.
class NumberedThings : public ThingReader<NumberedThings, std::map<int, Thing*>> {
    friend class Singleton<NumberedThings>;
    NumberedThings() : ThingReader("thing_id", "things.xml") {}
};

// An empty key attribute with a vector: objects are appended in file order, with no lookup by key.
class ThingList : public ThingReader<ThingList, std::vector<Thing*>> {
    friend class Singleton<ThingList>;
    ThingList() : ThingReader("", "things.xml") {}
};

// This file literal starts with a separator and the next one does not; both must resolve inside
// the xml folder.
class BoilerThings : public ThingReader<BoilerThings, std::list<Thing*>> {
    friend class Singleton<BoilerThings>;
    BoilerThings() : ThingReader("", "/boiler/things.xml") {}
};

class BoilerCanons : public ThingReader<BoilerCanons, std::list<Thing*>> {
    friend class Singleton<BoilerCanons>;
    BoilerCanons() : ThingReader("", "boiler/canons.xml") {}
};

class ManagerTest : public testing::Test {
protected:
    void SetUp() override {
        deleted.clear();
        alive = 0;
    }
    // Every singleton is destroyed before alive is checked. The data locator is destroyed too, so
    // the next test starts without it.
    void TearDown() override {
        NamedThings::Destroy();
        NumberedThings::Destroy();
        ThingList::Destroy();
        BoilerThings::Destroy();
        BoilerCanons::Destroy();
        DataLocatorManager::Destroy();
        EXPECT_EQ(alive, 0) << "every object is deleted with its manager";
    }
    // Writes things.xml into the xml folder and records where the data lives. Call it before the
    // first Instance().
    void Use(const std::string& text) {
        data.Write("xml", "things.xml", text);
        data.WriteLocation();
    }
    TestData data;
};

// b comes first in the file, but the map orders by key, so ForEachObject visits a first. The
// twelve numbers give right (0, 1, 0), up (-1, 0, 0) and position (4, 5, 6).
TEST_F(ManagerTest, FilesEachObjectUnderItsKeyWithItsChildren) {
    Use("<things>"
        "<thing name='b' label='second'><localization transform='0 1 0 -1 0 0 0 0 1 4 5 6'/><mesh/></thing>"
        "<thing name='a' label='first'/>"
        "</things>");
    NamedThings* things = NamedThings::Instance();
    ASSERT_EQ(things->size(), 2u);
    Thing* b = things->Find("b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->label, "second");
    EXPECT_EQ(b->children, (std::vector<std::string>{"localization", "mesh"}));
    EXPECT_EQ(b->position, D3DXVECTOR3(4, 5, 6));
    EXPECT_EQ(b->right, D3DXVECTOR3(0, 1, 0));
    EXPECT_EQ(b->up, D3DXVECTOR3(-1, 0, 0));
    EXPECT_EQ(things->Find("c"), nullptr);
    std::vector<std::string> order;
    things->ForEachObject([&](Thing& t) { order.push_back(t.label); });
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
}

// The second x replaces the first. OnReplaced sees old, old is deleted, and only y and the new x
// stay alive.
TEST_F(ManagerTest, ALaterObjectWithTheSameKeyReplacesAndDeletesTheEarlierOne) {
    Use("<things><thing name='x' label='old'/><thing name='y' label='other'/><thing name='x' label='new'/></things>");
    NamedThings* things = NamedThings::Instance();
    ASSERT_EQ(things->size(), 2u);
    EXPECT_EQ(things->Find("x")->label, "new");
    EXPECT_EQ(things->replaced, std::vector<std::string>{"old"});
    EXPECT_EQ(deleted, std::vector<std::string>{"old"});
    EXPECT_EQ(alive, 2);
}

// The thing without thing_id is filed under 0, and the second 7 replaces the first.
TEST_F(ManagerTest, IntegerKeysDefaultToZero) {
    Use("<things><thing thing_id='7' label='seven'/><thing label='none'/><thing thing_id='7' label='again'/></things>");
    NumberedThings* things = NumberedThings::Instance();
    ASSERT_EQ(things->size(), 2u);
    EXPECT_EQ(things->Find(0)->label, "none");
    EXPECT_EQ(things->Find(7)->label, "again");
    EXPECT_EQ(things->Find(8), nullptr);
}

// stray and other are not opening elements and are skipped, yet the thing inside other is still
// read. The inner thing opens no new object: it and its child deep are recorded as children of
// outer, so only two objects are filed.
TEST_F(ManagerTest, UnknownElementsAreSkippedAndOpeningElementsDoNotNest) {
    Use("<things><stray/><thing label='outer'><thing label='inner'><deep/></thing><odd/></thing>"
        "<other><thing label='after'/></other></things>");
    ThingList* things = ThingList::Instance();
    ASSERT_EQ(things->size(), 2u);
    EXPECT_EQ(things->front()->label, "outer");
    EXPECT_EQ(things->front()->children, (std::vector<std::string>{"thing", "deep", "odd"}));
    EXPECT_EQ(things->back()->label, "after");
}

// Destroying the list deletes its objects from the back: 3, 2, 1.
TEST_F(ManagerTest, ListsKeepFileOrderAndAreDeletedFromTheBack) {
    Use("<things><thing label='1'/><thing label='2'/><thing label='3'/></things>");
    ThingList* things = ThingList::Instance();
    ASSERT_EQ(things->size(), 3u);
    EXPECT_EQ((*things)[0]->label, "1");
    EXPECT_EQ((*things)[2]->label, "3");
    ThingList::Destroy();
    EXPECT_EQ(deleted, (std::vector<std::string>{"3", "2", "1"}));
}

// OwnFolder makes an xml folder that holds no things.xml.
TEST_F(ManagerTest, AMissingFileGivesAnEmptyManager) {
    data.OwnFolder("xml");
    data.WriteLocation();
    EXPECT_TRUE(NamedThings::Instance()->empty());
}

TEST_F(ManagerTest, AFileCutShortKeepsWhatWasFiledAndFreesTheOpenObject) {
    // The file ends inside b, so a is filed and b is made but never filed. Both stay alive until
    // Destroy frees them.
    Use("<things><thing name='a' label='whole'/><thing name='b' label='cut'><mesh/>");
    NamedThings* things = NamedThings::Instance();
    ASSERT_EQ(things->size(), 1u);
    EXPECT_EQ(things->Find("a")->label, "whole");
    EXPECT_EQ(alive, 2);
    NamedThings::Destroy();
    EXPECT_EQ(alive, 0);
}

// The folder path ends in a separator, and the files are found both with and without a leading
// separator on the literal.
TEST_F(ManagerTest, FileLiteralsFollowTheFolderPathWithAndWithoutALeadingSeparator) {
    const std::string xml = data.OwnFolder("xml");
    std::filesystem::create_directories(xml + "boiler");
    data.Write("xml", "boiler/things.xml", "<things><thing label='enemy'/></things>");
    data.Write("xml", "boiler/canons.xml", "<things><thing label='canon'/></things>");
    data.WriteLocation();
    ASSERT_EQ(xml.back(), '/');
    ASSERT_EQ(BoilerThings::Instance()->size(), 1u);
    EXPECT_EQ(BoilerThings::Instance()->front()->label, "enemy");
    ASSERT_EQ(BoilerCanons::Instance()->size(), 1u);
    EXPECT_EQ(BoilerCanons::Instance()->front()->label, "canon");
}

struct TransformCase {
    const char* what;
    const char* text;
    float expected[12];
};

void PrintTo(const TransformCase& c, std::ostream* os) { *os << c.what; }

class Transforms : public testing::TestWithParam<TransformCase> {};

// Entry i lands in row i / 3, column i % 3: the first nine numbers fill the right, up and forward
// rows and the last three the position. For example, entry 10 goes to m[3][1]. The fourth column
// stays 0, 0, 0, 1 in every case.
TEST_P(Transforms, FillRowsInReadingOrderOverTheIdentity) {
    const TransformCase& c = GetParam();
    const D3DXMATRIX m = ParseTransform(c.text);
    for (int i = 0; i < 12; ++i) {
        EXPECT_FLOAT_EQ(m.m[i / 3][i % 3], c.expected[i]) << "entry " << i;
    }
    EXPECT_EQ(m._14, 0.0f);
    EXPECT_EQ(m._24, 0.0f);
    EXPECT_EQ(m._34, 0.0f);
    EXPECT_EQ(m._44, 1.0f);
}

// Reading stops at the first token that is not a number, or after twelve numbers. Any entry left
// unread keeps its identity value, and tabs, newlines and repeated spaces all separate numbers.
INSTANTIATE_TEST_SUITE_P(
    Table, Transforms,
    testing::Values(
        TransformCase{"all_twelve", "0 0 -1 0 1 0 1 0 0 10 -20.5 3e2", {0, 0, -1, 0, 1, 0, 1, 0, 0, 10, -20.5f, 300}},
        TransformCase{"three_numbers_set_the_right_axis_only", "2 3 4", {2, 3, 4, 0, 1, 0, 0, 0, 1, 0, 0, 0}},
        TransformCase{"empty", "", {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}},
        TransformCase{"stops_at_the_first_word", "5 6 x 7", {5, 6, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}},
        TransformCase{"extra_numbers_are_ignored", "1 0 0 0 1 0 0 0 1 7 8 9 10 11",
                      {1, 0, 0, 0, 1, 0, 0, 0, 1, 7, 8, 9}},
        TransformCase{"tabs_and_newlines", "1\t0\n0  0 1 0 0 0 1 -1 -2 -3", {1, 0, 0, 0, 1, 0, 0, 0, 1, -1, -2, -3}}),
    [](const testing::TestParamInfo<TransformCase>& info) { return std::string(info.param.what); });

// Only radius is present, with no transform attribute, so ReadTransform returns the identity.
TEST(Transforms, AMissingAttributeIsTheIdentity) {
    XMLAttributes attributes{{"radius", "3"}};
    const D3DXMATRIX m = ReadTransform(attributes);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    EXPECT_EQ(m, identity);
}

}  // namespace
