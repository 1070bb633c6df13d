#include "run/script_driver.h"

#include "fileio/host_file.h"
#include "run/renderer.h"
#include "run/text_dump.h"

namespace host {

namespace {

// Lines read ahead at a time: enough to keep the queue of events short.
constexpr std::size_t kStepsAhead = 64;

pc98::TimedEvent EventOf(const ScriptStep& step, std::size_t mark) {
  pc98::TimedEvent event;
  event.trigger =
      step.trigger == StepTrigger::kAfterFrames ? pc98::EventTrigger::kAfterFrames : pc98::EventTrigger::kOnKeyWait;
  event.frames = step.frames;
  event.scan_code = step.scan_code;
  event.mark = mark;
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
      event.action = pc98::EventAction::kMark;
      break;
  }
  return event;
}

}  // namespace

ScriptDriver::ScriptDriver(std::vector<std::string>& errors)
    : pc98::MachineTimeDriver(kStepTimeoutFrames), errors_(errors) {}

void ScriptDriver::Queue(const ScriptStep& step) {
  const std::size_t mark = marks_++;
  if (step.kind == StepKind::kShot || step.kind == StepKind::kText) outputs_.push_back({mark, step.kind, step.path});
  Add(EventOf(step, mark));
}

void ScriptDriver::Play(const std::vector<ScriptStep>& steps, pc98::Ticks now) {
  Restart(now);
  outputs_.clear();
  lines_ = nullptr;
  for (const ScriptStep& step : steps) Queue(step);
}

void ScriptDriver::Stream(ScriptLines& lines, const std::string& script_path, pc98::Ticks now) {
  Play({}, now);
  lines_ = &lines;
  script_path_ = script_path;
  parser_ = ScriptParser();
}

void ScriptDriver::NeedEvents() {
  std::size_t added = 0;
  while (lines_ != nullptr && added < kStepsAhead) {
    if (!lines_->Next(line_)) {
      lines_ = nullptr;
      break;
    }
    steps_.clear();
    auto error = parser_.ParseLine(lines_->too_long() ? "" : line_, steps_);
    if (lines_->too_long()) error = LineTooLong();
    if (error) {
      errors_.push_back(script_path_ + ":" + std::to_string(parser_.line()) + ": " + *error);
      lines_ = nullptr;
      break;
    }
    for (const ScriptStep& step : steps_) Queue(step);
    added += steps_.size();
  }
}

void ScriptDriver::OnMark(pc98::Machine& machine, std::size_t mark) {
  if (outputs_.empty() || outputs_.front().mark != mark) return;
  const Output output = std::move(outputs_.front());
  outputs_.pop_front();
  if (output.kind == StepKind::kShot) {
    WriteScreenshot(machine, output.path, errors_);
  } else {
    WriteOutputFile(output.path, TextDump(machine.text_screen()), errors_);
  }
  files_written_.push_back(output.path);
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
