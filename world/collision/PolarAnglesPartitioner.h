// The surface of the current planet cut into 10 latitude bands by 20
// longitude sectors. The first and last bands touch the poles and are
// queried whole. A cell index is {row, column}. Enemies are the dynamic
// objects (IntelligentObjects, whose cell is kept up to date); the player
// is not entered, but UpdateAll stores its cell.
#pragma once

#include "engine/app/Singleton.h"
#include "world/collision/ISpatialPartitioner.h"

#include <map>
#include <vector>

struct PartitionCell {
    ObjectSet staticObjects;
    ObjectSet dynamicObjects;
};

class PolarAnglesPartitioner : public ISpatialPartitioner<std::vector<int>>, public Singleton<PolarAnglesPartitioner> {
public:
    using Cell = std::vector<int>;

    ~PolarAnglesPartitioner() override;

    void Clear() override;
    bool AddStatic(Object* object) override;
    bool AddDynamic(Object* object) override;
    void RemoveStatic(Object* object) override;
    void RemoveDynamic(Object* object) override;
    void UpdateDynamic(Object* object) override;
    // Every dynamic object to the cell of its polar angles, then the
    // player's cell.
    void UpdateAll() override;
    void GetDynamicCell(Object* object, Cell& out) override;
    // which 0: the static cells; 1: the dynamic cell; 2: static cells, else
    // the dynamic cell.
    void GetCells(Object* object, int which, std::vector<Cell>& out) override;
    void CellFromPolarAngles(Object* object, Cell& out) override;
    void CellsFromPosition(Object* object, std::vector<Cell>& out) override;
    void QueryCell(const Cell& cell, ObjectSet& out) override;
    void QueryObjectCell(Object* object, ObjectSet& out) override;
    void QueryCellAndNeighbours(const Cell& cell, ObjectSet& out) override;
    void QueryObjectCellAndNeighbours(Object* object, ObjectSet& out) override;
    void QueryDynamicCell(const Cell& cell, ObjectSet& out) override;
    void QueryDynamicObjectCell(Object* object, ObjectSet& out) override;
    void QueryDynamicCellAndNeighbours(const Cell& cell, ObjectSet& out) override;
    void QueryDynamicObjectCellAndNeighbours(Object* object, ObjectSet& out) override;
    void QueryStaticCell(const Cell& cell, ObjectSet& out) override;
    void QueryStaticObjectCell(Object* object, ObjectSet& out) override;
    void QueryStaticCellAndNeighbours(const Cell& cell, ObjectSet& out) override;
    void QueryStaticObjectCellAndNeighbours(Object* object, ObjectSet& out) override;
    // The eight around an inner cell; a pole row's cell gets only the next row.
    void GetNeighbours(const Cell& cell, std::vector<Cell>& out) override;
    // The pair search's block, wider in longitude towards the poles.
    void GetWideNeighbours(const Cell& cell, std::vector<Cell>& out) override;

    // Moves a dynamic object from the remembered cell to that of its angles.
    void MoveDynamic(const Cell& remembered, Object* object);

    // The cell of these angles, clamped into the grid.
    Cell CellOf(float latitude, float longitude) const;

    const int rows = 10;
    const int columns = 20;
    PartitionCell** cells = nullptr;
    std::map<Object*, std::vector<Cell>, ByCreation> staticCells;
    std::map<Object*, Cell, ByCreation> dynamicCells;

private:
    friend class Singleton<PolarAnglesPartitioner>;
    PolarAnglesPartitioner();

    enum Flavour { Both, DynamicOnly, StaticOnly };
    bool Valid(const Cell& cell) const;
    bool IsPoleRow(int row) const { return row == 0 || row == rows - 1; }
    void AddCellObjects(int row, int column, Flavour flavour, ObjectSet& out) const;
    void Query(const Cell& cell, Flavour flavour, ObjectSet& out) const;
    void QueryAround(const Cell& cell, Flavour flavour, ObjectSet& out);
    void QueryAroundObject(Object* object, Flavour flavour, ObjectSet& out);
    void QueryObject(Object* object, Flavour flavour, ObjectSet& out);
    // Row r at columns c - reach to c + reach, wrapped.
    void AppendRowSpan(int r, int c, int reach, std::vector<Cell>& out) const;
};
