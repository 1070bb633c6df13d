// A seeded long run on images of several geometries (512- and 1,024-byte
// sectors, 1 to 64 sectors a cluster, FAT12 and FAT16): the editor's saves,
// loads, kills and listings alternate with mtools' copies, deletes,
// attribute and directory changes on the same image, against a model of
// the files. After every step mdir, mcopy and the editor's listing agree
// with the model and fsck.fat -n finds nothing. The run is bounded: a fixed
// count of steps, cut short past a time budget.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>

#include "support/dos_test_folder.h"
#include "support/run_command.h"

namespace {

namespace fs = std::filesystem;
using velkor_test::CommandResult;
using velkor_test::RunCommand;

// The name goes into the shell command unquoted, so it must be a plain word.
bool HaveTool(const std::string& tool) {
  return RunCommand({"sh", "-c", "command -v " + tool + " >/dev/null"}).exit_code == 0;
}

// These texts are searched for in the screen text at the end of a run, leading spaces included, so
// they must match the editor's output byte for byte.
const std::string kDone = "    実行終了";
const std::string kSaveError = "    セーブ　エラー !!";
const std::string kNotFound = "    ファイルが有りません !!";

struct Geometry {
  const char* what;
  std::vector<std::string> mkfs;  // mkfs.fat's options before the image and its size
  const char* kilobytes;
};

const Geometry kGeometries[] = {
    {"2HD, 1,024-byte sectors, 1 a cluster, FAT12",
     {"-S", "1024", "-s", "1", "-F", "12", "-f", "2", "-r", "192", "-R", "1", "-M", "0xfe", "-g", "2/8"},
     "1232"},
    {"1.44 MB, 512-byte sectors, 1 a cluster, FAT12", {"-S", "512", "-s", "1", "-F", "12", "-r", "224"}, "1440"},
    {"2HD size, 1,024-byte sectors, 32 a cluster, FAT12", {"-S", "1024", "-s", "32", "-F", "12", "-r", "64"}, "1232"},
    {"4 MB, 512-byte sectors, 64 a cluster, FAT12, one FAT", {"-S", "512", "-s", "64", "-F", "12", "-f", "1"}, "4096"},
    {"16 MB, 512-byte sectors, 4 a cluster, FAT16", {"-S", "512", "-s", "4", "-F", "16"}, "16384"},
    {"16 MB, 1,024-byte sectors, 2 a cluster, FAT16, 4 reserved",
     {"-S", "1024", "-s", "2", "-F", "16", "-R", "4"},
     "16384"},
};

// Six geometries give at most 270 steps. The time budget is shared by all disks, not granted to
// each.
constexpr int kStepsPerDisk = 45;
constexpr auto kTimeBudget = std::chrono::seconds(15);

struct File {
  std::string bytes;
  bool hidden = false;
  bool leftover = false;  // a stopped save's temporary: gone after the editor's next save or kill
};

// Keeps files_ and has_sub_ equal to what the image should hold. Step changes the image and the
// model together, and Check then compares them; a step that changes one without the other shows up
// as a failure in the Check that follows.
class ModelRun {
 public:
  ModelRun(const velkor_test::TestFolder& folder, unsigned seed) : folder_(folder), random_(seed) {}

  std::string Image() const { return (folder_.path() / "disk.img").string(); }

  // One random step and the checks after it; the step's text for messages.
  std::string Step() {
    // Pattern files (0 and 1) and editor copies (8 and 9) each get two chances in ten, the other
    // steps one. A step that finds no suitable file returns "no step", and the checks still run
    // after it.
    switch (Pick(10)) {
      case 0:
      case 1:
        return PutFile("D" + std::to_string(Pick(8)) + ".DAT", 6144);
      case 2:
        return PutFile((HasSub() && Pick(2) == 0 ? "SUB/" : "") + ("T" + std::to_string(Pick(4)) + ".TXT"),
                       Pick(20000));
      case 3:
        return DeleteFile();
      case 4:
        return ChangeDirectory();
      case 5:
        return ToggleHidden();
      case 6:
        return PutLeftover();
      case 7:
        return Kill();
      default:
        return Copy();
    }
  }

  void Check(const std::string& step) {
    const auto check = Run({"fsck.fat", "-n", Image()});
    EXPECT_EQ(check.exit_code, 0) << step << ": " << check.out;
    // An image without findings gives two lines of output; a further line is a message, which
    // counts as a failure even when the exit code is 0.
    EXPECT_EQ(std::count(check.out.begin(), check.out.end(), '\n'), 2) << step << ": " << check.out;
    std::set<std::string> expected;
    for (const auto& [path, file] : files_) expected.insert("::/" + path);
    if (HasSub()) expected.insert("::/SUB/");
    std::set<std::string> seen;
    // The -a option includes hidden files and -/ descends into SUB, so the set covers the whole
    // disk. Directories come with a trailing slash, which is why SUB is expected as "::/SUB/".
    std::istringstream names(Run({"mdir", "-/", "-b", "-a", "-i", Image(), "::/"}).out);
    for (std::string line; std::getline(names, line);) {
      if (!line.empty()) seen.insert(line);
    }
    EXPECT_EQ(seen, expected) << step;
    const fs::path out = folder_.path() / "out";
    // Starting from an empty folder keeps a file copied out after an earlier step from standing in
    // for one that is now missing.
    fs::remove_all(out);
    fs::create_directory(out);
    ASSERT_EQ(Run({"mcopy", "-s", "-n", "-i", Image(), "::/", out.string() + "/"}).exit_code, 0) << step;
    for (const auto& [path, file] : files_) {
      EXPECT_TRUE(folder_.Read("out/" + path) == file.bytes) << step << ": " << path;
    }
  }

 private:
  // Gives 0 to n - 1. n must not be 0, since n - 1 would wrap to the largest unsigned; callers
  // that pick from a list return early when it is empty.
  unsigned Pick(unsigned n) { return std::uniform_int_distribution<unsigned>(0, n - 1)(random_); }
  bool HasSub() const { return has_sub_; }
  CommandResult Run(const std::vector<std::string>& argv) const { return RunCommand(argv, "", folder_.str()); }
  std::string Bytes(std::size_t count) {
    std::string bytes(count, '\0');
    for (char& c : bytes) c = static_cast<char>(random_());
    return bytes;
  }
  std::string Mtools(const std::vector<std::string>& argv) {
    const auto result = Run(argv);
    EXPECT_EQ(result.exit_code, 0) << testing::PrintToString(argv) << result.err;
    return testing::PrintToString(argv);
  }

  std::string PutFile(const std::string& path, std::size_t size) {
    const auto existing = files_.find(path);
    // A hidden target is left alone, because the new File stored below would clear its hidden flag
    // in the model.
    if (existing != files_.end() && (existing->second.hidden || existing->second.leftover)) return "no step";
    File file{Bytes(size)};
    folder_.Write("put.tmp", file.bytes);
    files_[path] = file;
    return Mtools({"mcopy", "-o", "-i", Image(), "put.tmp", "::/" + path});
  }

  std::string PutLeftover() {
    char name[16];
    // Four hex digits cover the whole range of Pick(0x10000): 0x1A2B gives VLKR1A2B.$$$, 12
    // characters and the terminator.
    std::snprintf(name, sizeof name, "VLKR%04X.$$$", Pick(0x10000));
    const std::string path = (HasSub() && Pick(2) == 0 ? "SUB/" : "") + std::string(name);
    File file{Bytes(Pick(8000))};
    file.leftover = true;
    folder_.Write("put.tmp", file.bytes);
    files_[path] = file;
    return Mtools({"mcopy", "-o", "-i", Image(), "put.tmp", "::/" + path});
  }

  // A file of the model at random that the filter takes, or nothing.
  std::optional<std::string> AnyFile(const std::function<bool(const std::string&, const File&)>& takes) {
    std::vector<std::string> paths;
    for (const auto& [path, file] : files_) {
      if (takes(path, file)) paths.push_back(path);
    }
    if (paths.empty()) return std::nullopt;
    return paths[Pick(static_cast<unsigned>(paths.size()))];
  }

  std::string DeleteFile() {
    const auto path = AnyFile([](const std::string&, const File& f) { return !f.leftover; });
    if (!path) return "no step";
    // AnyFile returned a copy of the path, so it is still valid for mdel after the entry is gone.
    files_.erase(*path);
    return Mtools({"mdel", "-i", Image(), "::/" + *path});
  }

  // Switches between two states: without SUB it makes the directory, with SUB it deletes the
  // directory and all in it, so the model drops each path under "SUB/", leftovers included.
  std::string ChangeDirectory() {
    if (!has_sub_) {
      has_sub_ = true;
      return Mtools({"mmd", "-i", Image(), "::/SUB"});
    }
    has_sub_ = false;
    std::erase_if(files_, [](const auto& entry) { return entry.first.starts_with("SUB/"); });
    return Mtools({"mdeltree", "-i", Image(), "::/SUB"});
  }

  std::string ToggleHidden() {
    const auto path =
        AnyFile([](const std::string& p, const File& f) { return !f.leftover && !p.starts_with("SUB/"); });
    if (!path) return "no step";
    File& file = files_[*path];
    file.hidden = !file.hidden;
    return Mtools({"mattrib", "-i", Image(), file.hidden ? "+h" : "-h", "::/" + *path});
  }

  // The root's files the editor sees, in mdir's order (the disk's).
  std::vector<std::string> PickerNames() const {
    std::vector<std::string> names;
    // Without -a mdir leaves hidden files out, as the editor's picker must for the index in Copy
    // to point at the right file.
    std::istringstream listed(Run({"mdir", "-b", "-i", Image(), "::/"}).out);
    for (std::string line; std::getline(listed, line);) {
      // Drops the "::/" prefix: "::/D3.DAT" becomes "D3.DAT".
      const std::string name = line.substr(3);
      if (name.ends_with(".DAT") && name.find('/') == std::string::npos) names.push_back(name);
    }
    return names;
  }

  // The editor's run: the listing first, then the keys; checks the listing
  // against the model and gives the text at the end.
  std::string Velkor(const std::string& keys, const std::string& step) {
    // The listing is written before the caller's keys act, so it is compared with the model as it
    // was before the step. Callers must therefore change files_ only after this method returns.
    folder_.Write("run.vks", "key F\ntext list.txt\n" + keys);
    const auto run = Run({VELKOR_BINARY, "--drive", "A=" + Image(), "--script", "run.vks", "--text", "end.txt"});
    EXPECT_EQ(run.exit_code, 0) << step << run.err;
    const std::string listing = folder_.Read("list.txt");
    std::set<std::string> listed;
    // Takes a name, a run of spaces and a size; a padded entry for D3.DAT becomes "D3.DAT 6144",
    // the same form as the expected strings.
    static const std::regex kEntry(R"(([A-Z0-9~$_]+(?:\.[A-Z0-9$]+)?) +(\d+))");
    const std::string files_part = listing.substr(0, listing.find("バイト"));
    for (std::sregex_iterator it(files_part.begin(), files_part.end(), kEntry), end; it != end; ++it) {
      listed.insert((*it)[1].str() + " " + (*it)[2].str());
    }
    std::set<std::string> expected;
    for (const auto& [path, file] : files_) {
      if (!path.starts_with("SUB/") && !file.hidden && !file.leftover) {
        expected.insert(path + " " + std::to_string(file.bytes.size()));
      }
    }
    // The free-space line's digits are listed too.
    std::erase_if(listed,
                  [&](const std::string& e) { return expected.count(e) == 0 && e.find('.') == std::string::npos; });
    // The filter above drops only unexpected entries without a dot. A hidden file or a leftover
    // that the editor wrongly lists has a dot in its name and still fails here.
    EXPECT_EQ(listed, expected) << step << "\n" << listing;
    return folder_.Read("end.txt");
  }

  void LeftoversGone() {
    // Covers SUB as well as the root: one successful save or kill in the root is expected to clear
    // the temporaries of the whole image.
    std::erase_if(files_, [](const auto& entry) { return entry.second.leftover; });
  }

  std::string Kill() {
    const auto path =
        AnyFile([](const std::string& p, const File& f) { return !f.leftover && !p.starts_with("SUB/"); });
    if (!path) return "no step";
    const bool hidden = files_[*path].hidden;
    const std::string step = "kill " + *path;
    const std::string end = Velkor("key K\ntype " + *path + "\nkey RETURN\n" + (hidden ? "" : "type Y\n"), step);
    // A hidden file counts as not found, so no confirmation is typed and the model stays as it is.
    // Leftovers stay too, and the next Check expects them on the image.
    if (hidden) {
      EXPECT_NE(end.find(kNotFound), std::string::npos) << step << "\n" << end;
      return step;
    }
    EXPECT_NE(end.find(kDone), std::string::npos) << step << "\n" << end;
    files_.erase(*path);
    LeftoversGone();
    return step;
  }

  // Loads a .DAT file with the picker and saves it under another name.
  std::string Copy() {
    const std::vector<std::string> picker = PickerNames();
    if (picker.empty()) return "no step";
    const unsigned index = Pick(static_cast<unsigned>(picker.size()));
    const std::string from = picker[index];
    const std::string to = "D" + std::to_string(Pick(8)) + ".DAT";
    const auto target = files_.find(to);
    const bool hidden = target != files_.end() && target->second.hidden;
    // The overwrite question comes only for a visible target. A hidden one ends in the save error,
    // and a new name is saved without asking, so a Y key would be a stray one there.
    const bool asks = target != files_.end() && !hidden;
    std::string keys = "key L\n";
    // The picker has four names to a row: index 6 takes one DOWN and two RIGHT.
    for (unsigned i = 0; i < index / 4; ++i) keys += "key DOWN\n";
    for (unsigned i = 0; i < index % 4; ++i) keys += "key RIGHT\n";
    // Twelve backspaces clear the longest 8.3 name (8 + 1 + 3) that the name field may already
    // hold.
    keys += "key RETURN\nkey S\nkey BS BS BS BS BS BS BS BS BS BS BS BS\ntype " + to + "\nkey RETURN\n";
    if (asks) keys += "key Y\n";
    const std::string step = "copy " + from + " to " + to;
    const std::string end = Velkor(keys, step);
    if (hidden) {
      EXPECT_NE(end.find(kSaveError), std::string::npos) << step << ": a hidden file is not replaced\n" << end;
      return step;
    }
    EXPECT_NE(end.find(kDone), std::string::npos) << step << "\n" << end;
    // The bytes are copied into a new File before the target is assigned, so this also holds when
    // a file is saved over itself.
    files_[to] = File{files_[from].bytes};
    LeftoversGone();
    return step;
  }

  // Held by reference: the folder must outlive the run.
  const velkor_test::TestFolder& folder_;
  std::mt19937 random_;
  std::map<std::string, File> files_;  // by path from the root, "SUB/" for the subdirectory
  // Kept apart from files_, which cannot show a SUB that exists but is empty.
  bool has_sub_ = false;
};

TEST(ImageModel, SeededRunsOfTheEditorAndMtoolsAgreeWithTheModelOnEveryGeometry) {
  for (const char* tool : {"mkfs.fat", "mcopy", "mdel", "mdeltree", "mmd", "mattrib", "mdir", "fsck.fat"}) {
    if (!HaveTool(tool)) GTEST_SKIP() << tool << " is missing (scripts/ installs it)";
  }
  // Taken once, before the first disk, so a slow early geometry leaves less time for the later
  // ones.
  const auto start = std::chrono::steady_clock::now();
  int steps = 0;
  unsigned seed = 2901;
  for (const Geometry& geometry : kGeometries) {
    velkor_test::TestFolder folder;
    // Each geometry gets its own seed, 2901 to 2906, and so its own sequence of steps.
    ModelRun run(folder, seed++);
    std::vector<std::string> argv = {"mkfs.fat", "-C"};
    argv.insert(argv.end(), geometry.mkfs.begin(), geometry.mkfs.end());
    argv.insert(argv.end(), {run.Image(), geometry.kilobytes});
    ASSERT_EQ(RunCommand(argv, "", folder.str()).exit_code, 0) << geometry.what;
    for (int i = 0; i < kStepsPerDisk && std::chrono::steady_clock::now() - start < kTimeBudget; ++i) {
      const std::string step = std::string(geometry.what) + ", step " + std::to_string(i) + ": " + run.Step();
      run.Check(step);
      if (std::getenv("VELKOR_MODEL_TRACE") != nullptr) std::fprintf(stderr, "%s\n", step.c_str());
      ++steps;
      // Once image and model disagree, later steps would only report the same difference again.
      if (HasFailure()) return;
    }
  }
  // More than the 45 steps of one disk, so the run must have reached at least the second geometry.
  EXPECT_GE(steps, 60) << "the time budget cut the run short";
}

}  // namespace
