// The window in 16-colour mode under Xvfb: a level edited with real keys is
// shown and SHIFT+F12 writes it as a palette file beside the pattern files,
// which --palette reads back.
#include <thread>

#include "host/colour_settings.h"
#include "window/window_session.h"

namespace {

using namespace std::chrono_literals;
using window_test::TestFolder;

class SixteenColourEndToEnd : public window_test::WindowSession {};

TEST_F(SixteenColourEndToEnd, ShiftF12WritesTheAnalogPaletteInUse) {
  StartDisplay();
  TestFolder drive("velkor-sixteen-palette");
  auto velkor = StartVelkor(drive.path(), {"--colours", "16"});
  const unsigned long window = FindWindow();
  ASSERT_NE(window, 0u);
  Key("e", 1000ms);
  Key("p", 600ms);  // the level editor on colour 7, blue selected
  Key("4", 400ms);
  Key("4", 400ms);
  Key("Escape", 600ms);
  Key("shift+F12", 800ms);
  EXPECT_NE(WindowTitle(window).find(" - palette "), std::string::npos) << WindowTitle(window);
  std::vector<std::string> palettes;
  for (const std::string& name : drive.Names()) {
    if (name.size() > 4 && name.substr(name.size() - 4) == ".gpl") palettes.push_back(name);
  }
  ASSERT_EQ(palettes.size(), 1u);
  host::ColourSettings settings;
  ASSERT_FALSE(host::ChooseColours(16, (drive.path() / palettes[0]).string(), settings));
  velkor::AnalogTable expected = velkor::AnalogPaletteDefaults;
  expected[7][velkor::kAnalogBlue] = 13;
  EXPECT_EQ(settings.palette, expected);
  Key("Escape", 600ms);  // back to the menu: nothing painted, so closing ends at once
  x_->RequestClose(window);
  EXPECT_EQ(velkor->Wait(3s), std::optional<int>(0));
}

}  // namespace
