/*
 * Turns slots of pattern bytes into C text, NASM text or a JSON list of frames. Constants and
 * WalkBytes do the work both languages share: the first yields names and values, the second walks
 * slot, copy and plane and hands labels, plane comments and byte lists to callbacks that add the
 * syntax. Both take their sizes from DataLayout, so that offsets, array length and written bytes
 * agree for plain and pre-shifted parts. No state is kept between calls, so a caller writing piece
 * by piece has to keep the order itself: start, parts, end.
 */
#include "convert/pattern_source.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>

#include "convert/convert_options.h"
#include "convert/preshift.h"

namespace host {
namespace {

using velkor::PatternLayout;

constexpr int kBytesPerLine = 16;

std::string Upper(std::string text) {
  // The inner cast matters: std::toupper is undefined for a negative value other than EOF, which a
  // plain char above 7Fh can be.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::vector<std::string> PlaneNames(const PatternLayout& layout) {
  std::vector<std::string> names;
  for (int position = 0; position < layout.PlaneCount(); ++position) names.push_back(PlaneName(layout, position));
  return names;
}

// Appends "0xNN".
void AppendHex(std::string& text, std::uint8_t byte) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // There is no terminating zero, hence the explicit length in the append. Byte 3Ah splits into 3
  // and 10 and gives "0x3A".
  const char digits[4] = {'0', 'x', kDigits[byte >> 4], kDigits[byte & 15]};
  text.append(digits, 4);
}

// The layout the part's bytes are in: one copy's when pre-shifted.
PatternLayout DataLayout(const PatternLayout& layout, const SourcePart& part) {
  return part.preshifted ? PreshiftLayout(layout) : layout;
}

// The bytes of the part's array.
std::size_t DataBytes(const PatternLayout& layout, const SourcePart& part) {
  const std::size_t copies = part.preshifted ? kShiftCount : 1;
  // Has to equal the number of bytes WalkBytes lists, since CSourcePart declares the array with
  // it. Two slots pre-shifted into copies of 144 bytes make 2 x 8 x 144 = 2304.
  return part.slots.size() * copies * static_cast<std::size_t>(DataLayout(layout, part).SlotBytes());
}

std::string SizeText(const PatternLayout& layout) {
  return std::to_string(layout.WidthDots()) + " x " + std::to_string(layout.height) + " dots";
}

std::string Description(const PatternLayout& layout, const SourcePart& part) {
  const std::size_t count = part.slots.size();
  std::string text = part.file + ": " + std::to_string(count) + (count == 1 ? " slot of " : " slots of ") +
                     SizeText(layout) + ", " + velkor::FormatName(layout);
  if (part.preshifted) {
    return text + ", each as 8 copies of " + SizeText(PreshiftLayout(layout)) +
           " shifted 0-7 dots right, planes in the order of the format";
  }
  return text + ", planes in the order of the format";
}

// The constants of a part as (name, value) pairs.
std::vector<std::pair<std::string, int>> Constants(const PatternLayout& layout, const SourcePart& part,
                                                   const SourceExtras& extras) {
  // IdentifiersOf keeps names distinct even in upper case, so the constants of two parts in one
  // output do not clash.
  const std::string prefix = Upper(part.name) + "_";
  const PatternLayout data = DataLayout(layout, part);
  // Sizes come from the data's layout, the T plane and colours from the original; PreshiftLayout
  // changes nothing but the width, so the two agree on those. A PALETTE_SIZE of 0 tells the
  // program that no palette follows.
  std::vector<std::pair<std::string, int>> constants = {
      {prefix + "WIDTH", data.WidthDots()},
      {prefix + "WIDTH_BYTES", data.width_bytes},
      {prefix + "HEIGHT", data.height},
      {prefix + "PLANE_COUNT", data.PlaneCount()},
      {prefix + "PLANE_SIZE", data.PlaneBytes()},
      {prefix + "SLOT_SIZE", data.SlotBytes()},
      {prefix + "SLOT_COUNT", static_cast<int>(part.slots.size())},
      {prefix + "HAS_T_PLANE", layout.transparency ? 1 : 0},
      {prefix + "T_POLARITY", layout.transparency ? layout.t_polarity : 0},
      {prefix + "COLOURS", layout.Colours()},
      {prefix + "PALETTE_SIZE", static_cast<int>(extras.palette.size())},
  };
  if (part.preshifted) {
    constants.push_back({prefix + "SHIFT_COUNT", kShiftCount});
    constants.push_back({prefix + "SOURCE_WIDTH", layout.WidthDots()});
  }
  // The name carries the slot's number but the offset counts its place in the list, because the
  // written array holds just the listed slots. Slots 3 and 5 of 96 bytes give SLOT_3_OFFSET 0 and
  // SLOT_5_OFFSET 96.
  for (std::size_t i = 0; i < part.slots.size(); ++i) {
    const std::string slot = prefix + "SLOT_" + std::to_string(part.slots[i]);
    if (!part.preshifted) {
      constants.push_back({slot + "_OFFSET", static_cast<int>(i) * data.SlotBytes()});
      continue;
    }
    // Copies of one slot lie together. For the second slot listed, shift 3 and copies of 144
    // bytes, the offset is (1 x 8 + 3) x 144 = 1584.
    for (int shift = 0; shift < kShiftCount; ++shift) {
      constants.push_back({slot + "_SHIFT_" + std::to_string(shift) + "_OFFSET",
                           (static_cast<int>(i) * kShiftCount + shift) * data.SlotBytes()});
    }
  }
  return constants;
}

// "0x00, 0x01, ..." lines of up to 16 bytes.
template <typename Bytes>
void WalkLines(const std::uint8_t* at, int count, Bytes bytes) {
  // The one string is reused for each line, so a callback must copy what it wants to keep. A count
  // of 40 gives lines of 16, 16 and 8 bytes, a count of 0 no call at all. The list has no comma at
  // its end, as a NASM line wants it; the C callbacks add their own.
  std::string list;
  for (int start = 0; start < count; start += kBytesPerLine) {
    list.clear();
    for (int i = start; i < std::min(start + kBytesPerLine, count); ++i) {
      if (i > start) list.append(", ");
      AppendHex(list, at[i]);
    }
    bytes(list);
  }
}

// Calls slot_start(label) before each slot (or copy), comment(text) before
// each of its planes and bytes(list) for each line of up to 16 bytes.
template <typename Comment, typename Bytes, typename Slot>
void WalkBytes(const PatternLayout& layout, const SourcePart& part, Comment comment, Bytes bytes, Slot slot_start) {
  // The size of part.data is not consulted here: it must reach the end of the last slot or copy
  // that the list leads to.
  const PatternLayout data = DataLayout(layout, part);
  const int copies = part.preshifted ? kShiftCount : 1;
  for (std::size_t i = 0; i < part.slots.size(); ++i) {
    const int slot = part.slots[i];
    for (int shift = 0; shift < copies; ++shift) {
      // The label uses the slot's number, matching the names in Constants; the title, meant for
      // readers, uses the one-character slot label.
      std::string label = std::to_string(slot);
      std::string title = "slot " + std::string(1, SlotLabelOf(slot));
      const std::uint8_t* base = part.data.data();
      if (part.preshifted) {
        label += "_shift_" + std::to_string(shift);
        title += ", shift " + std::to_string(shift);
        // Pre-shifted data holds just the listed slots, packed in list order, so the index in the
        // list finds the copy. Plain data is the whole file, so there the slot's own number does.
        // With slot 3 alone in the list, the first reads from offset 0, the second from
        // SlotOffset(3).
        base += (i * kShiftCount + static_cast<std::size_t>(shift)) * static_cast<std::size_t>(data.SlotBytes());
      } else {
        base += layout.SlotOffset(slot);
      }
      slot_start(label);
      for (int position = 0; position < data.PlaneCount(); ++position) {
        comment(title + ", plane " + PlaneName(data, position));
        WalkLines(base + position * data.PlaneBytes(), data.PlaneBytes(), bytes);
      }
    }
  }
}

std::string PaletteComment(const PatternLayout& layout) {
  // Words for the comment above the palette and nothing more: the bytes are written as the caller
  // gives them, so they must already be in the form named here.
  return layout.colour_planes == velkor::kMaxColourPlanes
             ? "palette: entries 0-15, each green, red, blue (0-15), for ports AAh, ACh, AEh after the entry in A8h"
             : "palette: the digital palette bytes for ports A8h, AAh, ACh, AEh";
}

}  // namespace

std::string PlaneName(const PatternLayout& layout, int position) {
  static constexpr const char* kColourPlanes[] = {"B", "R", "G", "L"};
  // A T plane comes first and moves the colours up by one: position 1 is "B" with it and "R"
  // without. The position must be below PlaneCount(), as it indexes the table directly.
  if (layout.transparency) return position == 0 ? "T" : kColourPlanes[position - 1];
  return kColourPlanes[position];
}

std::vector<std::string> IdentifiersOf(const std::vector<std::string>& files) {
  // One name per file in the same order, so names and files can be paired by index.
  std::vector<std::string> names;
  std::set<std::string> taken;
  for (const std::string& file : files) {
    std::string name = std::filesystem::path(file).stem().string();
    for (char& c : name) {
      // std::isalnum may accept bytes from 80h up in some locales, so they are ruled out
      // separately. "my-hero 2.pat" becomes "my_hero_2", and a two-byte UTF-8 letter becomes "__".
      if (!std::isalnum(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80) c = '_';
    }
    // Catches a leading '_' as well as a digit: "2nd" becomes "pattern_2nd", and an empty stem
    // "pattern_".
    if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0]))) name = "pattern_" + name;
    std::string unique = name;
    // Compared in upper case because the macros are: "hero" and "Hero" become "hero" and "Hero_2".
    // If an earlier file already took "hero_2", the loop goes on to "Hero_3".
    for (int n = 2; taken.count(Upper(unique)) != 0; ++n) unique = name + "_" + std::to_string(n);
    taken.insert(Upper(unique));
    names.push_back(unique);
  }
  return names;
}

std::string CSourceStart(bool as_header, std::string_view guard) {
  std::string text = "/* Pattern data written by velkor export. */\n";
  if (as_header) text += "#ifndef " + std::string(guard) + "\n#define " + std::string(guard) + "\n";
  return text;
}

std::string CSourcePart(const PatternLayout& layout, const SourcePart& part, bool as_header,
                        const SourceExtras& extras) {
  // A header may be included by several source files; static gives each its own array instead of a
  // duplicate symbol at link time.
  const std::string storage = as_header ? "static const unsigned char " : "const unsigned char ";
  std::string text = "\n/* " + Description(layout, part) + " */\n";
  text += "#define " + Upper(part.name) + "_FORMAT \"" + velkor::FormatName(layout) + "\"\n";
  for (const auto& [name, value] : Constants(layout, part, extras)) {
    text += "#define " + name + " " + std::to_string(value) + "\n";
  }
  text += storage + part.name + "_data[" + std::to_string(DataBytes(layout, part)) + "] = {\n";
  // The slot labels are dropped, as C code finds a slot in the single array by its OFFSET macro.
  // The comma after the last line is allowed in a C initializer.
  WalkBytes(
      layout, part, [&](const std::string& comment) { text += "    /* " + comment + " */\n"; },
      [&](const std::string& list) { text.append("    ").append(list).append(",\n"); }, [](const std::string&) {});
  text += "};\n";
  // Standard C has no arrays of length zero, so without a palette the array is left out.
  if (extras.palette.empty()) return text;
  text += "/* " + PaletteComment(layout) + " */\n";
  text += storage + part.name + "_palette[" + std::to_string(extras.palette.size()) + "] = {\n";
  WalkLines(extras.palette.data(), static_cast<int>(extras.palette.size()),
            [&](const std::string& list) { text.append("    ").append(list).append(",\n"); });
  text += "};\n";
  return text;
}

// Closes the #ifndef of CSourceStart, so both need the same as_header.
std::string CSourceEnd(bool as_header) { return as_header ? "\n#endif\n" : ""; }

std::string CSource(const PatternLayout& layout, std::span<const SourcePart> parts, bool as_header,
                    std::string_view guard, const SourceExtras& extras) {
  std::string text = CSourceStart(as_header, guard);
  for (const SourcePart& part : parts) text += CSourcePart(layout, part, as_header, extras);
  return text + CSourceEnd(as_header);
}

std::string NasmSourceStart() { return "; Pattern data written by velkor export.\nsection .data\n"; }

std::string NasmSourcePart(const PatternLayout& layout, const SourcePart& part, const SourceExtras& extras) {
  std::string text = "\n; " + Description(layout, part) + "\n";
  // equ gives a symbol a numeric value; the format's name is text and needs a %define.
  text += "%define " + Upper(part.name) + "_FORMAT '" + velkor::FormatName(layout) + "'\n";
  for (const auto& [name, value] : Constants(layout, part, extras)) {
    text += name + " equ " + std::to_string(value) + "\n";
  }
  text += part.name + "_data:\n";
  WalkBytes(
      layout, part, [&](const std::string& comment) { text += "; " + comment + "\n"; },
      [&](const std::string& list) { text.append("    db ").append(list).append("\n"); },
      [&](const std::string& label) { text += part.name + "_slot_" + label + ":\n"; });
  if (extras.palette.empty()) return text;
  text += "; " + PaletteComment(layout) + "\n" + part.name + "_palette:\n";
  WalkLines(extras.palette.data(), static_cast<int>(extras.palette.size()),
            [&](const std::string& list) { text.append("    db ").append(list).append("\n"); });
  return text;
}

std::string NasmSource(const PatternLayout& layout, std::span<const SourcePart> parts, const SourceExtras& extras) {
  std::string text = NasmSourceStart();
  for (const SourcePart& part : parts) text += NasmSourcePart(layout, part, extras);
  return text;
}

std::string FramesJson(const PatternLayout& layout, const SourcePart& part, int columns, std::string_view image,
                       std::span<const int> durations) {
  const int count = static_cast<int>(part.slots.size());
  // At least 1 even for no columns or no slots, since it divides below. Five slots in 4 columns
  // give 4 across and (5 + 3) / 4 = 2 down; the fifth, cell 4, lands at x 0 and y one slot height.
  const int across = std::max(1, std::min(columns, count));
  const int down = count == 0 ? 1 : (count + across - 1) / across;
  const int width = layout.WidthDots();
  const std::string stem = std::filesystem::path(part.file).stem().string();
  nlohmann::ordered_json frames = nlohmann::ordered_json::array();
  for (int cell = 0; cell < count; ++cell) {
    const int slot = part.slots[static_cast<std::size_t>(cell)];
    nlohmann::ordered_json frame;
    frame["filename"] = stem + " " + SlotLabelOf(slot);
    frame["frame"] = {
        {"x", (cell % across) * width}, {"y", (cell / across) * layout.height}, {"w", width}, {"h", layout.height}};
    frame["rotated"] = false;
    frame["trimmed"] = false;
    frame["spriteSourceSize"] = {{"x", 0}, {"y", 0}, {"w", width}, {"h", layout.height}};
    frame["sourceSize"] = {{"w", width}, {"h", layout.height}};
    // A list shorter than the slots leaves the later frames without a duration.
    if (static_cast<std::size_t>(cell) < durations.size())
      frame["duration"] = durations[static_cast<std::size_t>(cell)];
    frame["slot"] = std::string(1, SlotLabelOf(slot));
    // Counted in the pattern file, unlike the OFFSET constants, which count in the written array.
    frame["dataOffset"] = layout.SlotOffset(slot);
    frames.push_back(frame);
  }
  nlohmann::ordered_json document;
  document["frames"] = frames;
  document["meta"] = {{"app", "velkor"},
                      {"image", std::string(image)},
                      {"format", "I8"},
                      {"size", {{"w", across * width}, {"h", down * layout.height}}},
                      {"scale", "1"},
                      {"data",
                       {{"format", velkor::FormatName(layout)},
                        {"slotSize", {{"w", width}, {"h", layout.height}}},
                        {"widthBytes", layout.width_bytes},
                        {"planes", PlaneNames(layout)},
                        {"planeBytes", layout.PlaneBytes()},
                        {"slotBytes", layout.SlotBytes()}}}};
  // File names need not be valid UTF-8, on which dump would throw by default; replace writes
  // U+FFFD for the bad bytes instead.
  return document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace host
