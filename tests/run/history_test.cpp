// The history over byte images: deltas, steps with what moved between them,
// strokes, redo dropped by a new step, and the limits.
#include "run/history.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace host {
namespace {

// Images of 64 bytes: the first 32 are work, the rest move freely (a cursor).
constexpr std::size_t kSize = 64;
constexpr std::size_t kWork = 32;

// The test for "work changed" that most histories here are built with. It compares only the first
// kWork bytes, so a rest that differs just in its cursor half counts as no change.
bool FirstHalfDiffers(const HistoryImage& a, const HistoryImage& b) {
  return std::memcmp(a.data(), b.data(), kWork) != 0;
}

HistoryImage Image(std::uint8_t work, std::uint8_t cursor) {
  HistoryImage image(kSize);
  std::memset(image.data(), work, kWork);
  std::memset(image.data() + kWork, cursor, kSize - kWork);
  return image;
}

// Hands the history a copy, so callers can pass temporaries and their image stays as it was
// whatever the call does with its argument.
void Rest(History& history, const HistoryImage& image, bool stroke = false) {
  HistoryImage copy = image;
  history.Rest(copy, stroke);
}

TEST(HistoryDelta, PlaysForwardAndBack) {
  std::mt19937 random(7);
  // Covers no change at all, the first and last byte, neighbours that can share a run, and changes
  // spread far apart.
  const std::vector<std::vector<std::size_t>> changes = {
      {}, {0}, {999}, {5, 6, 7}, {3, 20}, {100, 101, 500, 998, 999}, {1, 9, 17, 25, 33, 41, 49, 57}, {0, 300, 999}};
  for (const auto& changed : changes) {
    std::vector<std::uint8_t> from(1000);
    for (auto& byte : from) byte = static_cast<std::uint8_t>(random());
    std::vector<std::uint8_t> to = from;
    // Adds 1 to 200, which is never 0 modulo 256, so every listed byte really changes: 250 + 101
    // wraps to 95.
    for (const std::size_t at : changed) to[at] = static_cast<std::uint8_t>(to[at] + 1 + random() % 200);
    const auto delta = MakeDelta(from.data(), to.data(), from.size());
    std::vector<std::uint8_t> image = from;
    ApplyDelta(delta, image.data());
    EXPECT_EQ(image, to) << changed.size() << " changes";
    // The same delta, applied a second time, must restore the old image, so one stored delta
    // serves both undo and redo.
    ApplyDelta(delta, image.data());
    EXPECT_EQ(image, from) << changed.size() << " changes";
    // A run costs its gap and length, two bytes here, and its bytes.
    EXPECT_LE(delta.size(), changed.size() * (4 + 9)) << changed.size() << " changes";
    if (changed.empty()) {
      EXPECT_TRUE(delta.empty());
    }
  }
}

TEST(History, UndoGivesTheRestBeforeEachStepAndRedoTheRestAfterIt) {
  History history(FirstHalfDiffers);
  Rest(history, Image(0, 0));
  Rest(history, Image(0, 1));  // the cursor moves: no step
  EXPECT_EQ(history.undo_count(), 0);
  Rest(history, Image(1, 1));  // step 1
  Rest(history, Image(1, 2));
  Rest(history, Image(1, 3));
  Rest(history, Image(2, 3));  // step 2
  Rest(history, Image(2, 4));
  // An assert, not an expect: the undos below are dereferenced and give nullptr when no step is
  // left.
  ASSERT_EQ(history.undo_count(), 2);
  EXPECT_EQ(*history.Undo(), Image(1, 3)) << "the rest just before step 2";
  EXPECT_EQ(*history.Undo(), Image(0, 1)) << "the rest just before step 1";
  EXPECT_EQ(history.Undo(), nullptr);
  EXPECT_EQ(history.redo_count(), 2);
  EXPECT_EQ(*history.Redo(), Image(1, 1)) << "the rest just after step 1";
  EXPECT_EQ(*history.Redo(), Image(2, 3)) << "the rest just after step 2";
  EXPECT_EQ(history.Redo(), nullptr);
  // Going back over step 2 again must still give cursor 3 from before it, not the cursor 1 that
  // the redo of step 1 showed.
  EXPECT_EQ(*history.Undo(), Image(1, 3));
  EXPECT_EQ(*history.Redo(), Image(2, 3));
}

TEST(History, ANewStepDropsWhatCouldBeRedone) {
  History history(FirstHalfDiffers);
  Rest(history, Image(0, 0));
  Rest(history, Image(1, 0));
  Rest(history, Image(2, 0));
  history.Undo();
  EXPECT_EQ(*history.Undo(), Image(0, 0));
  // Its work half equals the image undone to, so this is no step, but it becomes the state before
  // the next one: the undo below gives cursor 5, not 0.
  Rest(history, Image(0, 5));  // moved after the undo
  Rest(history, Image(7, 5));  // a new step
  EXPECT_EQ(history.undo_count(), 1);
  EXPECT_EQ(history.redo_count(), 0);
  EXPECT_EQ(*history.Undo(), Image(0, 5));
  EXPECT_EQ(*history.Redo(), Image(7, 5));
}

TEST(History, AStrokeIsOneStep) {
  History history(FirstHalfDiffers);
  Rest(history, Image(0, 0));
  Rest(history, Image(1, 1), true);
  Rest(history, Image(2, 2), true);
  Rest(history, Image(3, 3), true);
  EXPECT_EQ(history.undo_count(), 0) << "open until the stroke ends";
  // The same image as the last stroke rest, yet this call closes the step, because the stroke flag
  // is now false. The step then spans from work 0 to work 3.
  Rest(history, Image(3, 3));
  EXPECT_EQ(history.undo_count(), 1);
  EXPECT_EQ(*history.Undo(), Image(0, 0));
}

TEST(History, ClearForgetsEverything) {
  History history(FirstHalfDiffers);
  Rest(history, Image(0, 0));
  Rest(history, Image(1, 0));
  history.Clear();
  EXPECT_EQ(history.undo_count(), 0);
  EXPECT_EQ(history.bytes(), 0u);
  // Work 5 differs from the 1 seen before Clear, so a history that kept its last image would count
  // a step here.
  Rest(history, Image(5, 0));  // the first rest after: no step
  EXPECT_EQ(history.undo_count(), 0);
}

// A rest image is about 190 KB; a step paints a dot or two.
TEST(HistoryLimits, TenThousandStepsOfAFewBytesFitInSixteenMegabytes) {
  constexpr std::size_t kImage = 190000;
  // Compares whole images, so any changed byte makes a step.
  History history([](const HistoryImage& a, const HistoryImage& b) { return a != b; });
  HistoryImage image(kImage);
  HistoryImage rest = image;
  history.Rest(rest, false);
  std::mt19937 random(3);
  for (int i = 0; i < 10000; ++i) {
    // The two masks flip different bits, so the image changes even when both lines hit the same
    // byte. That is why exactly 10000 steps can be expected.
    image[random() % kImage] ^= 0x40;
    image[random() % kImage] ^= 0x01;
    rest = image;
    history.Rest(rest, false);
  }
  EXPECT_EQ(history.undo_count(), 10000);
  // This leaves about 1677 bytes a step, while 16 MiB would hold only 88 whole images of this
  // size.
  EXPECT_LE(history.bytes(), std::size_t{16} << 20);
  int undone = 0;
  const HistoryImage* first = nullptr;
  for (const HistoryImage* undo = history.Undo(); undo != nullptr; undo = history.Undo()) {
    first = undo;
    ++undone;
  }
  EXPECT_EQ(undone, 10000);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(*first, HistoryImage(kImage)) << "back to the empty image";
}

TEST(HistoryLimits, TheOldestStepsGoFirst) {
  History history(FirstHalfDiffers, {.max_bytes = std::size_t{16} << 20, .max_steps = 3});
  // Six rests make five steps. With room for three, those from 0 to 1 and from 1 to 2 are dropped,
  // so three undos end at work 2.
  for (std::uint8_t work = 0; work <= 5; ++work) Rest(history, Image(work, 0));
  EXPECT_EQ(history.undo_count(), 3);
  history.Undo();
  history.Undo();
  EXPECT_EQ(*history.Undo(), Image(2, 0));
  EXPECT_EQ(history.Undo(), nullptr);
  // The step limit is far out of reach, so only the byte limit can drop steps here.
  History small(FirstHalfDiffers, {.max_bytes = 1000, .max_steps = 100000});
  for (int work = 0; work < 100; ++work) Rest(small, Image(static_cast<std::uint8_t>(work), 0));
  EXPECT_LE(small.bytes(), 1000u);
  EXPECT_GT(small.undo_count(), 0);
}

}  // namespace
}  // namespace host
