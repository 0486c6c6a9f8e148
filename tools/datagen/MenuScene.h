// The main menu's scene: a small planet with the hero standing on top, four
// plaques on its surface, a star backdrop and the title. Sizes are in the
// planet's own frame (Y up, the camera on the +Z side); the pictures and the
// meshes are made in MenuData.cpp and MenuPictures.cpp from these numbers.
#pragma once

#include "Font.h"
#include "Image.h"

#include <initializer_list>
#include <string_view>

namespace datagen {

namespace menu {

inline constexpr float kPlanetRadius = 5.0f;
// The player figure, scaled to this height, stands on the +Y pole facing +Z.
inline constexpr float kFigureHeight = 3.7f;
// The plaque: a rounded rectangle bent to lie kPlaqueLift above the planet,
// with a rim reaching kPlaqueSkirt below its face into the ground.
inline constexpr float kPlaqueWidth = 4.0f;
inline constexpr float kPlaqueHeight = 2.0f;
inline constexpr float kPlaqueCorner = 0.4f;
inline constexpr float kPlaqueLift = 0.12f;
inline constexpr float kPlaqueSkirt = 0.35f;
// The backdrop: a piece of a sphere about the planet, seen from inside,
// spanning these angles (degrees) around the -Z direction.
inline constexpr float kSkyRadius = 300.0f;
inline constexpr float kSkyHalfAzimuth = 75.0f;
inline constexpr float kSkyLowest = -45.0f;
inline constexpr float kSkyHighest = 30.0f;
// Whole turns added to the backdrop's u: the same texels under wrap
// addressing, out of the reach of the title technique's highlight band
// (which sweeps u + 0.35 v over [-1, 2]).
inline constexpr float kSkyTurnsOffset = 3.0f;

// Texture sizes.
inline constexpr int kPlanetAtlasSize = 1024;  // planet above, the player's texture below
inline constexpr int kLabelWidth = 512;
inline constexpr int kLabelHeight = 256;
inline constexpr int kSkyWidth = 2048;
inline constexpr int kSkyHeight = 1024;
inline constexpr int kTitleSize = 512;

// The planet's equirectangular surface (u around from +Z towards +X, v from
// the +Y pole), width x height pixels.
Image PaintPlanetSurface(int width, int height);
// The backdrop over the angles above: stars and nebulae.
Image PaintSky();
// An opaque plaque with the word in the middle.
Image PaintLabel(const Font& font, std::string_view word, float letterHeight);
// The largest letter height at which every word fits on a plaque.
float LabelLetterHeight(const Font& font, std::initializer_list<std::string_view> words);
// "Planets" in the upper part of a transparent square.
Image PaintTitle(const Font& font);

}  // namespace menu

}  // namespace datagen
