// velkor preview: the made data drawn as the PC-9801 draws it (composite.h),
// slot after slot in the order given, then written as an indexed PNG.
#include <charconv>

#include "convert/composite.h"
#include "convert/convert_commands.h"
#include "convert/image_path.h"
#include "convert/pattern_sheet.h"

namespace host {
namespace {

using velkor::PatternLayout;

// The slot's number from 1 and the screen dot of its top left corner, which may be negative when
// the slot hangs over the left or top edge.
struct Placement {
  int slot = 0;
  int x = 0;
  int y = 0;
};

std::optional<int> Number(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text has to be the number: "12a", " 5", "+5", an empty text and a value too large
  // for int all give nothing, while "-8" passes.
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<FileError> ParsePlacements(const PreviewOptions& options, const PatternLayout& layout,
                                         std::vector<Placement>& placements) {
  if (options.slots.empty()) return FileError{"--slot", "no slot to draw (--slot N --at X,Y)"};
  // Slots and places are paired by index below, so the counts must match first.
  if (options.slots.size() != options.at.size()) {
    return FileError{"--at", "each --slot needs one --at X,Y (" + std::to_string(options.slots.size()) + " slots, " +
                                 std::to_string(options.at.size()) + " places)"};
  }
  for (std::size_t i = 0; i < options.slots.size(); ++i) {
    std::string why;
    const std::vector<int> slot = ParseSlotList(options.slots[i], &why);
    // An empty message here means the text was readable but did not name exactly one slot, as a
    // list of several does.
    if (slot.size() != 1) return FileError{"--slot", why.empty() ? "one slot at a time" : why};
    const std::string& at = options.at[i];
    const std::size_t comma = at.find(',');
    const auto x = Number(std::string_view(at).substr(0, comma));
    // Without a comma, comma + 1 would wrap round to 0 and the whole text would be read again as
    // Y, turning "5" into 5,5.
    const auto y = comma == std::string::npos ? std::nullopt : Number(std::string_view(at).substr(comma + 1));
    // One dot on the screen is enough: a slot 16 dots wide may have X from -15 to 639. The missing
    // values are tested first, as the comparisons read them.
    if (!x || !y || *x <= -layout.WidthDots() || *x >= pc98::kScreenWidth || *y <= -layout.height ||
        *y >= pc98::kScreenHeight) {
      return FileError{"--at", "\"" + at + "\" is not X,Y with the slot on the 640 x 400 screen"};
    }
    placements.push_back({slot[0], *x, *y});
  }
  return std::nullopt;
}

std::optional<FileError> Background(const PreviewOptions& options, const PatternLayout& layout,
                                    std::span<const PaletteColour> colours, ScreenPlanes& screen) {
  if (options.background.empty()) {
    SetScreenDots(CheckerDots(layout.colour_planes), screen);
    return std::nullopt;
  }
  const FileRead file = ReadInputFile(options.background);
  if (file.error) return file.error;
  const DecodedPng png = DecodePng(file.bytes, long{pc98::kScreenWidth} * pc98::kScreenHeight);
  // Comes before the general decode error so that an oversized picture is reported by its
  // dimensions.
  if (png.too_large || (png.error.empty() && (png.width != pc98::kScreenWidth || png.height != pc98::kScreenHeight))) {
    return FileError{options.background, "the background is " + std::to_string(png.width) + " x " +
                                             std::to_string(png.height) + " dots, not 640 x 400"};
  }
  if (!png.error.empty()) return FileError{options.background, png.error};
  // The whole screen read as one opaque cell of a sheet.
  PatternLayout screen_layout = layout;
  screen_layout.width_bytes = pc98::kBytesPerLine;
  screen_layout.height = pc98::kScreenHeight;
  screen_layout.transparency = false;
  // The default reading wants exact colours, so a background dot in a colour outside the palette
  // is an error and is not matched to the nearest one.
  const SheetSlots read = SlotsOfSheet(screen_layout, png, colours, {}, 1);
  if (!read.error.empty()) return FileError{options.background, read.error};
  SetScreenDots(read.slots[0], screen);
  return std::nullopt;
}

}  // namespace

// Options are checked before the input is read, and the output is written last, so a failure in
// any earlier step leaves no output behind.
CommandOutcome RunPreview(const PreviewOptions& options) {
  const PatternLayout layout = LayoutOfOptions(options.layout);
  std::vector<Placement> placements;
  if (const auto error = ParsePlacements(options, layout, placements)) return Failure(*error);
  const Colours colours = ColoursOfOptions(options.layout, layout);
  if (colours.error) return Failure(*colours.error);
  const FileRead file = ReadInputFile(options.input);
  if (file.error) return Failure(*file.error);
  for (const Placement& placement : placements) {
    // Slots count from 1, so slot N ends at N x SlotBytes(): slot 3 of 96 bytes needs 288.
    // Checking all placements here keeps the reads of the drawing loop inside the file.
    if (file.bytes.size() < static_cast<std::size_t>(placement.slot * layout.SlotBytes())) {
      return Failure({options.input, "too short for slot " + std::string(1, SlotLabelOf(placement.slot)) + " at " +
                                         std::to_string(layout.WidthDots()) + " x " + std::to_string(layout.height) +
                                         " " + velkor::FormatName(layout) + " (" + std::to_string(file.bytes.size()) +
                                         " bytes, " + std::to_string(placement.slot * layout.SlotBytes()) +
                                         " needed)"});
    }
  }
  ScreenPlanes screen;
  // Has to come before the slots, which are drawn over it.
  if (const auto error = Background(options, layout, colours.colours, screen)) return Failure(*error);
  const auto* data = reinterpret_cast<const std::uint8_t*>(file.bytes.data());
  // Where two slots overlap, the one given later is drawn last.
  for (const Placement& placement : placements) {
    DrawSlot(layout, data + layout.SlotOffset(placement.slot), placement.x, placement.y, screen);
  }
  std::string why;
  const std::string png = EncodeIndexedPng(ScreenImage(screen, layout.colour_planes), colours.colours, -1, &why);
  // An empty result is the encoder's sign of failure, with the reason in why.
  if (png.empty()) return Failure({options.output, "cannot make the PNG (" + why + ")", kExitIoFailure});
  CommandOutcome outcome;
  // "-" hands the PNG back in the outcome instead of writing a file.
  if (options.output == "-") {
    outcome.out = png;
  } else if (const auto error = WriteOutputFile(options.output, png)) {
    return Failure(*error);
  }
  return outcome;
}

}  // namespace host
