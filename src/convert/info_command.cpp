// velkor info: the sizes and formats whose twelve slots a file's length
// fits, the likely ones first, and what each slot holds for the settings.
#include <algorithm>
#include <tuple>

#include "convert/convert_commands.h"
#include "convert/image_path.h"
#include "convert/pattern_source.h"

namespace host {
namespace {

using velkor::PatternLayout;

std::string LayoutText(const PatternLayout& layout) {
  return std::to_string(layout.WidthDots()) + " x " + std::to_string(layout.height) + " " + velkor::FormatName(layout);
}

// Bytes where a transparent dot (as the layout reads the T plane) has a
// colour bit: data the editor never makes in this format.
long ImpossibleBytes(const PatternLayout& layout, const std::uint8_t* data) {
  if (!layout.transparency) return 0;
  long count = 0;
  for (int slot = 1; slot <= velkor::kSlotCount; ++slot) {
    const std::uint8_t* base = data + layout.SlotOffset(slot);
    for (int i = 0; i < layout.PlaneBytes(); ++i) {
      const std::uint8_t mask = base[i] ^ layout.MaskXor();
      for (int p = 1; p < layout.PlaneCount(); ++p) {
        if (mask & base[p * layout.PlaneBytes() + i]) {
          ++count;
          break;
        }
      }
    }
  }
  return count;
}

struct Candidate {
  PatternLayout layout;
  long impossible = 0;
  bool evidence = false;  // a T format that fits data with colours in it
};

// Consistent data first; then T formats whose mask and colours fit together
// (random bytes rarely do, while BRG fits anything); then the editor's
// start-up size, square slots, heights in whole 8-dot rows, T1 before T0.
auto Rank(const Candidate& c) {
  const PatternLayout& l = c.layout;
  const int format = l.transparency ? (l.t_polarity == 1 ? 0 : 1) : 2;
  return std::make_tuple(c.impossible > 0, !c.evidence, !(l.width_bytes == 4 && l.height == 32),
                         l.WidthDots() != l.height, l.height % 8 != 0, std::abs(l.WidthDots() - l.height), format,
                         l.height);
}

bool HasColour(const PatternLayout& layout, const std::uint8_t* data) {
  for (int slot = 1; slot <= velkor::kSlotCount; ++slot) {
    const std::uint8_t* colours = data + layout.SlotOffset(slot) + (layout.transparency ? layout.PlaneBytes() : 0);
    const int count = layout.colour_planes * layout.PlaneBytes();
    if (std::any_of(colours, colours + count, [](std::uint8_t b) { return b != 0; })) return true;
  }
  return false;
}

std::vector<Candidate> Candidates(const std::string& bytes, int colour_planes) {
  std::vector<Candidate> candidates;
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  for (int format = 0; format < 3; ++format) {
    for (int width_bytes = 1; width_bytes <= velkor::kMaxSlotWidthBytes; ++width_bytes) {
      for (int height = 1; height <= velkor::kMaxSlotHeight; ++height) {
        PatternLayout layout;
        layout.width_bytes = width_bytes;
        layout.height = height;
        layout.colour_planes = colour_planes;
        layout.transparency = format != 2;
        layout.t_polarity = format == 0 ? 0 : 1;
        if (static_cast<std::size_t>(layout.FileBytes()) != bytes.size()) continue;
        const long impossible = ImpossibleBytes(layout, data);
        candidates.push_back({layout, impossible, layout.transparency && impossible == 0 && HasColour(layout, data)});
      }
    }
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return Rank(a) < Rank(b); });
  return candidates;
}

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
    if (layout.transparency && position == 0) {
      out += layout.t_polarity == 1 ? ", # transparent" : ", # opaque";
    }
    out += ":\n";
    for (int row = 0; row < layout.height; ++row) {
      std::string dots;
      std::string hex;
      for (int i = 0; i < layout.width_bytes; ++i) {
        const std::uint8_t byte = base[layout.ByteOffset(position, row, i)];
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

CommandOutcome RunBits(const InfoOptions& options, const PatternLayout& layout) {
  if (options.inputs.size() != 1) return Failure({"--bits", "shows one file's slot; give one file"});
  std::string why;
  const std::vector<int> slot = ParseSlotList(options.slot, &why);
  if (slot.size() != 1)
    return Failure({"--slot", options.slot.empty() ? "--bits needs --slot N" : why.empty() ? "one slot" : why});
  const std::string& path = options.inputs[0];
  const FileRead file = ReadInputFile(path);
  if (file.error) return Failure(*file.error);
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

CommandOutcome RunInfo(const InfoOptions& options) {
  const PatternLayout settings = LayoutOfOptions(options.layout);
  if (options.bits) return RunBits(options, settings);
  if (!options.slot.empty()) return Failure({"--slot", "is for --bits"});
  CommandOutcome outcome;
  for (const std::string& path : options.inputs) {
    const FileRead file = ReadInputFile(path);
    if (file.error) return {file.error->exit_code, {}, file.error->Line()};
    const std::vector<Candidate> candidates = Candidates(file.bytes, settings.colour_planes);
    std::string& out = outcome.out;
    out += path + ": " + std::to_string(file.bytes.size()) + " bytes";
    if (candidates.empty()) {
      out += ", twelve slots of no size and format\n";
    } else {
      out += ", twelve slots of:\n";
      for (const Candidate& c : candidates) {
        out += "  " + LayoutText(c.layout) + " (" + std::to_string(c.layout.SlotBytes()) + " bytes a slot)";
        if (c.impossible > 0) out += ", unlikely: " + std::to_string(c.impossible) + " bytes colour transparent dots";
        out += "\n";
      }
    }
    out += "slots at " + LayoutText(settings) + ":\n";
    const auto* data = reinterpret_cast<const std::uint8_t*>(file.bytes.data());
    for (int slot = 1; slot <= velkor::kSlotCount; ++slot) {
      out += "  " + std::string(1, SlotLabelOf(slot)) + ": ";
      if (static_cast<std::size_t>(slot * settings.SlotBytes()) > file.bytes.size()) {
        out += "missing (the file ends before it)\n";
      } else {
        out += SlotText(settings, data, slot) + "\n";
      }
    }
  }
  return outcome;
}

}  // namespace host
