#include "run/script_driver.h"

#include "fileio/host_file.h"
#include "run/renderer.h"
#include "run/text_dump.h"

namespace host {

namespace {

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
      event.action = pc98::EventAction::kMark;
      break;
  }
  return event;
}

}  // namespace

ScriptDriver::ScriptDriver(std::vector<std::string>& errors)
    : pc98::MachineTimeDriver(kStepTimeoutFrames), errors_(errors) {}

void ScriptDriver::Play(const std::vector<ScriptStep>& steps, pc98::Ticks now) {
  Restart(now);
  steps_ = steps;
  for (std::size_t i = 0; i < steps_.size(); ++i) Add(EventOf(steps_[i], i));
}

void ScriptDriver::OnMark(pc98::Machine& machine, std::size_t mark) {
  const ScriptStep& step = steps_[mark];
  switch (step.kind) {
    case StepKind::kShot:
      WriteScreenshot(machine, step.path, errors_);
      files_written_.push_back(step.path);
      break;
    case StepKind::kText:
      WriteOutputFile(step.path, TextDump(machine.text_screen()), errors_);
      files_written_.push_back(step.path);
      break;
    case StepKind::kPress:
    case StepKind::kRelease:
    case StepKind::kNothing:
      break;
  }
}

void WriteScreenshot(const pc98::Machine& machine, const std::string& path, std::vector<std::string>& errors) {
  Picture picture;
  RenderScreen(machine, machine.frame(), picture);
  std::string error;
  if (!WritePng(path, picture, kPictureWidth, kPictureHeight, &error)) errors.push_back(error);
}

void WriteOutputFile(const std::string& path, const std::string& bytes, std::vector<std::string>& errors) {
  if (const auto error = WriteWholeFile(path, bytes)) errors.push_back(error->file + ": " + error->what);
}

}  // namespace host
