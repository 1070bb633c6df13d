/*
 * Turns script steps into machine events and carries out at their marks the steps that are more
 * than a key. Steps enter through Queue, either all at once from Play or in batches from
 * NeedEvents, which reads on in the lines given to Stream. Key steps become press and release
 * events; the others become marks, and OnMark finds their step again in marked_ by its number.
 * Undo, redo and mouse steps need Attach first, and history_ is brought up to date before each
 * wait and event.
 */
#include "run/script_driver.h"

#include "fileio/host_file.h"
#include "run/renderer.h"
#include "run/text_dump.h"

namespace host {

namespace {

// Lines are read until this many steps are ahead: enough to keep the queue
// of events short.
constexpr std::size_t kStepsAhead = 64;

pc98::TimedEvent EventOf(const ScriptStep& step, std::size_t index) {
  pc98::TimedEvent event;
  event.trigger =
      step.trigger == StepTrigger::kAfterFrames ? pc98::EventTrigger::kAfterFrames : pc98::EventTrigger::kOnKeyWait;
  event.frames = step.frames;
  event.scan_code = step.scan_code;
  event.mark = index;
  switch (step.kind) {
    case StepKind::kPress:
      event.action = pc98::EventAction::kPress;
      break;
    case StepKind::kRelease:
      event.action = pc98::EventAction::kRelease;
      break;
    case StepKind::kShot:
    case StepKind::kText:
    case StepKind::kNothing:
    case StepKind::kUndo:
    case StepKind::kRedo:
    case StepKind::kClick:
    case StepKind::kDrag:
      event.action = pc98::EventAction::kMark;
      break;
  }
  return event;
}

}  // namespace

// The driver keeps a reference, so the list must outlive it. The script runner turns exit code 0
// into a failure when the list is not empty.
ScriptDriver::ScriptDriver(std::vector<std::string>& errors)
    : pc98::MachineTimeDriver(kStepTimeoutFrames), errors_(errors) {}

// Each step takes a number, though only those that act at their mark are kept. For `key E` and
// then `shot F` in a new driver, press and release take 0 and 1, and marked_ holds just the shot,
// under 2. Play does not reset marks_, so a number is not used again for a later script.
void ScriptDriver::Queue(const ScriptStep& step) {
  const std::size_t mark = marks_++;
  if (step.kind != StepKind::kPress && step.kind != StepKind::kRelease && step.kind != StepKind::kNothing) {
    marked_.emplace_back(mark, step);
  }
  Add(EventOf(step, mark));
}

void ScriptDriver::Play(const std::vector<ScriptStep>& steps, pc98::Ticks now) {
  Restart(now);
  marked_.clear();
  lines_ = nullptr;
  for (const ScriptStep& step : steps) Queue(step);
}

void ScriptDriver::Stream(ScriptLines& lines, const std::string& script_path, pc98::Ticks now) {
  // Must come before lines_ is set, since Play clears it.
  Play({}, now);
  lines_ = &lines;
  script_path_ = script_path;
  parser_ = ScriptParser();
}

void ScriptDriver::NeedEvents() {
  std::size_t added = 0;
  // Counts steps, not lines: blank lines add none and reading goes on, while a line's steps are
  // queued whole, so 63 steps and then a line of 10 end the loop at 73.
  while (lines_ != nullptr && added < kStepsAhead) {
    if (!lines_->Next(line_)) {
      lines_ = nullptr;
      break;
    }
    steps_.clear();
    // A line that is too long is parsed as empty: the parser still counts it, so the error names
    // the right line, and no steps come from the cut text.
    auto error = parser_.ParseLine(lines_->too_long() ? "" : line_, steps_);
    if (lines_->too_long()) error = LineTooLong();
    if (error) {
      errors_.push_back(script_path_ + ":" + std::to_string(parser_.line()) + ": " + *error);
      // Ends the reading only; steps queued from earlier lines stay queued.
      lines_ = nullptr;
      break;
    }
    for (const ScriptStep& step : steps_) Queue(step);
    added += steps_.size();
  }
}

void ScriptDriver::OnMark(pc98::Machine& machine, std::size_t mark) {
  // A kNothing step has a mark but no entry here, so the front entry belongs to a later step and
  // must stay.
  if (marked_.empty() || marked_.front().first != mark) return;
  const ScriptStep step = std::move(marked_.front().second);
  marked_.pop_front();
  switch (step.kind) {
    case StepKind::kShot:
      WriteScreenshot(machine, step.path, errors_);
      files_written_.push_back(step.path);
      break;
    case StepKind::kText:
      WriteOutputFile(step.path, TextDump(machine.text_screen()), errors_);
      files_written_.push_back(step.path);
      break;
    case StepKind::kUndo:
    case StepKind::kRedo:
      PlayHistory(step);
      break;
    case StepKind::kClick:
    case StepKind::kDrag:
      PlayMouse(step);
      break;
    case StepKind::kPress:
    case StepKind::kRelease:
    case StepKind::kNothing:
      break;
  }
}

void ScriptDriver::Attach(pc98::Machine& machine, velkor::Program& program) {
  machine_ = &machine;
  program_ = &program;
  history_ = std::make_unique<ProgramHistory>(machine, program);
}

void ScriptDriver::Wait(pc98::Machine& machine, pc98::Ticks until, pc98::WaitReason reason) {
  if (history_) history_->Follow();
  pc98::MachineTimeDriver::Wait(machine, until, reason);
}

void ScriptDriver::BeforeEvent(pc98::Machine& /*machine*/) {
  if (history_) history_->Follow();
}

void ScriptDriver::PlayHistory(const ScriptStep& step) {
  if (!history_) return;
  for (int i = 0; i < step.count; ++i) {
    const bool done = step.kind == StepKind::kUndo ? history_->Undo() : history_->Redo();
    // `undo 5` with three steps to undo stops quietly at the fourth try.
    if (!done) return;
  }
}

void ScriptDriver::PlayMouse(const ScriptStep& step) {
  if (program_ == nullptr) return;
  const ProgramView view(*machine_, *program_);
  // A mark can also come by timeout, when the program is not waiting for a key; the click or drag
  // is then dropped.
  if (!view.RestsAtKeyWait()) return;
  MouseStroke stroke(PlaceOf(view));
  const MouseButton button = step.right ? MouseButton::kRight : MouseButton::kLeft;
  KeyPlan plan = stroke.Press(step.dots[0], step.dots[1], button);
  if (step.kind == StepKind::kDrag) {
    const KeyPlan line = stroke.Move(step.dots[2], step.dots[3]);
    plan.insert(plan.end(), line.begin(), line.end());
  }
  const KeyPlan end = stroke.Release();
  plan.insert(plan.end(), end.begin(), end.end());
  // Steps are read ahead, so later ones may already be queued; the mouse's keys have to go in
  // before them.
  InsertNext(PlannedKeyEvents(plan));
}

std::vector<pc98::TimedEvent> PlannedKeyEvents(const KeyPlan& plan) {
  std::vector<pc98::TimedEvent> events;
  for (const PlannedKey& key : plan) {
    pc98::TimedEvent event;
    event.trigger = pc98::EventTrigger::kOnKeyWait;
    event.scan_code = key.scan_code;
    event.action = key.move == KeyMove::kRelease ? pc98::EventAction::kRelease : pc98::EventAction::kPress;
    events.push_back(event);
    // A tap gives two events: the press at a key wait, then the same event changed into a release
    // 2 frames later.
    if (key.move == KeyMove::kTap) {
      event.trigger = pc98::EventTrigger::kAfterFrames;
      event.frames = kKeyHoldFrames;
      event.action = pc98::EventAction::kRelease;
      events.push_back(event);
    }
  }
  return events;
}

void WriteScreenshot(const pc98::Machine& machine, const std::string& path, std::vector<std::string>& errors) {
  Picture picture;
  RenderScreen(machine, machine.frame(), picture);
  std::string error;
  if (!WritePng(path, picture, kPictureWidth, kPictureHeight, &error)) errors.push_back(error);
}

void WriteOutputFile(const std::string& path, const std::string& bytes, std::vector<std::string>& errors) {
  if (const auto error = WriteFileOrStandardOutput(path, bytes)) errors.push_back(error->file + ": " + error->what);
}

}  // namespace host
