// velkor import: PNG sheets to the pattern file the editor would save after
// the same dots were drawn and CTRL+F made the data of all twelve slots.
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "convert/convert_commands.h"
#include "convert/image_path.h"
#include "convert/pattern_input.h"
#include "convert/pattern_sheet.h"

namespace host {
namespace {

using velkor::PatternLayout;

// The colour the editor shows transparent dots in until the palette editor
// changes it; a transparent dot drawn in BRG is stored in it.
constexpr int kTransparentShownAs = 4;

std::string SizeText(const PatternLayout& layout) {
  return std::to_string(layout.WidthDots()) + " x " + std::to_string(layout.height);
}

// Reads one sheet's slots into data from slot `next` on. Its size is
// checked from the PNG's header, before anything is decoded.
std::optional<FileError> ImportSheet(const ImportOptions& options, const PatternLayout& layout,
                                     const std::vector<PaletteColour>& colours, const std::string& path, int& next,
                                     std::string& data) {
  const FileRead file = ReadSheetFile(path);
  if (file.error) return file.error;
  const int left = velkor::kSlotCount - next + 1;
  const PngSize size = PngSizeOf(file.bytes);
  if (!size.error.empty()) return FileError{path, size.error};
  // Not whole slots is what is wrong first; then too many of them.
  if (size.width % layout.WidthDots() != 0 || size.height % layout.height != 0) {
    return FileError{path, "the sheet is " + std::to_string(size.width) + " x " + std::to_string(size.height) +
                               " dots, not whole slots of " + SizeText(layout)};
  }
  const long most = velkor::kSlotCount * static_cast<long>(std::max(layout.WidthDots(), layout.height));
  if (size.width > most || size.height > most) {
    return FileError{path, "the sheet is " + std::to_string(size.width) + " x " + std::to_string(size.height) +
                               " dots, more than twelve slots of " + SizeText(layout) + " can fill"};
  }
  const int width = static_cast<int>(size.width);
  const int height = static_cast<int>(size.height);
  if (const std::string why = SheetShapeError(layout, width, height, left); !why.empty()) {
    return FileError{path, why};
  }
  if (options.layout.columns_given && width != options.layout.columns * layout.WidthDots()) {
    return FileError{path, "the sheet is " + std::to_string(width / layout.WidthDots()) +
                               " slots across, --columns says " + std::to_string(options.layout.columns)};
  }
  const long slot_dots = static_cast<long>(layout.WidthDots()) * layout.height;
  const DecodedPng sheet = DecodePng(file.bytes, slot_dots * left);
  if (!sheet.error.empty()) return FileError{path, sheet.error};
  const SheetSlots slots = SlotsOfSheet(layout, sheet, colours, {options.nearest, options.by_index}, left);
  if (!slots.error.empty()) return FileError{path, slots.error};
  for (const auto& dots : slots.slots) {
    auto* destination = reinterpret_cast<std::uint8_t*>(data.data()) + layout.SlotOffset(next);
    velkor::SlotOfDots(layout, dots, kTransparentShownAs, destination);
    ++next;
  }
  return std::nullopt;
}

}  // namespace

CommandOutcome RunImport(const ImportOptions& options) {
  const PatternLayout layout = LayoutOfOptions(options.layout);
  const Colours colours = ColoursOfOptions(options.layout, layout);
  if (colours.error) return Failure(*colours.error);
  if (options.inputs.empty()) return Failure({"-", "no PNG sheet to import"});
  InputFiles sources;
  for (const std::string& input : options.inputs) sources.Add(input);
  if (!options.layout.palette.empty()) sources.Add(options.layout.palette);
  if (const auto error = sources.CheckOutput(options.output)) return Failure(*error);

  // Slots the sheets leave empty are what the editor makes of an untouched
  // slot: opaque dots of colour 0.
  std::string data(static_cast<std::size_t>(layout.FileBytes()), '\0');
  const std::vector<std::uint8_t> blank(static_cast<std::size_t>(layout.WidthDots() * layout.height), 0);
  for (int slot = 1; slot <= velkor::kSlotCount; ++slot) {
    velkor::SlotOfDots(layout, blank, kTransparentShownAs,
                       reinterpret_cast<std::uint8_t*>(data.data()) + layout.SlotOffset(slot));
  }
  int next = 1;
  for (const std::string& path : options.inputs) {
    if (next > velkor::kSlotCount) return Failure({path, "more than twelve slots in the sheets before it"});
    if (const auto error = ImportSheet(options, layout, colours.colours, path, next, data)) return Failure(*error);
  }
  CommandOutcome outcome;
  if (options.output == "-") {
    outcome.out = std::move(data);
  } else if (const auto error = WriteOutputFile(options.output, data)) {
    return Failure(*error);
  }
  return outcome;
}

}  // namespace host
