// A small window with a device, a solid-colour GL program that reads the
// fixed POSITION location, and quads in clip space drawn through the
// device's buffers.
#pragma once

#include "platform/d3d9/D3D9.h"
#include "WindowedDevice.h"
#include "platform/harness/Harness.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

// width and height are read from the device's back buffer, and pixel reads use them. kWidth and
// kHeight only size the window.
class DeviceFixture : public testing::Test {
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 48;

    void SetUp() override {
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &DefWindowProcA;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "DeviceTest";
        // Registering fails while the class is still registered, so TearDown unregisters it for
        // the next test.
        ASSERT_TRUE(RegisterClassExA(&windowClass));
        window = CreateWindowExA(0, "DeviceTest", "DeviceTest", WS_OVERLAPPEDWINDOW, 0, 0, kWidth, kHeight,
                                 GetDesktopWindow(), nullptr, windowClass.hInstance, nullptr);
        ASSERT_NE(window, nullptr);
        direct3D = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(direct3D, nullptr);
        ASSERT_TRUE(SUCCEEDED(CreateWindowedDevice(direct3D, window, presentInterval, &device)));
        width = static_cast<int>(device->BackBufferWidth());
        height = static_cast<int>(device->BackBufferHeight());
        // One float3 POSITION at offset 0 of stream 0, matching the 12-byte stride that Draw uses
        // and location 0 in the vertex shader.
        const D3DVERTEXELEMENT9 elements[] = {
            {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()};
        ASSERT_TRUE(SUCCEEDED(device->CreateVertexDeclaration(elements, &declaration)));
        program = SolidProgram();
        ASSERT_NE(program, 0u);
    }

    // Each pointer is checked because a failed ASSERT returns from SetUp early and leaves later
    // fields null. harness::Reset runs last, after every object is released.
    void TearDown() override {
        for (IDirect3DVertexBuffer9* b : vertexBuffers) b->Release();
        for (IDirect3DIndexBuffer9* b : indexBuffers) b->Release();
        if (program) glDeleteProgram(program);
        if (declaration) declaration->Release();
        if (device) device->Release();
        if (direct3D) direct3D->Release();
        UnregisterClassA("DeviceTest", GetModuleHandleA(nullptr));
        harness::Reset();
    }

    static GLuint Compile(GLenum stage, const char* source) {
        GLuint shader = glCreateShader(stage);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        GLint ok = 0;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        // A failed compile is only recorded; the shader is still returned and linking goes on.
        EXPECT_TRUE(ok);
        return shader;
    }

    // Clip-space positions with Direct3D's depth range, as the effect layer
    // writes them.
    static GLuint SolidProgram() {
        // The z line maps Direct3D's 0..1 depth onto GL's -1..1: Quad's default 0.5 becomes 0, 0
        // becomes -1 and 1 stays 1. w is forced to 1, whatever POSITION holds.
        GLuint vs = Compile(GL_VERTEX_SHADER,
                            "#version 330 core\n"
                            "layout(location = 0) in vec4 POSITION;\n"
                            "uniform float d3d_flip_y;\n"
                            "void main() {\n"
                            "    gl_Position = vec4(POSITION.xyz, 1.0);\n"
                            "    gl_Position.y *= d3d_flip_y;\n"
                            "    gl_Position.z = 2.0 * gl_Position.z - 1.0;\n"
                            "}\n");
        GLuint fs = Compile(GL_FRAGMENT_SHADER,
                            "#version 330 core\n"
                            "uniform vec4 colour;\n"
                            "out vec4 out_color;\n"
                            "void main() { out_color = colour; }\n");
        GLuint p = glCreateProgram();
        glAttachShader(p, vs);
        glAttachShader(p, fs);
        glLinkProgram(p);
        // Deleting the shaders after linking only marks them; GL keeps them while the program
        // holds them.
        glDeleteShader(vs);
        glDeleteShader(fs);
        return p;
    }

    // New vertex and index buffers holding these, set as stream 0 (of this
    // stride) and the indices; released at TearDown.
    void SetBuffers(const void* vertices, UINT vertexBytes, UINT stride, const unsigned short* indices,
                    UINT indexCount) {
        // Two bytes per index, matching D3DFMT_INDEX16.
        const UINT indexBytes = indexCount * 2;
        IDirect3DVertexBuffer9* vb = nullptr;
        IDirect3DIndexBuffer9* ib = nullptr;
        EXPECT_TRUE(SUCCEEDED(device->CreateVertexBuffer(vertexBytes, D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &vb, nullptr)));
        EXPECT_TRUE(SUCCEEDED(
            device->CreateIndexBuffer(indexBytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &ib, nullptr)));
        // Kept so that TearDown releases them. Each call makes a new pair, so buffers build up
        // until the test ends.
        vertexBuffers.push_back(vb);
        indexBuffers.push_back(ib);
        void* data = nullptr;
        // The whole buffer is locked and filled; the lock results go unchecked.
        vb->Lock(0, vertexBytes, &data, 0);
        std::memcpy(data, vertices, vertexBytes);
        vb->Unlock();
        ib->Lock(0, indexBytes, &data, 0);
        std::memcpy(data, indices, indexBytes);
        ib->Unlock();
        device->SetStreamSource(0, vb, 0, stride);
        device->SetIndices(ib);
    }

    // Triangles of clip-space corners (x, y, z).
    HRESULT Draw(const std::vector<float>& corners, float r, float g, float b) {
        // One index per vertex, 0 to n - 1, and one triangle per three vertices. A Quad of 18
        // floats gives 6 vertices, 6 indices and 2 triangles. The program and the colour are set
        // on GL directly before the device draws.
        std::vector<unsigned short> indices;
        for (size_t i = 0; i < corners.size() / 3; ++i) indices.push_back(static_cast<unsigned short>(i));
        SetBuffers(corners.data(), static_cast<UINT>(corners.size() * sizeof(float)), 12, indices.data(),
                   static_cast<UINT>(indices.size()));
        glUseProgram(program);
        glUniform4f(glGetUniformLocation(program, "colour"), r, g, b, 1);
        device->SetVertexDeclaration(declaration);
        return device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, static_cast<UINT>(indices.size()), 0,
                                            static_cast<UINT>(indices.size() / 3));
    }

    // Two clockwise triangles over the clip rectangle at depth z.
    static std::vector<float> Quad(float x0, float y0, float x1, float y1, float z = 0.5f) {
        // With y up, (x0, y0), (x0, y1), (x1, y0) runs bottom-left, top-left, bottom-right, which
        // is clockwise; the second triangle turns the same way.
        return {x0, y0, z, x0, y1, z, x1, y0, z, x0, y1, z, x1, y1, z, x1, y0, z};
    }

    // Reads the back buffer at the device's size, not at kWidth by kHeight.
    harness::Frame Screen() const { return harness::ReadBackBuffer(width, height); }

    UINT presentInterval = D3DPRESENT_INTERVAL_IMMEDIATE;  // set before SetUp
    HWND window = nullptr;
    IDirect3D9* direct3D = nullptr;
    IDirect3DDevice9* device = nullptr;
    IDirect3DVertexDeclaration9* declaration = nullptr;
    GLuint program = 0;
    int width = 0;
    int height = 0;
    std::vector<IDirect3DVertexBuffer9*> vertexBuffers;
    std::vector<IDirect3DIndexBuffer9*> indexBuffers;
};

// Red, green and blue may each be off by 2; alpha is not compared.
inline bool IsColour(const harness::Frame& f, int x, int y, int r, int g, int b) {
    return std::abs(f.R(x, y) - r) <= 2 && std::abs(f.G(x, y) - g) <= 2 && std::abs(f.B(x, y) - b) <= 2;
}
