#include "tests/demo/demo_run.hpp"
#include "tests/demo/golden_picture.hpp"
#include "tests/support/board_images.hpp"
#include "video/compose_frame.hpp"

#include <cstdio>
#include <exception>

// Writes the demo's golden picture: the frame that demo_board_test compares with
// tests/demo/golden/demo_frame.bmp. Run it when the demo's picture changes on purpose.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: demo_golden OUTPUT.bmp\n");
        return 2;
    }
    try {
        const velmora::test::DemoRun run = velmora::test::runDemo(VELMORA_DEMO_DIR "/");
        const velmora::NativeFrame picture = velmora::compose_native_frame(run.golden.view());
        velmora::test::writeFile(argv[1], velmora::test::encodeBmp(picture));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "demo_golden: %s\n", error.what());
        return 1;
    }
    return 0;
}
