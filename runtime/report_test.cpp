/*
 * Tests the frame walk on hand-built stacks and the exact layout of the report. FakeStack holds
 * four two-slot frames in one array, so the array's own bounds serve as the stack range; Link
 * points a frame at another, or ends the chain with 0.
 */
#include "runtime/report.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "runtime/system.h"
#include "runtime/testing/test_support.h"

namespace rt {
namespace {

using namespace detail;

// Two addresses inside this executable's code, and one outside it.
void CodeA() {}
void CodeB() {}
const auto kA = reinterpret_cast<std::uintptr_t>(&CodeA);
const auto kB = reinterpret_cast<std::uintptr_t>(&CodeB);
// The tests count on this address lying outside the executable's code, so the walk stops at it.
constexpr std::uintptr_t kLibrary = 0x7f0012345678;

// A hand-made chain of frames: each frame is {caller's frame, return address}.
struct FakeStack {
  std::uintptr_t slots[8] = {};
  std::uintptr_t Frame(int i) {
    return reinterpret_cast<std::uintptr_t>(&slots[2 * i]);
  }
  void Link(int i, int next, std::uintptr_t ret) {
    slots[2 * i] = next < 0 ? 0 : Frame(next);
    slots[2 * i + 1] = ret;
  }
  std::uintptr_t Low() { return Frame(0); }
  std::uintptr_t High() { return Frame(0) + sizeof slots; }
};

TEST(WalkFrames, FollowsTheChainOutwardsUntilItLeavesTheProgram) {
  FakeStack s;
  s.Link(0, 1, kA);
  s.Link(1, 2, kB);
  s.Link(2, 3, kA);
  s.Link(3, -1, kLibrary);
  std::uintptr_t out[10];
  // Frame 3 returns to kLibrary, outside the program, so only frames 0 to 2 are counted.
  ASSERT_EQ(WalkFrames(s.Frame(0), s.Low(), s.High(), out, 10), 3u);
  EXPECT_EQ(out[0], kA);
  EXPECT_EQ(out[1], kB);
  EXPECT_EQ(out[2], kA);
}

TEST(WalkFrames, StopsWhenTheChainDoesNotMoveOutwards) {
  FakeStack s;
  s.Link(1, 0, kB);  // points back inwards
  s.Link(0, 1, kA);
  std::uintptr_t out[10];
  // Frame 1 links back to frame 0, a lower address, so the walk keeps kB and stops.
  EXPECT_EQ(WalkFrames(s.Frame(1), s.Low(), s.High(), out, 10), 1u);
}

TEST(WalkFrames, RespectsTheLimitAndTheStackBounds) {
  FakeStack s;
  for (int i = 0; i < 3; ++i) s.Link(i, i + 1, kA);
  s.Link(3, -1, kB);
  std::uintptr_t out[10];
  EXPECT_EQ(WalkFrames(s.Frame(0), s.Low(), s.High(), out, 2), 2u);
  // With the low bound at frame 1, frame 0 lies below it and nothing is read; with the high bound
  // at frame 2, only frames 0 and 1 fit.
  EXPECT_EQ(WalkFrames(s.Frame(0), s.Frame(1), s.High(), out, 10), 0u);
  EXPECT_EQ(WalkFrames(s.Frame(0), s.Low(), s.Frame(2), out, 10), 2u);
}

TEST(Report, LayoutOfTheReport) {
  testing::CapturedText out;
  const std::uintptr_t callers[] = {0x401300, 0x4a0b0c};
  WriteReport(out.file(), 201, 0x401234, callers, 2);
  EXPECT_EQ(out.Written(),
            "Runtime error 201 at $00401234\r\n"
            "  $00401234\r\n"
            "  $00401300\r\n"
            "  $004A0B0C\r\n"
            "\r\n");
}

TEST(Report, WithoutCallers) {
  testing::CapturedText out;
  WriteReport(out.file(), 6, 0xDEADBEEF, nullptr, 0);
  EXPECT_EQ(out.Written(),
            "Runtime error 6 at $DEADBEEF\r\n  $DEADBEEF\r\n\r\n");
}

}  // namespace
}  // namespace rt
