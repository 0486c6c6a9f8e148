// A division of a planet's surface into cells, each keeping the objects
// standing in it, so that collisions and kicks only look at objects near
// the player. Static objects are entered once (possibly in several cells),
// dynamic ones have one cell each and move when their place changes.
// Results are sets ordered by the objects' creation, so that every run
// walks them in the same order.
#pragma once

#include "world/objects/Object.h"

#include <set>
#include <vector>

// Orders objects by creation.
struct ByCreation {
    bool operator()(const Object* a, const Object* b) const { return a->serial < b->serial; }
};
using ObjectSet = std::set<Object*, ByCreation>;

template <class Cell>
class ISpatialPartitioner {
public:
    virtual ~ISpatialPartitioner() = default;
    virtual void Clear() = 0;
    virtual bool AddStatic(Object* object) = 0;
    virtual bool AddDynamic(Object* object) = 0;
    virtual void RemoveStatic(Object* object) = 0;
    virtual void RemoveDynamic(Object* object) = 0;
    virtual void UpdateDynamic(Object* object) = 0;
    virtual void UpdateAll() = 0;
    virtual void GetDynamicCell(Object* object, Cell& out) = 0;
    virtual void GetCells(Object* object, int which, std::vector<Cell>& out) = 0;
    virtual void CellFromPolarAngles(Object* object, Cell& out) = 0;
    virtual void CellsFromPosition(Object* object, std::vector<Cell>& out) = 0;
    virtual void QueryCell(const Cell& cell, ObjectSet& out) = 0;
    virtual void QueryObjectCell(Object* object, ObjectSet& out) = 0;
    virtual void QueryCellAndNeighbours(const Cell& cell, ObjectSet& out) = 0;
    virtual void QueryObjectCellAndNeighbours(Object* object, ObjectSet& out) = 0;
    virtual void QueryDynamicCell(const Cell& cell, ObjectSet& out) = 0;
    virtual void QueryDynamicObjectCell(Object* object, ObjectSet& out) = 0;
    virtual void QueryDynamicCellAndNeighbours(const Cell& cell, ObjectSet& out) = 0;
    virtual void QueryDynamicObjectCellAndNeighbours(Object* object, ObjectSet& out) = 0;
    virtual void QueryStaticCell(const Cell& cell, ObjectSet& out) = 0;
    virtual void QueryStaticObjectCell(Object* object, ObjectSet& out) = 0;
    virtual void QueryStaticCellAndNeighbours(const Cell& cell, ObjectSet& out) = 0;
    virtual void QueryStaticObjectCellAndNeighbours(Object* object, ObjectSet& out) = 0;
    virtual void GetNeighbours(const Cell& cell, std::vector<Cell>& out) = 0;
    virtual void GetWideNeighbours(const Cell& cell, std::vector<Cell>& out) = 0;
};
