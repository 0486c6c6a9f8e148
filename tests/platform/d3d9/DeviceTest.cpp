// The device over GL: clears that ignore masks, culling on the right side,
// texture targets stored top row first, buffer bounds and draw checks.
#include "DeviceFixture.h"

#include <algorithm>

namespace {

using Device = DeviceFixture;

// Checks the starting depth function and cull mode, and that a render state type of 300 is
// refused.
TEST_F(Device, StartsWithDepthTestLessOrEqual) {
    DWORD value = 0;
    ASSERT_TRUE(SUCCEEDED(device->GetRenderState(D3DRS_ZFUNC, &value)));
    EXPECT_EQ(value, static_cast<DWORD>(D3DCMP_LESSEQUAL));
    ASSERT_TRUE(SUCCEEDED(device->GetRenderState(D3DRS_CULLMODE, &value)));
    EXPECT_EQ(value, static_cast<DWORD>(D3DCULL_CCW));
    EXPECT_TRUE(FAILED(device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(300), 1)));
}

// Colour, depth and stencil writes are all off, and the scissor covers a 4 by 4 corner. Even so,
// the clear must fill both far corners and the centre.
TEST_F(Device, ClearReachesEveryPixelWhateverTheMasksAndScissor) {
    device->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 4, 4);
    glStencilMask(0);
    ASSERT_TRUE(SUCCEEDED(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL,
                                        D3DCOLOR_ARGB(255, 255, 0, 0), 0.0f, 0)));
    harness::Frame frame = Screen();
    EXPECT_TRUE(IsColour(frame, 0, 0, 255, 0, 0));
    EXPECT_TRUE(IsColour(frame, width - 1, height - 1, 255, 0, 0));
    EXPECT_TRUE(IsColour(frame, width / 2, height / 2, 255, 0, 0));

    // The masks and the scissor are as they were.
    GLboolean colourMask[4];
    // The clear must leave the masks and the scissor as the test set them.
    GLboolean depthMask = GL_TRUE;
    GLint stencilMask = -1;
    glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    glGetIntegerv(GL_STENCIL_WRITEMASK, &stencilMask);
    EXPECT_FALSE(colourMask[0] || colourMask[1] || colourMask[2] || colourMask[3]);
    EXPECT_FALSE(depthMask);
    EXPECT_EQ(stencilMask, 0);
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    glDisable(GL_SCISSOR_TEST);

    // The depth buffer was cleared to 0 with depth writes off: a quad at
    // 0.5 fails the test; after clearing to 1 it passes.
    device->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
    // Depth writes stay off; the depth test below does not need them.
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // The depth was cleared to 0, so LESSEQUAL compares 0.5 <= 0, which fails, and the centre
    // stays red.
    ASSERT_TRUE(SUCCEEDED(Draw(Quad(-1, -1, 1, 1), 0, 0, 1)));
    EXPECT_TRUE(IsColour(Screen(), width / 2, height / 2, 255, 0, 0));
    // After the depth is cleared to 1, 0.5 <= 1 passes and the quad shows blue.
    device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    ASSERT_TRUE(SUCCEEDED(Draw(Quad(-1, -1, 1, 1), 0, 0, 1)));
    EXPECT_TRUE(IsColour(Screen(), width / 2, height / 2, 0, 0, 255));
}

// One row of the culling table: the cull mode, the triangle's winding on screen, whether it is
// drawn into a texture, and whether it should be seen.
struct CullCase {
    const char* name;
    D3DCULL mode;
    bool clockwise;   // on screen
    bool intoTexture;
    bool drawn;
};

std::ostream& operator<<(std::ostream& out, const CullCase& c) { return out << c.name; }

class Culling : public DeviceFixture, public testing::WithParamInterface<CullCase> {};

// A triangle over the centre, wound as given on screen (y up in clip space).
TEST_P(Culling, CullsTheFacesDirect3DCulls) {
    const CullCase& c = GetParam();
    // Clockwise runs bottom-left, apex, bottom-right with y up, and anticlockwise lists the same
    // corners the other way. The centre (0, 0) lies inside, since at y = 0 the triangle spans x
    // from -0.4 to 0.4.
    const std::vector<float> clockwise = {-0.8f, -0.8f, 0.5f, 0, 0.8f, 0.5f, 0.8f, -0.8f, 0.5f};
    const std::vector<float> anticlockwise = {-0.8f, -0.8f, 0.5f, 0.8f, -0.8f, 0.5f, 0, 0.8f, 0.5f};
    // Depth is off, so only culling decides what is drawn.
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, c.mode);
    IDirect3DTexture9* texture = nullptr;
    IDirect3DSurface9* surface = nullptr;
    // Texture targets are stored top row first (see ATextureTargetIsStoredTopRowFirst), so the
    // windings are tried there as well as on screen.
    if (c.intoTexture) {
        ASSERT_TRUE(SUCCEEDED(device->CreateTexture(32, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                                    D3DPOOL_DEFAULT, &texture, nullptr)));
        texture->GetSurfaceLevel(0, &surface);
        ASSERT_TRUE(SUCCEEDED(device->BeginTextureTarget(surface, true)));
    }
    device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 0, 0, 0), 1.0f, 0);
    ASSERT_TRUE(SUCCEEDED(Draw(c.clockwise ? clockwise : anticlockwise, 0, 1, 0)));
    bool green = false;
    if (c.intoTexture) {
        device->EndTextureTarget();
        std::vector<uint8_t> pixels(32 * 32 * 4);
        glBindTexture(GL_TEXTURE_2D, texture->Name());
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        // Pixel (16, 16) of the 32 by 32 texture is at four bytes per pixel, and +1 picks green.
        green = pixels[(16 * 32 + 16) * 4 + 1] > 200;
        surface->Release();
        texture->Release();
    } else {
        green = Screen().G(width / 2, height / 2) > 200;
    }
    EXPECT_EQ(green, c.drawn);
}

// The test names come from the name field, which gtest requires to hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, Culling,
    testing::Values(CullCase{"ccw_mode_draws_clockwise", D3DCULL_CCW, true, false, true},
                    CullCase{"ccw_mode_culls_anticlockwise", D3DCULL_CCW, false, false, false},
                    CullCase{"cw_mode_culls_clockwise", D3DCULL_CW, true, false, false},
                    CullCase{"cw_mode_draws_anticlockwise", D3DCULL_CW, false, false, true},
                    CullCase{"none_draws_both", D3DCULL_NONE, false, false, true},
                    CullCase{"texture_ccw_mode_draws_clockwise", D3DCULL_CCW, true, true, true},
                    CullCase{"texture_ccw_mode_culls_anticlockwise", D3DCULL_CCW, false, true, false},
                    CullCase{"texture_cw_mode_culls_clockwise", D3DCULL_CW, true, true, false}),
    [](const testing::TestParamInfo<CullCase>& info) { return std::string(info.param.name); });

// A 16 by 8 target has one level. The viewport follows it while it is drawn into and returns to
// the back buffer's size after EndTextureTarget.
TEST_F(Device, ATextureTargetIsStoredTopRowFirst) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_TRUE(SUCCEEDED(device->CreateTexture(16, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                                &texture, nullptr)));
    EXPECT_EQ(texture->GetLevelCount(), 1u);
    IDirect3DSurface9* surface = nullptr;
    ASSERT_TRUE(SUCCEEDED(texture->GetSurfaceLevel(0, &surface)));
    D3DSURFACE_DESC desc{};
    ASSERT_TRUE(SUCCEEDED(surface->GetDesc(&desc)));
    EXPECT_EQ(desc.Width, 16u);
    EXPECT_EQ(desc.Height, 8u);
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);

    ASSERT_TRUE(SUCCEEDED(device->BeginTextureTarget(surface, true)));
    EXPECT_TRUE(device->IsDrawingToTexture());
    D3DVIEWPORT9 viewport{};
    device->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, 16u);
    EXPECT_EQ(viewport.Height, 8u);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_ARGB(255, 0, 0, 255), 1.0f, 0);
    // The upper half of the picture in red.
    ASSERT_TRUE(SUCCEEDED(Draw(Quad(-1, 0, 1, 1), 1, 0, 0)));
    ASSERT_TRUE(SUCCEEDED(device->EndTextureTarget()));
    device->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, static_cast<DWORD>(width));
    EXPECT_EQ(viewport.Height, static_cast<DWORD>(height));

    std::vector<uint8_t> pixels(16 * 8 * 4);
    glBindTexture(GL_TEXTURE_2D, texture->Name());
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // Memory row 0 (texture coordinate v = 0) is the top of the picture.
    EXPECT_GT(pixels[(0 * 16 + 8) * 4 + 0], 200);
    EXPECT_LT(pixels[(0 * 16 + 8) * 4 + 2], 50);
    EXPECT_LT(pixels[(7 * 16 + 8) * 4 + 0], 50);
    EXPECT_GT(pixels[(7 * 16 + 8) * 4 + 2], 200);
    surface->Release();
    texture->Release();
}

// Render-target textures and their surfaces, released at the end.
struct TargetTextures {
    // Creates a one-level render-target texture of each size, in order, together with its level-0
    // surface. The destructor releases the surfaces before the textures.
    explicit TargetTextures(IDirect3DDevice9* device, std::initializer_list<std::pair<UINT, UINT>> sizes) {
        for (auto [w, h] : sizes) {
            IDirect3DTexture9* texture = nullptr;
            EXPECT_TRUE(SUCCEEDED(device->CreateTexture(w, h, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                                        &texture, nullptr)));
            IDirect3DSurface9* surface = nullptr;
            texture->GetSurfaceLevel(0, &surface);
            textures.push_back(texture);
            surfaces.push_back(surface);
        }
    }
    ~TargetTextures() {
        for (IDirect3DSurface9* s : surfaces) s->Release();
        for (IDirect3DTexture9* t : textures) t->Release();
    }
    std::vector<IDirect3DTexture9*> textures;
    std::vector<IDirect3DSurface9*> surfaces;
};

// While the first target is drawn into, StretchRect copies it onto the second of the same size.
// The green clear afterwards must not reach the copy, whose rows keep red at the top and blue at
// the bottom.
TEST_F(Device, TheTargetBeingDrawnIntoCopiesOntoAnotherOfItsSizeRowsInOrder) {
    TargetTextures t(device, {{16, 8}, {16, 8}});
    ASSERT_TRUE(SUCCEEDED(device->BeginTextureTarget(t.surfaces[0], true)));
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 0, 0, 255), 1.0f, 0);
    ASSERT_TRUE(SUCCEEDED(Draw(Quad(-1, 0, 1, 1), 1, 0, 0)));
    ASSERT_TRUE(SUCCEEDED(device->StretchRect(t.surfaces[0], nullptr, t.surfaces[1], nullptr, 0)));
    // Drawing on afterwards leaves the copy as it was.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 0, 255, 0), 1.0f, 0);
    ASSERT_TRUE(SUCCEEDED(device->EndTextureTarget()));

    std::vector<uint8_t> pixels(16 * 8 * 4);
    glBindTexture(GL_TEXTURE_2D, t.textures[1]->Name());
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    EXPECT_GT(pixels[(0 * 16 + 8) * 4 + 0], 200) << "top row red";
    EXPECT_LT(pixels[(0 * 16 + 8) * 4 + 1], 50);
    EXPECT_GT(pixels[(7 * 16 + 8) * 4 + 2], 200) << "bottom row blue";
    EXPECT_LT(pixels[(7 * 16 + 8) * 4 + 1], 50);
}

// StretchRect succeeds only from the surface being drawn into, with no rectangles, onto a
// different render-target surface of the same size. Each failing call here breaks one of these
// conditions.
TEST_F(Device, ACopyNeedsTheSurfaceBeingDrawnIntoAndATargetOfTheSameSize) {
    TargetTextures t(device, {{16, 8}, {16, 8}, {8, 8}});
    IDirect3DTexture9* plain = nullptr;
    ASSERT_TRUE(SUCCEEDED(device->CreateTexture(16, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &plain, nullptr)));
    IDirect3DSurface9* plainSurface = nullptr;
    plain->GetSurfaceLevel(0, &plainSurface);
    // Before BeginTextureTarget nothing is being drawn into, so even a valid pair fails.
    EXPECT_TRUE(FAILED(device->StretchRect(t.surfaces[0], nullptr, t.surfaces[1], nullptr, 0))) << "not drawing";
    ASSERT_TRUE(SUCCEEDED(device->BeginTextureTarget(t.surfaces[0], true)));
    const int rect[4] = {0, 0, 4, 4};
    EXPECT_TRUE(FAILED(device->StretchRect(t.surfaces[1], nullptr, t.surfaces[0], nullptr, 0))) << "from another";
    EXPECT_TRUE(FAILED(device->StretchRect(t.surfaces[0], nullptr, t.surfaces[0], nullptr, 0))) << "onto itself";
    EXPECT_TRUE(FAILED(device->StretchRect(t.surfaces[0], nullptr, t.surfaces[2], nullptr, 0))) << "other size";
    EXPECT_TRUE(FAILED(device->StretchRect(t.surfaces[0], nullptr, plainSurface, nullptr, 0))) << "not a target";
    EXPECT_TRUE(FAILED(device->StretchRect(t.surfaces[0], rect, t.surfaces[1], nullptr, 0))) << "a rectangle";
    EXPECT_TRUE(FAILED(device->StretchRect(nullptr, nullptr, t.surfaces[1], nullptr, 0)));
    EXPECT_TRUE(FAILED(device->StretchRect(t.surfaces[0], nullptr, nullptr, nullptr, 0)));
    EXPECT_TRUE(SUCCEEDED(device->StretchRect(t.surfaces[0], nullptr, t.surfaces[1], nullptr, 0)));
    ASSERT_TRUE(SUCCEEDED(device->EndTextureTarget()));
    plainSurface->Release();
    plain->Release();
}

// A level count of 0 asks for the full chain: 8, 4, 2 and 1 give 4 levels.
TEST_F(Device, OnlyRenderTargetTexturesCanBeDrawnInto) {
    IDirect3DTexture9* plain = nullptr;
    ASSERT_TRUE(SUCCEEDED(device->CreateTexture(8, 8, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &plain, nullptr)));
    EXPECT_EQ(plain->GetLevelCount(), 4u);
    IDirect3DSurface9* surface = nullptr;
    plain->GetSurfaceLevel(0, &surface);
    // Beginning on a plain texture fails and leaves no target active, so the End that follows
    // fails too.
    EXPECT_TRUE(FAILED(device->BeginTextureTarget(surface, true)));
    EXPECT_FALSE(device->IsDrawingToTexture());
    EXPECT_TRUE(FAILED(device->EndTextureTarget()));
    surface->Release();
    plain->Release();
    IDirect3DTexture9* bad = nullptr;
    // A zero width and a depth format are both refused, and bad is left null.
    EXPECT_TRUE(FAILED(device->CreateTexture(0, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &bad, nullptr)));
    EXPECT_TRUE(FAILED(device->CreateTexture(8, 8, 1, 0, D3DFMT_D24S8, D3DPOOL_DEFAULT, &bad, nullptr)));
    EXPECT_EQ(bad, nullptr);
}

struct LockCase {
    const char* name;
    UINT offset;
    UINT size;
    bool succeeds;
};

std::ostream& operator<<(std::ostream& out, const LockCase& c) { return out << c.name; }

class BufferLock : public DeviceFixture, public testing::WithParamInterface<LockCase> {};

// The lock must fit the 64-byte buffer, with offset plus size at most 64. A failed lock leaves the
// buffer unlocked, so Unlock fails.
TEST_P(BufferLock, StaysWithinTheBuffer) {
    const LockCase& c = GetParam();
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_TRUE(SUCCEEDED(device->CreateVertexBuffer(64, D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &buffer, nullptr)));
    void* data = nullptr;
    EXPECT_EQ(SUCCEEDED(buffer->Lock(c.offset, c.size, &data, 0)), c.succeeds);
    if (c.succeeds) {
        std::memset(data, 0xAB, c.size);
        EXPECT_TRUE(SUCCEEDED(buffer->Unlock()));
    } else {
        EXPECT_TRUE(FAILED(buffer->Unlock()));
    }
    buffer->Release();
}

// The last case has offset 8 and size 0xFFFFFFFC, whose 32-bit sum wraps to 4. A check of that sum
// alone would let it through, but the lock must fail.
INSTANTIATE_TEST_SUITE_P(Table, BufferLock,
                         testing::Values(LockCase{"whole", 0, 64, true}, LockCase{"tail", 60, 4, true},
                                         LockCase{"empty_at_the_end", 64, 0, true},
                                         LockCase{"one_past_the_end", 0, 65, false},
                                         LockCase{"offset_past_the_end", 65, 0, false},
                                         LockCase{"size_wrapping_around", 8, 0xFFFFFFFCu, false}),
                         [](const testing::TestParamInfo<LockCase>& info) { return std::string(info.param.name); });

// Only one lock holds at a time: a second Lock fails while the first holds, and a second Unlock
// fails. A later lock at offset 4 then reads byte 4 as the 7 written before.
TEST_F(Device, ABufferLocksOnceAtATimeAndKeepsItsBytes) {
    IDirect3DIndexBuffer9* buffer = nullptr;
    ASSERT_TRUE(SUCCEEDED(device->CreateIndexBuffer(12, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &buffer,
                                                    nullptr)));
    EXPECT_EQ(buffer->Length(), 12u);
    void* first = nullptr;
    void* second = nullptr;
    ASSERT_TRUE(SUCCEEDED(buffer->Lock(0, 12, &first, 0)));
    EXPECT_TRUE(FAILED(buffer->Lock(0, 12, &second, 0)));
    std::memset(first, 7, 12);
    ASSERT_TRUE(SUCCEEDED(buffer->Unlock()));
    EXPECT_TRUE(FAILED(buffer->Unlock()));
    ASSERT_TRUE(SUCCEEDED(buffer->Lock(4, 4, &second, 0)));
    EXPECT_EQ(static_cast<unsigned char*>(second)[0], 7);
    buffer->Unlock();
    // A null pointer for the data is refused.
    EXPECT_TRUE(FAILED(buffer->Lock(0, 4, nullptr, 0)));
    buffer->Release();

    IDirect3DVertexBuffer9* none = nullptr;
    // A zero-length vertex buffer and an index buffer with a non-index format are both refused.
    EXPECT_TRUE(FAILED(device->CreateVertexBuffer(0, 0, 0, D3DPOOL_DEFAULT, &none, nullptr)));
    IDirect3DIndexBuffer9* wide = nullptr;
    EXPECT_TRUE(FAILED(device->CreateIndexBuffer(12, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &wide, nullptr)));
}

// Between locks the bytes live in the GL buffer only: a new buffer reads as
// zeros, and a lock of a part keeps the rest as last written.
TEST_F(Device, ABufferKeepsWhatEachLockWroteAcrossPartialLocks) {
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_TRUE(SUCCEEDED(device->CreateVertexBuffer(16, D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &buffer, nullptr)));
    void* data = nullptr;
    ASSERT_TRUE(SUCCEEDED(buffer->Lock(0, 16, &data, 0)));
    EXPECT_EQ(std::vector<unsigned char>(16, 0),
              std::vector<unsigned char>(static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + 16));
    std::memset(data, 1, 16);
    ASSERT_TRUE(SUCCEEDED(buffer->Unlock()));
    // Only bytes 8 to 11 are locked and set to 2; the rest must keep their 1s.
    ASSERT_TRUE(SUCCEEDED(buffer->Lock(8, 4, &data, 0)));
    std::memset(data, 2, 4);
    ASSERT_TRUE(SUCCEEDED(buffer->Unlock()));
    ASSERT_TRUE(SUCCEEDED(buffer->Lock(0, 16, &data, 0)));
    const std::vector<unsigned char> expected = {1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 1, 1, 1, 1};
    EXPECT_EQ(expected,
              std::vector<unsigned char>(static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + 16));
    ASSERT_TRUE(SUCCEEDED(buffer->Unlock()));
    buffer->Release();
}

// The quad's buffers hold 6 indices. Triangles from start 0 with count 2, or from start 3 with
// count 1, fit. Count 3 needs 9 indices and start 4 needs index 6, so both fail.
TEST_F(Device, ADrawPastTheIndicesOrWithoutInputsFails) {
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    ASSERT_TRUE(SUCCEEDED(Draw(Quad(-1, -1, 1, 1), 1, 1, 1)));
    // The buffers of that quad hold 6 indices: 2 triangles.
    EXPECT_TRUE(SUCCEEDED(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 6, 0, 2)));
    EXPECT_TRUE(SUCCEEDED(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 6, 3, 1)));
    EXPECT_TRUE(FAILED(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 6, 0, 3)));
    EXPECT_TRUE(FAILED(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 6, 4, 1)));
    // Without a vertex declaration the draw fails.
    device->SetVertexDeclaration(nullptr);
    EXPECT_TRUE(FAILED(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 6, 0, 1)));
    // The declaration is restored, so only the missing GL program makes the next draw fail.
    device->SetVertexDeclaration(declaration);
    glUseProgram(0);
    EXPECT_TRUE(FAILED(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 6, 0, 1)));
}

// With drawing off, the successful Draw is the only call counted in d3d9Counters.draws. The clear
// and the oversized draw add nothing, and the screen keeps the green clear.
TEST_F(Device, WithDrawingOffCallsSucceedAndCountButLeaveThePictureUntilAFrameIsCaptured) {
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_ARGB(255, 0, 255, 0), 1.0f, 0);
    harness::SetDrawing(false);
    const int drawsBefore = d3d9Counters.draws;
    const int presentedBefore = harness::PresentedFrames();
    EXPECT_TRUE(SUCCEEDED(device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 255, 0, 0), 1.0f, 0)));
    EXPECT_TRUE(SUCCEEDED(Draw(Quad(-1, -1, 1, 1), 0, 0, 1)));
    EXPECT_TRUE(FAILED(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 6, 0, 3)));
    EXPECT_EQ(d3d9Counters.draws, drawsBefore + 1);
    EXPECT_TRUE(IsColour(Screen(), width / 2, height / 2, 0, 255, 0));
    // Present still counts a frame, but without capturing it leaves the last frame empty.
    EXPECT_TRUE(SUCCEEDED(device->Present(nullptr, nullptr, nullptr, nullptr)));
    EXPECT_EQ(harness::PresentedFrames(), presentedBefore + 1);
    EXPECT_TRUE(harness::LastFrame().Empty());

    // A captured frame is drawn and read back.
    harness::CaptureFrames(true);
    // While frames are captured, draws happen even with drawing off, so the blue quad reaches the
    // screen and Present stores the frame.
    ASSERT_TRUE(SUCCEEDED(Draw(Quad(-1, -1, 1, 1), 0, 0, 1)));
    EXPECT_TRUE(IsColour(Screen(), width / 2, height / 2, 0, 0, 255));
    device->Present(nullptr, nullptr, nullptr, nullptr);
    ASSERT_FALSE(harness::LastFrame().Empty());
    harness::CaptureFrames(false);

    // With drawing on again, draws reach the screen.
    harness::SetDrawing(true);
    ASSERT_TRUE(SUCCEEDED(Draw(Quad(-1, -1, 1, 1), 1, 0, 0)));
    EXPECT_TRUE(IsColour(Screen(), width / 2, height / 2, 255, 0, 0));
}

}  // namespace
