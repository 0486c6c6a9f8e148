/*
 * Splits a planet's surface into a rows × columns grid of latitude and longitude cells. Static
 * objects are placed by their position, converted through the current planet's polar angles, and
 * their cell lists are kept in staticCells. Dynamic objects are placed by their stored latitude
 * and longitude and tracked in dynamicCells; UpdateDynamic and UpdateAll move them when their cell
 * changes and pass the new cell on to IntelligentObjects and the player. Queries gather a cell's
 * objects, or a whole row where IsPoleRow holds, and can add those of the neighbouring cells into
 * an ordered set.
 */
#include "world/collision/PolarAnglesPartitioner.h"

#include "world/objects/IntelligentObject.h"
#include "world/planet/Planet.h"
#include "world/planet/PlanetManager.h"
#include "world/player/Player.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kTwoPi = 6.2831855f;

// Values within 0.0001 of zero become exactly zero before the range clamps below.
float SnapToZero(float v) { return std::fabs(v) < 0.0001f ? 0.0f : v; }

}  // namespace

PolarAnglesPartitioner::PolarAnglesPartitioner() {
    // One array of cells per row; the destructor frees these row by row.
    cells = new PartitionCell*[rows];
    for (int r = 0; r < rows; ++r) {
        cells[r] = new PartitionCell[columns];
    }
}

PolarAnglesPartitioner::~PolarAnglesPartitioner() {
    // Clear empties every set before the arrays holding them are freed.
    Clear();
    for (int r = 0; r < rows; ++r) {
        delete[] cells[r];
    }
    delete[] cells;
    cells = nullptr;
}

void PolarAnglesPartitioner::Clear() {
    staticCells.clear();
    dynamicCells.clear();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            cells[r][c].staticObjects.clear();
            cells[r][c].dynamicObjects.clear();
        }
    }
}

// Latitude -π/2 to π/2 maps to rows 0 to rows, and longitude 0 to 2π maps to columns 0 to columns.
// Latitude 0 lands at row rows/2 (floored). Longitudes below 0 clamp to column 0 rather than
// wrapping around.
PolarAnglesPartitioner::Cell PolarAnglesPartitioner::CellOf(float latitude, float longitude) const {
    float rowF = SnapToZero(static_cast<float>(rows) / kPi * (latitude + kHalfPi));
    float columnF = SnapToZero(static_cast<float>(columns) / kTwoPi * longitude);
    if (!(rowF >= 0)) rowF = 0;  // NaN too
    if (!(columnF >= 0)) columnF = 0;
    // An angle at the very top of its range would index one past the end, so it is clamped to the
    // last row or column.
    rowF = std::min(rowF, static_cast<float>(rows - 1));
    columnF = std::min(columnF, static_cast<float>(columns - 1));
    return {static_cast<int>(std::floor(rowF)), static_cast<int>(std::floor(columnF))};
}

bool PolarAnglesPartitioner::Valid(const Cell& cell) const {
    // A cell is valid only with exactly two indices, both in range; a Cell left empty by a failed
    // lookup is rejected here.
    return cell.size() == 2 && cell[0] >= 0 && cell[0] < rows && cell[1] >= 0 && cell[1] < columns;
}

bool PolarAnglesPartitioner::AddStatic(Object* object) {
    if (!object) return false;
    std::vector<Cell> found;
    CellsFromPosition(object, found);
    // Nothing is found when the object is null or there is no current planet; the object is then
    // entered nowhere and false is returned.
    if (found.empty()) return false;
    for (const Cell& cell : found) {
        cells[cell[0]][cell[1]].staticObjects.insert(object);
    }
    // Replaces any earlier list for this object; RemoveStatic later reads this list to know which
    // cells to clear.
    staticCells[object] = found;
    return true;
}

bool PolarAnglesPartitioner::AddDynamic(Object* object) {
    if (!object) return false;
    Cell cell;
    // CellOf clamps, so the cell always has two in-range indices and indexing needs no check.
    CellFromPolarAngles(object, cell);
    cells[cell[0]][cell[1]].dynamicObjects.insert(object);
    dynamicCells[object] = cell;
    // IntelligentObjects keep their own copy of their cell, refreshed here and in MoveDynamic.
    if (IntelligentObject* intelligent = dynamic_cast<IntelligentObject*>(object)) {
        intelligent->SetCell(cell[0], cell[1]);
    }
    return true;
}

void PolarAnglesPartitioner::RemoveStatic(Object* object) {
    std::vector<Cell> found;
    // Kind 0 asks for the static list only.
    GetCells(object, 0, found);
    for (const Cell& cell : found) {
        if (Valid(cell)) cells[cell[0]][cell[1]].staticObjects.erase(object);
    }
    if (object) staticCells.erase(object);
}

void PolarAnglesPartitioner::RemoveDynamic(Object* object) {
    Cell cell;
    GetDynamicCell(object, cell);
    // An object not tracked as dynamic gets an empty cell and is left alone.
    if (cell.size() != 2) return;
    if (Valid(cell)) cells[cell[0]][cell[1]].dynamicObjects.erase(object);
    dynamicCells.erase(object);
}

void PolarAnglesPartitioner::UpdateDynamic(Object* object) {
    Cell cell;
    GetDynamicCell(object, cell);
    if (cell.size() == 2) MoveDynamic(cell, object);
}

void PolarAnglesPartitioner::MoveDynamic(const Cell& remembered, Object* object) {
    Cell now;
    CellFromPolarAngles(object, now);
    // If the object is still in its remembered cell, nothing is rewritten.
    if (now == remembered) return;
    if (Valid(remembered)) cells[remembered[0]][remembered[1]].dynamicObjects.erase(object);
    cells[now[0]][now[1]].dynamicObjects.insert(object);
    dynamicCells[object] = now;
    if (IntelligentObject* intelligent = dynamic_cast<IntelligentObject*>(object)) {
        intelligent->SetCell(now[0], now[1]);
    }
}

void PolarAnglesPartitioner::UpdateAll() {
    // MoveDynamic rewrites entries, never adds or removes keys.
    std::vector<std::pair<Object*, Cell>> entries(dynamicCells.begin(), dynamicCells.end());
    for (const auto& [object, cell] : entries) {
        MoveDynamic(cell, object);
    }
    // The player is never entered in a cell set; its cell is only recomputed and stored on the
    // player.
    if (Player* player = Player::Existing()) {
        Cell cell;
        CellFromPolarAngles(player, cell);
        player->SetCell(cell);
    }
}

void PolarAnglesPartitioner::GetDynamicCell(Object* object, Cell& out) {
    if (!object) return;
    auto found = dynamicCells.find(object);
    // Appends to out. Callers pass an empty Cell and treat a size of 2 as "found".
    if (found != dynamicCells.end()) out.insert(out.end(), found->second.begin(), found->second.end());
}

void PolarAnglesPartitioner::GetCells(Object* object, int which, std::vector<Cell>& out) {
    if (!object) return;
    auto statics = staticCells.find(object);
    auto dynamic = dynamicCells.find(object);
    const bool isStatic = statics != staticCells.end();
    const bool isDynamic = dynamic != dynamicCells.end();
    // which: 0 gives the static list, 1 the dynamic cell, and 2 the static list if there is one,
    // otherwise the dynamic cell.
    if ((which == 0 || which == 2) && isStatic) {
        out.insert(out.end(), statics->second.begin(), statics->second.end());
    } else if ((which == 1 || (which == 2 && !isStatic)) && isDynamic) {
        out.push_back(dynamic->second);
    }
}

void PolarAnglesPartitioner::CellFromPolarAngles(Object* object, Cell& out) {
    const AnimatedObject* animated = dynamic_cast<AnimatedObject*>(object);
    // An object that is not an AnimatedObject uses angles (0, 0), which places it in row rows/2,
    // column 0.
    const Cell cell = CellOf(animated ? animated->latitude : 0.0f, animated ? animated->longitude : 0.0f);
    out.insert(out.end(), cell.begin(), cell.end());
}

void PolarAnglesPartitioner::CellsFromPosition(Object* object, std::vector<Cell>& out) {
    Planet* planet = CurrentPlanet();
    if (!object || !planet) return;
    float longitude = 0;
    float latitude = 0;
    // GetPolarAngles fills longitude before latitude, while CellOf takes latitude first.
    planet->GetPolarAngles(object->position, longitude, latitude);
    out.push_back(CellOf(latitude, longitude));
}

void PolarAnglesPartitioner::AddCellObjects(int row, int column, Flavour flavour, ObjectSet& out) const {
    const PartitionCell& cell = cells[row][column];
    if (flavour != DynamicOnly) out.insert(cell.staticObjects.begin(), cell.staticObjects.end());
    if (flavour != StaticOnly) out.insert(cell.dynamicObjects.begin(), cell.dynamicObjects.end());
}

void PolarAnglesPartitioner::Query(const Cell& cell, Flavour flavour, ObjectSet& out) const {
    if (!Valid(cell)) return;
    // At a pole row every column counts as the same place, so the whole row is read.
    if (!IsPoleRow(cell[0])) {
        AddCellObjects(cell[0], cell[1], flavour, out);
        return;
    }
    for (int c = 0; c < columns; ++c) AddCellObjects(cell[0], c, flavour, out);
}

void PolarAnglesPartitioner::QueryAround(const Cell& cell, Flavour flavour, ObjectSet& out) {
    Query(cell, flavour, out);
    std::vector<Cell> neighbours;
    GetNeighbours(cell, neighbours);
    for (const Cell& n : neighbours) {
        // A neighbour in a pole row adds only its own column, not the whole row that Query would
        // read.
        if (IsPoleRow(n[0])) {
            AddCellObjects(n[0], n[1], flavour, out);
        } else {
            Query(n, flavour, out);
        }
    }
}

void PolarAnglesPartitioner::QueryObject(Object* object, Flavour flavour, ObjectSet& out) {
    Cell cell;
    GetDynamicCell(object, cell);
    // The cell comes only from the dynamic table, so an object that is only static finds nothing,
    // whatever the flavour.
    if (cell.size() == 2) Query(cell, flavour, out);
}

void PolarAnglesPartitioner::QueryAroundObject(Object* object, Flavour flavour, ObjectSet& out) {
    Cell cell;
    GetDynamicCell(object, cell);
    if (cell.size() == 2) QueryAround(cell, flavour, out);
}

void PolarAnglesPartitioner::QueryCell(const Cell& cell, ObjectSet& out) { Query(cell, Both, out); }
void PolarAnglesPartitioner::QueryObjectCell(Object* object, ObjectSet& out) { QueryObject(object, Both, out); }
void PolarAnglesPartitioner::QueryCellAndNeighbours(const Cell& cell, ObjectSet& out) { QueryAround(cell, Both, out); }
void PolarAnglesPartitioner::QueryObjectCellAndNeighbours(Object* object, ObjectSet& out) {
    QueryAroundObject(object, Both, out);
}
void PolarAnglesPartitioner::QueryDynamicCell(const Cell& cell, ObjectSet& out) { Query(cell, DynamicOnly, out); }
void PolarAnglesPartitioner::QueryDynamicObjectCell(Object* object, ObjectSet& out) {
    QueryObject(object, DynamicOnly, out);
}
void PolarAnglesPartitioner::QueryDynamicCellAndNeighbours(const Cell& cell, ObjectSet& out) {
    QueryAround(cell, DynamicOnly, out);
}
void PolarAnglesPartitioner::QueryDynamicObjectCellAndNeighbours(Object* object, ObjectSet& out) {
    QueryAroundObject(object, DynamicOnly, out);
}
void PolarAnglesPartitioner::QueryStaticCell(const Cell& cell, ObjectSet& out) { Query(cell, StaticOnly, out); }
void PolarAnglesPartitioner::QueryStaticObjectCell(Object* object, ObjectSet& out) {
    QueryObject(object, StaticOnly, out);
}
void PolarAnglesPartitioner::QueryStaticCellAndNeighbours(const Cell& cell, ObjectSet& out) {
    QueryAround(cell, StaticOnly, out);
}
void PolarAnglesPartitioner::QueryStaticObjectCellAndNeighbours(Object* object, ObjectSet& out) {
    QueryAroundObject(object, StaticOnly, out);
}

// Columns wrap around; rows do not. For column 0 the left neighbour is columns - 1. Row 0 gets
// three cells below it, the last row three above it, and every other row eight cells.
void PolarAnglesPartitioner::GetNeighbours(const Cell& cell, std::vector<Cell>& out) {
    if (!Valid(cell)) return;
    const int r = cell[0];
    const int c = cell[1];
    const int left = c == 0 ? columns - 1 : c - 1;
    const int right = (c + 1) % columns;
    if (r > 0) {
        out.push_back({r - 1, left});
        out.push_back({r - 1, c});
        out.push_back({r - 1, right});
        if (r < rows - 1) {
            out.push_back({r, left});
            out.push_back({r, right});
        }
    }
    if (r < rows - 1) {
        out.push_back({r + 1, left});
        out.push_back({r + 1, c});
        out.push_back({r + 1, right});
    }
}

void PolarAnglesPartitioner::AppendRowSpan(int r, int c, int reach, std::vector<Cell>& out) const {
    for (int k = c - reach; k <= c + reach; ++k) {
        // The double modulo keeps negative indices in range; with 32 columns, k = -2 gives ((-2 %
        // 32) + 32) % 32 = 30.
        out.push_back({r, ((k % columns) + columns) % columns});
    }
}

void PolarAnglesPartitioner::GetWideNeighbours(const Cell& cell, std::vector<Cell>& out) {
    if (!Valid(cell)) return;
    const int r = cell[0];
    const int c = cell[1];
    const int last = rows - 1;
    auto wholeRow = [&](int row) {
        for (int k = 0; k < columns; ++k) out.push_back({row, k});
    };
    // The cases are tested in this order, so with very few rows the pole cases take precedence. A
    // pole cell yields itself plus the two whole rows next to it.
    if (r == 0 || r == last) {
        out.push_back(cell);
        // Rows 1 and 2 for the first pole, rows - 3 and rows - 2 for the last.
        if (r == 0) {
            wholeRow(1);
            wholeRow(2);
        } else {
            wholeRow(last - 2);
            wholeRow(last - 1);
        }
    } else if (r == 1 || r == last - 1) {
        const int pole = r == 1 ? 0 : last;
        const int step = r == 1 ? 1 : -1;
        out.push_back({pole, 0});
        wholeRow(r);
        AppendRowSpan(r + step, c, 5, out);
        AppendRowSpan(r + 2 * step, c, 3, out);
    } else if (r == 2 || r == last - 2) {
        const int pole = r == 2 ? 0 : last;
        const int step = r == 2 ? 1 : -1;
        out.push_back({pole, 0});
        AppendRowSpan(r, c, 4, out);
        AppendRowSpan(r - step, c, 5, out);
        AppendRowSpan(r + step, c, 3, out);
        AppendRowSpan(r + 2 * step, c, 2, out);
    } else {
        // Elsewhere the result is a 5 × 5 block, 25 cells, with wrapped columns. A cell may appear
        // more than once when a span is wider than a row.
        for (int row = r - 2; row <= r + 2; ++row) AppendRowSpan(row, c, 2, out);
    }
}
