// What Cal3D's loaders take on trust, checked before a file is handed to
// them: they read attributes and element text without looking whether they
// are there, size their lists from the counts as given, copy a binary string
// up to a zero byte that may not be there, and follow a skeleton's bone
// links and a mesh's faces without a range check, so a file that breaks any
// of these would crash or exhaust the game. The animation loader also
// refuses some files only once it has built part of them, and never frees
// what it built: those are refused here first.
#pragma once

#include <string>
#include <vector>

// True for an XML file (".xsf", ".xaf" or ".xmf": well-formed once a leading
// declaration is set aside; older files hold a header element beside the
// root) whose elements carry the attributes and the text the loader reads,
// and for a binary file (any other ending, told apart by its magic: a
// skeleton, an animation or a mesh without springs, of a version the loader
// takes) that holds everything its counts and lengths announce and whose
// strings end; for either, when the counts are not negative and not more
// than the file's bytes could hold, for a mesh, when its faces name
// vertices of their submesh, for a skeleton, when its parent and child
// ids name bones it holds and agree with each other, and, for an
// animation, when every track has key frames and (binary) a bone id not
// below zero. An XML file besides has the magic and version of a leading
// header, text as the first node of each element whose text is read (blank
// text aside), and, for an animation, a duration above zero as a float and
// its tracks, key frames, translations and rotations leading their parents'
// children in the loader's order. A binary file of another magic is left to
// the loader, which refuses it.
// `trackBones`, when given, receives the bone id of every track of an
// animation file, as the loader reads them.
bool Cal3DFileIsSound(const std::string& path, std::vector<int>* trackBones = nullptr);
