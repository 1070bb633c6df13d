/*
 * Tries every slot size and format in range against a byte count, then ranks the matches by how
 * believable the data looks in them. TwelveSlotLayouts does the search, weighing each match with
 * ImpossibleBytes and HasColour and ordering them by Rank. WholeSlotsError starts from one chosen
 * layout instead: it asks WholeSlotsOf whether the length suits it, and only on failure runs the
 * search to suggest others. No state is kept between calls.
 */
#include "convert/layout_fit.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <tuple>

namespace host {
namespace {

using velkor::PatternLayout;

// Bytes where a transparent dot (as the layout reads the T plane) has a
// colour bit: data the editor never makes in this format.
long ImpossibleBytes(const PatternLayout& layout, const std::uint8_t* data) {
  if (!layout.transparency) return 0;
  long count = 0;
  for (int slot = 1; slot <= velkor::kSlotCount; ++slot) {
    const std::uint8_t* base = data + layout.SlotOffset(slot);
    for (int i = 0; i < layout.PlaneBytes(); ++i) {
      // After the XOR a set bit marks a transparent dot in either polarity, so one AND per colour
      // plane finds a clash. A mask of 0xF0 over a colour byte of 0x10 clashes; over 0x0F it does
      // not.
      const std::uint8_t mask = base[i] ^ layout.MaskXor();
      for (int p = 1; p < layout.PlaneCount(); ++p) {
        if (mask & base[p * layout.PlaneBytes() + i]) {
          ++count;
          // A byte position counts once, however many planes clash there.
          break;
        }
      }
    }
  }
  return count;
}

// Sort key, compared left to right with false before true. The impossible count matters only as
// zero or not, so one clash ranks a layout as low as a thousand would.
auto Rank(const LayoutFit& c) {
  const PatternLayout& l = c.layout;
  const int format = l.transparency ? (l.t_polarity == 1 ? 0 : 1) : 2;
  return std::make_tuple(c.impossible > 0, !c.evidence, !(l.width_bytes == 4 && l.height == 32),
                         l.WidthDots() != l.height, l.height % 8 != 0, std::abs(l.WidthDots() - l.height), format,
                         l.height);
}

// Blank colour planes cannot clash with any mask, so for them an impossible count of zero proves
// nothing; this check keeps such data from passing as evidence. The T plane is skipped because its
// bits are not colours.
bool HasColour(const PatternLayout& layout, const std::uint8_t* data) {
  for (int slot = 1; slot <= velkor::kSlotCount; ++slot) {
    const std::uint8_t* colours = data + layout.SlotOffset(slot) + (layout.transparency ? layout.PlaneBytes() : 0);
    const int count = layout.colour_planes * layout.PlaneBytes();
    if (std::any_of(colours, colours + count, [](std::uint8_t b) { return b != 0; })) return true;
  }
  return false;
}

// "A, B or C" of the first few fits, "and N more" after them.
std::string FitList(const std::vector<LayoutFit>& fits) {
  constexpr std::size_t kShown = 4;
  const std::size_t shown = std::min(kShown, fits.size());
  std::string text;
  for (std::size_t i = 0; i < shown; ++i) {
    // The last name gets " or " only when the list is complete: three fits read "A, B or C", six
    // read "A, B, C, D or 2 more".
    if (i > 0) text += i + 1 == shown && fits.size() <= kShown ? " or " : ", ";
    text += LayoutText(fits[i].layout);
  }
  if (fits.size() > kShown) text += " or " + std::to_string(fits.size() - kShown) + " more";
  return text;
}

}  // namespace

std::vector<LayoutFit> TwelveSlotLayouts(std::string_view bytes, int colour_planes) {
  std::vector<LayoutFit> fits;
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
        // This must come before the data is looked at: both helpers read all twelve slots, so the
        // buffer has to be exactly that long.
        if (static_cast<std::size_t>(layout.FileBytes()) != bytes.size()) continue;
        const long impossible = ImpossibleBytes(layout, data);
        fits.push_back({layout, impossible, layout.transparency && impossible == 0 && HasColour(layout, data)});
      }
    }
  }
  std::stable_sort(fits.begin(), fits.end(), [](const LayoutFit& a, const LayoutFit& b) { return Rank(a) < Rank(b); });
  return fits;
}

std::string LayoutText(const PatternLayout& layout) {
  return std::to_string(layout.WidthDots()) + " x " + std::to_string(layout.height) + " " + velkor::FormatName(layout);
}

// With 512-byte slots, 1536 bytes give 3, 1600 give 0 because 64 are left over, and 6656 give 0
// because that is thirteen slots.
int WholeSlotsOf(const PatternLayout& layout, std::size_t length) {
  const std::size_t slot = static_cast<std::size_t>(layout.SlotBytes());
  if (length == 0 || length % slot != 0 || length / slot > velkor::kSlotCount) return 0;
  return static_cast<int>(length / slot);
}

std::string WholeSlotsError(const PatternLayout& layout, std::string_view bytes) {
  if (WholeSlotsOf(layout, bytes.size()) > 0) return {};
  const std::string length = std::to_string(bytes.size()) + " bytes";
  const std::string slot = std::to_string(layout.SlotBytes()) + " bytes a slot";
  std::string why;
  if (bytes.empty()) {
    why = "empty, not a pattern file";
  } else if (bytes.size() > static_cast<std::size_t>(layout.FileBytes())) {
    why = length + ", more than twelve " + LayoutText(layout) + " slots (" + std::to_string(layout.FileBytes()) +
          " bytes)";
  } else {
    why = length + ", not whole " + LayoutText(layout) + " slots (" + slot + ")";
  }
  const std::vector<LayoutFit> fits = TwelveSlotLayouts(bytes, layout.colour_planes);
  if (fits.empty()) return why + "; no size and format has twelve slots of this length";
  return why + "; twelve slots of " + FitList(fits) + " fit (-s and -f; velkor info lists them)";
}

}  // namespace host
