// The plain shapes of the data set: a unit sphere and a unit cube, for
// whatever is drawn as a simple solid.
#include "Generators.h"
#include "MeshWriter.h"

namespace datagen {

void GenerateBasicMeshes(const std::filesystem::path& dataDir) {
    WriteMesh(dataDir / "meshes" / "sphere.mesh", BuildUvSphere(1.0f, 32, 16));
    WriteMesh(dataDir / "meshes" / "box.mesh", BuildBox(0.5f, 0.5f, 0.5f));
}

}  // namespace datagen
