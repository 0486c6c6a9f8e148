// The colours the fade tests fade to and dim with.
#pragma once

inline constexpr float kBlack[3] = {0, 0, 0};
inline constexpr float kVeil[3] = {0, 0.2f, 0};
