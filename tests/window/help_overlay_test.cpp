// The key help says what the keys do: its account of the name field is
// played through the program and gives the files it promises.
#include "run/help_overlay.h"

#include <gtest/gtest.h>

#include <string>

#include "window/window_session.h"

namespace {

using window_test::RunScript;
using window_test::TestFolder;

std::string MenuHelp() {
  std::string text;
  for (const std::string_view line : host::HelpLines(host::HelpScreen::kMenu)) {
    text += line;
    text += ' ';
  }
  // The lines' breaks and indents read as one space.
  for (std::size_t at; (at = text.find("  ")) != std::string::npos;) text.erase(at, 1);
  return text;
}

TEST(HelpOverlayTest, TheNameFieldKeysAreTheOnesThatWork) {
  const std::string help = MenuHelp();
  for (const char* claim :
       {"the name field starts with the last file's name", "(typing appends)", "Letters overwrite at the cursor",
        "BS (Backspace) and LEFT move it back", "DEL (Delete) deletes the letter under it"}) {
    EXPECT_NE(help.find(claim), std::string::npos) << claim << " in: " << help;
  }
  // The claims, played: AB saved, then S offers AB and C appends; then
  // back to the start, X over the A and DEL on the B.
  TestFolder work("velkor-help-names");
  TestFolder drive("velkor-help-names-drive");
  const auto [code, output] = RunScript(work.path(), drive.path(),
                                        "key S\ntype AB\nkey RETURN\n"
                                        "key S\ntype C\nkey RETURN\n"
                                        "key S\nkey BS BS BS\ntype X\nkey DEL\nkey RETURN\n");
  ASSERT_EQ(code, 0) << output;
  EXPECT_EQ(drive.Names(), (std::vector<std::string>{"AB", "ABC", "XC"}));
}

}  // namespace
