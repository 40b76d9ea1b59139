// tools/install-packages.sh on a machine made up for it: the commands it
// looks for on a PATH of the test's own, the files under a root of the
// test's own, and apt-get, sudo and id replaced by scripts that record
// what they were asked. What it installs is exactly what is missing, and
// without root or sudo it prints the line to run and stops.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/run_binary.h"

namespace quolvarn::testing {
namespace {

const std::string kScript =
    std::string(QUOLVARN_SOURCE_DIR) + "/tools/install-packages.sh";

// What every package of the build mode brings, for a machine that has it.
const std::vector<std::string> kBuildCommands = {"cmake", "g++", "make"};
const std::vector<std::string> kBuildFiles = {"usr/lib/x86_64-linux-gnu/libc.a",
                                              "usr/include/png.h",
                                              "usr/include/zlib.h"};

void WriteScript(const std::string& path, const std::string& text) {
  WriteFileBytes(path, "#!/bin/sh\n" + text);
  ASSERT_EQ(chmod(path.c_str(), 0755), 0);
}

void MakeFile(const TempDir& dir, const std::string& relative) {
  std::string path = dir.Join("root");
  for (size_t from = 0;;) {
    const size_t slash = relative.find('/', from);
    if (slash == std::string::npos) break;
    path = dir.Join("root/" + relative.substr(0, slash));
    mkdir(path.c_str(), 0755);
    from = slash + 1;
  }
  WriteFileBytes(dir.Join("root/" + relative), "");
}

// A machine: `bin` the PATH, holding `commands` (as empty scripts), `id`
// saying `uid`, sudo when `with_sudo`, and an apt-get that records its
// arguments in apt.log; `root` holding `files`.
struct Machine {
  std::vector<std::string> commands;
  std::vector<std::string> files;
  int uid = 0;
  bool with_sudo = false;
};

RunResult RunOn(const TempDir& dir, const Machine& machine,
                const std::string& mode) {
  mkdir(dir.Join("bin").c_str(), 0755);
  mkdir(dir.Join("root").c_str(), 0755);
  for (const std::string& command : machine.commands) {
    WriteScript(dir.Join("bin/" + command), "exit 0\n");
  }
  for (const std::string& file : machine.files) MakeFile(dir, file);
  EXPECT_EQ(symlink("/usr/bin/env", dir.Join("bin/env").c_str()), 0);
  WriteScript(dir.Join("bin/id"), "echo " + std::to_string(machine.uid) + "\n");
  WriteScript(
      dir.Join("bin/apt-get"),
      "echo \"$DEBIAN_FRONTEND apt-get $*\" >> " + dir.Join("apt.log") + "\n");
  if (machine.with_sudo) {
    WriteScript(dir.Join("bin/sudo"),
                "echo sudo >> " + dir.Join("apt.log") + "\nexec \"$@\"\n");
  }
  RunOptions options;
  options.directory = dir.path();
  options.args = {kScript, mode};
  options.environment = {"PATH=" + dir.Join("bin"),
                         "QUOLVARN_PACKAGE_ROOT=" + dir.Join("root")};
  return RunProgram("/bin/sh", options);
}

std::string AptLog(const TempDir& dir) {
  return FileExists(dir.Join("apt.log")) ? ReadFileBytes(dir.Join("apt.log"))
                                         : "";
}

// The build's headers hidden: libpng's alone, then zlib's and the compiler
// too. Root runs apt-get itself, another user through sudo, each updating
// once and installing exactly what is missing.
TEST(InstallPackages, InstallsExactlyWhatIsMissing) {
  const struct {
    const char* what;
    std::vector<std::string> commands;
    std::vector<std::string> files;
    int uid;
    bool with_sudo;
    std::string missing;
    std::string through;  // "sudo\n" before each apt-get
  } cases[] = {
      {"libpng's headers hidden, as root",
       kBuildCommands,
       {"usr/lib/x86_64-linux-gnu/libc.a", "usr/include/zlib.h"},
       0,
       false,
       "libpng-dev",
       ""},
      {"the compiler and both libraries missing, through sudo",
       {"cmake", "make"},
       {"usr/lib/x86_64-linux-gnu/libc.a"},
       1000,
       true,
       "g++ libpng-dev zlib1g-dev",
       "sudo\n"},
      {"headers under a multiarch folder count",
       kBuildCommands,
       {"usr/lib/x86_64-linux-gnu/libc.a", "usr/include/x86_64-linux-gnu/png.h",
        "usr/include/zlib.h"},
       0,
       false,
       "",
       ""},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const RunResult result =
        RunOn(dir, {c.commands, c.files, c.uid, c.with_sudo}, "build");
    EXPECT_EQ(result.exit_code, 0) << c.what << ": " << result.errors;
    EXPECT_EQ(result.output, "") << c.what;
    if (c.missing.empty()) {
      EXPECT_EQ(AptLog(dir), "") << c.what;
      EXPECT_EQ(result.errors, "") << c.what;
      continue;
    }
    EXPECT_EQ(AptLog(dir), c.through + "noninteractive apt-get update -qq\n" +
                               c.through +
                               "noninteractive apt-get install -y -qq "
                               "--no-install-recommends " +
                               c.missing + "\n")
        << c.what;
    EXPECT_NE(result.errors.find("build needs: " + c.missing + "\n"),
              std::string::npos)
        << c.what << ": " << result.errors;
  }
}

// Neither root nor sudo: the line to run as root, on standard output, and
// exit code 1 with nothing installed.
TEST(InstallPackages, WithoutRootOrSudoPrintsTheLineAndStops) {
  TempDir dir;
  const RunResult result = RunOn(
      dir, {kBuildCommands, {"usr/lib/x86_64-linux-gnu/libc.a"}, 1000, false},
      "build");
  EXPECT_EQ(result.exit_code, 1) << result.errors;
  EXPECT_EQ(result.output,
            "apt-get install -y --no-install-recommends libpng-dev "
            "zlib1g-dev\n");
  EXPECT_NE(result.errors.find("not root and no sudo"), std::string::npos)
      << result.errors;
  EXPECT_EQ(AptLog(dir), "");
}

// The test mode knows every package the tests and the packaging use; on
// a machine with only the build's, it asks for all of them at once.
TEST(InstallPackages, TheTestModeAddsWhatTheTestsAndPackagesUse) {
  TempDir dir;
  const RunResult result =
      RunOn(dir, {kBuildCommands, kBuildFiles, 0, false}, "test");
  EXPECT_EQ(result.exit_code, 0) << result.errors;
  EXPECT_EQ(AptLog(dir),
            "noninteractive apt-get update -qq\n"
            "noninteractive apt-get install -y -qq --no-install-recommends "
            "libgtest-dev libgmock-dev tmux python3 procps valgrind strace "
            "chromium ansilove clang libclang-rt-dev man-db groff-base "
            "systemd dpkg-dev lintian clang-format git\n");
  // With the build's alone present, the build mode does nothing.
  TempDir built;
  const RunResult build =
      RunOn(built, {kBuildCommands, kBuildFiles, 0, false}, "build");
  EXPECT_EQ(build.exit_code, 0);
  EXPECT_EQ(AptLog(built), "");
  // An unknown mode is refused.
  TempDir other;
  EXPECT_EQ(RunOn(other, {}, "all").exit_code, 2);
}

// Ubuntu names the browser chromium-browser: asked for by that name there.
TEST(InstallPackages, UbuntuGetsItsOwnBrowserPackage) {
  TempDir dir;
  mkdir(dir.Join("root").c_str(), 0755);
  mkdir(dir.Join("root/etc").c_str(), 0755);
  WriteFileBytes(dir.Join("root/etc/os-release"),
                 "NAME=\"Ubuntu\"\nID=ubuntu\nID_LIKE=debian\n");
  const RunResult result =
      RunOn(dir, {kBuildCommands, kBuildFiles, 0, false}, "test");
  EXPECT_EQ(result.exit_code, 0) << result.errors;
  const std::string asked = AptLog(dir);
  EXPECT_NE(asked.find(" strace chromium-browser ansilove "), std::string::npos)
      << asked;
}

}  // namespace
}  // namespace quolvarn::testing
