#include "engine/render/RenderGlobals.h"

// Shared device objects, null until the device and declarations are created.
IDirect3D9* direct3D = nullptr;
IDirect3DDevice9* direct3DDevice = nullptr;
IDirect3DVertexDeclaration9* vertexDeclTexture = nullptr;
IDirect3DVertexDeclaration9* vertexDeclNormalTangentTexture = nullptr;
IDirect3DVertexDeclaration9* vertexDeclSkinned = nullptr;
