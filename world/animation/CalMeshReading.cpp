/*
 * Gives an animated object its Cal3D parts from one mesh element. The core model's entry is looked
 * up by name, and a model instance is made from it. The skinned mesh comes from the mesh cache,
 * and the graph state is chosen. Animation 0 is started last, after the instance is in place.
 */
#include "world/animation/CalMeshReading.h"

#include "engine/render/MeshCache.h"
#include "world/animation/AnimationStateGraph.h"
#include "world/animation/CalCoreModelFactory.h"
#include "world/objects/AnimatedObject.h"

#include <cal3d/mixer.h>
#include <cal3d/model.h>

namespace {

// Cal3D is built without the type information the sanitizer's dynamic-type
// check needs.
__attribute__((no_sanitize("vptr"))) void BlendFirstCycle(CalModel* model) {
    if (model) {
        model->getMixer()->blendCycle(0, 1.0f, 0.0f);
    }
}

}  // namespace

void ReadCalMesh(AnimatedObject& object, XMLAttributes& attributes) {
    const std::string model = GetStringAttribute(attributes, "name", "");
    // Find gives null for an unknown name, and NewCalModelInstance gives null for a null entry or
    // one without a skeleton. Either way the object ends up with no instance and no mesh.
    CalModelInstance* instance = NewCalModelInstance(CalCoreModelFactory::Instance()->Find(model.c_str()));
    object.SetCalModel(instance);
    // AttachedCoreMesh is null when the entry's mesh failed (meshId -1), and the cache gets that
    // null with the name.
    object.mesh = instance ? MeshCache::Instance()->LoadCalMesh(model, AttachedCoreMesh(instance)) : nullptr;
    const std::string graphName = GetStringAttribute(attributes, "graph", "");
    if (AnimationStateGraph* graph = AnimationStateGraphFactory::Instance()->Find(graphName.c_str())) {
        // The state changes only when both the graph and a state are found; otherwise
        // animationState keeps its earlier value.
        if (AnimationState* state = FindAnimationState(graph, GetStringAttribute(attributes, "initial_cycle", ""),
                                                       GetStringAttribute(attributes, "initial_action", ""))) {
            object.animationState = state;
        }
    }
    BlendFirstCycle(object.GetCalModel());
}
