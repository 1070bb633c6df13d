/*
 * Stores undo steps as differences against one full image, current_. Each step has a drift, from
 * the state after the step before it to the last rest before the change, and the change itself.
 * Both are XOR deltas, so applying one again reverses it, and the same data serves undo and redo.
 * position_ counts the steps that are done; at_before_ tells that current_ stands just before the
 * step at position_, with its drift already applied.
 */
#include "run/history.h"

#include <cstring>
#include <utility>

namespace host {

namespace {

// Runs closer than this are one run: a header costs as much.
constexpr std::size_t kJoinGap = 8;
// What a step costs beyond its bytes: the deque entry and two allocations.
constexpr std::size_t kStepOverhead = 64;

// Numbers of 7 bits a byte, the last byte without its top bit.
void PutNumber(std::vector<std::uint8_t>& out, std::size_t value) {
  while (value >= 0x80) {
    // The low 7 bits go first: 300 is stored as ACh 02h.
    out.push_back(static_cast<std::uint8_t>(value | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<std::uint8_t>(value));
}

// Moves the caller's pointer past the number; it relies on a complete number from PutNumber.
std::size_t GetNumber(const std::uint8_t*& in) {
  std::size_t value = 0;
  for (int shift = 0;; shift += 7) {
    const std::uint8_t byte = *in++;
    value |= static_cast<std::size_t>(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) return value;
  }
}

// The first differing byte at or after `at`, or `size`.
std::size_t NextDifference(const std::uint8_t* a, const std::uint8_t* b, std::size_t at, std::size_t size) {
  constexpr std::size_t kWord = sizeof(std::uint64_t);
  while (at + kWord <= size) {
    std::uint64_t x = 0;
    std::uint64_t y = 0;
    std::memcpy(&x, a + at, kWord);
    std::memcpy(&y, b + at, kWord);
    // The byte loop below finds the exact place within the word.
    if (x != y) break;
    at += kWord;
  }
  while (at < size && a[at] == b[at]) ++at;
  return at;
}

}  // namespace

// Each run is the gap since the last run's end, a length and the XOR bytes. Differences at 100 and
// 105 alone make one run: 100, 6 and six bytes. Equal images give an empty delta.
std::vector<std::uint8_t> MakeDelta(const std::uint8_t* from, const std::uint8_t* to, std::size_t size) {
  std::vector<std::uint8_t> delta;
  std::size_t previous_end = 0;
  std::size_t at = NextDifference(from, to, 0, size);
  while (at < size) {
    // The run ends where kJoinGap bytes in a row are equal.
    std::size_t end = at + 1;
    for (std::size_t same = 0; end < size && same < kJoinGap; ++end) same = from[end] == to[end] ? same + 1 : 0;
    while (end > at && from[end - 1] == to[end - 1]) --end;
    PutNumber(delta, at - previous_end);
    PutNumber(delta, end - at);
    for (std::size_t i = at; i < end; ++i) delta.push_back(static_cast<std::uint8_t>(from[i] ^ to[i]));
    previous_end = end;
    at = NextDifference(from, to, end, size);
  }
  return delta;
}

void ApplyDelta(const std::vector<std::uint8_t>& delta, std::uint8_t* image) {
  const std::uint8_t* in = delta.data();
  const std::uint8_t* end = in + delta.size();
  std::uint8_t* out = image;
  while (in < end) {
    out += GetNumber(in);
    const std::size_t length = GetNumber(in);
    for (std::size_t i = 0; i < length; ++i) out[i] ^= in[i];
    out += length;
    in += length;
  }
}

History::History(WorkDiffers work_differs, HistoryLimits limits)
    : work_differs_(std::move(work_differs)), limits_(limits) {}

// Capacity is what the memory really takes, hence the shrinking in Rest before the cost is added.
std::size_t History::Cost(const Step& step) { return step.drift.capacity() + step.change.capacity() + kStepOverhead; }

// Takes the image by swapping, so the caller gets another buffer back, empty after the first call.
// During a stroke nothing is recorded and last_rest_ stays, which makes the whole stroke one step.
void History::Rest(HistoryImage& image, bool stroke) {
  if (last_rest_.empty()) {
    current_ = image;
    at_before_ = false;
    std::swap(last_rest_, image);
    return;
  }
  if (stroke) return;
  if (!work_differs_(last_rest_, image)) {
    // Such a difference is not a step: it ends up in the next step's drift, and the redo steps
    // survive.
    std::swap(last_rest_, image);
    return;
  }
  // This comes first because it may move current_, which the drift is measured from.
  DropRedoSteps();
  Step step;
  step.drift = MakeDelta(current_.data(), last_rest_.data(), current_.size());
  step.change = MakeDelta(last_rest_.data(), image.data(), image.size());
  step.drift.shrink_to_fit();
  step.change.shrink_to_fit();
  ApplyDelta(step.drift, current_.data());
  ApplyDelta(step.change, current_.data());
  bytes_ += Cost(step);
  steps_.push_back(std::move(step));
  position_ = steps_.size();
  std::swap(last_rest_, image);
  while (!steps_.empty() && (bytes_ > limits_.max_bytes || steps_.size() > limits_.max_steps)) DropOldest();
}

void History::DropRedoSteps() {
  if (at_before_) {
    // Back to the state after the step at the position, which is kept.
    ApplyDelta(steps_[position_].drift, current_.data());
    at_before_ = false;
  }
  while (steps_.size() > position_) {
    bytes_ -= Cost(steps_.back());
    steps_.pop_back();
  }
}

// current_ needs no change: the state after the dropped step becomes the new start of the history.
void History::DropOldest() {
  bytes_ -= Cost(steps_.front());
  steps_.pop_front();
  if (position_ > 0) --position_;
}

const HistoryImage* History::Undo() {
  if (position_ == 0) return nullptr;
  // After an earlier undo current_ still includes the drift of the step undone, which must come
  // off before the change of the step below it can be reversed.
  if (at_before_) ApplyDelta(steps_[position_].drift, current_.data());
  ApplyDelta(steps_[position_ - 1].change, current_.data());
  --position_;
  at_before_ = true;
  // The next Rest compares with the restored state, so the undo itself is not recorded as a
  // change.
  last_rest_ = current_;
  return &current_;
}

const HistoryImage* History::Redo() {
  if (position_ == steps_.size()) return nullptr;
  // Right after an undo the drift is already in current_; applying it again would take it out.
  if (!at_before_) ApplyDelta(steps_[position_].drift, current_.data());
  ApplyDelta(steps_[position_].change, current_.data());
  ++position_;
  at_before_ = false;
  last_rest_ = current_;
  return &current_;
}

void History::Clear() {
  steps_.clear();
  position_ = 0;
  at_before_ = false;
  current_.clear();
  // An empty last rest makes the next Rest start a new history.
  last_rest_.clear();
  bytes_ = 0;
}

}  // namespace host
