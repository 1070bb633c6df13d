// Palette file formats. Readers accept CRLF and LF line ends, blank lines and
// (in .gpl) comments and header fields; writers give the common form of each.
#include "convert/palette_file.h"

#include <cctype>
#include <charconv>
#include <cstdio>

namespace host {
namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char matters: std::tolower is undefined for the negative values a plain
  // char may hold.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// Splits at LF and trims each piece, which also removes the CR of a CRLF end. Blank lines stay as
// empty entries so that an index still gives the line number. A final line end adds no extra
// entry, and empty text gives no lines at all. The views point into text, which must outlive them.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(Trim(text.substr(0, end)));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// Reads a number 0-255 at the front of text and skips the blanks after it.
std::optional<std::uint8_t> TakeLevel(std::string_view& text) {
  unsigned value = 0;
  // from_chars takes no leading blanks or sign, so text must begin with a digit. A number too big
  // for unsigned comes back as an error, not wrapped.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || value > 255) return std::nullopt;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  // If trimming leaves the length unchanged and text remains, something touches the number: "12x"
  // and "255,0" are refused, "12 x" is accepted. Callers pass trimmed lines, so only blanks right
  // after the number can change the length.
  const std::size_t number_end = text.size();
  text = Trim(text);
  if (!text.empty() && text.size() == number_end) return std::nullopt;  // no blank after the number
  return static_cast<std::uint8_t>(value);
}

// "R G B" with an optional name after it (the name only where allowed).
std::optional<PaletteColour> ParseLevels(std::string_view line, bool name_allowed) {
  std::string_view rest = line;
  const auto red = TakeLevel(rest);
  if (!red) return std::nullopt;
  const auto green = TakeLevel(rest);
  if (!green) return std::nullopt;
  const auto blue = TakeLevel(rest);
  if (!blue || (!rest.empty() && !name_allowed)) return std::nullopt;
  return PaletteColour{*red, *green, *blue};
}

// "1 colour", "3 colours".
std::string ColourCount(std::size_t count) { return std::to_string(count) + (count == 1 ? " colour" : " colours"); }

std::string LineError(std::size_t index, const std::string& what) {
  return "line " + std::to_string(index + 1) + ": " + what;
}

PaletteText ParseGimp(const std::vector<std::string_view>& lines) {
  PaletteText result;
  if (lines.empty() || lines[0] != "GIMP Palette") {
    result.error = "not a GIMP palette (the first line is not \"GIMP Palette\")";
    return result;
  }
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (line.empty() || line[0] == '#') continue;
    // Skips header fields such as "Name: x" wherever they stand. A colour begins with a digit, so
    // "0 0 0 Sky: dark" is still read as a colour, while a word without a colon falls through to
    // the error.
    if (std::isalpha(static_cast<unsigned char>(line[0])) && line.find(':') != std::string_view::npos) continue;
    const auto colour = ParseLevels(line, true);
    if (!colour) {
      result.error = LineError(i, "not a colour (three numbers 0-255)");
      return result;
    }
    result.colours.push_back(*colour);
  }
  return result;
}

PaletteText ParseJasc(const std::vector<std::string_view>& lines) {
  PaletteText result;
  // The size test comes first because it guards the reads of lines[0] to lines[2].
  if (lines.size() < 3 || lines[0] != "JASC-PAL" || lines[1] != "0100") {
    result.error = "not a JASC palette (it does not begin with \"JASC-PAL\" and \"0100\")";
    return result;
  }
  unsigned count = 0;
  const auto [end, error] = std::from_chars(lines[2].data(), lines[2].data() + lines[2].size(), count);
  // The whole line must be the number, so "16 x" fails on the end test. The upper limit also
  // bounds how many colours the loop below can collect.
  if (error != std::errc{} || end != lines[2].data() + lines[2].size() || count == 0 || count > 256) {
    result.error = LineError(2, "not a colour count 1-256");
    return result;
  }
  for (std::size_t i = 3; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    const auto colour = ParseLevels(lines[i], false);
    // A colour beyond the count is reported at its own line, and a malformed line as not a colour
    // even when the count is already reached. Too few colours can only be known after the loop.
    if (!colour || result.colours.size() == count) {
      result.error = LineError(i, colour ? "more colours than the count" : "not a colour (three numbers 0-255)");
      return result;
    }
    result.colours.push_back(*colour);
  }
  if (result.colours.size() != count) {
    result.error = "has " + ColourCount(result.colours.size()) + ", not the " + std::to_string(count) + " it announces";
  }
  return result;
}

PaletteText ParseHex(const std::vector<std::string_view>& lines) {
  PaletteText result;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    if (line.empty()) continue;
    // The "#" is an optional prefix here, not a comment mark as in .gpl: a line "# note" is an
    // error.
    if (line[0] == '#') line.remove_prefix(1);
    unsigned value = 0;
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), value, 16);
    // Both tests are needed: the length refuses short forms such as "FFF", and the end test
    // refuses six characters with a stray one, such as "12345g" or "0x1234".
    if (line.size() != 6 || error != std::errc{} || end != line.data() + line.size()) {
      result.error = LineError(i, "not a colour (six hexadecimal digits RRGGBB)");
      return result;
    }
    // The casts keep the low eight bits: FF8000 gives 255, then 0xFF80 cut to 0x80 (128), then 0.
    result.colours.push_back({static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
                              static_cast<std::uint8_t>(value)});
  }
  return result;
}

// format must hold exactly three integer conversions, and its result must fit in 32 bytes or
// snprintf cuts it short. The longest one used here, "255 255 255", takes 12 with its terminator.
std::string Levels(const PaletteColour& colour, const char* format) {
  char text[32];
  std::snprintf(text, sizeof text, format, colour.red, colour.green, colour.blue);
  return text;
}

}  // namespace

std::optional<PaletteFileKind> PaletteFileKindOf(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  // A slash after the last dot means the dot belongs to a folder: "sets.gpl/colours" has no
  // extension.
  if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos) return std::nullopt;
  const std::string extension = Lower(path.substr(dot));
  if (extension == ".gpl") return PaletteFileKind::kGimp;
  if (extension == ".pal") return PaletteFileKind::kJasc;
  if (extension == ".hex") return PaletteFileKind::kHex;
  return std::nullopt;
}

// On an error, colours may still hold those read before the bad line, so callers must test error
// first.
PaletteText ParsePaletteText(PaletteFileKind kind, std::string_view text) {
  const std::vector<std::string_view> lines = Lines(text);
  PaletteText result;
  switch (kind) {
    case PaletteFileKind::kGimp:
      result = ParseGimp(lines);
      break;
    case PaletteFileKind::kJasc:
      result = ParseJasc(lines);
      break;
    case PaletteFileKind::kHex:
      result = ParseHex(lines);
      break;
  }
  // Only when the parser found no fault itself, so that its more exact message is kept.
  if (result.error.empty() && result.colours.empty()) result.error = "holds no colours";
  return result;
}

std::string PaletteFileText(PaletteFileKind kind, std::span<const PaletteColour> colours, std::string_view name) {
  std::string text;
  switch (kind) {
    case PaletteFileKind::kGimp:
      text = "GIMP Palette\nName: " + std::string(name) + "\nColumns: 8\n#\n";
      // The padding and the tab are blanks to ParseGimp, and "Colour N" is read as the optional
      // name, so these lines read back as the same colours.
      for (std::size_t i = 0; i < colours.size(); ++i)
        text += Levels(colours[i], "%3u %3u %3u") + "\tColour " + std::to_string(i) + "\n";
      break;
    case PaletteFileKind::kJasc:
      text = "JASC-PAL\r\n0100\r\n" + std::to_string(colours.size()) + "\r\n";
      for (const PaletteColour& colour : colours) text += Levels(colour, "%u %u %u") + "\r\n";
      break;
    case PaletteFileKind::kHex:
      for (const PaletteColour& colour : colours) text += Levels(colour, "%02x%02x%02x") + "\n";
      break;
  }
  return text;
}

PaletteRead ReadPaletteFile(const std::string& path, std::size_t min_colours) {
  PaletteRead result;
  // The kind is settled before the disk is touched, so a wrong extension is reported even for a
  // file that does not exist.
  const auto kind = PaletteFileKindOf(path);
  if (!kind) {
    result.error = FileError{path, "not a palette file (use .gpl, .pal or .hex)", kExitBadInput};
    return result;
  }
  FileRead file = ReadFileAtMost(path, kMaxPaletteFileBytes, "palette file");
  if (file.error) {
    result.error = file.error;
    return result;
  }
  PaletteText text = ParsePaletteText(*kind, file.bytes);
  // Only a minimum: surplus colours are kept and passed on to the caller.
  if (text.error.empty() && text.colours.size() < min_colours) {
    text.error = "has " + ColourCount(text.colours.size()) + ", " + std::to_string(min_colours) + " are needed";
  }
  if (!text.error.empty()) {
    result.error = FileError{path, text.error, kExitBadInput};
    return result;
  }
  result.colours = std::move(text.colours);
  return result;
}

std::optional<FileError> WritePaletteFile(const std::string& path, std::span<const PaletteColour> colours,
                                          std::string_view name) {
  const auto kind = PaletteFileKindOf(path);
  // Returns before anything is written, so a name with an unknown extension leaves an existing
  // file as it was.
  if (!kind) return FileError{path, "not a palette file (use .gpl, .pal or .hex)", kExitBadInput};
  return WriteWholeFile(path, PaletteFileText(*kind, colours, name));
}

std::array<PaletteColour, 8> DefaultDigitalColours() {
  std::array<PaletteColour, 8> colours{};
  // Code 3 has bits 0 and 1 set and gives 255, 0, 255 (magenta); code 5 has bits 0 and 2 and gives
  // 0, 255, 255 (cyan).
  for (unsigned code = 0; code < 8; ++code) {
    // The digital colour code: bit 0 blue, bit 1 red, bit 2 green.
    colours[code] = {static_cast<std::uint8_t>((code & 2) ? 255 : 0), static_cast<std::uint8_t>((code & 4) ? 255 : 0),
                     static_cast<std::uint8_t>((code & 1) ? 255 : 0)};
  }
  return colours;
}

}  // namespace host
