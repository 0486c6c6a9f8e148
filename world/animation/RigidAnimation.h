// A recorded rigid motion: positions and orientations sampled evenly over a
// duration, read from the game's text key-frame files (folder "roa"; the
// names end in ".xml" but the files are not XML):
//
//   <RigidAnimation>
//   <Name> NAME </Name>            1..127 non-blank characters, ignored
//   <NumSamples> N </NumSamples>   used for both lists
//   <Duration> D </Duration>       seconds
//   <Position> N x "x y z" </Position>
//   <Orientation> N x "x y z w" </Orientation>
//   </RigidAnimation>
//
// Read item by item: white space in the layout matches any run of white
// space, including none, and every other character must match exactly.
#pragma once

#include "platform/d3dx9/math/D3DXMath.h"

#include <cstddef>
#include <vector>

class RigidAnimation {
public:
    // False, leaving the record as it was, when the file cannot be opened,
    // its layout breaks before N and the duration are read, N is not
    // positive, or N is larger than the file could hold. Once the lists are
    // allocated the result is true: samples the file does not supply (it
    // ends or breaks early) are zero positions and identity orientations.
    bool Load(const char* path);
    // The same from the file's text.
    bool Parse(const char* text, std::size_t length);

    // Replaces both lists with zero positions and identity orientations.
    void Allocate(unsigned positions, float duration, unsigned orientations);

    // u := clamp(time / duration, 0, 1) over the list, blending the two
    // samples around u (N - 1); orientations along the short arc,
    // normalised. A duration that is not positive gives the last sample;
    // an empty list gives the zero vector / the identity.
    void SamplePosition(D3DXVECTOR3* out, float time) const;
    void SampleOrientation(D3DXQUATERNION* out, float time) const;

    unsigned NumPositions() const { return static_cast<unsigned>(positions.size()); }
    unsigned NumOrientations() const { return static_cast<unsigned>(orientations.size()); }

    float duration = 0;
    std::vector<D3DXVECTOR3> positions;
    std::vector<D3DXQUATERNION> orientations;
};
