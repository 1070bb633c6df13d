// The undo history over byte images of equal size: the images of the
// program's rests come in one by one, and a rest whose work (the byte ranges
// given) differs from the rest before it closes a step. Each step keeps only
// the bytes that changed, old and new: from the state after the step before
// to the rest just before it (what moved without being work, the cursor,
// say), and from there to the rest just after it. What is work, the owner
// says. Undo gives the rest just
// before a step, redo the rest just after it; a new step drops the steps
// that could be redone. The oldest steps go when the limits are reached.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace host {

using HistoryImage = std::vector<std::uint8_t>;

// Whether the work differs between two rests' images.
using WorkDiffers = std::function<bool(const HistoryImage&, const HistoryImage&)>;

struct HistoryLimits {
  std::size_t max_bytes = std::size_t{16} << 20;
  std::size_t max_steps = 100000;
};

class History {
 public:
  explicit History(WorkDiffers work_differs, HistoryLimits limits = {});

  // The image of a rest, taken over (the caller gets a buffer of the same
  // size back to capture the next rest into). While `stroke` is set (keys or
  // the mouse still paint), the rest closes no step: the stroke is one step
  // from the rest before it to the first rest after it.
  void Rest(HistoryImage& image, bool stroke);
  // The image to put back for one undo or redo, or null when there is none;
  // it is the last rest from then on.
  const HistoryImage* Undo();
  const HistoryImage* Redo();
  // Forgets every step and rest.
  void Clear();

  int undo_count() const { return static_cast<int>(position_); }
  int redo_count() const { return static_cast<int>(steps_.size() - position_); }
  // The memory the steps take, as counted against the limit.
  std::size_t bytes() const { return bytes_; }

 private:
  // Runs of changed bytes: the gap since the run before, the length, and
  // the old bytes exclusive-or the new ones.
  using Delta = std::vector<std::uint8_t>;
  struct Step {
    Delta drift;   // after the step before -> the rest before this step
    Delta change;  // the rest before this step -> the rest after it
  };

  void DropRedoSteps();
  void DropOldest();
  static std::size_t Cost(const Step& step);

  WorkDiffers work_differs_;
  HistoryLimits limits_;
  std::deque<Step> steps_;
  std::size_t position_ = 0;  // steps undone stand after it
  // current_ is the state at the position: after step `position_`, or, once
  // undone to it, the rest before step `position_ + 1` (at_before_).
  HistoryImage current_;
  bool at_before_ = false;
  HistoryImage last_rest_;
  std::size_t bytes_ = 0;
};

// The bytes that differ from `from` to `to` (of equal size), as a delta
// that ApplyDelta plays either way: applied to `from` it gives `to`, and
// applied to `to` it gives `from`.
std::vector<std::uint8_t> MakeDelta(const std::uint8_t* from, const std::uint8_t* to, std::size_t size);
void ApplyDelta(const std::vector<std::uint8_t>& delta, std::uint8_t* image);

}  // namespace host
