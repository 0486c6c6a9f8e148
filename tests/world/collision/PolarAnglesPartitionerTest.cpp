// The surface partition: cells from polar angles, the neighbourhoods of
// the kick and pair searches, the pole rows queried whole, and dynamic
// objects that keep their cell until the next update.
#include "world/collision/PolarAnglesPartitioner.h"
#include "world/objects/IntelligentObject.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace {

using Cell = std::vector<int>;

// TearDown destroys the singleton that p was bound to when the fixture was built, so each test
// starts from its own partitioner.
class PartitionerTest : public ::testing::Test {
protected:
    // TearDown runs before the fixture's members are destroyed, so the partitioner goes while the
    // enemies held in owned are still alive.
    void TearDown() override { PolarAnglesPartitioner::Destroy(); }
    PolarAnglesPartitioner& p = *PolarAnglesPartitioner::Instance();

    // An enemy standing at these angles, entered as a dynamic object.
    IntelligentObject* Enemy(float latitude, float longitude) {
        // Enemies belong to owned, not to the partitioner; each test decides which ones to pass to
        // AddDynamic.
        auto* enemy = new IntelligentObject;
        enemy->latitude = latitude;
        enemy->longitude = longitude;
        owned.emplace_back(enemy);
        return enemy;
    }
    std::vector<std::unique_ptr<IntelligentObject>> owned;
};

// The grid has rows 0..9 and columns 0..19, as the invalid cells elsewhere show. For example,
// latitude 0.1 with longitude pi lands in row 5, column 10, and a longitude just short of a full
// turn lands in the last column, 19.
TEST_F(PartitionerTest, CellsFromAnglesAreClampedIntoTheGrid) {
    struct Case {
        float latitude, longitude;
        Cell cell;
    };
    const Case cases[] = {
        {D3DX_PI / 2, 0, {9, 0}},             // the +Y pole clamps to the last row
        {-D3DX_PI / 2, 0, {0, 0}},            // the -Y pole
        {0, 2 * D3DX_PI - 0.001f, {5, 19}},   // just below a full turn
        {0.1f, D3DX_PI, {5, 10}},
        {-D3DX_PI / 2 + 0.00001f, 3.0f, {0, 9}},  // a tiny row value snaps to 0
    };
    for (const Case& c : cases) {
        EXPECT_EQ(p.CellOf(c.latitude, c.longitude), c.cell) << c.latitude << " " << c.longitude;
    }
}

// From a pole cell only row 1 comes back: the three columns around 0, with 19 wrapped in. An inner
// cell gets all eight neighbours, and past column 19 the count wraps to 0. Row 10 lies outside the
// grid and yields nothing.
TEST_F(PartitionerTest, NeighboursWrapInLongitudeAndPoleCellsOnlyGetTheNextRow) {
    std::vector<Cell> out;
    p.GetNeighbours({0, 0}, out);
    EXPECT_EQ(out, (std::vector<Cell>{{1, 19}, {1, 0}, {1, 1}}));
    out.clear();
    p.GetNeighbours({5, 19}, out);
    EXPECT_EQ(out, (std::vector<Cell>{{4, 18}, {4, 19}, {4, 0}, {5, 18}, {5, 0}, {6, 18}, {6, 19}, {6, 0}}));
    out.clear();
    p.GetNeighbours({10, 0}, out);
    EXPECT_TRUE(out.empty());
}

// Near a pole the column reach grows. From (1, 3) the pole row appears once as (0, 0), row 1 comes
// whole, row 2 spans five columns on each side and row 3 three, so 1 + 20 + 11 + 7 = 39. Away from
// the poles the result is a plain 5 by 5 block.
TEST_F(PartitionerTest, WideNeighboursWidenTowardsThePoles) {
    std::vector<Cell> out;
    p.GetWideNeighbours({1, 3}, out);
    std::vector<Cell> expected{{0, 0}};
    for (int c = 0; c < 20; ++c) expected.push_back({1, c});
    for (int c : {18, 19, 0, 1, 2, 3, 4, 5, 6, 7, 8}) expected.push_back({2, c});
    for (int c = 0; c <= 6; ++c) expected.push_back({3, c});
    EXPECT_EQ(out, expected);

    out.clear();
    p.GetWideNeighbours({5, 0}, out);
    expected.clear();
    for (int r = 3; r <= 7; ++r) {
        for (int c : {18, 19, 0, 1, 2}) expected.push_back({r, c});
    }
    EXPECT_EQ(out, expected);

    // Sizes of the pair search: 41 at a pole, 39, 33, then 25.
    const size_t sizes[] = {41, 39, 33, 25, 25};
    // Each row is checked together with its mirror row 9 - r, so the sizes must match on both
    // sides of the equator.
    for (int r = 0; r < 5; ++r) {
        out.clear();
        p.GetWideNeighbours({r, 7}, out);
        EXPECT_EQ(out.size(), sizes[r]) << r;
        out.clear();
        p.GetWideNeighbours({9 - r, 7}, out);
        EXPECT_EQ(out.size(), sizes[r]) << 9 - r;
    }
}

// Both enemies near the pole sit in row 9, at columns 0 and 15. A query on any cell of that row,
// here column 7, returns both of them.
TEST_F(PartitionerTest, PoleRowsAreQueriedWholeAndInvalidCellsGiveNothing) {
    IntelligentObject* nearPole = Enemy(D3DX_PI / 2 - 0.05f, 0.2f);  // (9, 0)
    IntelligentObject* alsoNearPole = Enemy(D3DX_PI / 2 - 0.05f, 5.0f);  // (9, 15)
    IntelligentObject* inner = Enemy(0, 1.0f);
    for (IntelligentObject* e : {nearPole, alsoNearPole, inner}) ASSERT_TRUE(p.AddDynamic(e));
    EXPECT_EQ(nearPole->cell, (std::array<int, 2>{9, 0}));

    ObjectSet out;
    p.QueryCell({9, 7}, out);
    EXPECT_EQ(out, (ObjectSet{nearPole, alsoNearPole}));
    // Row 10, row -1, a cell with one index and column 20 all fall outside the grid, and each
    // query returns nothing.
    for (const Cell& bad : {Cell{10, 0}, Cell{-1, 3}, Cell{5}, Cell{5, 20}}) {
        out.clear();
        p.QueryCell(bad, out);
        EXPECT_TRUE(out.empty());
    }
    // From row 8 the pole row counts only by its own cells next to it.
    out.clear();
    // From (8, 1) the query finds the object at (9, 0) but not the one at (9, 15). The static
    // query is empty because only dynamic objects were added.
    p.QueryDynamicCellAndNeighbours({8, 1}, out);
    EXPECT_EQ(out, (ObjectSet{nearPole}));
    out.clear();
    p.QueryStaticCellAndNeighbours({8, 1}, out);
    EXPECT_TRUE(out.empty());
}

// Changing the longitude alone does not move the object. It stays filed under (5, 0) until
// UpdateAll puts it in (5, 3), since longitude 1.0 falls in column 3.
TEST_F(PartitionerTest, ADynamicObjectKeepsItsCellUntilUpdatedAndLeavesCleanly) {
    IntelligentObject* enemy = Enemy(0, 0.1f);  // (5, 0)
    IntelligentObject* stranger = Enemy(0, 0.1f);
    ASSERT_TRUE(p.AddDynamic(enemy));
    enemy->longitude = 1.0f;  // into column 3
    ObjectSet out;
    p.QueryDynamicCell({5, 0}, out);
    EXPECT_EQ(out.count(enemy), 1u);

    p.UpdateAll();
    out.clear();
    p.QueryDynamicCell({5, 0}, out);
    EXPECT_TRUE(out.empty());
    p.QueryDynamicObjectCell(enemy, out);
    EXPECT_EQ(out, (ObjectSet{enemy}));
    EXPECT_EQ(enemy->cell, (std::array<int, 2>{5, 3}));

    p.RemoveDynamic(stranger);  // never added: nothing changes
    EXPECT_EQ(p.dynamicCells.size(), 1u);
    p.RemoveDynamic(enemy);
    EXPECT_TRUE(p.dynamicCells.empty());
    out.clear();
    p.QueryDynamicCell({5, 3}, out);
    EXPECT_TRUE(out.empty());
}

// All six enemies fall in cell (5, 0) and are added in reverse. The query still lists them in the
// order they were created, so the set's order does not follow the order of AddDynamic.
TEST_F(PartitionerTest, QueriesListObjectsInTheOrderTheyWereMade) {
    std::vector<IntelligentObject*> made;
    for (int i = 0; i < 6; ++i) made.push_back(Enemy(0.05f * i, 0.1f));
    for (int i = 5; i >= 0; --i) p.AddDynamic(made[i]);
    ObjectSet out;
    p.QueryDynamicCellAndNeighbours({5, 0}, out);
    std::vector<Object*> order(out.begin(), out.end());
    EXPECT_EQ(order, std::vector<Object*>(made.begin(), made.end()));
}

}  // namespace
