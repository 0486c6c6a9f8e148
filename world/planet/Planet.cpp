#include "world/planet/Planet.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

namespace {

// The constants as the game has always used them, in float.
constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kSnapToZero = 0.0001f;

int16_t ReadInt16(const unsigned char* bytes) {
    uint16_t value = static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
    int16_t signedValue;
    std::memcpy(&signedValue, &value, sizeof signedValue);
    return signedValue;
}

// The nearest cell index of a fractional one (halves round up), kept in
// 0..count-1; the integer part is taken towards zero.
int NearestIndex(float f, int count) {
    if (!(f > -1.0f)) {  // also NaN
        return 0;
    }
    if (!(f < static_cast<float>(count))) {
        return count - 1;
    }
    float whole = 0;
    const float fraction = std::modf(f, &whole);
    const int index = static_cast<int>(whole) + (fraction >= 0.5f ? 1 : 0);
    return std::clamp(index, 0, count - 1);
}

}  // namespace

bool Planet::LoadHeightMap(const std::string& path) {
    std::vector<float>().swap(heights);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    unsigned char count[2];
    if (!in.read(reinterpret_cast<char*>(count), 2)) {
        return false;
    }
    rows = ReadInt16(count);
    if (!in.read(reinterpret_cast<char*>(count), 2)) {
        return false;
    }
    columns = ReadInt16(count);
    if (rows < 2 || columns < 2) {
        return false;
    }
    // Refuse counts the file cannot back before allocating for them: a file
    // holding less than half of its cells claims more than it has (the grid
    // then never takes more than twice the file's size). A file that is
    // merely short keeps the cells it holds, the rest 0 (no height known
    // there: the callers use the radius), and the grid is in use.
    const std::streamoff start = in.tellg();
    in.seekg(0, std::ios::end);
    const std::streamoff end = in.tellg();
    in.seekg(start);
    const size_t cellCount = static_cast<size_t>(rows) * static_cast<size_t>(columns);
    if (start < 0 || end < start) {
        return false;
    }
    const size_t cellsHeld = std::min(cellCount, static_cast<size_t>(end - start) / 4);
    if (cellsHeld < (cellCount + 1) / 2) {
        return false;
    }
    std::vector<unsigned char> bytes(cellsHeld * 4);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const size_t cellsRead = static_cast<size_t>(in.gcount()) / 4;
    std::vector<float> cells(cellCount, 0.0f);
    for (size_t i = 0; i < cellsRead; ++i) {
        const unsigned char* b = &bytes[i * 4];
        const uint32_t word = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                              (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
        std::memcpy(&cells[i], &word, sizeof word);
    }
    heights.swap(cells);
    return cellsRead == cellCount;
}

void Planet::GetPolarAngles(const D3DXVECTOR3& point, float& longitude, float& latitude) const {
    D3DXVECTOR3 d = point - position;
    if (d.x == 0 && d.y == 0 && d.z == 0) {
        longitude = 0;
        latitude = 0;
        return;
    }
    D3DXVec3Normalize(&d, &d);
    D3DXMATRIX inverse;
    if (!D3DXMatrixInverse(&inverse, nullptr, &world)) {
        D3DXMatrixIdentity(&inverse);
    }
    D3DXVec3TransformNormal(&d, &d, &inverse);
    latitude = std::asin(std::clamp(d.y, -1.0f, 1.0f));
    longitude = std::atan2(d.x, d.z);
    if (longitude < 0) {
        longitude += kTwoPi;
    }
}

float Planet::GetHeight(float longitude, float latitude) const {
    if (heights.empty()) {
        return 0;
    }
    float rowF = static_cast<float>(rows - 1) / kPi * (latitude + kHalfPi);
    if (std::fabs(rowF) < kSnapToZero) {
        rowF = 0;
    }
    float columnF = static_cast<float>(columns - 1) / kTwoPi * longitude;
    if (std::fabs(columnF) < kSnapToZero) {
        columnF = 0;
    }
    return HeightAt(NearestIndex(rowF, rows), NearestIndex(columnF, columns));
}
