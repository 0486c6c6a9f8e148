// The steps an object reader takes for a Cal3D `mesh` element: the object's
// own model of the core model `name`, its skinned mesh from the mesh cache,
// its place in the animation graph `graph` (the state of `initial_cycle`
// and `initial_action`, when both are found) and the core model's first
// animation blended in at full weight at once.
#pragma once

#include "engine/data/CXMLParser.h"

class AnimatedObject;

// When `name` names no core model the object is left without a model and
// a mesh; the graph state is set either way.
void ReadCalMesh(AnimatedObject& object, XMLAttributes& attributes);
