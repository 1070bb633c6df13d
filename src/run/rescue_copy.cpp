#include "run/rescue_copy.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "convert/colour_settings.h"
#include "convert/palette_file.h"
#include "convert/pattern_sheet.h"
#include "core/geometry.h"
#include "fileio/host_file.h"
#include "fileio/safe_write.h"
#include "patterns/pattern_data.h"

namespace host {
namespace {

namespace fs = std::filesystem;

constexpr int kSheetColumns = 4;  // as export's sheet, the editor's 4 x 3
constexpr int kHighestNumber = 99;

bool SixteenColours(const velkor::Program& program) { return program.editor.ColourMode == velkor::kColourMode16; }

// The sheet's colour of each colour number: the default digital palette, or
// in 16-colour mode the analog palette in use.
std::vector<PaletteColour> ColoursOf(const velkor::Program& program) {
  if (SixteenColours(program)) {
    const auto analog = AnalogColours(program.tools.AnalogPalette);
    return {analog.begin(), analog.end()};
  }
  const auto digital = DefaultDigitalColours();
  return {digital.begin(), digital.end()};
}

velkor::PlaneBytes PlanePointers(const PlaneCopy& planes) {
  velkor::PlaneBytes pointers{};
  for (int p = 0; p < pc98::kPlaneCount; ++p) pointers[p] = planes.data() + p * pc98::kPlaneBytes;
  return pointers;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// True when the folder holds an entry of that name in any case of letters.
bool NameTaken(const fs::path& folder, const std::string& name) {
  std::error_code ec;
  const std::string wanted = Upper(name);
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (Upper(entry.path().filename().string()) == wanted) return true;
  }
  return false;
}

// Writes the bytes as a new file that takes the name `target` only if it is
// free (safe_write.h): nothing is overwritten or half there.
bool WriteNew(const fs::path& target, const std::vector<std::uint8_t>& bytes, std::string* error) {
  const auto fail = [&](const fs::path& what, int error_number) {
    *error = what.string() + ": " + std::strerror(error_number);
    return false;
  };
  auto replacement = pc98::BeginReplacement(target);
  if (!replacement) return fail(target.parent_path(), errno);
  if (!pc98::WriteAll(replacement->descriptor, bytes.data(), bytes.size())) {
    const int error_number = errno;
    pc98::AbandonReplacement(*replacement);
    return fail(target, error_number);
  }
  return pc98::CommitNewFile(*replacement) || fail(target, errno);
}

// 16 colours: the palette goes beside the copy, since the program saves
// none; nothing in 8 colours.
std::vector<std::uint8_t> PaletteBytes(const velkor::Program& program) {
  if (!SixteenColours(program)) return {};
  const auto colours = AnalogColours(program.tools.AnalogPalette);
  const std::string text = PaletteFileText(PaletteFileKind::kGimp, colours, "VELKOR analog palette");
  return {text.begin(), text.end()};
}

// The sheet export writes of the same data, which import reads back to it.
std::vector<std::uint8_t> SheetBytes(const velkor::Program& program, const std::vector<std::uint8_t>& data,
                                     std::string* error) {
  const std::string png = PatternSheetPng(velkor::LayoutOf(program.editor), data, velkor::kSlotCount, kSheetColumns,
                                          ColoursOf(program), error);
  return {png.begin(), png.end()};
}

// The names of the copy of that number.
RescueCopy CopyNamed(const fs::path& folder, int number, bool with_palette) {
  char digits[12];
  std::snprintf(digits, sizeof digits, "%02d", number);
  RescueCopy copy{
      folder / ("RESCUE" + std::string(digits) + ".DAT"), folder / ("rescue" + std::string(digits) + ".png"), {}};
  if (with_palette) copy.palette = folder / ("rescue" + std::string(digits) + ".gpl");
  return copy;
}

struct RescueFile {
  const fs::path* path;
  const std::vector<std::uint8_t>* bytes;
};
enum class WriteOutcome : std::uint8_t { kWritten, kTaken, kFailed };

// Writes the files in their order, each under a new name. When one fails,
// those before it are removed again: kTaken when its name was taken
// meanwhile (another number may do), kFailed otherwise.
WriteOutcome WriteAll(const std::vector<RescueFile>& files, std::string* error) {
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (WriteNew(*files[i].path, *files[i].bytes, error)) continue;
    const int error_number = errno;
    for (std::size_t j = 0; j < i; ++j) fs::remove(*files[j].path);
    return error_number == EEXIST ? WriteOutcome::kTaken : WriteOutcome::kFailed;
  }
  return WriteOutcome::kWritten;
}

}  // namespace

WorkWatch::WorkWatch(const velkor::Program& program)
    : program_(program), kept_count_(program.files.WorkKeptCount), kept_(Work()) {}

void WorkWatch::Follow() {
  if (program_.files.WorkKeptCount == kept_count_) return;
  kept_count_ = program_.files.WorkKeptCount;
  kept_ = Work();
}

bool WorkWatch::Changed() const { return Work() != kept_; }

// The size and format, every slot's dots inside the pattern size in every
// plane, the masks, the store and the analog palette. The frame the editor
// draws around the current slot lies just outside the size (and clears
// whatever is there), so it never counts.
std::vector<std::uint8_t> WorkWatch::Work() const {
  const velkor::EditorState& state = program_.editor;
  // The colour mode is not work: start-up sets it once, after the watch began.
  std::vector<std::uint8_t> work{state.SlotHeight, state.SlotWidthBytes, state.DataPlaneCount, state.TPlanePolarity};
  const int row_bytes = std::min<int>(state.SlotWidthBytes, velkor::kSlotMaskRowBytes);
  const int rows = std::min<int>(state.SlotHeight, velkor::kMaxSlotHeight);
  work.reserve(work.size() + static_cast<std::size_t>(velkor::kSlotCount * pc98::kPlaneCount * rows * row_bytes) +
               velkor::kSlotMaskBytes * velkor::kSlotCount + velkor::kPatternStoreBytes + sizeof(velkor::AnalogTable));
  // Read from the machine's planes in place, the cursor's dot put back
  // where the blink inverted it.
  const pc98::MachineServices& machine = program_.machine;
  const auto cursor = velkor::PreviewPixel(state.CurrentSlot, state.CursorX, state.CursorY);
  const bool cursor_shown = CursorShown(program_);
  for (int slot = 1; slot <= velkor::kSlotCount; ++slot) {
    for (int p = 0; p < pc98::kPlaneCount; ++p) {
      for (int y = 0; y < rows; ++y) {
        const int offset = velkor::PreviewBase(slot) + pc98::kBytesPerLine * y;
        const std::uint8_t* row = machine.GraphicsPlane(p) + offset;
        work.insert(work.end(), row, row + row_bytes);
        const int cursor_byte = cursor.offset - offset;
        if (cursor_shown && p < velkor::ColourPlaneCount(state) && cursor_byte >= 0 && cursor_byte < row_bytes) {
          work[work.size() - static_cast<std::size_t>(row_bytes) + static_cast<std::size_t>(cursor_byte)] ^= cursor.bit;
        }
      }
    }
  }
  work.insert(work.end(), program_.patterns.SlotMask.begin(), program_.patterns.SlotMask.end());
  work.insert(work.end(), program_.patterns.PatternStore.begin(), program_.patterns.PatternStore.end());
  for (const auto& entry : program_.tools.AnalogPalette) work.insert(work.end(), entry.begin(), entry.end());
  return work;
}

std::vector<std::uint8_t> PackAllSlots(const velkor::Program& program) {
  const PlaneCopy planes = PlanesWithoutCursor(program);
  const int size = velkor::SlotDataSize(program.editor);
  std::vector<std::uint8_t> data(static_cast<std::size_t>(size * velkor::kSlotCount));
  for (int slot = 1; slot <= velkor::kSlotCount; ++slot) {
    velkor::PackSlotData(program, PlanePointers(planes), slot, data.data() + (slot - 1) * size);
  }
  return data;
}

std::optional<RescueCopy> WriteRescueCopy(const velkor::Program& program, const fs::path& folder, std::string* error) {
  const std::vector<std::uint8_t> data = PackAllSlots(program);
  const std::vector<std::uint8_t> sheet = SheetBytes(program, data, error);
  if (sheet.empty()) return std::nullopt;
  const std::vector<std::uint8_t> palette = PaletteBytes(program);
  for (int number = 1; number <= kHighestNumber; ++number) {
    const RescueCopy copy = CopyNamed(folder, number, !palette.empty());
    std::vector<RescueFile> files = {{&copy.data, &data}, {&copy.sheet, &sheet}};
    if (!copy.palette.empty()) files.push_back({&copy.palette, &palette});
    if (std::any_of(files.begin(), files.end(),
                    [&](const RescueFile& file) { return NameTaken(folder, file.path->filename().string()); })) {
      continue;
    }
    const WriteOutcome outcome = WriteAll(files, error);
    // The work exists nowhere else once the program ends: the names must
    // last through a crash too.
    if (outcome == WriteOutcome::kWritten && !pc98::FlushFolder(folder)) {
      *error = folder.string() + ": " + std::strerror(EIO);
      return std::nullopt;
    }
    if (outcome == WriteOutcome::kWritten) return copy;
    if (outcome == WriteOutcome::kFailed) return std::nullopt;
  }
  *error = folder.string() + ": RESCUE01.DAT to RESCUE99.DAT are all taken";
  return std::nullopt;
}

fs::path RescueFolder(const pc98::Drives& drives) {
  for (int drive = 0; drive < pc98::kDriveCount; ++drive) {
    const std::string& folder = drives.mapping(drive).folder;
    std::error_code ec;
    if (!folder.empty() && fs::is_directory(folder, ec)) return folder;
  }
  std::error_code ec;
  const fs::path here = fs::current_path(ec);
  return ec ? fs::path(".") : here;
}

std::vector<RescuePlace> RescuePlaces(const pc98::Drives& drives) {
  std::vector<RescuePlace> places{{RescueFolder(drives), false}};
  const auto add = [&places](const fs::path& folder, bool make) {
    if (folder.empty() || !folder.is_absolute()) return;
    for (const RescuePlace& place : places) {
      if (place.folder == folder) return;
    }
    places.push_back({folder, make});
  };
  const char* home = std::getenv("HOME");
  const char* data_home = std::getenv("XDG_DATA_HOME");
  if (data_home != nullptr && fs::path(data_home).is_absolute()) {
    add(fs::path(data_home) / "velkor", true);
  } else if (home != nullptr && *home != '\0') {
    add(fs::path(home) / ".local" / "share" / "velkor", true);
  }
  if (home != nullptr) add(home, false);
  std::error_code ec;
  const fs::path temporary = fs::temp_directory_path(ec);
  if (!ec) add(temporary, false);
  return places;
}

RescueOutcome WriteRescueCopyToFirstPlace(const velkor::Program& program, const std::vector<RescuePlace>& places) {
  RescueOutcome outcome;
  for (const RescuePlace& place : places) {
    std::error_code ec;
    if (place.make && !fs::is_directory(place.folder, ec) && fs::create_directories(place.folder, ec)) {
      // A folder of the user's own data: private, as such folders are made.
      fs::permissions(place.folder, fs::perms::owner_all, ec);
    }
    std::string error;
    outcome.copy = WriteRescueCopy(program, place.folder, &error);
    if (outcome.copy) return outcome;
    outcome.refusals.push_back(error);
  }
  return outcome;
}

std::string RescueReport(const RescueCopy& copy, const velkor::EditorState& state, const fs::path& drive_folder) {
  const fs::path folder = copy.data.parent_path();
  const std::string load_from = folder == drive_folder ? "" : "start with --drive A=" + folder.string() + ", ";
  return "velkor: work kept in " + copy.data.string() + " (" + std::to_string(velkor::SlotWidthDots(state)) + "x" +
         std::to_string(state.SlotHeight) + " dots, " + velkor::FormatName(velkor::LayoutOf(state)) + "; " + load_from +
         "load it under that size and format, then CTRL+A in the editor) and " + copy.sheet.string() +
         (copy.palette.empty() ? "" : "; start with --colours 16 --palette " + copy.palette.string() + " to load it");
}

}  // namespace host
