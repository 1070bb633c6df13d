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

// The folder of the first drive that has one, else the current folder:
// where the rescue copy goes first, and the palette key's file.
std::filesystem::path RescueFolder(const pc98::Drives& drives);

// A folder the rescue copy may go to; `make`: made (private) when missing.
struct RescuePlace {
  std::filesystem::path folder;
  bool make = false;
};

// Where the rescue copy may go, in this order: RescueFolder, the velkor
// folder in the user's data folder ($XDG_DATA_HOME/velkor, or
// ~/.local/share/velkor), the home folder, the temporary folder.
std::vector<RescuePlace> RescuePlaces(const pc98::Drives& drives);

// Writes the rescue copy into the first place that takes it (a full or
// read-only folder does not); why each place before it could not, one
// text a place.
struct RescueOutcome {
  std::optional<RescueCopy> copy;
  std::vector<std::string> refusals;
};
RescueOutcome WriteRescueCopyToFirstPlace(const velkor::Program& program, const std::vector<RescuePlace>& places);

// The one line for standard error: where the copy is and how to read it
// (with the --drive to start with when it is not in drive_folder).
std::string RescueReport(const RescueCopy& copy, const velkor::EditorState& state,
                         const std::filesystem::path& drive_folder);

}  // namespace host
