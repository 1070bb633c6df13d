// Build-time generator of the font table: reads GNU Unifont's hex files
// (the Japanese variant first, the plain one for what it lacks) and writes a
// C++ source with plain arrays:
//   - 256 half-width 8x16 glyphs for the single-byte codes as the PC-9801
//     shows them (ASCII with 5Ch as yen and 7Eh as overline, half-width
//     katakana, the graph characters),
//   - the Unicode value of each single-byte code for the text dump,
//   - for every two-byte Shift-JIS code with lead 81h-9Fh/E0h-EFh and trail
//     40h-7Eh/80h-FCh its Unicode value (through iconv CP932) and, where the
//     font has it, a 16x16 glyph;
// and a second C++ source for the machine: every Unicode character of the
// Basic Multilingual Plane beyond ASCII that CP932 can write, with its
// Shift-JIS code (one or two bytes) as iconv gives it, sorted, so that the
// program's texts convert the same without iconv at run time.
// Box-drawing and block characters are drawn here rather than taken from
// Unifont, whose horizontal strokes lie on row 7: the PC-9801 puts them on
// row 8 and vertical strokes on column 4, reaching the cell edges so that
// neighbouring cells join.
//
// Usage: make_font UNIFONT_JP_HEX UNIFONT_HEX OUTPUT_CPP SJIS_OUTPUT_CPP

#include <iconv.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using HalfGlyph = std::array<std::uint8_t, 16>;
using FullGlyph = std::array<std::uint16_t, 16>;

constexpr int kLeadCount = 31 + 16;    // 81h-9Fh, E0h-EFh
constexpr int kTrailCount = 63 + 125;  // 40h-7Eh, 80h-FCh

// Hex strings by code point; the first file read wins.
using HexFont = std::unordered_map<char32_t, std::string>;

bool ReadHexFont(const std::string& path, HexFont& font) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    const char32_t code = static_cast<char32_t>(std::stoul(line.substr(0, colon), nullptr, 16));
    font.emplace(code, line.substr(colon + 1));
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

unsigned HexValue(const std::string& hex, std::size_t at, int digits) {
  unsigned value = 0;
  for (int i = 0; i < digits; ++i) value = value * 16 + static_cast<unsigned>(HexDigit(hex[at + i]));
  return value;
}

// A Unifont glyph as 16 rows of 16 pixels (MSB leftmost); 8-pixel glyphs are
// placed in the left half. False if the font lacks it.
bool LookUp(const HexFont& font, char32_t code, FullGlyph& rows, bool& wide) {
  const auto it = font.find(code);
  if (it == font.end()) return false;
  const std::string& hex = it->second;
  if (hex.size() == 32) {
    wide = false;
    for (int r = 0; r < 16; ++r) rows[r] = static_cast<std::uint16_t>(HexValue(hex, r * 2, 2) << 8);
    return true;
  }
  if (hex.size() == 64) {
    wide = true;
    for (int r = 0; r < 16; ++r) rows[r] = static_cast<std::uint16_t>(HexValue(hex, r * 4, 4));
    return true;
  }
  return false;
}

// Squeezes a 16-pixel row into 8 by or-ing neighbouring pixel pairs.
std::uint8_t SqueezeRow(std::uint16_t row) {
  std::uint8_t out = 0;
  for (int x = 0; x < 8; ++x) {
    if (row & (0xC000u >> (2 * x))) out = static_cast<std::uint8_t>(out | (0x80u >> x));
  }
  return out;
}

HalfGlyph HalfFromFont(const HexFont& font, char32_t code) {
  HalfGlyph glyph{};
  FullGlyph rows{};
  bool wide = false;
  if (!LookUp(font, code, rows, wide)) return glyph;
  for (int r = 0; r < 16; ++r) {
    glyph[r] = wide ? SqueezeRow(rows[r]) : static_cast<std::uint8_t>(rows[r] >> 8);
  }
  return glyph;
}

// --- Procedural graph characters -------------------------------------------

constexpr int kStrokeX = 4;
constexpr int kStrokeRow = 8;
constexpr std::uint8_t kStrokeBit = 0x80 >> kStrokeX;

enum Arm : unsigned { kUp = 1, kDown = 2, kLeft = 4, kRight = 8 };

// Single lines from the centre point (column 4, row 8) to the chosen edges.
HalfGlyph Lines(unsigned arms) {
  HalfGlyph g{};
  for (int r = 0; r < 16; ++r) {
    if (((arms & kUp) && r <= kStrokeRow) || ((arms & kDown) && r >= kStrokeRow)) g[r] |= kStrokeBit;
  }
  if (arms & kLeft) g[kStrokeRow] |= static_cast<std::uint8_t>(0xFF << (7 - kStrokeX));
  if (arms & kRight) g[kStrokeRow] |= static_cast<std::uint8_t>(0xFF >> kStrokeX);
  return g;
}

HalfGlyph LowerBlock(int eighths) {
  HalfGlyph g{};
  for (int r = 16 - 2 * eighths; r < 16; ++r) g[r] = 0xFF;
  return g;
}

HalfGlyph LeftBlock(int eighths) {
  HalfGlyph g{};
  g.fill(static_cast<std::uint8_t>(0xFF00 >> eighths));
  return g;
}

// A rounded corner: the vertical stroke bends over two pixels into the
// horizontal one. `vertical_down` picks the lower or upper arm, `right` the
// side of the horizontal arm.
HalfGlyph RoundCorner(bool vertical_down, bool right) {
  HalfGlyph g{};
  const int step = vertical_down ? 1 : -1;
  const int side = right ? 1 : -1;
  // Horizontal arm from two pixels beside the stroke to the edge.
  for (int x = kStrokeX + 2 * side; x >= 0 && x <= 7; x += side) g[kStrokeRow] |= static_cast<std::uint8_t>(0x80 >> x);
  g[kStrokeRow + step] |= static_cast<std::uint8_t>(0x80 >> (kStrokeX + side));
  for (int r = kStrokeRow + 2 * step; r >= 0 && r <= 15; r += step) g[r] |= kStrokeBit;
  return g;
}

// Double horizontal lines on rows 7 and 9 around the single-line row, with an
// optional single vertical stroke.
HalfGlyph DoubleHorizontal(bool vertical, unsigned sides) {
  HalfGlyph g{};
  if (vertical) g.fill(kStrokeBit);
  std::uint8_t bar = 0;
  if (sides & kLeft) bar |= static_cast<std::uint8_t>(0xFF << (7 - kStrokeX));
  if (sides & kRight) bar |= static_cast<std::uint8_t>(0xFF >> kStrokeX);
  g[kStrokeRow - 1] |= bar;
  g[kStrokeRow + 1] |= bar;
  return g;
}

struct SingleByte {
  HalfGlyph glyph{};
  char32_t unicode = U' ';
};

void FillGraphCharacters(std::array<SingleByte, 256>& table) {
  for (int k = 1; k <= 8; ++k) table[0x80 + k - 1] = {LowerBlock(k), static_cast<char32_t>(0x2580 + k)};
  for (int k = 1; k <= 7; ++k) table[0x88 + k - 1] = {LeftBlock(k), static_cast<char32_t>(0x2590 - k)};
  table[0x8F] = {Lines(kUp | kDown | kLeft | kRight), U'┼'};
  table[0x90] = {Lines(kUp | kLeft | kRight), U'┴'};
  table[0x91] = {Lines(kDown | kLeft | kRight), U'┬'};
  table[0x92] = {Lines(kUp | kDown | kLeft), U'┤'};
  table[0x93] = {Lines(kUp | kDown | kRight), U'├'};
  HalfGlyph top{};
  top[0] = 0xFF;
  table[0x94] = {top, U'▔'};
  table[0x95] = {Lines(kLeft | kRight), U'─'};
  table[0x96] = {Lines(kUp | kDown), U'│'};
  HalfGlyph right{};
  right.fill(0x01);
  table[0x97] = {right, U'▕'};
  table[0x98] = {Lines(kDown | kRight), U'┌'};
  table[0x99] = {Lines(kDown | kLeft), U'┐'};
  table[0x9A] = {Lines(kUp | kRight), U'└'};
  table[0x9B] = {Lines(kUp | kLeft), U'┘'};
  table[0x9C] = {RoundCorner(true, true), U'╭'};
  table[0x9D] = {RoundCorner(true, false), U'╮'};
  table[0x9E] = {RoundCorner(false, true), U'╰'};
  table[0x9F] = {RoundCorner(false, false), U'╯'};
  table[0xE0] = {DoubleHorizontal(false, kLeft | kRight), U'═'};
  table[0xE1] = {DoubleHorizontal(true, kRight), U'╞'};
  table[0xE2] = {DoubleHorizontal(true, kLeft | kRight), U'╪'};
  table[0xE3] = {DoubleHorizontal(true, kLeft), U'╡'};
}

// Squeezes an 8-pixel row into 4 by or-ing neighbouring pixel pairs.
std::uint8_t SqueezeToNibble(std::uint8_t row) {
  std::uint8_t out = 0;
  for (int x = 0; x < 4; ++x) {
    if (row & (0xC0u >> (2 * x))) out = static_cast<std::uint8_t>(out | (0x8u >> x));
  }
  return out;
}

constexpr const char* kControlNames[27] = {"SH", "SX", "EX", "ET", "EQ", "AK", "BL", "BS", "HT",
                                           "LF", "HM", "CL", "CR", "SO", "SI", "DE", "D1", "D2",
                                           "D3", "D4", "NK", "SN", "EB", "CN", "EM", "SB", "EC"};

// Two letters of half the width side by side.
HalfGlyph ControlName(const HexFont& font, const char* name) {
  const HalfGlyph first = HalfFromFont(font, static_cast<char32_t>(name[0]));
  const HalfGlyph second = HalfFromFont(font, static_cast<char32_t>(name[1]));
  HalfGlyph g{};
  for (int r = 0; r < 16; ++r) {
    g[r] = static_cast<std::uint8_t>(SqueezeToNibble(first[r]) << 4 | SqueezeToNibble(second[r]));
  }
  return g;
}

// Graph characters E4h-F7h and FCh drawn with Unifont's shapes.
constexpr char32_t kFontGraphs[] = {U'◢', U'◣', U'◥', U'◤',  U'♠',  U'♥',  U'♦',  U'♣',  U'●',  U'○',
                                    U'╱', U'╲', U'╳', U'円', U'年', U'月', U'日', U'時', U'分', U'秒'};

std::array<SingleByte, 256> BuildSingleBytes(const HexFont& font) {
  std::array<SingleByte, 256> table{};
  for (int c = 0x21; c <= 0x7E; ++c)
    table[c] = {HalfFromFont(font, static_cast<char32_t>(c)), static_cast<char32_t>(c)};
  // Shown as JIS X 0201 yen and overline, dumped as ASCII.
  table[0x5C].glyph = HalfFromFont(font, U'¥');
  table[0x7E].glyph = HalfFromFont(font, U'‾');
  for (int c = 0xA1; c <= 0xDF; ++c) {
    const char32_t u = static_cast<char32_t>(0xFF61 + c - 0xA1);
    table[c] = {HalfFromFont(font, u), u};
  }
  // The character ROM's forms of the control codes: two-letter names for
  // 01h-1Bh, arrows for 1Ch-1Fh. The text dump keeps control cells blank.
  for (int c = 0x01; c <= 0x1B; ++c) table[c].glyph = ControlName(font, kControlNames[c - 1]);
  const char32_t arrows[] = {U'→', U'←', U'↑', U'↓'};
  for (int i = 0; i < 4; ++i) table[0x1C + i].glyph = HalfFromFont(font, arrows[i]);
  FillGraphCharacters(table);
  for (int i = 0; i < 20; ++i) table[0xE4 + i] = {HalfFromFont(font, kFontGraphs[i]), kFontGraphs[i]};
  table[0xFC] = {HalfFromFont(font, U'\\'), U'\\'};
  return table;
}

// --- Two-byte codes ----------------------------------------------------------

std::uint8_t LeadByte(int index) { return static_cast<std::uint8_t>(index < 31 ? 0x81 + index : 0xE0 + index - 31); }
std::uint8_t TrailByte(int index) { return static_cast<std::uint8_t>(index < 63 ? 0x40 + index : 0x80 + index - 63); }

char32_t Cp932ToUnicode(iconv_t cd, std::uint8_t lead, std::uint8_t trail) {
  char in_bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  unsigned char out_bytes[8] = {};
  char* in = in_bytes;
  char* out = reinterpret_cast<char*>(out_bytes);
  std::size_t in_left = 2;
  std::size_t out_left = sizeof out_bytes;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &in, &in_left, &out, &out_left) == static_cast<std::size_t>(-1) || in_left != 0) return 0;
  if (sizeof out_bytes - out_left != 4) return 0;
  return static_cast<char32_t>(out_bytes[0] | out_bytes[1] << 8 | out_bytes[2] << 16 | out_bytes[3] << 24);
}

struct TwoByteTable {
  std::vector<char32_t> unicode;     // per code slot, 0 = no character
  std::vector<std::uint16_t> index;  // per code slot, 0 = no glyph, else 1 + glyph number
  std::vector<FullGlyph> glyphs;
};

// 8-pixel glyphs (Latin, Greek, Cyrillic in Unifont) are centred in the
// 16-pixel cell.
FullGlyph FullFromFont(const FullGlyph& rows, bool wide) {
  if (wide) return rows;
  FullGlyph centred{};
  for (int r = 0; r < 16; ++r) centred[r] = static_cast<std::uint16_t>(rows[r] >> 4);
  return centred;
}

bool BuildTwoBytes(const HexFont& font, TwoByteTable& table) {
  iconv_t cd = iconv_open("UTF-32LE", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::unordered_map<char32_t, std::uint16_t> seen;
  for (int l = 0; l < kLeadCount; ++l) {
    for (int t = 0; t < kTrailCount; ++t) {
      const char32_t u = Cp932ToUnicode(cd, LeadByte(l), TrailByte(t));
      std::uint16_t glyph_index = 0;
      FullGlyph rows{};
      bool wide = false;
      if (u != 0 && seen.contains(u)) {
        glyph_index = seen[u];
      } else if (u != 0 && LookUp(font, u, rows, wide)) {
        table.glyphs.push_back(FullFromFont(rows, wide));
        glyph_index = static_cast<std::uint16_t>(table.glyphs.size());
        seen[u] = glyph_index;
      }
      table.unicode.push_back(u);
      table.index.push_back(glyph_index);
    }
  }
  iconv_close(cd);
  return true;
}

// --- Output ------------------------------------------------------------------

template <typename T>
void WriteList(std::ostream& out, const std::vector<T>& values, int per_line) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    out << "0x" << std::hex << static_cast<unsigned long>(values[i]) << std::dec << ',';
    out << (((i + 1) % static_cast<std::size_t>(per_line) == 0) ? '\n' : ' ');
  }
  out << '\n';
}

void WriteSource(std::ostream& out, const std::array<SingleByte, 256>& singles, const TwoByteTable& twos) {
  out << "// Made by gen/make_font.cpp from GNU Unifont; do not edit.\n"
      << "#include \"run/private/font_table.h\"\n\nnamespace host::font_table {\n\n";
  std::vector<unsigned> half;
  std::vector<unsigned> single_unicode;
  for (const auto& s : singles) {
    half.insert(half.end(), s.glyph.begin(), s.glyph.end());
    single_unicode.push_back(static_cast<unsigned>(s.unicode));
  }
  out << "const std::uint8_t kHalfWidth[256 * 16] = {\n";
  WriteList(out, half, 16);
  out << "};\n\nconst char32_t kSingleByteUnicode[256] = {\n";
  WriteList(out, single_unicode, 16);
  out << "};\n\nconst char32_t kTwoByteUnicode[kTwoByteSlots] = {\n";
  WriteList(out, twos.unicode, 12);
  out << "};\n\nconst std::uint16_t kTwoByteGlyphIndex[kTwoByteSlots] = {\n";
  WriteList(out, twos.index, 16);
  std::vector<unsigned> rows;
  for (const auto& g : twos.glyphs) rows.insert(rows.end(), g.begin(), g.end());
  out << "};\n\nconst int kFullWidthGlyphCount = " << twos.glyphs.size() << ";\n\n"
      << "const std::uint16_t kFullWidth[" << rows.size() << "] = {\n";
  WriteList(out, rows, 16);
  out << "};\n\n}  // namespace host::font_table\n";
}

// The Shift-JIS code iconv writes for a character: one or two bytes; 0 if
// it writes none.
unsigned UnicodeToCp932(iconv_t cd, char32_t code) {
  unsigned char in_bytes[4] = {static_cast<unsigned char>(code), static_cast<unsigned char>(code >> 8),
                               static_cast<unsigned char>(code >> 16), static_cast<unsigned char>(code >> 24)};
  unsigned char out_bytes[8] = {};
  char* in = reinterpret_cast<char*>(in_bytes);
  char* out = reinterpret_cast<char*>(out_bytes);
  std::size_t in_left = sizeof in_bytes;
  std::size_t out_left = sizeof out_bytes;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &in, &in_left, &out, &out_left) == static_cast<std::size_t>(-1) || in_left != 0) return 0;
  const std::size_t written = sizeof out_bytes - out_left;
  if (written == 1) return out_bytes[0];
  if (written == 2) return static_cast<unsigned>(out_bytes[0] << 8 | out_bytes[1]);
  return 0;
}

bool WriteSjisSource(std::ostream& out) {
  iconv_t cd = iconv_open("CP932", "UTF-32LE");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::vector<unsigned> pairs;
  for (char32_t code = 0x80; code <= 0xFFFF; ++code) {
    if (code >= 0xD800 && code <= 0xDFFF) continue;
    const unsigned sjis = UnicodeToCp932(cd, code);
    if (sjis == 0) continue;
    pairs.push_back(static_cast<unsigned>(code));
    pairs.push_back(sjis);
  }
  iconv_close(cd);
  out << "// Made by gen/make_font.cpp with iconv CP932; do not edit.\n"
      << "#include \"machine/private/sjis_table.h\"\n\nnamespace pc98::sjis_table {\n\n"
      << "const int kCount = " << pairs.size() / 2 << ";\n\n"
      << "const std::uint16_t kUnicodeToSjis[] = {\n";
  WriteList(out, pairs, 16);
  out << "};\n\n}  // namespace pc98::sjis_table\n";
  return true;
}

// Writes the text to path through a temporary file beside it.
bool WriteFileWhole(const std::string& path, const std::string& text) {
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary);
    out << text;
    if (!out) {
      std::cerr << "make_font: cannot write " << temporary << '\n';
      return false;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::cerr << "make_font: cannot rename " << temporary << " to " << path << '\n';
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: make_font UNIFONT_JP_HEX UNIFONT_HEX OUTPUT_CPP SJIS_OUTPUT_CPP\n";
    return 2;
  }
  HexFont font;
  for (int i = 1; i <= 2; ++i) {
    if (!ReadHexFont(argv[i], font)) {
      std::cerr << "make_font: cannot read " << argv[i] << '\n';
      return 1;
    }
  }
  const auto singles = BuildSingleBytes(font);
  TwoByteTable twos;
  std::ostringstream sjis;
  if (!BuildTwoBytes(font, twos) || !WriteSjisSource(sjis)) {
    std::cerr << "make_font: iconv has no CP932 conversion\n";
    return 1;
  }
  std::ostringstream text;
  WriteSource(text, singles, twos);
  return WriteFileWhole(argv[3], text.str()) && WriteFileWhole(argv[4], sjis.str()) ? 0 : 1;
}
