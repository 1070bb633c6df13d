// velkor info: the sizes and formats whose twelve slots a file's length
// fits, the likely ones first, and what each slot holds for the settings.
#include <algorithm>

#include "convert/convert_commands.h"
#include "convert/image_path.h"
#include "convert/layout_fit.h"
#include "convert/pattern_input.h"
#include "convert/pattern_source.h"

namespace host {
namespace {

using velkor::PatternLayout;

// Tells an unused slot from a drawn one and counts the dots of a drawn one. It does not check the
// length of data: the caller must know that the slot lies wholly inside it, which RunInfo ensures
// by stopping at held.
std::string SlotText(const PatternLayout& layout, const std::uint8_t* data, int slot) {
  const std::uint8_t* base = data + layout.SlotOffset(slot);
  // Both tests are needed. Where a set mask bit means opaque, a slot of zero bytes reads as all
  // transparent, not as colour 0, so only the raw bytes show it to be empty; an untouched slot
  // with its mask set has nonzero bytes, and only its decoded dots are all 0.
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

// Each plane of the slot as rows of '#' (bit set) and '.', the row's bytes
// in hex beside them.
std::string BitsText(const PatternLayout& layout, const std::string& path, const std::uint8_t* data, int slot) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out = path + ": slot " + std::string(1, SlotLabelOf(slot)) + " of " + LayoutText(layout) + ", " +
                    std::to_string(layout.SlotBytes()) + " bytes at offset " + std::to_string(layout.SlotOffset(slot)) +
                    "\n";
  const std::uint8_t* base = data + layout.SlotOffset(slot);
  for (int position = 0; position < layout.PlaneCount(); ++position) {
    out += "plane " + PlaneName(layout, position) + " (offset " +
           std::to_string(layout.SlotOffset(slot) + position * layout.PlaneBytes()) + ")";
    // With transparency the plane at position 0 is the mask, and t_polarity decides what its set
    // bits mean, so the heading says how to read '#' there.
    if (layout.transparency && position == 0) {
      out += layout.t_polarity == 1 ? ", # transparent" : ", # opaque";
    }
    out += ":\n";
    for (int row = 0; row < layout.height; ++row) {
      std::string dots;
      std::string hex;
      for (int i = 0; i < layout.width_bytes; ++i) {
        const std::uint8_t byte = base[layout.ByteOffset(position, row, i)];
        // The highest bit is the leftmost dot: byte A5 gives "#.#..#.#" in the picture and " A5"
        // in the hex beside it.
        for (int bit = 7; bit >= 0; --bit) dots += ((byte >> bit) & 1) != 0 ? '#' : '.';
        hex += ' ';
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
      }
      out += "  " + dots + hex + "\n";
    }
  }
  return out;
}

// Shows a single slot of a single file. Unlike the listing in RunInfo, it takes a file that is not
// whole slots, as long as the file reaches the end of the slot asked for.
CommandOutcome RunBits(const InfoOptions& options, const PatternLayout& layout) {
  if (options.inputs.size() != 1) return Failure({"--bits", "shows one file's slot; give one file"});
  std::string why;
  const std::vector<int> slot = ParseSlotList(options.slot, &why);
  // The message goes from the plainest cause down: no --slot at all, then the parser's own reason,
  // and "one slot" when the parser gave none, as for a list of several.
  if (slot.size() != 1)
    return Failure({"--slot", options.slot.empty() ? "--bits needs --slot N" : why.empty() ? "one slot" : why});
  const std::string& path = options.inputs[0];
  const FileRead file = ReadPatternFile(path);
  if (file.error) return Failure(*file.error);
  // Slots count from 1, so the number times the slot size is where the slot ends: slot 3 at 128
  // bytes a slot needs 384 bytes. BitsText reads without checking and relies on this test.
  if (file.bytes.size() < static_cast<std::size_t>(slot[0] * layout.SlotBytes())) {
    return Failure({path, "too short for slot " + std::string(1, SlotLabelOf(slot[0])) + " at " + LayoutText(layout) +
                              " (" + std::to_string(file.bytes.size()) + " bytes, " +
                              std::to_string(slot[0] * layout.SlotBytes()) + " needed)"});
  }
  CommandOutcome outcome;
  outcome.out = BitsText(layout, path, reinterpret_cast<const std::uint8_t*>(file.bytes.data()), slot[0]);
  return outcome;
}

}  // namespace

// Each file gets two independent answers: the layouts its bytes could be, then its slots under the
// chosen settings. The first file that cannot be read ends the command, and the text gathered for
// earlier files is dropped with it.
CommandOutcome RunInfo(const InfoOptions& options) {
  const PatternLayout settings = LayoutOfOptions(options.layout);
  if (options.bits) return RunBits(options, settings);
  if (!options.slot.empty()) return Failure({"--slot", "is for --bits"});
  CommandOutcome outcome;
  for (const std::string& path : options.inputs) {
    const FileRead file = ReadPatternFile(path);
    if (file.error) return Failure(*file.error);
    // Of the settings only the colour planes go into this search, so layouts other than the chosen
    // one can be listed.
    const std::vector<LayoutFit> fits = TwelveSlotLayouts(file.bytes, settings.colour_planes);
    std::string& out = outcome.out;
    out += path + ": " + std::to_string(file.bytes.size()) + " bytes";
    if (fits.empty()) {
      out += ", twelve slots of no size and format\n";
    } else {
      out += ", twelve slots of:\n";
      for (const LayoutFit& c : fits) {
        out += "  " + LayoutText(c.layout) + " (" + std::to_string(c.layout.SlotBytes()) + " bytes a slot)";
        // Such a layout fits by length but its contents speak against it; it stays in the list,
        // only marked.
        if (c.impossible > 0) out += ", unlikely: " + std::to_string(c.impossible) + " bytes colour transparent dots";
        out += "\n";
      }
    }
    // Slots only where the length is whole slots: anything else reads
    // another size's bytes as dots.
    const int held = WholeSlotsOf(settings, file.bytes.size());
    // A length that does not suit the settings is reported as text, not as a failure, so the files
    // after it are still listed.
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
