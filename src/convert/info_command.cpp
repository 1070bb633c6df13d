// velkor info: the sizes and formats whose twelve slots a file's length
// fits, the likely ones first, and what each slot holds for the settings.
#include <algorithm>

#include "convert/convert_commands.h"
#include "convert/layout_fit.h"
#include "convert/pattern_input.h"

namespace host {
namespace {

using velkor::PatternLayout;

std::string SlotText(const PatternLayout& layout, const std::uint8_t* data, int slot) {
  const std::uint8_t* base = data + layout.SlotOffset(slot);
  if (std::all_of(base, base + layout.SlotBytes(), [](std::uint8_t b) { return b == 0; })) return "empty";
  std::vector<std::uint8_t> dots(static_cast<std::size_t>(layout.WidthDots() * layout.height));
  velkor::DotsOfSlot(layout, base, dots);
  if (std::all_of(dots.begin(), dots.end(), [](std::uint8_t dot) { return dot == 0; })) return "empty";
  const long transparent = std::count(dots.begin(), dots.end(), layout.TransparentIndex());
  const long opaque = static_cast<long>(dots.size()) - transparent;
  std::string text = std::to_string(opaque) + " opaque dots";
  if (layout.transparency) text += ", " + std::to_string(transparent) + " transparent dots";
  return text;
}

}  // namespace

CommandOutcome RunInfo(const InfoOptions& options) {
  const PatternLayout settings = LayoutOfOptions(options.layout);
  CommandOutcome outcome;
  for (const std::string& path : options.inputs) {
    const FileRead file = ReadPatternFile(path);
    if (file.error) return Failure(*file.error);
    const std::vector<LayoutFit> fits = TwelveSlotLayouts(file.bytes, settings.colour_planes);
    std::string& out = outcome.out;
    out += path + ": " + std::to_string(file.bytes.size()) + " bytes";
    if (fits.empty()) {
      out += ", twelve slots of no size and format\n";
    } else {
      out += ", twelve slots of:\n";
      for (const LayoutFit& c : fits) {
        out += "  " + LayoutText(c.layout) + " (" + std::to_string(c.layout.SlotBytes()) + " bytes a slot)";
        if (c.impossible > 0) out += ", unlikely: " + std::to_string(c.impossible) + " bytes colour transparent dots";
        out += "\n";
      }
    }
    // Slots only where the length is whole slots: anything else reads
    // another size's bytes as dots.
    const int held = WholeSlotsOf(settings, file.bytes.size());
    if (held == 0) {
      out += "no slots at " + LayoutText(settings) + ": not whole slots of " + std::to_string(settings.SlotBytes()) +
             " bytes (-s and -f choose another)\n";
      continue;
    }
    out += "slots at " + LayoutText(settings) + ":\n";
    const auto* data = reinterpret_cast<const std::uint8_t*>(file.bytes.data());
    for (int slot = 1; slot <= held; ++slot) {
      out += "  " + std::string(1, SlotLabelOf(slot)) + ": " + SlotText(settings, data, slot) + "\n";
    }
  }
  return outcome;
}

}  // namespace host
