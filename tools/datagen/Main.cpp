// datagen <data dir>: writes the generated part of the game's data set below
// the data folder. The same bytes on every run.
//
// Generated files:
//   textures/loading_splash.dds      1024x768 loading picture (4:3 and 5:4 screens)
//   textures/loading_splash_pan.dds  1280x800 loading picture (wide screens)
//   sounds/ambient/*.wav             looping music, 44100 Hz mono, 15-23 s each
//   sounds/samples/*.wav             sound effects, 44100 Hz mono, under 3 s each
//   cal/player.c?f, cal/arachnid*.c?f Cal3D characters (binary skeleton, mesh, animations)
//   textures/player.dds, arachnid*.dds their textures
//   roa/*.xml                        key-framed rigid motions (text, not XML)
//   meshes/, heightmaps/, textures/  the planets, their grids, maps and halos
//   meshes/boiler_*.mesh, fireball.mesh and their textures  the boiler's props
//   meshes/boiler_lever*, boiler_canon*.mesh and their textures  levers and canons
//   meshes/menu_*.mesh, textures/menu_*.dds  the main menu's planet, plaques,
//                                    sky and title
//   textures/alphabet, pad_buttons, timeout_numbers, ui_numbers,
//            xbox_buttons.dds        the text renderers' glyph grids
//   meshes/, textures/ boiler_*, iuranus_*, godray  the static scenery
//   textures/ seconds_counter, enemy_counter, happy_face, fired_face_low,
//            welcome_*.dds           the planet HUDs' pictures
//   textures/particle_*.dds, pirolisis.dds, shadow.dds  64x64 particle
//                                    sprites and the blob shadow
//   cal/boiler_boss.c?f, textures/boiler_boss.dds  the boiler's boss
//   textures/credits_*.dds, selection_icon, current_selection_icon,
//            flower_*.dds             the credits and options screens' pictures
//   textures/to_be_continued.dds     the first closing page
//   textures/flower_pause, flower_gameover.dds  the pause and game-over sprays
//   textures/estela.dds              the glow behind the player between the planets
//
// Exits 0 when everything was written, 1 with one line on stderr otherwise.
#include "Generators.h"
#include "Output.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: datagen <data dir>\n");
        return 2;
    }
    const std::filesystem::path dataDir = argv[1];
    try {
        datagen::CreateOutputFolders(dataDir);
        for (const datagen::Generator& generator : datagen::kGenerators) generator.run(dataDir);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "datagen: %s\n", e.what());
        return 1;
    }
    return 0;
}
