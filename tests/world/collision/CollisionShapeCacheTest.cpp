// Shapes made from a mesh's bounds: sizes checked by probing the collision
// library's own objects, offsets read from the records, sharing by name.
#include "support/WorldTestKit.h"
#include "world/collision/CollisionShapeCache.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using worldtest::BoundsMesh;
using worldtest::ReachesTo;

const D3DXVECTOR3 kOrigin(0, 0, 0);
const D3DXVECTOR3 kX(1, 0, 0), kY(0, 1, 0), kZ(0, 0, 1);

// A placed object of the record's shape at the origin, freed with it.
struct Placed {
    explicit Placed(const CollisionShape* record) : object(DT_CreateObject(nullptr, record->shape)) {}
    ~Placed() { DT_DestroyObject(object); }
    DT_ObjectHandle object;
};

class ShapeCacheTest : public testing::Test {
protected:
    void TearDown() override { CollisionShapeCache::Destroy(); }
    // 2 wide in x, 3 high, 4 deep in z; bounding radius 0.8.
    std::unique_ptr<IMesh> mesh = BoundsMesh({-1, 0, -2}, {1, 3, 2}, 0.8f);
};

struct KindCase {
    int kind;
    const char* what;
    // Reach from the centre along x, y and z, and the stored offset.
    float x, y, z, offset;
};

void PrintTo(const KindCase& c, std::ostream* os) { *os << "kind " << c.kind; }

class ShapeKinds : public ShapeCacheTest, public testing::WithParamInterface<KindCase> {};

TEST_P(ShapeKinds, HaveTheTabledSizeAndOffset) {
    const KindCase& c = GetParam();
    CollisionShape* record = CollisionShapeCache::Instance()->GetOrCreate(c.what, mesh.get(), c.kind, true);
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->shape, nullptr);
    EXPECT_FLOAT_EQ(record->offset, c.offset);
    Placed placed(record);
    EXPECT_TRUE(ReachesTo(placed.object, kOrigin, kX, c.x)) << "along x";
    EXPECT_TRUE(ReachesTo(placed.object, kOrigin, kY, c.y)) << "along y";
    EXPECT_TRUE(ReachesTo(placed.object, kOrigin, -kY, c.y)) << "along -y";
    EXPECT_TRUE(ReachesTo(placed.object, kOrigin, kZ, c.z)) << "along z";
}

// Cylinders and cones take the larger horizontal half extent (z here) times
// the factor as radius and keep the height; boxes scale every full extent
// and store the full height; spheres store their unscaled radius.
INSTANTIATE_TEST_SUITE_P(
    Table, ShapeKinds,
    testing::Values(KindCase{0, "cylinder_0", 2.4f, 1.5f, 2.4f, 1.5f}, KindCase{1, "cylinder_1", 2.4f, 1.5f, 2.4f, 1.5f},
                    KindCase{2, "box_2", 2, 3, 4, 3}, KindCase{3, "box_3", 2, 3, 4, 3},
                    KindCase{4, "cylinder_4", 1.4f, 1.5f, 1.4f, 1.5f}, KindCase{5, "sphere_5", 0.8f, 0.8f, 0.8f, 0.8f},
                    KindCase{6, "box_6", 1, 1.5f, 2, 3}, KindCase{8, "cylinder_8", 2, 1.5f, 2, 1.5f},
                    KindCase{9, "sphere_9", 0.8f, 0.8f, 0.8f, 0.8f}),
    [](const testing::TestParamInfo<KindCase>& info) { return std::string(info.param.what); });

TEST_F(ShapeCacheTest, TheConeStandsOnItsBaseWithTheApexUp) {
    CollisionShape* record = CollisionShapeCache::Instance()->GetOrCreate("cone", mesh.get(), 7, true);
    ASSERT_NE(record, nullptr);
    EXPECT_FLOAT_EQ(record->offset, 1.5f);
    Placed placed(record);
    EXPECT_TRUE(ReachesTo(placed.object, kOrigin, kY, 1.5f));
    EXPECT_TRUE(ReachesTo(placed.object, kOrigin, -kY, 1.5f));
    // Base radius 2 (the larger half extent), narrowing linearly to the apex.
    const D3DXVECTOR3 nearBase(0, -1.4f, 0), halfway(0, 0, 0);
    EXPECT_TRUE(ReachesTo(placed.object, nearBase, kX, 2 * 2.9f / 3, 0.02f));
    EXPECT_TRUE(ReachesTo(placed.object, halfway, kZ, 1.0f, 0.02f));
}

TEST_F(ShapeCacheTest, WithoutStoredOffsetTheOffsetIsZero) {
    CollisionShape* record = CollisionShapeCache::Instance()->GetOrCreate("flat", mesh.get(), 2, false);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->offset, 0.0f);
}

TEST_F(ShapeCacheTest, TheFirstMeshOfANameFixesTheShape) {
    auto big = BoundsMesh({-5, 0, -5}, {5, 10, 5}, 7);
    CollisionShapeCache* cache = CollisionShapeCache::Instance();
    CollisionShape* first = cache->GetOrCreate("arachnid", mesh.get(), 0, true);
    CollisionShape* second = cache->GetOrCreate("arachnid", big.get(), 5, false);
    EXPECT_EQ(first, second);
    EXPECT_FLOAT_EQ(second->offset, 1.5f);
    EXPECT_EQ(cache->Size(), 1u);
}

TEST_F(ShapeCacheTest, UnknownKindsAndMissingMeshesMakeNothingAndFileNothing) {
    CollisionShapeCache* cache = CollisionShapeCache::Instance();
    EXPECT_EQ(cache->GetOrCreate("odd", mesh.get(), 10, true), nullptr);
    EXPECT_EQ(cache->GetOrCreate("odd", mesh.get(), -1, true), nullptr);
    EXPECT_EQ(cache->GetOrCreate("lever", nullptr, 2, true), nullptr);
    EXPECT_EQ(cache->Size(), 0u);
    // A later object with a mesh can still make the shape of that name.
    CollisionShape* made = cache->GetOrCreate("lever", mesh.get(), 2, true);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(cache->Find("lever"), made);
    for (CollisionShape* (*maker)(IMesh*, bool, float) : {MakeCylinderShape, MakeSphereShape, MakeBoxShape}) {
        EXPECT_EQ(maker(nullptr, true, 1), nullptr);
    }
    EXPECT_EQ(MakeConeShape(nullptr, true), nullptr);
}

// Skinned meshes have their box turned by -pi/2 about X, so min.z > max.z:
// half z is negative, the max picks half x, and the height is the old z.
TEST_F(ShapeCacheTest, ATurnedSkinnedBoxGivesTheCylinderOfItsXExtent) {
    auto turned = BoundsMesh({-0.5f, -0.3f, 1.0f}, {0.5f, 0.3f, -1.0f}, 1.2f);
    CollisionShape* record = CollisionShapeCache::Instance()->GetOrCreate("player", turned.get(), 0, true);
    ASSERT_NE(record, nullptr);
    EXPECT_FLOAT_EQ(record->offset, 0.3f);
    Placed placed(record);
    EXPECT_TRUE(ReachesTo(placed.object, kOrigin, kX, 1.2f * 0.5f));
    EXPECT_TRUE(ReachesTo(placed.object, kOrigin, kZ, 1.2f * 0.5f));
    EXPECT_TRUE(ReachesTo(placed.object, kOrigin, kY, 0.3f));
}

// The same turned box as a box shape: the negative z extent reaches the
// collision library, which takes its size.
TEST_F(ShapeCacheTest, ANegativeBoxExtentStillMakesAWholeBox) {
    auto turned = BoundsMesh({-0.5f, -0.3f, 1.0f}, {0.5f, 0.3f, -1.0f}, 1.2f);
    CollisionShape* record = CollisionShapeCache::Instance()->GetOrCreate("skinned_box", turned.get(), 6, true);
    ASSERT_NE(record, nullptr);
    Placed placed(record);
    EXPECT_TRUE(ReachesTo(placed.object, kOrigin, kZ, 1.0f));
    EXPECT_TRUE(ReachesTo(placed.object, kOrigin, -kZ, 1.0f));
}

TEST_F(ShapeCacheTest, StoreKeepsTheRecordAlreadyFiled) {
    CollisionShapeCache* cache = CollisionShapeCache::Instance();
    CollisionShape* filed = cache->Store("boiler_boiler", MakeCylinderShape(mesh.get(), true, 0.7f));
    ASSERT_NE(filed, nullptr);
    EXPECT_EQ(cache->Store("boiler_boiler", MakeSphereShape(mesh.get(), true, 1)), filed);
    EXPECT_EQ(cache->Find("boiler_boiler"), filed);
    EXPECT_FLOAT_EQ(filed->offset, 1.5f);
}

TEST(ShapeKindFromName, MapsTheFourWordsExactlyAndEverythingElseToABox) {
    struct Case {
        const char* word;
        int kind;
    };
    for (const Case& c : {Case{"box", 6}, Case{"cylinder", 8}, Case{"sphere", 9}, Case{"cone", 7}, Case{"Box", 6},
                          Case{"SPHERE", 6}, Case{"", 6}, Case{"cylinder ", 6}}) {
        EXPECT_EQ(ShapeKindFromName(c.word), c.kind) << "\"" << c.word << "\"";
    }
}

}  // namespace
