// The program as a host sees it, read-only: the picture without the
// blinking cursor, which screen is in use, how many frames the picture stays
// as it is, and whether the program rests at its key wait. The window, the
// rescue copy, the history and the mouse read the program through it, not
// through the editor's own records.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/program.h"
#include "machine/machine.h"

namespace host {

enum class ProgramScreen : std::uint8_t {
  kMenu,    // the main menu and everything outside the editor
  kEditor,  // the editor's own screen (its cursor blinks)
  kTool,    // a dialog, the test animation or the palette editor over it
};

// The four planes, kPlaneCount x kPlaneBytes.
using PlaneCopy = std::vector<std::uint8_t>;

// What needs only the program's records (the rescue copy has no more).
bool CursorShown(const velkor::Program& program);
// The planes as they are with the cursor's preview dot put back.
PlaneCopy PlanesWithoutCursor(const velkor::Program& program);
// Takes the blinking cursor off planes laid out as the machine's (plane i at
// planes[i]): the preview dot and, with `with_frame`, the frame around its
// grid cell.
void TakeCursorOff(const velkor::Program& program, std::uint8_t* const planes[pc98::kPlaneCount], bool with_frame);

class ProgramView {
 public:
  ProgramView(const pc98::Machine& machine, const velkor::Program& program) : machine_(machine), program_(program) {}

  const pc98::Machine& machine() const { return machine_; }
  const velkor::Program& program() const { return program_; }

  ProgramScreen Screen() const;
  // The editor waits for its next command with nothing half done: the only
  // moment at which its whole state is in its records and the machine's
  // memory.
  bool RestsAtKeyWait() const;
  // Frames from now until a frame handler changes the picture (the cursor
  // blink); none while no frame does.
  std::optional<int> FramesUntilPictureChange() const;

  // Whether the blink shows the cursor now, inverted into the planes.
  bool CursorShown() const { return host::CursorShown(program_); }
  PlaneCopy PlanesWithoutCursor() const { return host::PlanesWithoutCursor(program_); }

 private:
  const pc98::Machine& machine_;
  const velkor::Program& program_;
};

}  // namespace host
