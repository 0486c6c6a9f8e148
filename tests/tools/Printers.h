// Readable gtest output for datagen's value types.
#pragma once

#include "tools/datagen/Image.h"

#include <ostream>

namespace datagen {

inline void PrintTo(const Rgba& c, std::ostream* os) {
    *os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

}  // namespace datagen
