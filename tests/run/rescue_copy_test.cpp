/*
 * Exercises the keeping of unsaved work: telling whether a program holds work that no save or load
 * has kept, packing the slots, and writing them out as a pattern file, a picture sheet and, in 16
 * colours, a palette. A WorkWatch takes the program's state at construction as its baseline;
 * Follow moves that baseline only after WorkKeptCount has moved, and Changed compares against it.
 * The writing tests paint dots into the graphics planes, call WriteRescueCopy and read the files
 * back from a scratch folder. RescuePlaces lists the candidate folders in order, and
 * WriteRescueCopyToFirstPlace walks such a list until one takes the copy.
 */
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
#include "machine/machine_time_driver.h"
#include "machine/scan_codes.h"
#include "patterns/pattern_data.h"
#include "run/program_run.h"
#include "support/run_command.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// Gives a test its own machine, a program running on it and an empty folder on disk, which is
// removed again afterwards.
class RescueCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder.
    // Clearing it first matters because an aborted run may have left files under the same id, and
    // the name tests depend on which numbers are free.
    folder_ = fs::temp_directory_path() / ("velkor-rescue-test-" + std::to_string(getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Sets dot (x, y) of a slot's preview to white.
  void Paint(int slot, int x, int y) {
    const auto dot = velkor::PreviewPixel(slot, x, y);
    // Setting the bit in planes 0, 1 and 2 gives index 1 + 2 + 4 = 7. Plane 3 is left as it is.
    for (int p = 0; p < 3; ++p) machine_.graphics().plane(p)[dot.offset] |= dot.bit;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename().string());
    // Directory order is unspecified, so the names are sorted to be comparable. The sort goes by
    // character code: capitals come before small letters.
    std::sort(names.begin(), names.end());
    return names;
  }
  // A file that cannot be opened reads as an empty string, not as an error.
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // The machine must be declared before the program, which is constructed with a reference to it.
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
      {"a dot", [](velkor::Program& p) { p.machine.GraphicsPlane(1)[velkor::PreviewBase(12) + 80 * 31 + 3] = 1; }},
      {"a palette level", [](velkor::Program& p) { p.tools.AnalogPalette[9][velkor::kAnalogGreen] = 2; }},
      {"a mask bit", [](velkor::Program& p) { p.patterns.SlotMask[7] = 0x10; }},
      {"the store", [](velkor::Program& p) { p.patterns.PatternStore[17279] = 1; }},
      {"the size", [](velkor::Program& p) { p.editor.SlotHeight = 16; }},
      {"the format", [](velkor::Program& p) { p.editor.TPlanePolarity = 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh machine and program for each case, so that one case's change cannot make the next
    // one pass.
    pc98::Machine machine;
    velkor::Program program(machine);
    WorkWatch watch(program);
    EXPECT_FALSE(watch.Changed());
    c.change(program);
    EXPECT_TRUE(watch.Changed());
    watch.Follow();
    EXPECT_TRUE(watch.Changed()) << "kept without a save or load";
    // Stands in for a save or load. Follow takes the present state as the new baseline only when
    // this count has moved since it last looked, which is why the Follow before it left the change
    // standing.
    ++program.files.WorkKeptCount;
    watch.Follow();
    EXPECT_FALSE(watch.Changed());
  }
}

// The whole program run on keys as the window runs it: the watch begins
// once the colour settings are applied, before start-up.
class WatchedRun {
 public:
  // Queues each key as a press delivered when the program waits for a key, and a release two
  // frames later, so keys are taken one by one at the program's own pace.
  WatchedRun(const std::vector<std::uint8_t>& keys, int colours) : run_(driver_, nullptr) {
    for (const std::uint8_t key : keys) {
      driver_.Add({pc98::EventTrigger::kOnKeyWait, 0, pc98::EventAction::kPress, key});
      driver_.Add({pc98::EventTrigger::kAfterFrames, 2, pc98::EventAction::kRelease, key});
    }
    ColourSettings settings;
    settings.colours = colours;
    ApplyColourSettings(settings, run_.program());
    // Built only now, after the settings are applied, because the colour mode and palette they set
    // would otherwise count as changes. This late construction is why the member is optional.
    watch_.emplace(run_.program());
    // Run comes back once the queued keys are used up; any other ending means the keys led
    // somewhere unexpected.
    EXPECT_EQ(run_.Run().end, RunEnd::kInputOver);
  }
  bool Changed() {
    // Follow comes first so that a save or load made during the run would count as keeping the
    // work.
    watch_->Follow();
    return watch_->Changed();
  }

 private:
  // The order of these members matters: the run is built on the driver and the watch on the run's
  // program, and destruction goes the opposite way.
  pc98::MachineTimeDriver driver_;
  ProgramRun run_;
  std::optional<WorkWatch> watch_;
};

// Going into the editor draws the current slot's frame, the cursor and the
// panel; none of it is work, in either colour mode, at any size.
TEST_F(RescueCopyTest, EnteringTheEditorOrMovingInItIsNoChange) {
  namespace scan = pc98::scan;
  struct Case {
    const char* name;
    std::vector<std::uint8_t> keys;
  };
  const Case cases[] = {
      {"the menu", {}},
      {"the editor", {scan::kE}},
      {"the cursor moved", {scan::kE, scan::kKeypad3, scan::kKeypad6}},
      {"back at the menu", {scan::kE, scan::kEsc}},
      {"into the editor twice", {scan::kE, scan::kEsc, scan::kE}},
  };
  // Both modes are tried because the palette and the L plane come into play only with 16 colours.
  for (const int colours : {8, 16}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " in " + std::to_string(colours) + " colours");
      WatchedRun run(c.keys, colours);
      EXPECT_FALSE(run.Changed());
    }
  }
  // A dot painted is a change.
  WatchedRun painted({scan::kE, scan::kSpace}, 8);
  EXPECT_TRUE(painted.Changed());
}

// An edit of the 16-colour palette is work: the copy keeps it as .gpl.
TEST_F(RescueCopyTest, APaletteEditIsAChange) {
  namespace scan = pc98::scan;
  // P opens the level editor on the drawing colour; 4 lowers a level.
  WatchedRun edited({scan::kE, scan::kP, scan::kKeypad4, scan::kReturn, scan::kEsc}, 16);
  EXPECT_TRUE(edited.Changed());
  // Opening the level editor and confirming at once leaves the levels alone, so what it draws on
  // the screen must not count as work.
  WatchedRun looked({scan::kE, scan::kP, scan::kReturn}, 16);
  EXPECT_FALSE(looked.Changed());
}

// Reproduces the moment in a blink when the cursor is on the screen. The dot at (3, 2) of slot 1
// is inverted in three planes, so an empty dot shows as 7, while CursorShown says that the
// inversion is only the cursor. Both the watch and the packing have to see the dot as it is
// underneath.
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
  // A recognisable filling, so that any byte PackAllSlots wrote into the store would show in the
  // comparison below.
  program_.patterns.PatternStore.fill(0xAA);
  const auto store_before = program_.patterns.PatternStore;
  const std::vector<std::uint8_t> copy = PackAllSlots(program_);
  EXPECT_EQ(program_.patterns.PatternStore, store_before);
  // Makes the data the ordinary way, as the reference. This overwrites the store, so it has to
  // follow both the packing and the check that the store was untouched.
  for (int slot = 1; slot <= 12; ++slot) velkor::MakeSlotData(program_, slot);
  const int size = 12 * velkor::SlotDataSize(program_.editor);
  ASSERT_EQ(copy.size(), static_cast<std::size_t>(size));
  EXPECT_TRUE(std::equal(copy.begin(), copy.end(), program_.patterns.PatternStore.begin()));
}

TEST_F(RescueCopyTest, NamesCountUpPastAnyCaseAndNothingIsOverwritten) {
  Paint(1, 0, 0);
  // One number is blocked by a data file in small letters and the next by a sheet in capitals.
  // Both files of a copy share a number, so the first that is free for both is 3, even though no
  // RESCUE02.DAT exists.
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
  // A PNG file starts with one non-text byte, followed by these three letters.
  EXPECT_EQ(Read(first->sheet).substr(1, 3), "PNG");
  const std::string report = RescueReport(*first, program_.editor, folder_);
  EXPECT_NE(report.find("RESCUE03.DAT (32x32 dots, T1BRG;"), std::string::npos) << report;
}

// In 16-colour mode the copy has the L plane, the sheet shows the analog
// palette in use, and the palette goes beside them as a .gpl file that
// --palette reads back; a taken .gpl name moves the number on as well.
TEST_F(RescueCopyTest, SixteenColoursKeepThePaletteBeside) {
  program_.editor.ColourMode = velkor::kColourMode16;
  // Colour indexes run from 0 to 15, so no dot can have the value 16.
  program_.editor.TransparentColour = 16;
  program_.tools.AnalogPalette[12] = {3, 6, 9};  // blue, red, green
  const auto dot = velkor::PreviewPixel(1, 0, 0);
  // Planes 2 and 3 are worth 4 and 8, which makes 12.
  for (int p : {2, 3}) machine_.graphics().plane(p)[dot.offset] |= dot.bit;  // colour 12
  std::ofstream(folder_ / "RESCUE01.GPL") << "old palette";
  std::string error;
  const auto copy = WriteRescueCopy(program_, folder_, &error);
  ASSERT_TRUE(copy) << error;
  EXPECT_EQ(copy->data, folder_ / "RESCUE02.DAT");
  EXPECT_EQ(copy->palette, folder_ / "rescue02.gpl");
  // Twelve slots of 32 lines, 4 bytes a line and 5 planes: 7680 bytes. The fifth plane is the L
  // plane.
  EXPECT_EQ(fs::file_size(copy->data), 12u * 32 * 4 * 5);
  ColourSettings settings;
  // A result that tests as false means the palette file was accepted.
  ASSERT_FALSE(ChooseColours(16, copy->palette.string(), settings));
  EXPECT_EQ(settings.palette, program_.tools.AnalogPalette);
  const DecodedPng sheet = DecodePng(Read(copy->sheet), 1 << 20);
  ASSERT_TRUE(sheet.error.empty()) << sheet.error;
  ASSERT_TRUE(sheet.indexed);
  EXPECT_EQ(sheet.index[0], 12) << "slot 1's dot (0, 0)";
  ASSERT_GT(sheet.palette.size(), 12u);
  // The program keeps levels as blue, red, green and the sheet as red, green, blue. Levels 3, 6, 9
  // therefore become 6, 9, 3, each times 17: 102, 153, 51.
  EXPECT_EQ(sheet.palette[12], (PaletteColour{6 * 17, 9 * 17, 3 * 17}));
  EXPECT_NE(RescueReport(*copy, program_.editor, folder_).find("--colours 16 --palette " + copy->palette.string()),
            std::string::npos);
  EXPECT_EQ(Read(folder_ / "RESCUE01.GPL"), "old palette");
}

// The rescue sheet is the sheet export writes: import reads it back to the
// rescue pattern file's bytes, at any size and format, in 16 colours with
// the palette kept beside it.
TEST_F(RescueCopyTest, ImportReadsTheSheetBackToThePatternFile) {
  struct Case {
    const char* name;
    int height;
    int width_bytes;
    int planes;
    int polarity;
    bool sixteen;
    std::vector<std::string> options;
  };
  // The options must describe the same size and format as the fields beside them, since import
  // learns these from the command line. The first case gives none and so relies on import's
  // defaults.
  const Case cases[] = {
      {"32x32 T1BRG", 32, 4, 4, 1, false, {}},
      {"48x48 T0BRG", 48, 6, 4, 0, false, {"-s", "48x48", "-f", "t0brg"}},
      {"16x24 BRG", 24, 2, 3, 1, false, {"-s", "16x24", "-f", "brg"}},
      {"16 colours", 32, 4, 4, 1, true, {"--colours", "16"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pc98::Machine machine;
    velkor::Program program(machine);
    velkor::EditorState& state = program.editor;
    state.SlotHeight = static_cast<std::uint8_t>(c.height);
    state.SlotWidthBytes = static_cast<std::uint8_t>(c.width_bytes);
    state.DataPlaneCount = static_cast<std::uint8_t>(c.planes);
    state.TPlanePolarity = static_cast<std::uint8_t>(c.polarity);
    if (c.sixteen) {
      state.ColourMode = velkor::kColourMode16;
      state.TransparentColour = 16;
    }
    // Every colour in slot 3, transparent dots in slot 12.
    for (int x = 0; x < 16; ++x) {
      const auto dot = velkor::PreviewPixel(3, x, x % 8);
      for (int p = 0; p < (c.sixteen ? 4 : 3); ++p) {
        if ((x >> p) & 1) machine.graphics().plane(p)[dot.offset] |= dot.bit;
      }
    }
    program.patterns.SlotMask[velkor::MaskBase(12) + 6] = 0xF0;
    std::string error;
    // A folder for each case keeps BACK.DAT and the numbered names of one case apart from those of
    // another.
    const fs::path folder = folder_ / c.name;
    fs::create_directories(folder);
    const auto copy = WriteRescueCopy(program, folder, &error);
    ASSERT_TRUE(copy) << error;
    std::vector<std::string> argv = {VELKOR_BINARY, "import"};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    if (c.sixteen) argv.insert(argv.end(), {"--palette", copy->palette.string()});
    argv.insert(argv.end(), {copy->sheet.string(), "-o", (folder / "BACK.DAT").string()});
    const auto result = velkor_test::RunCommand(argv);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both binary files.
    EXPECT_TRUE(Read(folder / "BACK.DAT") == Read(copy->data));
  }
}

// Sets an environment variable for the scope (unset for nullptr) and puts
// back what was there.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The value is copied into a string because the pointer from getenv may no longer hold it once
    // the variable is changed.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    // An empty optional means the variable did not exist, which is different from existing with an
    // empty value, so it is removed again instead of being set to "".
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  // A copy would restore the variable a second time, at the end of its own scope.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive this object; string literals do.
  const char* name_;
  std::optional<std::string> old_;
};

TEST_F(RescueCopyTest, PlacesAreTheDriveThenTheDataFolderThenHomeThenTheTemporaryFolder) {
  const fs::path drive = folder_ / "drive";
  const fs::path home = folder_ / "home";
  const fs::path temporary = folder_ / "tmp";
  for (const fs::path& folder : {drive, home, temporary}) fs::create_directories(folder);
  pc98::Drives drives;
  drives.Map(0, {drive.string(), std::nullopt});
  const ScopedEnv home_env("HOME", home.c_str());
  // folder_ was worked out in SetUp, before TMPDIR changes, so TearDown still removes the right
  // folder.
  const ScopedEnv temporary_env("TMPDIR", temporary.c_str());
  struct Case {
    const char* name;
    const char* data_home;
    fs::path data;
  };
  // Kept in a named string because the cases hold a pointer into it.
  const std::string data_home = (folder_ / "data").string();
  // A relative XDG_DATA_HOME is treated as if it were unset, and the folder under HOME is used in
  // both cases.
  const Case cases[] = {
      {"XDG_DATA_HOME", data_home.c_str(), folder_ / "data" / "velkor"},
      {"no XDG_DATA_HOME", nullptr, home / ".local" / "share" / "velkor"},
      {"a relative XDG_DATA_HOME", "data", home / ".local" / "share" / "velkor"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Lives for one pass of the loop, so each case starts from the outer value again.
    const ScopedEnv data_env("XDG_DATA_HOME", c.data_home);
    const std::vector<RescuePlace> places = RescuePlaces(drives);
    ASSERT_EQ(places.size(), 4u);
    EXPECT_EQ(places[0].folder, drive);
    EXPECT_EQ(places[1].folder, c.data);
    EXPECT_TRUE(places[1].make);
    EXPECT_EQ(places[2].folder, home);
    EXPECT_EQ(places[3].folder, temporary);
  }
}

// A place that cannot take the copy (missing, or every name taken) passes
// it on to the next; the data folder is made, private, when it is reached.
TEST_F(RescueCopyTest, ACopyThatDoesNotFitGoesToTheNextPlaceAndSaysWhy) {
  Paint(1, 0, 0);
  const fs::path full = folder_ / "full";
  fs::create_directories(full);
  // Takes RESCUE01 to RESCUE99, with a zero in front of single digits. The data names alone are
  // enough to block the numbers.
  for (int n = 1; n <= 99; ++n) {
    std::ofstream(full / ((n < 10 ? "RESCUE0" : "RESCUE") + std::to_string(n) + ".DAT")) << "taken";
  }
  const fs::path data = folder_ / "data" / "velkor";
  // The first two places refuse and the third accepts, so the last is not tried and exactly two
  // refusals are recorded. Neither "data" nor "velkor" inside it exists yet; both have to be made.
  const std::vector<RescuePlace> places = {{folder_ / "missing", false}, {full, false}, {data, true}, {folder_, false}};
  const RescueOutcome outcome = WriteRescueCopyToFirstPlace(program_, places);
  ASSERT_TRUE(outcome.copy);
  EXPECT_EQ(outcome.copy->data, data / "RESCUE01.DAT");
  EXPECT_EQ(fs::status(data).permissions(), fs::perms::owner_all);
  ASSERT_EQ(outcome.refusals.size(), 2u);
  EXPECT_NE(outcome.refusals[0].find("missing"), std::string::npos) << outcome.refusals[0];
  EXPECT_NE(outcome.refusals[1].find("all taken"), std::string::npos) << outcome.refusals[1];
  // The last argument is the folder to compare with the copy's own. When they differ, the report
  // adds the --drive option that would reach the copy; when they are the same, as in the second
  // call, it leaves it out.
  const std::string report = RescueReport(*outcome.copy, program_.editor, folder_ / "missing");
  EXPECT_NE(report.find("start with --drive A=" + data.string()), std::string::npos) << report;
  EXPECT_EQ(RescueReport(*outcome.copy, program_.editor, data).find("--drive"), std::string::npos);
}

TEST_F(RescueCopyTest, AFolderThatCannotBeWrittenIsAMessageAndNoFile) {
  std::string error;
  EXPECT_FALSE(WriteRescueCopy(program_, folder_ / "missing", &error));
  EXPECT_NE(error.find("missing"), std::string::npos) << error;
  // An empty list also shows that the missing folder was not created, since it would be listed
  // here.
  EXPECT_TRUE(Names().empty());
}

}  // namespace
}  // namespace host
