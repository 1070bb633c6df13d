// The window in 16-colour mode under Xvfb: a level edited with real keys is
// shown and SHIFT+F12 writes it as a palette file beside the pattern files,
// which --palette reads back.
#include <thread>

#include "convert/colour_settings.h"
#include "window/window_session.h"

namespace {

using namespace std::chrono_literals;
using window_test::TestFolder;

class SixteenColourEndToEnd : public window_test::WindowSession {};

TEST_F(SixteenColourEndToEnd, ShiftF12WritesTheAnalogPaletteInUse) {
  const unsigned long window = OpenWindow("velkor-sixteen-palette", {"--colours", "16"});
  ASSERT_NE(window, 0u);
  Key("e", 1000ms);
  Key("p", 600ms);  // the level editor on colour 7, blue selected
  Key("4", 400ms);
  Key("4", 400ms);
  Key("Escape", 600ms);
  Key("shift+F12", 0ms);
  // The title names the file for a few seconds once it is written.
  std::string title;
  window_test::WaitFor([&] { return (title = WindowTitle(window)).find(" - palette ") != std::string::npos; });
  EXPECT_NE(title.find(" - palette "), std::string::npos) << title;
  std::vector<std::string> palettes;
  for (const std::string& name : drive_->Names()) {
    if (name.size() > 4 && name.substr(name.size() - 4) == ".gpl") palettes.push_back(name);
  }
  ASSERT_EQ(palettes.size(), 1u);
  host::ColourSettings settings;
  ASSERT_FALSE(host::ChooseColours(16, (drive_->path() / palettes[0]).string(), settings));
  velkor::AnalogTable expected = velkor::AnalogPaletteDefaults;
  expected[7][velkor::kAnalogBlue] = 13;
  EXPECT_EQ(settings.palette, expected);
  Key("Escape", 600ms);  // back to the menu: nothing painted, but the palette edit is work
  ASSERT_NE(CloseAndFindBox(window), 0u) << "no question box";
  Key("Return", 0ms);  // Save a rescue copy and quit
  EXPECT_EQ(velkor_->Wait(window_test::kPatience), std::optional<int>(0));
  host::ColourSettings rescued;
  ASSERT_FALSE(host::ChooseColours(16, (drive_->path() / "rescue01.gpl").string(), rescued));
  EXPECT_EQ(rescued.palette, expected);
}

}  // namespace
