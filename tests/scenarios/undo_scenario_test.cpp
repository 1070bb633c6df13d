// Undo and redo against runs that stopped earlier: random edit sequences
// over the editor's commands, undone and redone step by step, give the
// planes, text, palette and saved file of the run that stopped at that rest.
// Mouse clicks and drags give the picture of the keys they stand for.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "support/dos_test_folder.h"
#include "support/scenario.h"

namespace velkor_test {
namespace {

std::string Ctrl(const std::string& key) { return "press CTRL\nkey " + key + "\nrelease CTRL\n"; }

// Every editor command, each from one rest to the next. Slot moves stay on
// slots 1 and 2: slot 12 is where the ending shows the push buffer.
std::vector<std::string> Commands(int colours) {
  std::vector<std::string> commands = {
      "key KP6\n",
      "key KP3 KP3\n",
      "key KP7\n",
      "press SHIFT\nkey KP3\nrelease SHIFT\n",
      "key KP5\n",
      "key SPACE\n",
      "key KP0\n",
      "press SPACE\nkey KP6 KP3 KP2\nrelease SPACE\n",
      "press GRPH\nkey KP4 KP8\nrelease GRPH\n",
      "key KANA KP6 KANA\n",
      "key KANA KP4 KANA\n",
      "key Z\n",
      "key X\n",
      "key F Y\n",
      "key KP6 KP6\nkey M Y\n",
      "key M ESC\n",
      Ctrl("X"),
      Ctrl("Y"),
      Ctrl("D"),
      Ctrl("F"),
      Ctrl("R"),
      Ctrl("A"),
      "key KP+\n",
      "key KP=\n",
      "key RETURN\n",
      "key D 4 4 RETURN\n",
      "key D 4 ESC\n",
      "key S 4 RETURN 4 RETURN\n",
      "key S 4 ESC\n",
      "key HOMECLR\n",
      "key KP.\n",
      "key T RETURN\n",
      Ctrl("F") + "key T 1 2 RETURN 1\nwait 25\npress RETURN\nwait 3\nrelease RETURN\n",
  };
  const std::vector<std::string> colour_dialogs =
      colours == 16
          ? std::vector<std::string>{"key C 6 6 RETURN\n",
                                     "key C 4 ESC\n",
                                     "key C 6 6 6 6 6 6 6 6 6 6 SPACE\n",
                                     "key P 4 ESC\n",
                                     "key P 6 6 2 6 RETURN\n",
                                     "key P I\n"}
          : std::vector<std::string>{"key C 2\n", "key C 5\n", "key C 8\n", "key P 1 5\n", "key P 8 2\n", "key P 9\n"};
  commands.insert(commands.end(), colour_dialogs.begin(), colour_dialogs.end());
  return commands;
}

// What a run leaves: the push buffer shown in slot 12, the colour that shows
// transparent dots in a dot of slot 11, then saved.
std::string Ending(int colours) {
  const std::string transparent = colours == 16 ? "key C 6 6 6 6 6 6 6 6 6 6 6 6 6 6 6 6 RETURN\n" : "key C 8\n";
  return "key KANA KP2 KP2 KP6 KP6 KP6\nkey KP=\nkey KP4 KANA\nkey HOMECLR\n" + transparent +
         "key KP5\nkey ESC\nkey S\ntype U.DAT\nkey RETURN\n";
}

struct Outcome {
  std::string planes;
  std::string text;
  std::string palette;
  std::string saved;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

// Which parts differ, for a failure's message.
std::string Differences(const Outcome& a, const Outcome& b) {
  std::string out;
  if (a.planes != b.planes) out += " planes";
  if (a.text != b.text) out += " text";
  if (a.palette != b.palette) out += " palette";
  if (a.saved != b.saved) out += " saved file";
  return out.empty() ? " nothing" : out;
}

Outcome RunWork(const std::string& body, int colours = 8) {
  TestFolder folder;
  const Scenario s = RunScenario("key E\n" + body + Ending(colours), folder.str(), colours);
  std::ifstream in(folder.path() / "U.DAT", std::ios::binary);
  return {s.capture.planes, s.capture.text, s.capture.palette,
          std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())};
}

std::string Body(const std::vector<std::string>& commands, const std::vector<int>& picks, std::size_t count) {
  std::string body;
  for (std::size_t i = 0; i < count; ++i) body += commands[static_cast<std::size_t>(picks[i])];
  return body;
}

TEST(UndoScenario, UndoAndRedoGiveTheRunsThatStoppedAtThoseRests) {
  constexpr std::size_t kLength = 12;
  for (unsigned seed = 1; seed <= 40; ++seed) {
    // Every third sequence in 16 colours, where C and P are other dialogs.
    const int colours = seed % 3 == 0 ? 16 : 8;
    const auto RunWork = [colours](const std::string& body) { return velkor_test::RunWork(body, colours); };
    const std::vector<std::string> commands = Commands(colours);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> pick(0, static_cast<int>(commands.size()) - 1);
    std::vector<int> picks;
    // A paint first, so that each sequence has steps to undo.
    picks.push_back(7);
    while (picks.size() < kLength) picks.push_back(pick(random));
    // The runs stopped after k commands; a step is a command that changed
    // what these runs leave.
    std::vector<Outcome> stopped;
    for (std::size_t k = 0; k <= kLength; ++k) stopped.push_back(RunWork(Body(commands, picks, k)));
    std::vector<std::size_t> steps;
    for (std::size_t k = 1; k <= kLength; ++k) {
      if (!(stopped[k] == stopped[k - 1])) steps.push_back(k);
    }
    ASSERT_FALSE(steps.empty());
    const std::string all = Body(commands, picks, kLength);
    std::string sequence;
    for (const int p : picks) sequence += std::to_string(p) + " ";
    sequence += "; steps at";
    for (const std::size_t k : steps) sequence += " " + std::to_string(k);
    const std::size_t t = steps.size();
    for (std::size_t n = 1; n <= t; ++n) {
      const std::string undo = all + "undo " + std::to_string(n) + "\n";
      const Outcome undone = RunWork(undo);
      EXPECT_TRUE(undone == stopped[steps[t - n] - 1]) << "seed " << seed << " (" << sequence << "), undo " << n << ":"
                                                       << Differences(undone, stopped[steps[t - n] - 1]);
      for (std::size_t m = 1; m <= n; m += 2) {
        EXPECT_TRUE(RunWork(undo + "redo " + std::to_string(m) + "\n") == stopped[steps[t - n + m - 1]])
            << "seed " << seed << " (" << sequence << "), undo " << n << ", redo " << m;
      }
    }
    // Past the first step there is nothing more to undo; past the last,
    // nothing to redo.
    EXPECT_TRUE(RunWork(all + "undo " + std::to_string(t + 3) + "\n") == stopped[steps[0] - 1]) << "seed " << seed;
    EXPECT_TRUE(RunWork(all + "undo 1\nredo 5\n") == stopped[kLength]) << "seed " << seed;
  }
}

TEST(UndoScenario, ANewStepDropsTheStepsThatCouldBeRedone) {
  const std::string paint = "key C 2\nkey KP5\nkey KP6\nkey KP5\n";
  EXPECT_TRUE(RunWork(paint + "undo\nkey KP3\nkey KP5\nredo\n") ==
              RunWork("key C 2\nkey KP5\nkey KP6\nkey KP3\nkey KP5\n"));
}

TEST(UndoScenario, UndoIsRefusedOutsideTheEditorsRest) {
  const std::string paint = "key C 2\nkey KP5\n";
  // In the colour dialog, and in the menu after leaving the editor (which
  // ends the history), undo does nothing.
  EXPECT_TRUE(RunWork(paint + "key C\nundo\nkey 3\n") == RunWork(paint + "key C 3\n"));
  TestFolder folder;
  const Scenario left = RunScenario("key E\n" + paint + "key ESC\nundo\nkey E\nundo\nkey ESC\n", folder.str());
  const Scenario kept = RunScenario("key E\n" + paint + "key ESC\nkey E\nkey ESC\n", folder.str());
  EXPECT_EQ(left.capture.planes, kept.capture.planes);
}

// Picture dots of grid cell (x, y): its middle.
std::string Dot(int x, int y) { return std::to_string(8 * (x + 1) + 3) + " " + std::to_string(8 * (y + 1) + 4); }

TEST(UndoScenario, ClicksAndDragsGiveThePicturesOfTheirKeys) {
  struct Case {
    const char* name;
    std::string mouse;
    std::string keys;
  };
  const Case cases[] = {
      {"click near", "click " + Dot(2, 1) + "\n", "key KP3 KP6\npress SPACE\nrelease SPACE\n"},
      {"click far, long moves with SHIFT", "click " + Dot(31, 30) + "\n",
       "press SHIFT\nkey KP3 KP3 KP3 KP3 KP3 KP3 KP3 KP6\nrelease SHIFT\nkey KP3 KP3 KP6\npress SPACE\nrelease "
       "SPACE\n"},
      {"right click erases", "key KP5\nclick " + Dot(0, 0) + " right\n",
       "key KP5\npress GRPH\nkey KP0\nrelease GRPH\n"},
      {"drag", "drag " + Dot(1, 1) + " " + Dot(5, 3) + "\n",
       "key KP3\npress SPACE\nkey KP3 KP6 KP3 KP6\nrelease SPACE\n"},
      {"drag right", "press SPACE\nkey KP6 KP6 KP6\nrelease SPACE\ndrag " + Dot(3, 0) + " " + Dot(1, 0) + " right\n",
       "press SPACE\nkey KP6 KP6 KP6\nrelease SPACE\npress GRPH\nkey KP0 KP4 KP4\nrelease GRPH\n"},
      {"under the KANA lock", "key KANA\nclick " + Dot(1, 0) + "\nkey KP6\n",
       "key KANA\nkey KANA KP6\npress SPACE\nrelease SPACE\nkey KANA\nkey KP6\n"},
      {"a slot's preview selects it", "click 470 180\n", "key KANA KP2 KP6 KANA\n"},
      {"outside the grid nothing", "click 600 390\nclick 300 300\n", ""},
  };
  for (const Case& c : cases) {
    const Scenario mouse = RunScenario("key E\nkey C 2\n" + c.mouse + "key ESC\n");
    const Scenario keys = RunScenario("key E\nkey C 2\n" + c.keys + "key ESC\n");
    EXPECT_EQ(mouse.capture.planes, keys.capture.planes) << c.name;
    EXPECT_EQ(mouse.capture.text, keys.capture.text) << c.name;
  }
}

TEST(UndoScenario, AMouseStrokeIsOneStep) {
  const std::string before = "key C 2\nkey KP5\n";
  EXPECT_TRUE(RunWork(before + "drag " + Dot(2, 2) + " " + Dot(9, 6) + "\nundo\n") == RunWork(before));
  EXPECT_TRUE(RunWork(before + "press SPACE\nkey KP3 KP3 KP3\nrelease SPACE\nundo\n") == RunWork(before));
}

}  // namespace
}  // namespace velkor_test
