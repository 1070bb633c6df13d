// Save in a real velkor process: under a host file-size limit, and killed
// at each of its system calls from every starting state of the folder. The
// name always holds the whole old file or the whole new one, and nothing
// left behind trips up the next save.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "files_scenario.h"

namespace {

namespace fs = std::filesystem;
using velkor_test::RunWithDrives;
using velkor_test::TestFolder;

constexpr const char* kSaveScript = "key S\ntype PAT.DAT\nkey RETURN\ntype Y\n";
const std::string kOld = "old pattern data";
const std::string kNew(6144, '\0');  // the store as the program starts: all zero

// Runs a program and waits for it: the wait status, or -1 when it could not start.
int RunProcess(const std::vector<std::string>& argv, rlim_t file_size_limit = RLIM_INFINITY) {
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::signal(SIGXFSZ, SIG_DFL);
    // LeakSanitizer cannot run under a tracer; the sanitizer build would fail every traced run.
    const char* asan = ::getenv("ASAN_OPTIONS");
    const std::string asan_options = std::string(asan ? asan : "") + ":detect_leaks=0";
    ::setenv("ASAN_OPTIONS", asan_options.c_str(), 1);
    if (file_size_limit != RLIM_INFINITY) {
      const rlimit limit{file_size_limit, file_size_limit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

TEST(SaveProcess, AFileSizeLimitMakesTheSaveReportAFullDiskAndKeepsTheOldFile) {
  TestFolder a;
  TestFolder out;
  WriteFile(a.path() / "PAT.DAT", kOld);
  WriteFile(out.path() / "save.vks", kSaveScript);
  const int status = RunProcess({VELKOR_BINARY, "--script", (out.path() / "save.vks").string(), "--text",
                                 (out.path() / "screen.txt").string(), "--drive", "A=" + a.str()},
                                4096);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_NE(ReadFile(out.path() / "screen.txt").find("    ディスクが､一杯です。!!"), std::string::npos);
  EXPECT_EQ(ReadFile(a.path() / "PAT.DAT"), kOld);
  EXPECT_EQ(std::distance(fs::directory_iterator(a.path()), fs::directory_iterator()), 1) << "nothing left beside it";
}

// --- A kill at every system call ---

struct StartState {
  const char* name;
  std::function<void(const fs::path&)> make;
  bool save_works;  // whether an undisturbed save replaces the file
};

const StartState kStates[] = {
    {"no file", [](const fs::path&) {}, true},
    {"old file", [](const fs::path& a) { WriteFile(a / "PAT.DAT", kOld); }, true},
    {"read-only old file",
     [](const fs::path& a) {
       WriteFile(a / "PAT.DAT", kOld);
       fs::permissions(a / "PAT.DAT", fs::perms::owner_read | fs::perms::group_read);
     },
     false},
    {"twin names",
     [](const fs::path& a) {
       WriteFile(a / "PAT.DAT", kOld);
       WriteFile(a / "pat.dat", "the twin");
     },
     true},
};

// The system calls of one run, by name, in order.
std::vector<std::string> TracedCalls(const fs::path& log, const std::string& folder, std::size_t& first_in_folder) {
  std::vector<std::string> calls;
  std::ifstream in(log);
  first_in_folder = std::string::npos;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string pid;
    std::string rest;
    fields >> pid;
    std::getline(fields >> std::ws, rest);
    const auto paren = rest.find('(');
    if (paren == std::string::npos || paren == 0 || rest[0] == '<' || rest[0] == '+' || rest[0] == '-') continue;
    const bool touches = rest.rfind("execve(", 0) != 0 && rest.find(folder) != std::string::npos;
    if (first_in_folder == std::string::npos && touches) first_in_folder = calls.size();
    calls.push_back(rest.substr(0, paren));
  }
  return calls;
}

bool HaveStrace() { return RunProcess({"strace", "-qq", "-o", "/dev/null", "true"}) == 0; }

// What a kill left: the name whole (old or new), the twin untouched, and
// nothing else but hidden leftovers of the save's own scheme.
std::string CheckFolder(const StartState& state, const fs::path& a) {
  std::string problems;
  for (const auto& entry : fs::directory_iterator(a)) {
    const std::string name = entry.path().filename();
    if (name == "PAT.DAT") {
      const std::string bytes = ReadFile(entry.path());
      if (bytes != kOld && bytes != kNew)
        problems += "PAT.DAT holds " + std::to_string(bytes.size()) + " other bytes; ";
    } else if (name == "pat.dat" && std::string(state.name) == "twin names") {
      if (ReadFile(entry.path()) != "the twin") problems += "the twin changed; ";
    } else if (name.rfind(".velkor-save-", 0) != 0) {
      problems += "unexpected " + name + "; ";
    }
  }
  if (std::string(state.name) != "no file" && !fs::exists(a / "PAT.DAT")) problems += "PAT.DAT is gone; ";
  return problems;
}

TEST(SaveProcess, AKillAtAnySystemCallLeavesTheOldOrTheNewFileWhole) {
  if (!HaveStrace()) GTEST_SKIP() << "strace cannot trace here";
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "hundreds of traced runs of the sanitizer build outlast the test's time; the plain build runs it";
#endif
  TestFolder work;
  WriteFile(work.path() / "save.vks", kSaveScript);
  const std::string script = (work.path() / "save.vks").string();

  for (const StartState& state : kStates) {
    SCOPED_TRACE(state.name);
    // One undisturbed run, traced, tells which calls to kill at: each
    // occurrence of each call from the first one that touches the folder.
    TestFolder traced;
    state.make(traced.path());
    const fs::path log = work.path() / "trace.log";
    ASSERT_EQ(RunProcess({"strace", "-f", "-qq", "-s", "256", "-o", log.string(), VELKOR_BINARY, "--script", script,
                          "--drive", "A=" + traced.str()}),
              0);
    std::size_t first = 0;
    const std::vector<std::string> calls = TracedCalls(log, traced.str(), first);
    ASSERT_NE(first, std::string::npos);
    std::vector<std::pair<std::string, int>> kills;
    std::map<std::string, int> seen;
    for (std::size_t i = 0; i < calls.size(); ++i) {
      const int occurrence = ++seen[calls[i]];
      if (i >= first && calls[i] != "exit_group") kills.emplace_back(calls[i], occurrence);
    }
    ASSERT_GT(kills.size(), 10u);

    std::atomic<std::size_t> next{0};
    std::vector<std::string> not_killed;
    std::mutex mutex;
    std::vector<std::string> failures;
    auto worker = [&] {
      for (std::size_t k; (k = next++) < kills.size();) {
        TestFolder a;
        state.make(a.path());
        const auto& [call, occurrence] = kills[k];
        const int status = RunProcess({"strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=" + call, "-e",
                                       "inject=" + call + ":signal=KILL:when=" + std::to_string(occurrence),
                                       VELKOR_BINARY, "--script", script, "--drive", "A=" + a.str()});
        if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) {
          std::lock_guard lock(mutex);
          not_killed.push_back(call + " #" + std::to_string(occurrence));
        }
        std::string problems = CheckFolder(state, a.path());
        // The next save in that folder works (or is refused, as undisturbed) and cleans up.
        const auto again = RunWithDrives(kSaveScript, {"A=" + a.str()});
        const bool replaced = fs::exists(a.path() / "PAT.DAT") && ReadFile(a.path() / "PAT.DAT") == kNew;
        if (replaced != state.save_works) problems += "the next save did not do what it does undisturbed; ";
        for (const auto& entry : fs::directory_iterator(a.path())) {
          if (entry.path().filename().string().rfind(".velkor-save-", 0) == 0) problems += "a leftover stays; ";
        }
        if (!problems.empty()) {
          std::lock_guard lock(mutex);
          failures.push_back(call + " #" + std::to_string(occurrence) + ": " + problems);
        }
      }
    };
    std::vector<std::thread> threads;
    const unsigned count = std::max(2u, std::min(8u, std::thread::hardware_concurrency()));
    for (unsigned t = 0; t < count; ++t) threads.emplace_back(worker);
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(failures, std::vector<std::string>{});
    EXPECT_EQ(not_killed, std::vector<std::string>{}) << "of " << kills.size() << " runs";
  }
}

}  // namespace
