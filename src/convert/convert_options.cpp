/*
 * Turns the option text of the converting subcommands into sizes, layouts, colours, slot lists,
 * output kinds and file names, and works out animation timing. CheckSize and CheckFormat answer
 * with an error text, empty when the value is good. LayoutOfOptions has no error path, so the size
 * must have passed before it is called; its layout then tells ColoursOfOptions how many colours
 * are wanted. Formats, sizes and kinds are lowered before they are compared, so case does not
 * matter.
 */
#include "convert/convert_options.h"

#include <cctype>
#include <charconv>
#include <filesystem>

#include "convert/colour_settings.h"
#include "core/geometry.h"
#include "machine/clock.h"

namespace host {
namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  // tolower is undefined for negative values, which a plain char may hold, hence the cast.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::optional<int> Number(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text has to be the number: "12a", " 12" and a value too large for int are refused.
  // "-5" passes, so callers check the range.
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

struct SizeValue {
  int width = 0;
  int height = 0;
};

std::optional<SizeValue> ParseSize(const std::string& text) {
  const std::string lower = Lower(text);
  // Splits at the first x; "32x32x8" leaves "32x8" as the height, which Number refuses.
  const std::size_t x = lower.find('x');
  if (x == std::string::npos) return std::nullopt;
  const auto width = Number(std::string_view(lower).substr(0, x));
  const auto height = Number(std::string_view(lower).substr(x + 1));
  if (!width || !height) return std::nullopt;
  return SizeValue{*width, *height};
}

// A slot from a number 1-12 or a label 1-9, A-C.
std::optional<int> SlotOf(std::string_view text) {
  if (const auto number = Number(text)) {
    // A number outside the slots ends here, so "0" and "13" are never tried as labels.
    if (*number >= 1 && *number <= velkor::kSlotCount) return number;
    return std::nullopt;
  }
  if (text.size() == 1) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    // Labels 1-9 were already taken as numbers, which leaves the letters: "b" gives 10 + 1 = 11.
    if (c >= 'A' && c <= 'C') return 10 + (c - 'A');
  }
  return std::nullopt;
}

struct KindName {
  const char* word;
  OutputKind kind;
};
// The one table behind both the list of words and the lookup. Words must be lower case, because
// OutputKindOf lowers its input before comparing.
constexpr KindName kKinds[] = {
    {"png", OutputKind::kPng},         {"c", OutputKind::kC},
    {"h", OutputKind::kHeader},        {"asm", OutputKind::kAsm},
    {"inc", OutputKind::kInclude},     {"json", OutputKind::kJson},
    {"gpl", OutputKind::kGimpPalette}, {"pal", OutputKind::kJascPalette},
    {"hex", OutputKind::kHexPalette},  {"bin", OutputKind::kBinary},
    {"gif", OutputKind::kGif},
};

}  // namespace

std::vector<std::string> OutputKindWords() {
  std::vector<std::string> words;
  for (const KindName& name : kKinds) words.emplace_back(name.word);
  return words;
}

std::string CheckSize(const std::string& text) {
  const auto size = ParseSize(text);
  if (!size) return "not a size WxH such as 32x32";
  // A layout stores its width in bytes of 8 dots, so only whole bytes can be expressed.
  if (size->width < 8 || size->width > 8 * velkor::kMaxSlotWidthBytes || size->width % 8 != 0)
    return "the width is 8, 16, 24, 32, 40 or 48";
  if (size->height < 1 || size->height > velkor::kMaxSlotHeight) return "the height is 1 to 48";
  return {};
}

std::string CheckFormat(const std::string& text) {
  const std::string lower = Lower(text);
  return lower == "t1brg" || lower == "t0brg" || lower == "brg" ? "" : "the format is t1brg, t0brg or brg";
}

velkor::PatternLayout LayoutOfOptions(const LayoutOptions& options) {
  // Dereferenced without a test: options.size must be a text that ParseSize accepts.
  const SizeValue size = *ParseSize(options.size);
  const std::string format = Lower(options.format);
  velkor::PatternLayout layout;
  layout.width_bytes = size.width / 8;
  layout.height = size.height;
  layout.colour_planes = options.colours == 16 ? velkor::kMaxColourPlanes : 3;
  layout.transparency = format != "brg";
  // "brg" also gets polarity 1, but has transparency off.
  layout.t_polarity = format == "t0brg" ? 0 : 1;
  return layout;
}

Colours ColoursOfOptions(const LayoutOptions& options, const velkor::PatternLayout& layout) {
  Colours result;
  const std::size_t wanted = static_cast<std::size_t>(layout.Colours());
  // Without a palette file the plane count picks the defaults: analog levels scaled to 8 bits for
  // four planes, the digital colours for three.
  if (options.palette.empty() && layout.colour_planes == velkor::kMaxColourPlanes) {
    const auto defaults = AnalogColours(velkor::AnalogPaletteDefaults);
    result.colours.assign(defaults.begin(), defaults.end());
    return result;
  }
  if (options.palette.empty()) {
    const auto defaults = DefaultDigitalColours();
    result.colours.assign(defaults.begin(), defaults.end());
    return result;
  }
  PaletteRead read = ReadPaletteFile(options.palette, wanted);
  // The error travels in the result beside the colours, so a caller has to look at it before using
  // them.
  result.error = std::move(read.error);
  result.colours = std::move(read.colours);
  if (result.colours.size() > wanted) result.colours.resize(wanted);
  return result;
}

char SlotLabelOf(int slot) { return velkor::SlotLabel(slot); }

// Keeps the order and repeats as typed: "3,1-2,3" gives 3, 1, 2, 3. A bad item drops the whole
// list and writes *error, so error must point to a string. Empty text is an error too, since the
// loop runs at least once.
std::vector<int> ParseSlotList(std::string_view text, std::string* error) {
  std::vector<int> slots;
  while (true) {
    const std::size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    const std::size_t dash = item.find('-');
    const auto first = SlotOf(item.substr(0, dash));
    // Without a dash the item is a range of one slot. Both ends may be labels or numbers: "9-B"
    // gives 9, 10, 11, while "5-3" is refused.
    const auto last = dash == std::string_view::npos ? first : SlotOf(item.substr(dash + 1));
    if (!first || !last || *last < *first) {
      *error = "\"" + std::string(item) + "\" is not a slot 1-9, A-C (or 1-12) or a range of them";
      return {};
    }
    for (int slot = *first; slot <= *last; ++slot) slots.push_back(slot);
    if (comma == std::string_view::npos) break;
    // After a trailing comma the text is empty, and the next pass refuses that as an item.
    text.remove_prefix(comma + 1);
  }
  return slots;
}

std::optional<OutputKind> OutputKindOf(std::string_view word_or_path, bool is_path) {
  std::string word = Lower(word_or_path);
  if (is_path) {
    const std::string extension = std::filesystem::path(word).extension().string();
    // No extension, or a bare dot as in "sheet.", names no kind.
    if (extension.size() < 2) return std::nullopt;
    word = extension.substr(1);
  }
  for (const KindName& kind : kKinds) {
    if (word == kind.word) return kind.kind;
  }
  return std::nullopt;
}

bool IsTextKind(OutputKind kind) {
  // Lists the kinds that are not text, so a new binary kind has to be added here or it counts as
  // text.
  return kind != OutputKind::kPng && kind != OutputKind::kBinary && kind != OutputKind::kGif;
}

// Rounds the time at which each frame ends and takes differences, so rounding errors do not add up
// over the animation. Frames of 3.4 units end at 3, 7, 10 and 14, which gives durations 3, 4, 3,
// 4.
std::vector<int> FrameDurations(int wait, int count, int units_per_second) {
  std::vector<int> durations;
  const auto end_of = [&](std::uint64_t frame) {
    const std::uint64_t scaled =
        frame * static_cast<std::uint64_t>(wait) * pc98::kTicksPerFrame * static_cast<std::uint64_t>(units_per_second);
    // Doubling both sides adds exactly half a unit before the division, even for an odd tick rate.
    return static_cast<int>((2 * scaled + pc98::kTicksPerSecond) / (2 * pc98::kTicksPerSecond));
  };
  for (int i = 0; i < count; ++i) durations.push_back(end_of(static_cast<std::uint64_t>(i) + 1) - end_of(i));
  return durations;
}

bool HasSlotPattern(std::string_view pattern) {
  return pattern.find("{n}") != std::string_view::npos || pattern.find("{nn}") != std::string_view::npos;
}

bool HasNamePattern(std::string_view pattern) { return pattern.find("{name}") != std::string_view::npos; }

// Goes through the pattern once, so braces that come in with the input's name are not expanded
// again. "{name}_{nn}.png" with slot 3 and "dir/hero.dat" gives "hero_03.png".
std::string ExpandOutputName(std::string_view pattern, int slot, std::string_view input_file) {
  std::string out;
  const std::string two_digits = (slot < 10 ? "0" : "") + std::to_string(slot);
  while (!pattern.empty()) {
    if (pattern.starts_with("{n}")) {
      out += SlotLabelOf(slot);
      pattern.remove_prefix(3);
    } else if (pattern.starts_with("{nn}")) {
      out += two_digits;
      pattern.remove_prefix(4);
    } else if (pattern.starts_with("{name}")) {
      out += std::filesystem::path(std::string(input_file)).stem().string();
      pattern.remove_prefix(6);
    } else {
      // Text that starts no known placeholder, a stray brace included, is copied one character at
      // a time.
      out += pattern.front();
      pattern.remove_prefix(1);
    }
  }
  return out;
}

}  // namespace host
