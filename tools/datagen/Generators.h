// The generators of the data set. Each writes its files below the data
// folder (whose output subfolders already exist) and throws DatagenError
// when it cannot.
#pragma once

#include <filesystem>

namespace datagen {

// textures/loading_splash.dds (4:3) and textures/loading_splash_pan.dds (wide).
void GenerateLoadingSplashes(const std::filesystem::path& dataDir);
// meshes/sphere.mesh (radius 1) and meshes/box.mesh (1 x 1 x 1), about the origin.
void GenerateBasicMeshes(const std::filesystem::path& dataDir);
// meshes, heightmaps/<p>.hmap and textures of the planets "iuranus" and "boiler".
void GeneratePlanets(const std::filesystem::path& dataDir);
// The iuranus planet's ground as its mesh has it (planet-centred, Y up),
// for the land element that stands in for it while iuranus is played.
struct MeshData;
MeshData BuildIuranusGround();
// sounds/ambient/*.wav: the looping music of the menu, both planets and the closing pages.
void GenerateAmbientMusic(const std::filesystem::path& dataDir);
// sounds/samples/*.wav: one sound effect per sample name of sounds.xml.
void GenerateSoundSamples(const std::filesystem::path& dataDir);

// cal/player.* (skeleton, mesh, every animation) and textures/player.dds.
void GeneratePlayerCharacter(const std::filesystem::path& dataDir);
// cal/arachnid*.* and textures/arachnid*.dds: the three kinds of iuranus
// enemy (arachnid, arachnid_bueno, arachnid_feo).
void GenerateArachnidCharacter(const std::filesystem::path& dataDir);
// roa/*.xml: the key-framed rigid motions of props, the menu and the player.
void GenerateRigidAnimations(const std::filesystem::path& dataDir);
// meshes/boiler_door, fireball, boiler_platform, boiler_wall, boiler_pillar
// (.mesh) and textures/boiler_door, fireball, boiler_stone, boiler_platform
// (.dds): the boiler's props.
void GenerateBoilerScenery(const std::filesystem::path& dataDir);
// meshes/boiler_lever, boiler_lever_base, boiler_canon, boiler_canon_base
// (.mesh) and textures/boiler_lever, boiler_canon (.dds): the levers and
// canons, each a moving part over a fixed base.
void GenerateBoilerMachinery(const std::filesystem::path& dataDir);
// meshes/menu_*.mesh and textures/menu_*.dds: the main menu's scene; reads
// the player character's files, so it runs after that generator.
void GenerateMenu(const std::filesystem::path& dataDir);
// textures/particle_*.dds, pirolisis.dds and shadow.dds: the particle
// sprites and the blob shadow.
void GenerateParticleTextures(const std::filesystem::path& dataDir);

// textures/alphabet, pad_buttons, timeout_numbers, ui_numbers and
// xbox_buttons.dds: the text renderers' glyph grids.
void GenerateGlyphTextures(const std::filesystem::path& dataDir);

// meshes and textures of the static scenery: boiler_boiler, boiler_chimney,
// godray, iuranus_rock and iuranus_crystal.
void GenerateScenery(const std::filesystem::path& dataDir);

// textures of the planet HUDs: seconds_counter, enemy_counter, happy_face,
// fired_face_low, welcome_iuranus and welcome_boiler.
void GenerateHudPictures(const std::filesystem::path& dataDir);

// cal/mouth, land, ass, ass_inside, tongue (.c?f) and their textures: the
// iuranus planet's acting elements; meshes/bush.mesh and textures/bush.dds.
void GeneratePlanetElements(const std::filesystem::path& dataDir);

// cal/boiler_boss.c?f and textures/boiler_boss.dds: the boiler's boss.
void GenerateBoilerBoss(const std::filesystem::path& dataDir);

// textures/credits_designers, credits_programmers, credits_artists,
// credits_sound, selection_icon, current_selection_icon, flower_options and
// flower_changes.dds: the credits and options screens' pictures.
void GenerateScreenPictures(const std::filesystem::path& dataDir);

// textures/estela.dds: the glow that trails the player between the planets.
void GenerateTrailTexture(const std::filesystem::path& dataDir);

// meshes/lava_distorsion.mesh: the boiler's heat shimmer, patches of a
// shell just above the ground about the planet's centre.
void GenerateLavaDistortion(const std::filesystem::path& dataDir);

struct Generator {
    const char* name;
    void (*run)(const std::filesystem::path& dataDir);
};

// In the order datagen runs them.
inline constexpr Generator kGenerators[] = {
    {"player character", GeneratePlayerCharacter},
    {"arachnid character", GenerateArachnidCharacter},
    {"rigid animations", GenerateRigidAnimations},
    {"loading splashes", GenerateLoadingSplashes},
    {"basic meshes", GenerateBasicMeshes},
    {"planets", GeneratePlanets},
    {"boiler scenery", GenerateBoilerScenery},
    {"boiler machinery", GenerateBoilerMachinery},
    {"ambient music", GenerateAmbientMusic},
    {"sound samples", GenerateSoundSamples},
    {"menu", GenerateMenu},
    {"glyph textures", GenerateGlyphTextures},
    {"scenery", GenerateScenery},
    {"HUD pictures", GenerateHudPictures},
    {"particle textures", GenerateParticleTextures},
    {"planet elements", GeneratePlanetElements},
    {"screen pictures", GenerateScreenPictures},
    {"boiler boss", GenerateBoilerBoss},
    {"trail texture", GenerateTrailTexture},
    {"lava distortion", GenerateLavaDistortion},
};

}  // namespace datagen
