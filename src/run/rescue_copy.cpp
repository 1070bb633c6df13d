#include "run/rescue_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "convert/colour_settings.h"
#include "convert/palette_file.h"
#include "core/geometry.h"
#include "fileio/host_file.h"
#include "fileio/safe_write.h"
#include "patterns/pattern_data.h"
#include "run/renderer.h"

namespace host {
namespace {

namespace fs = std::filesystem;

constexpr int kSlots = 12;
constexpr int kSheetColumns = 4;
constexpr int kSheetGap = 2;  // dots between slots and around them
constexpr std::uint32_t kSheetBackground = 0x303030;
constexpr std::uint32_t kTransparentLight = 0xA0A0A0;
constexpr std::uint32_t kTransparentDark = 0x707070;
constexpr int kHighestNumber = 99;

// The colours of the default digital palette: bit 0 blue, 1 red, 2 green.
constexpr std::uint32_t DotColour(int colour) {
  return ((colour & 2) ? 0xFF0000u : 0u) | ((colour & 4) ? 0x00FF00u : 0u) | ((colour & 1) ? 0x0000FFu : 0u);
}

bool SixteenColours(const velkor::Program& program) { return program.editor.ColourMode == velkor::kColourMode16; }

// The sheet's colour of each colour number: the default digital palette, or
// in 16-colour mode the analog palette in use.
using SheetColours = std::array<std::uint32_t, velkor::kAnalogEntryCount>;
SheetColours ColoursOf(const velkor::Program& program) {
  SheetColours colours{};
  const auto analog = AnalogColours(program.tools.AnalogPalette);
  for (std::size_t c = 0; c < colours.size(); ++c) {
    colours[c] = SixteenColours(program)
                     ? std::uint32_t{analog[c].red} << 16 | std::uint32_t{analog[c].green} << 8 | analog[c].blue
                     : DotColour(static_cast<int>(c));
  }
  return colours;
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

// The twelve slots of the data side by side, four to a row, in the colours
// given; transparent dots as a grey checker.
Picture SlotSheet(const velkor::PatternLayout& layout, const std::vector<std::uint8_t>& data,
                  const SheetColours& colours, int& width, int& height) {
  const int slot_width = layout.WidthDots();
  const int slot_height = layout.height;
  width = kSheetColumns * (slot_width + kSheetGap) + kSheetGap;
  height = (kSlots / kSheetColumns) * (slot_height + kSheetGap) + kSheetGap;
  Picture sheet(static_cast<std::size_t>(width * height), kSheetBackground);
  std::vector<std::uint8_t> dots(static_cast<std::size_t>(slot_width * slot_height));
  for (int slot = 1; slot <= kSlots; ++slot) {
    velkor::DotsOfSlot(layout, data.data() + layout.SlotOffset(slot), dots);
    const int left = kSheetGap + ((slot - 1) % kSheetColumns) * (slot_width + kSheetGap);
    const int top = kSheetGap + ((slot - 1) / kSheetColumns) * (slot_height + kSheetGap);
    for (int y = 0; y < slot_height; ++y) {
      for (int x = 0; x < slot_width; ++x) {
        const int dot = dots[static_cast<std::size_t>(y * slot_width + x)];
        const std::uint32_t checker = ((x / 2 + y / 2) % 2 == 0) ? kTransparentLight : kTransparentDark;
        sheet[static_cast<std::size_t>((top + y) * width + left + x)] =
            dot == layout.TransparentIndex() ? checker : colours[static_cast<std::size_t>(dot)];
      }
    }
  }
  return sheet;
}

// 16 colours: the palette goes beside the copy, since the program saves
// none; nothing in 8 colours.
std::vector<std::uint8_t> PaletteBytes(const velkor::Program& program) {
  if (!SixteenColours(program)) return {};
  const auto colours = AnalogColours(program.tools.AnalogPalette);
  const std::string text = PaletteFileText(PaletteFileKind::kGimp, colours, "VELKOR analog palette");
  return {text.begin(), text.end()};
}

// The sheet of the slots as PNG bytes. It is made under a temporary name of
// its own and read back, so that the copy's files are all linked to their
// names only once all are complete.
std::optional<std::vector<std::uint8_t>> SheetBytes(const velkor::Program& program,
                                                    const std::vector<std::uint8_t>& data, const fs::path& folder,
                                                    std::string* error) {
  int width = 0;
  int height = 0;
  const Picture sheet = SlotSheet(velkor::LayoutOf(program.editor), data, ColoursOf(program), width, height);
  const fs::path temporary = folder / (".velkor-rescue-sheet-" + std::to_string(getpid()) + ".png");
  if (!WritePng(temporary.string(), sheet, width, height, error)) return std::nullopt;
  const FileRead read = ReadWholeFile(temporary.string());
  fs::remove(temporary);
  if (read.error) {
    *error = read.error->file + ": " + read.error->what;
    return std::nullopt;
  }
  return std::vector<std::uint8_t>(read.bytes.begin(), read.bytes.end());
}

// The names of the copy of that number.
RescueCopy CopyNamed(const fs::path& folder, int number, bool with_palette) {
  char digits[3];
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
    for (std::size_t j = 0; j < i; ++j) fs::remove(*files[j].path);
    return fs::exists(*files[i].path) ? WriteOutcome::kTaken : WriteOutcome::kFailed;
  }
  return WriteOutcome::kWritten;
}

}  // namespace

PlaneCopy PlanesWithoutCursor(const velkor::Program& program) {
  const pc98::MachineServices& machine = program.machine;
  PlaneCopy planes(static_cast<std::size_t>(pc98::kPlaneCount * pc98::kPlaneBytes));
  for (int p = 0; p < pc98::kPlaneCount; ++p) {
    std::copy_n(machine.GraphicsPlane(p), pc98::kPlaneBytes, planes.begin() + p * pc98::kPlaneBytes);
  }
  if (program.tick.CursorShown != 0) {
    const velkor::EditorState& state = program.editor;
    const auto dot = velkor::PreviewPixel(state.CurrentSlot, state.CursorX, state.CursorY);
    for (int p = 0; p < velkor::ColourPlaneCount(state); ++p) planes[p * pc98::kPlaneBytes + dot.offset] ^= dot.bit;
  }
  return planes;
}

WorkWatch::WorkWatch(const velkor::Program& program)
    : program_(program), kept_count_(program.files.WorkKeptCount), kept_(Work()) {}

void WorkWatch::Follow() {
  if (program_.files.WorkKeptCount == kept_count_) return;
  kept_count_ = program_.files.WorkKeptCount;
  kept_ = Work();
}

bool WorkWatch::Changed() const { return Work() != kept_; }

// The size and format, every slot's 48 x 48 preview area in every plane,
// the masks and the store.
std::vector<std::uint8_t> WorkWatch::Work() const {
  const velkor::EditorState& state = program_.editor;
  // The colour mode is not work: start-up sets it once, after the watch began.
  std::vector<std::uint8_t> work{state.SlotHeight, state.SlotWidthBytes, state.DataPlaneCount, state.TPlanePolarity};
  work.reserve(kSlots * pc98::kPlaneCount * 48 * velkor::kSlotMaskRowBytes + velkor::kSlotMaskBytes * kSlots +
               velkor::kPatternStoreBytes + work.size());
  // Read from the machine's planes in place, the cursor's dot put back
  // where the blink inverted it.
  const pc98::MachineServices& machine = program_.machine;
  const auto cursor = velkor::PreviewPixel(state.CurrentSlot, state.CursorX, state.CursorY);
  const bool cursor_shown = program_.tick.CursorShown != 0;
  for (int slot = 1; slot <= kSlots; ++slot) {
    for (int p = 0; p < pc98::kPlaneCount; ++p) {
      for (int y = 0; y < 48; ++y) {
        const int offset = velkor::PreviewBase(slot) + pc98::kBytesPerLine * y;
        const std::uint8_t* row = machine.GraphicsPlane(p) + offset;
        work.insert(work.end(), row, row + velkor::kSlotMaskRowBytes);
        const int cursor_byte = cursor.offset - offset;
        if (cursor_shown && p < velkor::ColourPlaneCount(state) && cursor_byte >= 0 &&
            cursor_byte < velkor::kSlotMaskRowBytes) {
          work[work.size() - velkor::kSlotMaskRowBytes + cursor_byte] ^= cursor.bit;
        }
      }
    }
  }
  work.insert(work.end(), program_.patterns.SlotMask.begin(), program_.patterns.SlotMask.end());
  work.insert(work.end(), program_.patterns.PatternStore.begin(), program_.patterns.PatternStore.end());
  return work;
}

std::vector<std::uint8_t> PackAllSlots(const velkor::Program& program) {
  const PlaneCopy planes = PlanesWithoutCursor(program);
  const int size = velkor::SlotDataSize(program.editor);
  std::vector<std::uint8_t> data(static_cast<std::size_t>(size * kSlots));
  for (int slot = 1; slot <= kSlots; ++slot) {
    velkor::PackSlotData(program, PlanePointers(planes), slot, data.data() + (slot - 1) * size);
  }
  return data;
}

std::optional<RescueCopy> WriteRescueCopy(const velkor::Program& program, const fs::path& folder, std::string* error) {
  const std::vector<std::uint8_t> data = PackAllSlots(program);
  const auto sheet = SheetBytes(program, data, folder, error);
  if (!sheet) return std::nullopt;
  const std::vector<std::uint8_t> palette = PaletteBytes(program);
  for (int number = 1; number <= kHighestNumber; ++number) {
    const RescueCopy copy = CopyNamed(folder, number, !palette.empty());
    std::vector<RescueFile> files = {{&copy.data, &data}, {&copy.sheet, &*sheet}};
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

std::string RescueReport(const RescueCopy& copy, const velkor::EditorState& state) {
  return "velkor: work kept in " + copy.data.string() + " (" + std::to_string(velkor::SlotWidthDots(state)) + "x" +
         std::to_string(state.SlotHeight) + " dots, " + velkor::FormatName(velkor::LayoutOf(state)) +
         "; load it under that size and format, then CTRL+A in the editor) and " + copy.sheet.string() +
         (copy.palette.empty() ? "" : "; start with --colours 16 --palette " + copy.palette.string() + " to load it");
}

}  // namespace host
