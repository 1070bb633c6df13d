#include "run/history.h"

#include <cstring>
#include <utility>

namespace host {

namespace {

// Runs closer than this are one run: a header costs as much.
constexpr std::size_t kJoinGap = 8;
// What a step costs beyond its bytes: the deque entry and two allocations.
constexpr std::size_t kStepOverhead = 64;

void PutWord(std::vector<std::uint8_t>& out, std::uint32_t value) {
  const auto at = out.size();
  out.resize(at + sizeof value);
  std::memcpy(out.data() + at, &value, sizeof value);
}

std::uint32_t GetWord(const std::uint8_t* in) {
  std::uint32_t value = 0;
  std::memcpy(&value, in, sizeof value);
  return value;
}

// The first differing byte at or after `at`, or `size`.
std::size_t NextDifference(const std::uint8_t* a, const std::uint8_t* b, std::size_t at, std::size_t size) {
  constexpr std::size_t kWord = sizeof(std::uint64_t);
  while (at + kWord <= size) {
    std::uint64_t x = 0;
    std::uint64_t y = 0;
    std::memcpy(&x, a + at, kWord);
    std::memcpy(&y, b + at, kWord);
    if (x != y) break;
    at += kWord;
  }
  while (at < size && a[at] == b[at]) ++at;
  return at;
}

}  // namespace

std::vector<std::uint8_t> MakeDelta(const std::uint8_t* from, const std::uint8_t* to, std::size_t size) {
  std::vector<std::uint8_t> delta;
  std::size_t at = NextDifference(from, to, 0, size);
  while (at < size) {
    // The run ends where kJoinGap bytes in a row are equal.
    std::size_t end = at + 1;
    for (std::size_t same = 0; end < size && same < kJoinGap; ++end) same = from[end] == to[end] ? same + 1 : 0;
    while (end > at && from[end - 1] == to[end - 1]) --end;
    PutWord(delta, static_cast<std::uint32_t>(at));
    PutWord(delta, static_cast<std::uint32_t>(end - at));
    delta.insert(delta.end(), from + at, from + end);
    delta.insert(delta.end(), to + at, to + end);
    at = NextDifference(from, to, end, size);
  }
  return delta;
}

void ApplyDelta(const std::vector<std::uint8_t>& delta, bool forward, std::uint8_t* image) {
  const std::uint8_t* in = delta.data();
  const std::uint8_t* end = in + delta.size();
  while (in < end) {
    const std::uint32_t offset = GetWord(in);
    const std::uint32_t length = GetWord(in + 4);
    in += 8;
    std::memcpy(image + offset, forward ? in + length : in, length);
    in += 2 * std::size_t{length};
  }
}

History::History(WorkDiffers work_differs, HistoryLimits limits)
    : work_differs_(std::move(work_differs)), limits_(limits) {}

std::size_t History::Cost(const Step& step) { return step.drift.capacity() + step.change.capacity() + kStepOverhead; }

void History::Rest(HistoryImage& image, bool stroke) {
  if (last_rest_.empty()) {
    current_ = image;
    at_before_ = false;
    std::swap(last_rest_, image);
    return;
  }
  if (stroke) return;
  if (!work_differs_(last_rest_, image)) {
    std::swap(last_rest_, image);
    return;
  }
  DropRedoSteps();
  Step step;
  step.drift = MakeDelta(current_.data(), last_rest_.data(), current_.size());
  step.change = MakeDelta(last_rest_.data(), image.data(), image.size());
  step.drift.shrink_to_fit();
  step.change.shrink_to_fit();
  ApplyDelta(step.drift, true, current_.data());
  ApplyDelta(step.change, true, current_.data());
  bytes_ += Cost(step);
  steps_.push_back(std::move(step));
  position_ = steps_.size();
  std::swap(last_rest_, image);
  while (!steps_.empty() && (bytes_ > limits_.max_bytes || steps_.size() > limits_.max_steps)) DropOldest();
}

void History::DropRedoSteps() {
  if (at_before_) {
    // Back to the state after the step at the position, which is kept.
    ApplyDelta(steps_[position_].drift, false, current_.data());
    at_before_ = false;
  }
  while (steps_.size() > position_) {
    bytes_ -= Cost(steps_.back());
    steps_.pop_back();
  }
}

void History::DropOldest() {
  bytes_ -= Cost(steps_.front());
  steps_.pop_front();
  if (position_ > 0) --position_;
}

const HistoryImage* History::Undo() {
  if (position_ == 0) return nullptr;
  if (at_before_) ApplyDelta(steps_[position_].drift, false, current_.data());
  ApplyDelta(steps_[position_ - 1].change, false, current_.data());
  --position_;
  at_before_ = true;
  last_rest_ = current_;
  return &current_;
}

const HistoryImage* History::Redo() {
  if (position_ == steps_.size()) return nullptr;
  if (!at_before_) ApplyDelta(steps_[position_].drift, true, current_.data());
  ApplyDelta(steps_[position_].change, true, current_.data());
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
  last_rest_.clear();
  bytes_ = 0;
}

}  // namespace host
