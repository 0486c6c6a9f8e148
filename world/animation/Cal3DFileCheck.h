// What Cal3D's XML loaders take on trust, checked before a file is handed to
// them: they read attributes and element text without looking whether they
// are there, size their lists from the counts as given, and follow a
// skeleton's bone links without a range check, so a file that breaks any of
// these would crash or exhaust the game.
#pragma once

#include <string>
#include <vector>

// True for a file Cal3D reads on its own (not ".xsf", ".xaf" or ".xmf"), and
// for an XML file (well-formed once a leading declaration is set aside;
// older files hold a header element beside the root) whose elements carry
// the attributes and the text the loader reads, whose counts are not negative
// and not more than the file's bytes could hold, and, for a skeleton, whose
// parent and child ids name bones it holds and agree with each other.
// `trackBones`, when given, receives the bone id of every track of an
// animation file, as the loader reads them.
bool Cal3DFileIsSound(const std::string& path, std::vector<int>* trackBones = nullptr);
