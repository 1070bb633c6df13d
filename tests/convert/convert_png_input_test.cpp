// Importing PNGs written by other tools: every colour type and bit depth,
// interlaced, with and without tRNS; damaged files; dots outside the
// palette; sheets of the wrong size. A refused input writes nothing.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include "convert_fixture.h"
#include "support/run_command.h"

namespace {

using convert_test::PngShape;
using convert_test::ReadFile;
using convert_test::ScratchFolder;
using convert_test::WriteFile;

// The 8 x 2 sheet every fixture shows: colour numbers, 8 = transparent.
const std::vector<int> kDots = {0, 7, 8, 7, 0, 8, 0, 7, 7, 7, 0, 0, 8, 8, 7, 0};
// The same with the other colours where the kind can hold them.
const std::vector<int> kColourDots = {0, 1, 2, 3, 4, 5, 6, 7, 8, 6, 5, 4, 3, 2, 1, 8};

// n must be 0-7. Transparent 8 has no entry here, so callers sort it out first.
const host::PaletteColour& Colour(int n) {
  static const auto colours = host::DefaultDigitalColours();
  return colours[static_cast<std::size_t>(n)];
}

// Builds the file an import should give straight from the dots, without any PNG. The dots go into
// slot 1, and the other eleven slots are encoded from sixteen zeros, as a sheet of 8 x 2 fills
// just one slot. The format is left at its default, as it is in Import below.
std::string Expected(const std::vector<int>& dots) {
  velkor::PatternLayout layout;
  layout.width_bytes = 1;
  layout.height = 2;
  std::string file(static_cast<std::size_t>(layout.FileBytes()), '\0');
  const std::vector<std::uint8_t> blank(16, 0);
  const std::vector<std::uint8_t> first(dots.begin(), dots.end());
  for (int slot = 1; slot <= 12; ++slot) {
    velkor::SlotOfDots(layout, slot == 1 ? first : blank, 4,
                       reinterpret_cast<std::uint8_t*>(file.data()) + layout.SlotOffset(slot));
  }
  return file;
}

// Samples for a dot in a grey, grey+alpha, RGB or RGBA image of bit_depth;
// transparent dots get alpha 0 (or, without alpha, the tRNS value).
std::vector<std::uint16_t> Samples(int colour_type, int bit_depth, int dot) {
  // The largest sample value: 1 for 1 bit, 255 for 8, 65535 for 16.
  const int top = (1 << bit_depth) - 1;
  const bool clear = dot == 8;
  // Only 255 counts as on, so a channel becomes either 0 or the top value at each depth.
  const auto level = [&](std::uint8_t value) { return static_cast<std::uint16_t>(value == 255 ? top : 0); };
  const host::PaletteColour colour = clear ? host::PaletteColour{} : Colour(dot);
  std::vector<std::uint16_t> samples;
  if (colour_type & PNG_COLOR_MASK_COLOR) {
    samples = {level(colour.red), level(colour.green), level(colour.blue)};
  } else {
    // Grey takes the red channel alone, so it can tell black from white but not the colours
    // between. That is why grey images are tested with kDots.
    samples = {level(colour.red)};
  }
  if (colour_type & PNG_COLOR_MASK_ALPHA) samples.push_back(clear ? 0 : static_cast<std::uint16_t>(top));
  // Without alpha, a transparent dot takes a value kept for tRNS: mid grey,
  // or a colour outside the palette.
  if (!(colour_type & PNG_COLOR_MASK_ALPHA) && clear) {
    // A third of the top value is neither 0 nor top: 1 of 3 at 2 bits, 85 of 255 at 8. At 1 bit no
    // such value exists, so white is used up for it.
    for (auto& sample : samples) sample = static_cast<std::uint16_t>(bit_depth == 1 ? top : top / 3);
  }
  return samples;
}

// Makes the 8 x 2 image for one kind. The tRNS value chosen here must equal the one Samples gives
// to transparent dots, so both work it out by the same rule.
PngShape ShapeOf(int colour_type, int bit_depth, bool interlaced, bool trns, const std::vector<int>& dots) {
  PngShape shape;
  shape.width = 8;
  shape.height = 2;
  shape.colour_type = colour_type;
  shape.bit_depth = bit_depth;
  shape.interlaced = interlaced;
  if (colour_type == PNG_COLOR_TYPE_PALETTE) {
    // The index is the colour number; transparency by index 8, or by an
    // alpha-0 entry elsewhere (index 12) when tRNS is present.
    for (int n = 0; n < 16; ++n) {
      // Entries 8-15 repeat colours 0-7. Index 12 therefore has the same red, green and blue as
      // index 4, and only its alpha makes it transparent.
      const auto& c = Colour(n % 8);
      shape.palette.push_back({c.red, c.green, c.blue});
    }
    // Cut or filled to the size of the depth: 2 entries at 1 bit, 256 at 8 bits with black from
    // entry 16 on.
    shape.palette.resize(static_cast<std::size_t>(1 << bit_depth), {0, 0, 0});
    // Below 4 bits the last index is the one made transparent by tRNS.
    const int clear = bit_depth >= 4 ? 12 : (1 << bit_depth) - 1;
    if (trns) {
      // For index 12 this is thirteen values, twelve of 255 and then a 0. Palette entries beyond
      // the end of tRNS count as opaque.
      shape.palette_alpha.assign(static_cast<std::size_t>(clear + 1), 255);
      shape.palette_alpha.back() = 0;
    }
    // Without tRNS a transparent dot keeps index 8, which an import by index takes as transparent.
    for (const int dot : dots) shape.samples.push_back(static_cast<std::uint16_t>(dot == 8 && trns ? clear : dot));
    return shape;
  }
  for (const int dot : dots) {
    const auto samples = Samples(colour_type, bit_depth, dot);
    shape.samples.insert(shape.samples.end(), samples.begin(), samples.end());
  }
  if (trns) {
    // One-bit grey has no third value: white is the transparent one there.
    const int top = (1 << bit_depth) - 1;
    const std::uint16_t value = static_cast<std::uint16_t>(bit_depth == 1 ? top : top / 3);
    // MakePng tells the two kinds apart by the number of values, three or one.
    shape.transparent = (colour_type & PNG_COLOR_MASK_COLOR) ? std::vector<std::uint16_t>{value, value, value}
                                                             : std::vector<std::uint16_t>{value};
  }
  return shape;
}

host::CommandOutcome Import(const std::vector<std::string>& inputs, const std::string& output, bool nearest = false,
                            const std::string& size = "8x2", bool by_index = false) {
  host::ImportOptions options;
  options.layout.size = size;
  options.inputs = inputs;
  options.output = output;
  options.nearest = nearest;
  options.by_index = by_index;
  return host::RunImport(options);
}

// Goes through 52 images. Where a kind cannot show a dot of the sheet, the dot is changed before
// the image is made, so the same list serves for the picture and for the expected file.
TEST(ConvertPngInput, EveryColourTypeAndBitDepthInterlacedOrNot) {
  struct Kind {
    int colour_type;
    std::vector<int> depths;
    bool can_hold_colours;
  };
  const Kind kinds[] = {
      {PNG_COLOR_TYPE_GRAY, {1, 2, 4, 8, 16}, false},
      {PNG_COLOR_TYPE_GRAY_ALPHA, {8, 16}, false},
      {PNG_COLOR_TYPE_RGB, {8, 16}, true},
      {PNG_COLOR_TYPE_RGB_ALPHA, {8, 16}, true},
      {PNG_COLOR_TYPE_PALETTE, {1, 2, 4, 8}, true},
  };
  for (const Kind& kind : kinds) {
    for (const int depth : kind.depths) {
      for (const bool interlaced : {false, true}) {
        for (const bool trns : {false, true}) {
          const bool has_alpha = kind.colour_type & PNG_COLOR_MASK_ALPHA;
          if (has_alpha && trns) continue;  // tRNS is not allowed with an alpha channel
          // Transparent dots need alpha or tRNS.
          const bool transparency = has_alpha || trns;
          std::vector<int> dots = kind.can_hold_colours && depth >= 4 ? kColourDots : kDots;
          if (kind.colour_type == PNG_COLOR_TYPE_PALETTE && depth < 4) {
            const int top = (1 << depth) - 1;
            // These depths have too few indices for 7 and 8. At 2 bits with tRNS, 7 becomes index
            // 2 and 8 is left for ShapeOf to turn into 3; without tRNS, 7 becomes 3 and 8 becomes
            // 0. At 1 bit with tRNS, 7 becomes 0, as index 1 is the transparent one.
            for (int& dot : dots) dot = dot == 7 ? (trns ? top - 1 : top) : dot == 8 ? (trns ? 8 : 0) : 0;
          }
          if (!transparency) {
            // An image with neither alpha nor tRNS cannot show a transparent dot, so black stands
            // in.
            for (int& dot : dots) dot = dot == 8 ? 0 : dot;
          }
          if (kind.colour_type == PNG_COLOR_TYPE_GRAY && depth == 1 && trns) {
            // White is the transparent value in this one kind, so white dots must come back as
            // transparent.
            for (int& dot : dots) dot = dot == 7 ? 8 : dot;
          }
          SCOPED_TRACE("colour type " + std::to_string(kind.colour_type) + ", " + std::to_string(depth) + " bits" +
                       (interlaced ? ", interlaced" : "") + (trns ? ", tRNS" : ""));
          ScratchFolder folder;
          const std::string png = convert_test::MakePng(ShapeOf(kind.colour_type, depth, interlaced, trns, dots));
          // MakePng gives an empty string when libpng refuses the shape, which would otherwise
          // look like a fault in the importer.
          ASSERT_FALSE(png.empty());
          WriteFile(folder / "in.png", png);
          const auto outcome = Import({folder / "in.png"}, folder / "OUT.DAT");
          ASSERT_EQ(outcome.error, "");
          EXPECT_EQ(ReadFile(folder.path() / "OUT.DAT"), Expected(dots));
        }
      }
    }
  }
}

// Sets the 4 bytes at `at` and the CRC of the chunk that starts at
// chunk_start right again.
void Patch(std::string& png, std::size_t at, std::uint32_t value, std::size_t chunk_start, std::size_t length) {
  // PNG numbers are stored high byte first, so the top 8 bits go out first.
  for (int i = 0; i < 4; ++i) png[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (24 - 8 * i));
  // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC. The CRC covers type and
  // data but not the length, hence the start at +4 and the length + 4 bytes.
  const auto* bytes = reinterpret_cast<const Bytef*>(png.data() + chunk_start + 4);
  const std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, bytes, static_cast<uInt>(length + 4)));
  for (int i = 0; i < 4; ++i) {
    // For the IHDR, which starts at 8 and holds 13 bytes, this is 8 + 8 + 13 = 29, the byte the
    // bad CRC case flips.
    png[chunk_start + 8 + length + static_cast<std::size_t>(i)] = static_cast<char>(crc >> (24 - 8 * i));
  }
}

TEST(ConvertPngInput, DamagedPngsGiveOneLineAndWriteNothing) {
  const std::string good = convert_test::MakePng(ShapeOf(PNG_COLOR_TYPE_RGB, 8, false, false, kDots));
  // The search finds the chunk's type; its length field, where the chunk starts, is 4 bytes
  // earlier.
  const std::size_t idat = good.find("IDAT") - 4;
  std::string bad_ihdr_crc = good;
  bad_ihdr_crc[29] ^= 0x01;  // the IHDR's CRC
  std::string bad_idat_crc = good;
  bad_idat_crc[idat + 9] ^= 0x40;  // a byte of compressed data
  std::string zero_width = good;
  // The width lies at 16, after the 8-byte signature, the length and the type. With the CRC put
  // right, the zero width itself has to be what gets the file refused.
  Patch(zero_width, 16, 0, 8, 13);
  std::string huge = good;
  // The header is valid but the data still holds 8 x 2 dots. The message expected below is about
  // the sheet's size, so that check has to come before the rows are decoded.
  Patch(huge, 16, 100000, 8, 13);
  // The cuts fall inside the IHDR, four bytes into the compressed data, and just before the
  // 12-byte IEND chunk.
  const std::pair<std::string, std::string> cases[] = {
      {"", "empty file, not a PNG"},
      {"GIF89a\x01\x00\x01\x00", "not a PNG file"},
      {good.substr(0, 20), "damaged PNG"},
      {good.substr(0, idat + 12), "damaged PNG"},
      {good.substr(0, good.size() - 12), "damaged PNG"},
      {bad_ihdr_crc, "damaged PNG"},
      {bad_idat_crc, "damaged PNG"},
      {zero_width, "damaged PNG"},
      {huge, "the sheet is 100000 x 2 dots, more than twelve slots of 8 x 2"},
  };
  for (const auto& [bytes, message] : cases) {
    SCOPED_TRACE(message + " (" + std::to_string(bytes.size()) + " bytes)");
    ScratchFolder folder;
    WriteFile(folder / "bad.png", bytes);
    // An output from before must survive a refused import unchanged, so one is put in place first.
    WriteFile(folder / "OLD.DAT", "old");
    const auto outcome = Import({folder / "bad.png"}, folder / "OLD.DAT");
    EXPECT_EQ(outcome.exit_code, 2);
    // A match at position 0 makes this a test of the beginning only, so further detail may follow
    // the message.
    EXPECT_EQ(outcome.error.rfind("velkor: " + (folder / "bad.png") + ": " + message, 0), 0u) << outcome.error;
    EXPECT_EQ(outcome.error.find('\n'), std::string::npos);
    EXPECT_EQ(ReadFile(folder.path() / "OLD.DAT"), "old");
    // The full list of names also catches a temporary or partly written file left behind.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"OLD.DAT", "bad.png"}));
  }
}

TEST(ConvertPngInput, DotsOutsideThePaletteAndWrongSheets) {
  ScratchFolder folder;
  PngShape off = ShapeOf(PNG_COLOR_TYPE_RGB, 8, false, false, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0});
  // Dot (3, 1) is number 1 * 8 + 3 = 11, and its red is sample 33. Green and blue stay at 255 from
  // the white dot, and 250 is FA.
  off.samples[static_cast<std::size_t>(3 * 11)] = 250;  // dot (3, 1): #FAFFFF
  WriteFile(folder / "off.png", convert_test::MakePng(off));
  auto outcome = Import({folder / "off.png"}, folder / "O.DAT");
  EXPECT_EQ(outcome.error, "velkor: " + (folder / "off.png") +
                               ": dot (3, 1) has colour #FAFFFF, not in the palette (--nearest takes the nearest)");
  EXPECT_EQ(outcome.exit_code, 2);
  // The same sheet passes with nearest set: the dot at 11 becomes white, colour 7.
  outcome = Import({folder / "off.png"}, folder / "O.DAT", true);
  EXPECT_EQ(outcome.error, "");
  std::vector<int> white(16, 0);
  white[11] = 7;
  EXPECT_EQ(ReadFile(folder.path() / "O.DAT"), Expected(white));

  PngShape index = ShapeOf(PNG_COLOR_TYPE_PALETTE, 4, false, false, kDots);
  // Index 9 is valid in a 16-entry palette, so the PNG is sound and the refusal comes from the
  // meaning of the index.
  index.samples[5] = 9;
  WriteFile(folder / "index.png", convert_test::MakePng(index));
  EXPECT_EQ(
      Import({folder / "index.png"}, folder / "I.DAT", false, "8x2", true).error,
      "velkor: " + (folder / "index.png") + ": dot (5, 0) has index 9, outside the colours 0-7 and transparent 8");

  WriteFile(folder / "sheet.png", convert_test::MakePng(ShapeOf(PNG_COLOR_TYPE_RGB, 8, false, false, white)));
  EXPECT_EQ(Import({folder / "sheet.png"}, folder / "W.DAT", false, "16x2").error,
            "velkor: " + (folder / "sheet.png") + ": the sheet is 8 x 2 dots, not whole slots of 16 x 2");
  // Each sheet fills one slot, so twelve fit and the thirteenth is refused.
  std::vector<std::string> thirteen(13, folder / "sheet.png");
  EXPECT_EQ(Import(thirteen, folder / "W.DAT").error,
            "velkor: " + (folder / "sheet.png") + ": more than twelve slots in the sheets before it");
  // A file that cannot be found gives exit code 1, while refused contents give 2.
  EXPECT_EQ(Import({folder / "none.png"}, folder / "W.DAT").exit_code, 1);
  // Only the import with nearest wrote a file; I.DAT and W.DAT must not exist.
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"O.DAT", "index.png", "off.png", "sheet.png"}));
}

// A palette file gives the colours RGB sheets are matched against.
TEST(ConvertPngInput, APaletteFileGivesTheColours) {
  ScratchFolder folder;
  std::vector<host::PaletteColour> colours;
  // The colours differ in red alone, 0 to 210 in steps of 30, so a match depends on the values
  // read from the palette file.
  for (int n = 0; n < 8; ++n) colours.push_back({static_cast<std::uint8_t>(n * 30), 10, 20});
  ASSERT_EQ(host::WritePaletteFile(folder / "p.pal", colours, "test"), std::nullopt);
  PngShape shape;
  shape.width = 8;
  shape.height = 2;
  shape.colour_type = PNG_COLOR_TYPE_RGB;
  // Both rows run through colours 0-7, the order the expected dots at the end follow.
  for (int i = 0; i < 16; ++i)
    shape.samples.insert(shape.samples.end(), {static_cast<std::uint16_t>((i % 8) * 30), 10, 20});
  WriteFile(folder / "in.png", convert_test::MakePng(shape));
  host::ImportOptions options;
  options.layout.size = "8x2";
  options.layout.palette = folder / "p.pal";
  options.inputs = {folder / "in.png"};
  options.output = folder / "P.DAT";
  ASSERT_EQ(host::RunImport(options).error, "");
  EXPECT_EQ(ReadFile(folder.path() / "P.DAT"), Expected({0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7}));
}

}  // namespace
