// The user's work as the host sees it, so that closing the window never
// throws it away unasked: what counts as the work (the slots' pictures and
// masks, the pattern store, the size and format), whether it changed since
// the program last saved or loaded, and the rescue copy that keeps it.
//
// The rescue copy is the pattern file that make data of all twelve slots
// followed by a save would write, in the current size and format, packed by
// the program's own PackSlotData into a buffer of the host's: the program's
// store is left as it was. Beside it goes a PNG sheet of the twelve slots.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/program.h"
#include "run/program_view.h"

namespace host {

class WorkWatch {
 public:
  // The work as it is now counts as kept (the program has just started).
  explicit WorkWatch(const velkor::Program& program);
  // Takes the work as kept again when the program saved or loaded since
  // the last call. Cheap; call it whenever the host takes in events.
  void Follow();
  // True when the work differs from what was last kept.
  bool Changed() const;

 private:
  std::vector<std::uint8_t> Work() const;

  const velkor::Program& program_;
  std::uint32_t kept_count_;
  std::vector<std::uint8_t> kept_;
};

// The twelve slots' data as make data would pack it now.
std::vector<std::uint8_t> PackAllSlots(const velkor::Program& program);

struct RescueCopy {
  std::filesystem::path data;     // RESCUEnn.DAT
  std::filesystem::path sheet;    // rescuenn.png
  std::filesystem::path palette;  // rescuenn.gpl in 16-colour mode, else empty
};

// Writes RESCUEnn.DAT and rescuenn.png (and in 16-colour mode the analog
// palette as rescuenn.gpl) into the folder, nn the first number
// from 01 that names neither file there yet (in any case of letters): no
// file is ever overwritten, and neither appears half-written. Nothing with a
// message on failure.
std::optional<RescueCopy> WriteRescueCopy(const velkor::Program& program, const std::filesystem::path& folder,
                                          std::string* error);

// Where the rescue copy goes: the folder of the first drive that has one,
// else the current folder.
std::filesystem::path RescueFolder(const pc98::Drives& drives);

// The one line for standard error: where the copy is and how to read it.
std::string RescueReport(const RescueCopy& copy, const velkor::EditorState& state);

}  // namespace host
