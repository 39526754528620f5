#include "present/native_dxgi_presenter_windows.hpp"
#include "tests/present/reference_pictures.hpp"
#include "tests/present/test_window_windows.hpp"
#include "tests/support/error_text.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace velmora {
namespace {

// Wine 8 has no swap chain with frame-latency control, and the player's fall-back to GDI relies
// on the construction failing with this message there. Where the presenter does start, a frame
// must go all the way to the window.
TEST(NativeDxgiPresenter, PresentsAFrameOrFailsAtTheLatencyInterface) {
    test::TestWindow window(640, 480);
    std::unique_ptr<NativeDxgiPresenter> presenter;
    try {
        presenter = std::make_unique<NativeDxgiPresenter>(window.handle(), false);
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Swap chain latency interface failed: 0x80004002");
        return;
    }
    EXPECT_FALSE(presenter->adapterName().empty());
    const NativeFrame frame = test::patterned_frame(320, 240, 1);
    EXPECT_EQ(test::errorOf([&] { presenter->draw(NativeFrame{}, false, 0); }),
              "Invalid GPU presentation input");

    bool ready = false;
    for (int attempt = 0; attempt < 200 && !ready; ++attempt) {
        test::pump_messages();
        ready = presenter->ready();
        if (!ready) {
            Sleep(5);
        }
    }
    ASSERT_TRUE(ready);
    ASSERT_TRUE(presenter->draw(frame, false, 0));
    EXPECT_EQ(test::picture_difference(presenter->readback(),
                                       test::centre_sampled(frame, 640, 480, {0, 0, 640, 480})),
              "");
    bool presented = false;
    for (int attempt = 0; attempt < 200 && !presented; ++attempt) {
        presented = presenter->present();
    }
    EXPECT_TRUE(presented);
    EXPECT_EQ(presenter->presents(), 1u);
}

} // namespace
} // namespace velmora
