#include "tools/linetable/remap.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tools/linetable/wasm.h"

namespace linetable {
namespace {

// A module of functions of type () -> (), one for each body (its locals and
// instructions, without the final end). Every size stays below 128, so each
// is one byte.
std::string Module(const std::vector<std::string>& bodies) {
  std::string code(1, static_cast<char>(bodies.size()));
  for (const std::string& b : bodies) {
    code += static_cast<char>(b.size() + 1);
    code += b + '\x0b';
  }
  std::string functions(1, static_cast<char>(bodies.size()));
  functions.append(bodies.size(), '\0');
  auto section = [](char id, const std::string& contents) {
    return std::string(1, id) + static_cast<char>(contents.size()) + contents;
  };
  return std::string("\0asm\1\0\0\0", 8) +
         section('\x01', std::string("\x01\x60\x00\x00", 4)) +
         section('\x03', functions) + section('\x0a', code);
}

std::span<const std::byte> Bytes(const std::string& s) {
  return std::as_bytes(std::span(s.data(), s.size()));
}

// Where a body's first instruction sits in the module, and the offset of
// `part` within `body` there.
std::uint64_t OffsetOf(const std::string& module, const std::string& body,
                       const std::string& part) {
  return module.find(body) + body.find(part);
}

// The body of: no locals; i64.const with a 0x10 byte inside its number;
// block (empty type); br_table with two targets; f64.const whose bytes look
// like a call; i32.load; call 0; i32.div_s; call_indirect; memory.copy;
// i32.trunc_f32_s; end of block.
const std::string kBody = std::string(
    "\x00"
    "\x42\x90\x10"
    "\x02\x40"
    "\x0e\x02\x00\x00\x00"
    "\x44\x10\x00\x10\x00\x10\x00\x10\x00"
    "\x28\x02\x04"
    "\x10\x00"
    "\x6d"
    "\x11\x00\x00"
    "\xfc\x0a\x00\x00"
    "\xa8"
    "\x0b",
    35);

TEST(FunctionSites, FindCallsAndTrappingInstructionsPastEveryImmediate) {
  const std::string module = Module({kBody});
  const auto sites = FunctionSites(Bytes(module));
  ASSERT_EQ(sites.size(), 1u);
  const std::uint64_t load = OffsetOf(module, kBody, "\x28\x02");
  const std::vector<std::pair<std::uint64_t, std::uint32_t>> expected = {
      {load, 0x28},     {load + 3, 0x10},   {load + 5, 0x6D},
      {load + 6, 0x11}, {load + 9, 0xFC0A}, {load + 13, 0xA8}};
  ASSERT_EQ(sites[0].size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(sites[0][i].offset, expected[i].first) << i;
    EXPECT_EQ(sites[0][i].opcode, expected[i].second) << i;
  }
  EXPECT_EQ(sites[0][1].length, 2u);
}

TEST(FunctionSites, AnUnknownInstructionIsRefused) {
  const std::string simd("\x00\xfd\x0c", 3);
  EXPECT_THROW(FunctionSites(Bytes(Module({simd}))), std::runtime_error);
}

// The same two functions before and after a pass that drops a local and a
// copy between locals: the calls move, their lines go with them.
const std::string kBefore1("\x01\x02\x7f\x20\x00\x21\x01\x10\x01", 9);
const std::string kAfter1("\x00\x10\x01", 3);
const std::string kBody2("\x00\x10\x00\x10\x00", 5);

TEST(RemapRanges, EachCallKeepsItsLineInTheRewrittenModule) {
  const std::string before = Module({kBefore1, kBody2});
  const std::string after = Module({kAfter1, kBody2});
  const std::uint64_t call = OffsetOf(before, kBefore1, "\x10\x01");
  const std::uint64_t second = OffsetOf(before, kBody2, "\x10\x00");
  const std::vector<Range> ranges = {
      {call - 4, call + 2, 7, "MainBlock", "prog.cpp"},
      {second, second + 2, 0, "", ""},  // runtime code: no line
      {second + 2, second + 4, 9, "Step", "prog.cpp"}};
  const auto moved = RemapRanges(ranges, Bytes(before), Bytes(after));
  const std::uint64_t newCall = OffsetOf(after, kAfter1, "\x10\x01");
  const std::uint64_t newSecond = OffsetOf(after, kBody2, "\x10\x00") + 2;
  ASSERT_EQ(moved.size(), 2u);
  EXPECT_EQ(moved[0].start, newCall);
  EXPECT_EQ(moved[0].end, newCall + 2);
  EXPECT_EQ(moved[0].line, 7u);
  EXPECT_EQ(moved[0].routine, "MainBlock");
  EXPECT_EQ(moved[1].start, newSecond);
  EXPECT_EQ(moved[1].line, 9u);
}

TEST(RemapRanges, ModulesWhoseCallsDifferAreRefused) {
  const std::string before = Module({kBefore1, kBody2});
  const std::vector<Range> none;
  EXPECT_THROW(
      RemapRanges(none, Bytes(before),
                  Bytes(Module({kAfter1, std::string("\x00\x10\x00", 3)}))),
      std::runtime_error);
  EXPECT_THROW(RemapRanges(none, Bytes(before), Bytes(Module({kAfter1}))),
               std::runtime_error);
}

}  // namespace
}  // namespace linetable
