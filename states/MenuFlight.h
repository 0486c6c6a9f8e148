// What the flights between the menu and the planets share: the glide back
// to the menu's view, and the menu's planet and labels drawn while they are
// still in view on the way.
#pragma once

// The camera glides to the menu's view; every timer goes, the music stops
// and no sample plays until the menu is entered.
void GlideToMenu();
// The menu planet and its four labels, each only while it is in view.
void RenderMenuObjectsInView();
