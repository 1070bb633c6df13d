#include "convert/pattern_source.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>

#include "convert/convert_options.h"

namespace host {
namespace {

using velkor::PatternLayout;

constexpr int kBytesPerLine = 16;

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string PlaneName(const PatternLayout& layout, int position) {
  static constexpr const char* kColourPlanes[] = {"B", "R", "G", "L"};
  if (layout.transparency) return position == 0 ? "T" : kColourPlanes[position - 1];
  return kColourPlanes[position];
}

// Appends "0xNN".
void AppendHex(std::string& text, std::uint8_t byte) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const char digits[4] = {'0', 'x', kDigits[byte >> 4], kDigits[byte & 15]};
  text.append(digits, 4);
}

std::string Description(const PatternLayout& layout, const SourcePart& part) {
  const std::size_t count = part.slots.size();
  return part.file + ": " + std::to_string(count) + (count == 1 ? " slot of " : " slots of ") +
         std::to_string(layout.WidthDots()) + " x " + std::to_string(layout.height) + " dots, " +
         velkor::FormatName(layout) + ", planes in the order of the format";
}

// The constants of a part as (name, value) pairs.
std::vector<std::pair<std::string, int>> Constants(const PatternLayout& layout, const SourcePart& part) {
  const std::string prefix = Upper(part.name) + "_";
  std::vector<std::pair<std::string, int>> constants = {
      {prefix + "WIDTH_BYTES", layout.width_bytes},
      {prefix + "HEIGHT", layout.height},
      {prefix + "PLANE_COUNT", layout.PlaneCount()},
      {prefix + "SLOT_SIZE", layout.SlotBytes()},
      {prefix + "SLOT_COUNT", static_cast<int>(part.slots.size())},
  };
  for (std::size_t i = 0; i < part.slots.size(); ++i) {
    constants.push_back(
        {prefix + "SLOT_" + std::to_string(part.slots[i]) + "_OFFSET", static_cast<int>(i) * layout.SlotBytes()});
  }
  return constants;
}

// Calls line(comment) before each slot's plane and bytes(list) for each line
// of up to 16 bytes, "0x00, 0x01, ...".
template <typename Comment, typename Bytes, typename Slot>
void WalkBytes(const PatternLayout& layout, const SourcePart& part, Comment comment, Bytes bytes, Slot slot_start) {
  for (const int slot : part.slots) {
    slot_start(slot);
    const std::uint8_t* data = part.data.data() + layout.SlotOffset(slot);
    for (int position = 0; position < layout.PlaneCount(); ++position) {
      comment("slot " + std::string(1, SlotLabelOf(slot)) + ", plane " + PlaneName(layout, position));
      const std::uint8_t* plane = data + position * layout.PlaneBytes();
      std::string list;
      for (int start = 0; start < layout.PlaneBytes(); start += kBytesPerLine) {
        list.clear();
        for (int i = start; i < std::min(start + kBytesPerLine, layout.PlaneBytes()); ++i) {
          if (i > start) list.append(", ");
          AppendHex(list, plane[i]);
        }
        bytes(list);
      }
    }
  }
}

}  // namespace

std::vector<std::string> IdentifiersOf(const std::vector<std::string>& files) {
  std::vector<std::string> names;
  std::set<std::string> taken;
  for (const std::string& file : files) {
    std::string name = std::filesystem::path(file).stem().string();
    for (char& c : name) {
      if (!std::isalnum(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80) c = '_';
    }
    if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0]))) name = "pattern_" + name;
    std::string unique = name;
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

std::string CSourcePart(const PatternLayout& layout, const SourcePart& part, bool as_header) {
  std::string text = "\n/* " + Description(layout, part) + " */\n";
  for (const auto& [name, value] : Constants(layout, part)) {
    text += "#define " + name + " " + std::to_string(value) + "\n";
  }
  text += std::string(as_header ? "static " : "") + "const unsigned char " + part.name + "_data[" +
          std::to_string(static_cast<int>(part.slots.size()) * layout.SlotBytes()) + "] = {\n";
  WalkBytes(
      layout, part, [&](const std::string& comment) { text += "    /* " + comment + " */\n"; },
      [&](const std::string& list) { text.append("    ").append(list).append(",\n"); }, [](int) {});
  text += "};\n";
  return text;
}

std::string CSourceEnd(bool as_header) { return as_header ? "\n#endif\n" : ""; }

std::string CSource(const PatternLayout& layout, std::span<const SourcePart> parts, bool as_header,
                    std::string_view guard) {
  std::string text = CSourceStart(as_header, guard);
  for (const SourcePart& part : parts) text += CSourcePart(layout, part, as_header);
  return text + CSourceEnd(as_header);
}

std::string NasmSourceStart() { return "; Pattern data written by velkor export.\n"; }

std::string NasmSourcePart(const PatternLayout& layout, const SourcePart& part) {
  std::string text = "\n; " + Description(layout, part) + "\n";
  for (const auto& [name, value] : Constants(layout, part)) text += name + " equ " + std::to_string(value) + "\n";
  text += part.name + "_data:\n";
  WalkBytes(
      layout, part, [&](const std::string& comment) { text += "; " + comment + "\n"; },
      [&](const std::string& list) { text.append("    db ").append(list).append("\n"); },
      [&](int slot) { text += part.name + "_slot_" + std::to_string(slot) + ":\n"; });
  return text;
}

std::string NasmSource(const PatternLayout& layout, std::span<const SourcePart> parts) {
  std::string text = NasmSourceStart();
  for (const SourcePart& part : parts) text += NasmSourcePart(layout, part);
  return text;
}

std::string FramesJson(const PatternLayout& layout, const SourcePart& part, int columns, std::string_view image) {
  const int count = static_cast<int>(part.slots.size());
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
    frames.push_back(frame);
  }
  nlohmann::ordered_json document;
  document["frames"] = frames;
  document["meta"] = {{"app", "velkor"},
                      {"image", std::string(image)},
                      {"format", "I8"},
                      {"size", {{"w", across * width}, {"h", down * layout.height}}},
                      {"scale", "1"}};
  return document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace host
