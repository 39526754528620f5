/*
 * Checks the numbers and text that go into the trace files. Two samplers reduce a picture to a
 * black fraction and a motion fraction, row writers turn timings and counters into comma-separated
 * lines, and small helpers name the snapshots and decide when one is due. MotionSampler alone
 * keeps state between calls, so the order of its calls matters.
 */
#include "app/snapshot_names.hpp"
#include "app/trace_rows.hpp"

#include <gtest/gtest.h>
#include <sstream>

namespace velmora {
namespace {

using namespace std::chrono_literals;

const SteadyTime kOneSecond{1s};

// Builds a picture one row high, so a pixel's index is also its sampling position.
NativeFrame pictureOf(std::size_t pixels, std::uint32_t value) {
    return {static_cast<std::uint32_t>(pixels), 1, std::vector<std::uint32_t>(pixels, value)};
}

TEST(TraceRows, BlackFractionSamplesEvery29thPixelByItsColourBits) {
    NativeFrame frame = pictureOf(59, 0x00FFFFFF); // samples 0, 29 and 58
    frame.pixels[0] = 0xFF000000;                  // black: the top byte is not colour
    frame.pixels[1] = 0;                           // not a sample
    // Of the three samples only pixel 0 is black.
    EXPECT_DOUBLE_EQ(blackFraction(frame), 1.0 / 3);
    // An empty picture has no samples and counts as wholly black.
    EXPECT_EQ(blackFraction(NativeFrame{}), 1.0);
}

TEST(TraceRows, MotionComparesEvery67thPixelWithThePreviousPicture) {
    MotionSampler motion;
    NativeFrame frame = pictureOf(201, 5); // samples 0, 67, 134 and 201 is past the end
    EXPECT_EQ(motion.next(frame), 0.0) << "nothing to compare with";
    frame.pixels[67] = 6;
    frame.pixels[68] = 6; // not a sample
    EXPECT_DOUBLE_EQ(motion.next(frame), 1.0 / 3);
    // The call before stored the changed samples, so the same picture now shows no motion.
    EXPECT_EQ(motion.next(frame), 0.0);
    // Lists of different length are not compared, but the new one still becomes the reference: the
    // next call sets 1 against 9 and finds both samples changed.
    EXPECT_EQ(motion.next(pictureOf(68, 9)), 0.0) << "two samples against three";
    EXPECT_EQ(motion.next(pictureOf(68, 1)), 1.0);
    EXPECT_EQ(motion.next(NativeFrame{}), 0.0);
    EXPECT_EQ(motion.next(NativeFrame{}), 0.0) << "two empty sample lists";
}

NativeFrameComposer::Result result() {
    NativeFrameComposer::Result r;
    r.sequence = 42;
    r.gameNs = 1'500'000'000;
    r.sourceFrame = 90;
    r.videoMode = 0x8000;
    r.layers = 0x0003;
    r.composeMs = 12.5;
    r.filterMs = 0.000123;
    r.queueMs = 1234567.0;
    r.submitMs = 0.25;
    return r;
}

TEST(TraceRows, VideoAndPerformanceRowsInDefaultNumberFormat) {
    std::ostringstream video;
    writeVideoRow(video, result(), 0.5, 0x06004108);
    EXPECT_EQ(video.str(), "42,1500000000,32768,3,0.5,100679944\n");

    std::ostringstream performance;
    // The time is written in nanoseconds and the source frame goes last; 1234567.0 shortens to
    // 1.23457e+06.
    writePerformanceRow(performance, kOneSecond, result(), 7, 33.3333333, 0.25);
    EXPECT_EQ(performance.str(), "1000000000,42,1500000000,7,12.5,0.000123,1.23457e+06,0.25,"
                                 "33.3333,0.25,90\n");
}

TEST(TraceRows, PaintRowsTimeThePaintAndTheAgeOfTheVisiblePicture) {
    std::ostringstream rows;
    writePaintRow(rows, kOneSecond, kOneSecond + 2500us, 0, std::nullopt);
    // The age runs to the start of the paint, not its end: 16.7 ms rather than 17.7. Without a
    // visible picture, as in the row above, it is 0.
    writePaintRow(rows, kOneSecond, kOneSecond + 1ms, 3, kOneSecond - 16700us);
    EXPECT_EQ(rows.str(), "1000000000,0,2.5,0\n"
                          "1000000000,3,1,16.7\n");
}

TEST(TraceRows, DxgiRowsWriteTheStatisticsOnlyWhenTheyAreValid) {
    DxgiFrame frame{kOneSecond, 3, 77, 12, true, 11, 600, 601, -5};
    std::ostringstream rows;
    writeDxgiRow(rows, frame);
    // Clearing the flag zeroes the four statistics after it, while the columns before it keep
    // their values.
    frame.statsValid = false;
    writeDxgiRow(rows, frame);
    EXPECT_EQ(rows.str(), "1000000000,3,77,12,1,11,600,601,-5\n"
                          "1000000000,3,77,12,0,0,0,0,0\n");
}

TEST(SnapshotNames, SmokeAndNearBlackSnapshots) {
    EXPECT_EQ(smokeSnapshotName(10, true), "native-frame-10.bmp");
    EXPECT_EQ(smokeSnapshotName(15, false), "native-frame-15.last-valid.bmp");
    EXPECT_EQ(nearBlackSnapshotName(314), "native-near-black-314.bmp");
    // Both limits are strict, and each of the two refused cases misses just one of them.
    EXPECT_FALSE(nearBlackSnapshotDue(5.0, 1.0)) << "not after more than 5 s";
    EXPECT_FALSE(nearBlackSnapshotDue(5.1, 0.99)) << "not more than 0.99 black";
    EXPECT_TRUE(nearBlackSnapshotDue(5.1, 0.991));
}

} // namespace
} // namespace velmora
