// The Direct3D objects every draw uses, created by Game::CreateDevice and
// released by Game::Shutdown.
#pragma once

#include "platform/d3d9/D3D9.h"

extern IDirect3D9* direct3D;
extern IDirect3DDevice9* direct3DDevice;
// Stream 0: POSITION float3, TEXCOORD0 float2 (20 bytes).
extern IDirect3DVertexDeclaration9* vertexDeclTexture;
// POSITION, NORMAL, TEXCOORD1 (tangent) float3, TEXCOORD0 float2 (44 bytes).
extern IDirect3DVertexDeclaration9* vertexDeclNormalTangentTexture;
// POSITION, NORMAL, TEXCOORD3 (tangent), TEXCOORD0, TEXCOORD1 (4 weights),
// TEXCOORD2 (4 bone indices as floats) (76 bytes).
extern IDirect3DVertexDeclaration9* vertexDeclSkinned;
