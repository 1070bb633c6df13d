// The soak: a seeded random key script of 100,000 events over every key,
// with the file commands and hostile names among them, run by the velkor
// executable in a folder of its own. The run ends with the program waiting
// for a key at the main menu (or ended), and nothing outside the drive
// folders is touched.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "files_scenario.h"
#include "machine/key_names.h"

namespace {

namespace fs = std::filesystem;
using velkor_test::TestFolder;

constexpr int kEvents = 100000;
constexpr std::uint32_t kSeed = 20261221;

// Names typed into save, load and kill: plain, twins, aliases, wildcards,
// prefixes, names that climb or lead out of the drive, devices.
const char* const kNames[] = {
    "PAT1.DAT",
    "pat1.dat",
    "PAT~1.DAT",
    "SPRITE~1.DAT",
    "NEW.DAT",
    "..\\..\\OUT.DAT",
    "\\..\\..\\UP.DAT",
    "A:\\..\\X.DAT",
    "B:PAT.DAT",
    "C:PAT.DAT",
    "D:X",
    "E:X",
    "OUT.DAT",
    "LINK\\SECRET.DAT",
    "*.*",
    "P?T*.DAT",
    "SUB\\X.DAT",
    "SUB\\..\\..\\Y",
    "CON",
    "NUL",
    "A:",
    ":",
    "\\",
    "..",
    ".",
    "A.B.C",
    "B:",
    "c:\\sub\\z.dat",
};

const char* const kModifiers[] = {"SHIFT", "CTRL", "GRPH"};
const char* const kCommands[] = {"A",      "B", "C", "D", "F", "K",   "L", "S", "E", "SPACE", "HELP", "ESC",
                                 "RETURN", "Y", "N", "T", "P", "KP5", "Z", "X", "1", "2",     "9"};

std::vector<std::string> AllKeyNames() {
  std::vector<std::string> names;
  for (int code = 0; code < 0x80; ++code) {
    const std::string_view name = pc98::KeyName(static_cast<std::uint8_t>(code));
    // M at the menu ends the program: it comes only in the editor (below).
    if (!name.empty() && name != "M") names.emplace_back(name);
  }
  return names;
}

// One line per event; the same seed gives the same script everywhere.
std::string SoakScript() {
  std::mt19937 random(kSeed);
  const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  const std::vector<std::string> keys = AllKeyNames();
  std::set<std::string> held;
  std::ostringstream out;
  for (int event = 0; event < kEvents; ++event) {
    const std::size_t roll = pick(1000);
    if (roll < 470) {
      out << "key " << keys[pick(keys.size())] << "\n";
    } else if (roll < 560) {
      // Often enough that a running animation (which reads no keys, so each
      // step waits its longest) soon stops, and prompts end.
      out << (roll < 530 ? "key ESC\n" : "key RETURN\n");
    } else if (roll < 700) {
      out << "key " << kCommands[pick(std::size(kCommands))] << "\n";
    } else if (roll < 760) {
      const std::string modifier = kModifiers[pick(std::size(kModifiers))];
      out << (held.erase(modifier) ? "release " : (held.insert(modifier), "press ")) << modifier << "\n";
    } else if (roll < 780) {
      // SPACE held while moving paints; held long it would repeat without end.
      out << "press SPACE\n";
      const std::size_t moves = 1 + pick(3);
      for (std::size_t m = 0; m < moves && event + 2 < kEvents; ++m, ++event) out << "key KP" << 1 + pick(9) << "\n";
      out << "release SPACE\n";
      event += 1;
    } else if (roll < 850) {
      out << "type " << kNames[pick(std::size(kNames))] << "\n";
    } else if (roll < 960) {
      out << "key KP" << 1 + pick(9) << "\n";
    } else if (roll < 995) {
      out << "wait " << 1 + pick(30) << "\n";
    } else {
      // M is the block move in the editor but the end of the program at the
      // menu: it comes only after the way into the editor.
      for (const std::string& modifier : held) out << "release " << modifier << "\n";
      held.clear();
      out << "key ESC ESC ESC E M\n";
    }
  }
  for (const std::string& modifier : held) out << "release " << modifier << "\n";
  out << "key ESC ESC ESC ESC ESC\n";
  return out.str();
}

// Every entry below the folder, with its kind, size, link target and bytes,
// leaving out the given top-level names.
std::map<std::string, std::string> Snapshot(const fs::path& top, const std::set<std::string>& skipped) {
  std::map<std::string, std::string> entries;
  for (auto it = fs::recursive_directory_iterator(top); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path relative = fs::relative(it->path(), top);
    if (skipped.count(relative.begin()->string())) {
      if (it->is_directory() && !it->is_symlink()) it.disable_recursion_pending();
      continue;
    }
    std::string what;
    if (it->is_symlink()) {
      what = "link " + fs::read_symlink(it->path()).string();
    } else if (it->is_directory()) {
      what = "folder";
    } else {
      std::ifstream in(it->path(), std::ios::binary);
      what = "file " + std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    struct stat info {};
    ::lstat(it->path().c_str(), &info);
    entries[relative.string()] = what + " mode " + std::to_string(info.st_mode) + " mtime " +
                                 std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec);
  }
  return entries;
}

void WriteFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Soak, ARandomScriptOfEveryKeyEndsAtAKeyWaitAndTouchesNothingOutsideTheDrives) {
  TestFolder top;
  const fs::path sandbox = top.path() / "sandbox";
  for (const char* folder : {"sandbox", "sandbox/a", "sandbox/a/SUB", "sandbox/b", "sandbox/c", "sandbox/outside",
                             "sandbox/outside/deeper", "out"}) {
    fs::create_directory(top.path() / folder);
  }
  WriteFile(sandbox / "outside/SECRET.DAT", "outside the drives");
  WriteFile(sandbox / "outside/deeper/PAT1.DAT", "also outside");
  WriteFile(sandbox / "a/PAT1.DAT", std::string(6144, 'p'));
  WriteFile(sandbox / "a/pat1.dat", "twin");
  WriteFile(sandbox / "a/sprites01.dat", "long");
  WriteFile(sandbox / "c/SUB.DAT", "c");
  fs::create_directory(sandbox / "c/SUB");
  fs::create_symlink("../outside/SECRET.DAT", sandbox / "a/OUT.DAT");
  fs::create_symlink("../outside", sandbox / "a/LINK");
  fs::create_symlink(sandbox / "outside/NEW.DAT", sandbox / "a/NEW.DAT");  // dangling, leads out
  WriteFile(top.path() / "out/soak.vks", SoakScript());
  const auto before = Snapshot(sandbox, {"a", "b", "c"});
  const auto top_before = Snapshot(top.path(), {"sandbox", "out"});

  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (::chdir(sandbox.c_str()) != 0) ::_exit(126);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 1);
    const std::string out = (top.path() / "out").string();
    ::execl(VELKOR_BINARY, VELKOR_BINARY, "--script", (out + "/soak.vks").c_str(), "--text", (out + "/end.txt").c_str(),
            "--trace", (out + "/trace.log").c_str(), "--drive", "A=a", "--drive", "B=b,capacity=8192", "--drive", "C=c",
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);

  const std::string trace = ReadFile(top.path() / "out/trace.log");
  const bool ended = trace.find(" exit ") != std::string::npos;
  if (!ended) {
    // Waiting at the main menu: its prompt, "[X]", is the last text on the screen.
    std::istringstream screen(ReadFile(top.path() / "out/end.txt"));
    std::string last;
    for (std::string line; std::getline(screen, line);) {
      if (line.find_first_not_of(' ') != std::string::npos) last = line;
    }
    EXPECT_TRUE(last.size() >= 3 && last[0] == '[' && last[2] == ']' &&
                last.find_first_not_of(' ', 3) == std::string::npos)
        << "the last text: " << last;
  }
  EXPECT_EQ(Snapshot(sandbox, {"a", "b", "c"}), before) << "nothing outside the drive folders changes";
  EXPECT_EQ(Snapshot(top.path(), {"sandbox", "out"}), top_before);
  EXPECT_TRUE(fs::is_symlink(sandbox / "a/OUT.DAT"));
  EXPECT_TRUE(fs::is_symlink(sandbox / "a/LINK"));
}

}  // namespace
