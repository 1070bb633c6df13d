#include "run/rescue_copy.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "convert/colour_settings.h"
#include "convert/indexed_png.h"
#include "core/geometry.h"
#include "machine/machine.h"
#include "patterns/pattern_data.h"

namespace host {
namespace {

namespace fs = std::filesystem;

class RescueCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("velkor-rescue-test-" + std::to_string(getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Sets dot (x, y) of a slot's preview to white.
  void Paint(int slot, int x, int y) {
    const auto dot = velkor::PreviewPixel(slot, x, y);
    for (int p = 0; p < 3; ++p) machine_.graphics().plane(p)[dot.offset] |= dot.bit;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  pc98::Machine machine_;
  velkor::Program program_{machine_};
  fs::path folder_;
};

TEST_F(RescueCopyTest, WorkChangesWithDotsMasksStoreAndSettingsAndIsKeptBySaveOrLoad) {
  struct Case {
    const char* name;
    std::function<void(velkor::Program&)> change;
  };
  const Case cases[] = {
      {"a dot", [](velkor::Program& p) { p.machine.GraphicsPlane(1)[velkor::PreviewBase(12) + 80 * 47 + 5] = 1; }},
      {"a mask bit", [](velkor::Program& p) { p.patterns.SlotMask[7] = 0x10; }},
      {"the store", [](velkor::Program& p) { p.patterns.PatternStore[17279] = 1; }},
      {"the size", [](velkor::Program& p) { p.editor.SlotHeight = 16; }},
      {"the format", [](velkor::Program& p) { p.editor.TPlanePolarity = 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pc98::Machine machine;
    velkor::Program program(machine);
    WorkWatch watch(program);
    EXPECT_FALSE(watch.Changed());
    c.change(program);
    EXPECT_TRUE(watch.Changed());
    watch.Follow();
    EXPECT_TRUE(watch.Changed()) << "kept without a save or load";
    ++program.files.WorkKeptCount;
    watch.Follow();
    EXPECT_FALSE(watch.Changed());
  }
}

TEST_F(RescueCopyTest, TheBlinkingCursorIsNoChangeAndNotInTheCopy) {
  WorkWatch watch(program_);
  const std::vector<std::uint8_t> before = PackAllSlots(program_);
  program_.editor.CursorX = 3;
  program_.editor.CursorY = 2;
  const auto dot = velkor::PreviewPixel(1, 3, 2);
  for (int p = 0; p < 3; ++p) machine_.graphics().plane(p)[dot.offset] ^= dot.bit;
  program_.tick.CursorShown = 1;
  EXPECT_FALSE(watch.Changed());
  EXPECT_EQ(PackAllSlots(program_), before);
}

TEST_F(RescueCopyTest, TheCopyIsMakeDataOfAllSlotsAndLeavesTheStoreAlone) {
  Paint(1, 0, 0);
  Paint(5, 9, 3);
  program_.patterns.SlotMask[velkor::MaskBase(5)] = 0x80;  // dot (0, 0) of slot 5 transparent
  program_.patterns.PatternStore.fill(0xAA);
  const auto store_before = program_.patterns.PatternStore;
  const std::vector<std::uint8_t> copy = PackAllSlots(program_);
  EXPECT_EQ(program_.patterns.PatternStore, store_before);
  for (int slot = 1; slot <= 12; ++slot) velkor::MakeSlotData(program_, slot);
  const int size = 12 * velkor::SlotDataSize(program_.editor);
  ASSERT_EQ(copy.size(), static_cast<std::size_t>(size));
  EXPECT_TRUE(std::equal(copy.begin(), copy.end(), program_.patterns.PatternStore.begin()));
}

TEST_F(RescueCopyTest, NamesCountUpPastAnyCaseAndNothingIsOverwritten) {
  Paint(1, 0, 0);
  std::ofstream(folder_ / "rescue01.dat") << "old data";
  std::ofstream(folder_ / "RESCUE02.PNG") << "old sheet";
  std::string error;
  const auto first = WriteRescueCopy(program_, folder_, &error);
  ASSERT_TRUE(first) << error;
  EXPECT_EQ(first->data, folder_ / "RESCUE03.DAT");
  EXPECT_EQ(first->sheet, folder_ / "rescue03.png");
  const auto second = WriteRescueCopy(program_, folder_, &error);
  ASSERT_TRUE(second) << error;
  EXPECT_EQ(second->data, folder_ / "RESCUE04.DAT");
  EXPECT_EQ(Names(), (std::vector<std::string>{"RESCUE02.PNG", "RESCUE03.DAT", "RESCUE04.DAT", "rescue01.dat",
                                               "rescue03.png", "rescue04.png"}));
  EXPECT_EQ(Read(folder_ / "rescue01.dat"), "old data");
  const std::string data = Read(first->data);
  const std::vector<std::uint8_t> packed = PackAllSlots(program_);
  EXPECT_EQ(data, std::string(packed.begin(), packed.end()));
  EXPECT_EQ(Read(first->sheet).substr(1, 3), "PNG");
  const std::string report = RescueReport(*first, program_.editor);
  EXPECT_NE(report.find("RESCUE03.DAT (32x32 dots, T1BRG;"), std::string::npos) << report;
}

// In 16-colour mode the copy has the L plane, the sheet shows the analog
// palette in use, and the palette goes beside them as a .gpl file that
// --palette reads back; a taken .gpl name moves the number on as well.
TEST_F(RescueCopyTest, SixteenColoursKeepThePaletteBeside) {
  program_.editor.ColourMode = velkor::kColourMode16;
  program_.editor.TransparentColour = 16;
  program_.tools.AnalogPalette[12] = {3, 6, 9};  // blue, red, green
  const auto dot = velkor::PreviewPixel(1, 0, 0);
  for (int p : {2, 3}) machine_.graphics().plane(p)[dot.offset] |= dot.bit;  // colour 12
  std::ofstream(folder_ / "RESCUE01.GPL") << "old palette";
  std::string error;
  const auto copy = WriteRescueCopy(program_, folder_, &error);
  ASSERT_TRUE(copy) << error;
  EXPECT_EQ(copy->data, folder_ / "RESCUE02.DAT");
  EXPECT_EQ(copy->palette, folder_ / "rescue02.gpl");
  EXPECT_EQ(fs::file_size(copy->data), 12u * 32 * 4 * 5);
  ColourSettings settings;
  ASSERT_FALSE(ChooseColours(16, copy->palette.string(), settings));
  EXPECT_EQ(settings.palette, program_.tools.AnalogPalette);
  const DecodedPng sheet = DecodePng(Read(copy->sheet), 1 << 20);
  ASSERT_TRUE(sheet.error.empty()) << sheet.error;
  const auto& first = sheet.rgba[static_cast<std::size_t>(2 * sheet.width + 2)];  // slot 1's dot (0, 0)
  EXPECT_EQ(first[0], 6 * 17);
  EXPECT_EQ(first[1], 9 * 17);
  EXPECT_EQ(first[2], 3 * 17);
  EXPECT_NE(RescueReport(*copy, program_.editor).find("--colours 16 --palette " + copy->palette.string()),
            std::string::npos);
  EXPECT_EQ(Read(folder_ / "RESCUE01.GPL"), "old palette");
}

TEST_F(RescueCopyTest, AFolderThatCannotBeWrittenIsAMessageAndNoFile) {
  std::string error;
  EXPECT_FALSE(WriteRescueCopy(program_, folder_ / "missing", &error));
  EXPECT_NE(error.find("missing"), std::string::npos) << error;
  EXPECT_TRUE(Names().empty());
}

}  // namespace
}  // namespace host
