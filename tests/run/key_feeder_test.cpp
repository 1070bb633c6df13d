// The key feeder of real-time hosts plays a mouse stroke's keys as the
// script runner does: the same rest comes out. And a rescue copy written
// after an undo holds what the user sees.
#include "run/key_feeder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "run/program_history.h"
#include "run/program_run.h"
#include "run/rescue_copy.h"
#include "run/script.h"
#include "run/script_driver.h"

namespace host {
namespace {

// Plays the script's steps, then, at the first rest after them, the mouse
// strokes through a KeyFeeder, advancing machine time as a host's clock
// would; ends at the rest after the last planned key.
class FeedingDriver : public ScriptDriver {
 public:
  explicit FeedingDriver(std::vector<std::string>& errors) : ScriptDriver(errors) {}
  void Use(pc98::Machine& machine, velkor::Program& program) {
    machine_ = &machine;
    program_ = &program;
  }
  struct Drag {
    int x1, y1, x2, y2;
    MouseButton button;
  };
  std::vector<Drag> drags;
  // With a count: after that many feeds a real key comes (Cancel), and
  // the run ends with what the keyboard then holds.
  int cancel_after = -1;
  bool space_held_after_cancel = true;
  bool space_held_before_cancel = false;

  void Wait(pc98::Machine& machine, pc98::Ticks until, pc98::WaitReason reason) override {
    if (pending() > 0) {
      ScriptDriver::Wait(machine, until, reason);
      return;
    }
    const ProgramView view(*machine_, *program_);
    if (feeder_.idle() && next_drag_ < drags.size() && view.RestsAtKeyWait()) {
      const Drag& d = drags[next_drag_++];
      MouseStroke stroke(PlaceOf(view));
      feeder_.Add(stroke.Press(d.x1, d.y1, d.button));
      feeder_.Add(stroke.Move(d.x2, d.y2));
      feeder_.Add(stroke.Release());
    }
    if (feeder_.Feed(machine, view)) {
      if (--cancel_after == 0) {
        space_held_before_cancel = SpaceHeld(machine);
        feeder_.Cancel(machine);
        space_held_after_cancel = SpaceHeld(machine);
        throw pc98::InputOver{};
      }
      return;
    }
    if (feeder_.idle() && next_drag_ == drags.size() && view.RestsAtKeyWait()) throw pc98::InputOver{};
    const auto due = feeder_.NextDue(machine, view);
    machine.AdvanceTo(due && *due > machine.now() ? std::min(until, *due) : until);
  }

 private:
  static bool SpaceHeld(const pc98::Machine& machine) {
    return (machine.keyboard().GroupState(pc98::KeyGroup(pc98::scan::kSpace)) & pc98::KeyBit(pc98::scan::kSpace)) != 0;
  }
  pc98::Machine* machine_ = nullptr;
  velkor::Program* program_ = nullptr;
  KeyFeeder feeder_;
  std::size_t next_drag_ = 0;
};

HistoryImage RestAfterScript(const std::string& script) {
  std::vector<std::string> errors;
  ScriptDriver driver(errors);
  driver.Play(ParseScript(script).steps, 0);
  ProgramRun run(driver, nullptr);
  driver.Attach(run.machine(), run.program());
  run.Run();
  HistoryImage image;
  CaptureRest(run.machine(), run.program(), image);
  return image;
}

TEST(KeyFeeder, PlaysTheStrokesAsTheScriptRunnerDoes) {
  std::vector<std::string> errors;
  FeedingDriver driver(errors);
  driver.Play(ParseScript("key E\nkey C 2\nkey KANA\n").steps, 0);
  driver.drags = {{20, 20, 200, 120, MouseButton::kLeft},
                  {36, 28, 36, 28, MouseButton::kRight},
                  {470, 180, 470, 180, MouseButton::kLeft},
                  {60, 200, 150, 60, MouseButton::kLeft}};
  ProgramRun run(driver, nullptr);
  driver.Use(run.machine(), run.program());
  run.Run();
  HistoryImage fed;
  CaptureRest(run.machine(), run.program(), fed);
  const HistoryImage scripted = RestAfterScript(
      "key E\nkey C 2\nkey KANA\ndrag 20 20 200 120\nclick 36 28 right\nclick 470 180\ndrag 60 200 150 60\n");
  EXPECT_TRUE(fed == scripted) << "the fed strokes leave another rest than the script's lines";
  EXPECT_FALSE(fed == RestAfterScript("key E\nkey C 2\nkey KANA\n")) << "the strokes painted";
}

TEST(KeyFeeder, ARealKeyCancelsWhatIsPlannedAndLetsGoOfItsKeys) {
  std::vector<std::string> errors;
  FeedingDriver driver(errors);
  driver.Play(ParseScript("key E\n").steps, 0);
  // On the cursor: SPACE goes down at the first feed, then a tap at the
  // third (the second let go of nothing yet); the real key comes then.
  driver.drags = {{12, 12, 200, 12, MouseButton::kLeft}};
  driver.cancel_after = 2;
  ProgramRun run(driver, nullptr);
  driver.Use(run.machine(), run.program());
  run.Run();
  EXPECT_TRUE(driver.space_held_before_cancel);
  EXPECT_FALSE(driver.space_held_after_cancel);
}

// The rescue copy of the work after an undo is that of the work undone to.
TEST(RescueAfterUndo, HoldsTheStateTheUserSees) {
  const auto rescue = [](const std::string& script) {
    std::vector<std::string> errors;
    ScriptDriver driver(errors);
    driver.Play(ParseScript(script).steps, 0);
    ProgramRun run(driver, nullptr);
    driver.Attach(run.machine(), run.program());
    run.Run();
    return PackAllSlots(run.program());
  };
  const std::string before = "key E\nkey C 2\nkey KP5\n";
  EXPECT_EQ(rescue(before + "key KP3\nkey KP5\nundo\n"), rescue(before));
  EXPECT_NE(rescue(before + "key KP3\nkey KP5\n"), rescue(before));
}

}  // namespace
}  // namespace host
