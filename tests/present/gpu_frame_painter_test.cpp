#include "present/d3d_readback_windows.hpp"
#include "present/d3d_texture_windows.hpp"
#include "present/gpu_frame_painter_windows.hpp"
#include "present/letterbox.hpp"
#include "present/presentation_shader.hpp"
#include "present/result_check.hpp"
#include "present/shader_compiler_windows.hpp"
#include "tests/present/reference_pictures.hpp"
#include "tests/support/error_text.hpp"
#include "video/scale2x.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <vector>
#include <wrl/client.h>

namespace velmora {
namespace {

using Microsoft::WRL::ComPtr;

// A device of its own and one painter for the whole suite, so that the cases also exercise the
// image texture being replaced when the frame size changes.
class GpuPainter : public testing::Test {
protected:
    static void SetUpTestSuite() {
        const D3D_FEATURE_LEVEL level = D3D_FEATURE_LEVEL_11_0;
        check(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr,
                                D3D11_CREATE_DEVICE_BGRA_SUPPORT, &level, 1, D3D11_SDK_VERSION,
                                device.GetAddressOf(), nullptr, context.GetAddressOf()),
              "D3D11CreateDevice");
        painter = std::make_unique<GpuFramePainter>(device.Get(), context.Get());
    }

    static void TearDownTestSuite() {
        painter.reset();
        context.Reset();
        device.Reset();
    }

    // An offscreen render target, which may take several draws like a back buffer.
    struct Target {
        std::uint32_t width;
        std::uint32_t height;
        ComPtr<ID3D11Texture2D> texture;
        ComPtr<ID3D11RenderTargetView> view;

        Target(std::uint32_t width, std::uint32_t height) : width(width), height(height) {
            const D3D11_TEXTURE2D_DESC description =
                bgra_texture(width, height, D3D11_BIND_RENDER_TARGET);
            check(device->CreateTexture2D(&description, nullptr, texture.GetAddressOf()), "Target");
            check(device->CreateRenderTargetView(texture.Get(), nullptr, view.GetAddressOf()),
                  "Target view");
        }

        // Draws through the painter and reads the whole target back.
        NativeFrame drawn(const NativeFrame& frame, bool stretch, int filter) const {
            painter->draw(view.Get(), width, height, frame, stretch, filter);
            return read_texture(device.Get(), context.Get(), texture.Get());
        }
    };

    // The same into a fresh target of the given size.
    static NativeFrame drawn(const NativeFrame& frame, std::uint32_t width, std::uint32_t height,
                             bool stretch, int filter) {
        return Target(width, height).drawn(frame, stretch, filter);
    }

    static inline ComPtr<ID3D11Device> device;
    static inline ComPtr<ID3D11DeviceContext> context;
    static inline std::unique_ptr<GpuFramePainter> painter;
};

struct DrawCase {
    std::uint32_t frameWidth;
    std::uint32_t frameHeight;
    std::uint32_t targetWidth;
    std::uint32_t targetHeight;
    bool stretch;
    int filter;
};

void PrintTo(const DrawCase& c, std::ostream* out) {
    *out << c.frameWidth << "x" << c.frameHeight << " into " << c.targetWidth << "x"
         << c.targetHeight << (c.stretch ? " stretched" : "") << ", filter " << c.filter;
}

// What the shader must draw: the frame (filter 0) or its Scale2x doubling (filter 2) sampled by
// pixel centres into the viewport, or a bilinear sample of the frame (filter 1).
NativeFrame expected_picture(const DrawCase& c, const NativeFrame& frame) {
    const PresentRect viewport = gpu_viewport(c.targetWidth, c.targetHeight, c.stretch);
    if (c.filter == 1) {
        return test::bilinear_sampled(frame, c.targetWidth, c.targetHeight, viewport);
    }
    if (c.filter == 2) {
        NativeFrame doubled;
        scale2x(frame, doubled);
        return test::centre_sampled(doubled, c.targetWidth, c.targetHeight, viewport);
    }
    return test::centre_sampled(frame, c.targetWidth, c.targetHeight, viewport);
}

class GpuPainterDraw : public GpuPainter, public testing::WithParamInterface<DrawCase> {};

TEST_P(GpuPainterDraw, MatchesTheCpuReference) {
    const DrawCase& c = GetParam();
    const NativeFrame frame = test::patterned_frame(c.frameWidth, c.frameHeight, c.frameWidth);
    // Bilinear weights are computed with limited precision by the GPU.
    const int tolerance = c.filter == 1 ? 2 : 0;
    EXPECT_EQ(
        test::picture_difference(drawn(frame, c.targetWidth, c.targetHeight, c.stretch, c.filter),
                                 expected_picture(c, frame), tolerance),
        "");
}

// Consecutive cases change the frame's height alone, then its width alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, GpuPainterDraw,
    testing::Values(
        // Every 2 x 2 block of the target shows one Scale2x quarter.
        DrawCase{320, 224, 1280, 896, true, 2}, DrawCase{320, 240, 1280, 896, true, 2},
        DrawCase{352, 240, 1000, 700, true, 2}, DrawCase{352, 240, 1000, 700, true, 0},
        DrawCase{320, 224, 1280, 896, true, 0},
        // Letterboxed: viewports of 933 x 699 at (33, 0) and 800 x 600 at (0, 50).
        DrawCase{320, 224, 1000, 700, false, 2}, DrawCase{352, 240, 800, 700, false, 0},
        // Reduced rather than enlarged.
        DrawCase{352, 240, 200, 150, true, 2}, DrawCase{320, 224, 1000, 700, true, 1},
        DrawCase{5, 4, 80, 60, true, 1}, DrawCase{5, 4, 77, 61, false, 1}));

TEST_F(GpuPainter, AnEmptyViewportLeavesTheTargetBlack) {
    // A 1 x 1 target holds a viewport 1 wide and 0 high; a picture drawn before must not remain.
    const NativeFrame white{1, 1, {0x00FFFFFF}};
    const Target target(1, 1);
    ASSERT_EQ(target.drawn(white, true, 0).pixels, std::vector<std::uint32_t>{0x00FFFFFF});
    EXPECT_EQ(target.drawn(white, false, 0).pixels, std::vector<std::uint32_t>{0});
}

TEST_F(GpuPainter, ALetterboxedDrawOverAStretchedOneHasBlackBars) {
    // The back buffer keeps the last picture: the first draw covers all of it, the second leaves
    // 33 columns on the left, 34 on the right and the bottom row to the clear.
    const DrawCase c{320, 224, 1000, 700, false, 0};
    const NativeFrame white{4, 3, std::vector<std::uint32_t>(12, 0x00FFFFFF)};
    const NativeFrame frame = test::patterned_frame(c.frameWidth, c.frameHeight, 3);
    const Target target(c.targetWidth, c.targetHeight);
    ASSERT_EQ(target.drawn(white, true, 0).pixels,
              std::vector<std::uint32_t>(std::size_t{c.targetWidth} * c.targetHeight, 0x00FFFFFF));
    EXPECT_EQ(test::picture_difference(target.drawn(frame, c.stretch, c.filter),
                                       expected_picture(c, frame)),
              "");
}

TEST(ShaderCompiler, ReportsTheCompilersErrorText) {
    const ShaderCompiler compiler;
    const std::string error = test::errorOf(
        [&] { compiler.compile("float4 ps() : SV_Target { return nothing; }", "ps", "ps_4_0"); });
    EXPECT_FALSE(error.empty());
    EXPECT_NE(error, "Shader compilation failed");
    EXPECT_EQ(test::errorOf([&] { compiler.compile(shader, "vs", "vs_4_0"); }), "");
}

} // namespace
} // namespace velmora
