/*
 * Starts a program as a child process in a chosen folder, waits for it to end and returns its exit
 * code with the captured output. The sandbox methods and the free runners prepare a folder, an
 * environment and sometimes a user, then hand over to Spawn. Output passes through two files
 * rather than pipes, so a child that prints a lot never blocks on a reader.
 */
#include "support/LimnerRun.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "support/Ezdxf.h"
#include "support/TempFolder.h"

extern char** environ;

namespace {

// Exit codes from the child's own setup share the range of the program's: 127 means the folder or
// the program could not be entered or started, 126 that the user switch failed. A failed fork
// throws instead.
LimnerResult Spawn(const std::string& program, const std::vector<std::string>& arguments,
                   const std::filesystem::path& folder, const std::vector<std::string>& extraEnv,
                   std::optional<uid_t> user = std::nullopt) {
  const auto outFile = folder / ".stdout";
  const auto errFile = folder / ".stderr";

  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    for (const auto& extra : extraEnv) {
      // The name keeps its '=', so an extra "LANG=C" replaces "LANG=de" but leaves "LANGUAGE=de"
      // alone. An extra must contain an '=', because an empty name would match all inherited
      // entries.
      const auto name = extra.substr(0, extra.find('=') + 1);
      replaced = replaced || entry.rfind(name, 0) == 0;
    }
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  std::vector<char*> envp;
  // The pointers lead into the strings of env, which must not grow or change from here until
  // execve. The same holds for args and argv below.
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  std::vector<std::string> args{program};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  // Opened before the fork, so a child that switches user writes through descriptors it inherits.
  // Close-on-exec drops these originals in the new program, while the copies made by dup2 stay
  // open as 1 and 2.
  const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    // _exit leaves without running exit handlers or flushing stdio buffers copied from the parent,
    // which would otherwise print twice.
    if (::chdir(folder.c_str()) != 0) ::_exit(127);
    // The group goes first, since a process that has given up root may no longer change it. The
    // user's number serves as the group number too.
    if (user && (::setgid(*user) != 0 || ::setuid(*user) != 0)) ::_exit(126);
    ::execve(program.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(out);
  ::close(err);
  if (pid < 0) throw std::runtime_error("cannot start " + program);
  int status = 0;
  ::waitpid(pid, &status, 0);
  LimnerResult result;
  // Death by a signal follows the shell's convention: signal 9 gives 137.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = ReadFileBytes(outFile);
  result.err = ReadFileBytes(errFile);
  std::filesystem::remove(outFile);
  std::filesystem::remove(errFile);
  return result;
}

}  // namespace

std::string ReadFileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// temp_ is declared before folder_ and so is already built when its path is read here; swapping
// the two members would break this.
LimnerSandbox::LimnerSandbox() : folder_(temp_.Path()) {}

LimnerSandbox::~LimnerSandbox() = default;

std::filesystem::path LimnerSandbox::Example(const std::string& name) const {
  const auto copy = folder_ / name;
  std::filesystem::copy_file(std::filesystem::path(LIMNER_SOURCE_DIR) / "examples" / name, copy,
                             std::filesystem::copy_options::overwrite_existing);
  return copy;
}

LimnerResult LimnerSandbox::Run(const std::vector<std::string>& arguments) const {
  return Spawn(LIMNER_CLI_PATH, arguments, folder_, Environment());
}

std::vector<std::string> LimnerSandbox::Environment() const {
  // No display: a run without a terminal answers from its flags, even on a desktop.
  return {"LIMNER_REGISTRY=" + Registry().string(), "LC_ALL=C.UTF-8", "LANG=C.UTF-8",
          "DISPLAY=", "WAYLAND_DISPLAY="};
}

LimnerResult LimnerSandbox::RunWithoutWriteAccess(const std::vector<std::string>& arguments) const {
  if (::geteuid() != 0) {
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    auto result = Spawn(LIMNER_CLI_PATH, arguments, folder_, Environment());
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    return result;
  }
  // Root writes anywhere: run as nobody, with a registry of its own it may write.
  constexpr uid_t kNobody = 65534;
  // With the mode set below, 0755, nobody can enter and read the sandbox folder but not write
  // there. The registry therefore sits in a subfolder that nobody owns, which also serves as HOME.
  const auto registryFolder = folder_ / "registry-of-nobody";
  std::filesystem::create_directories(registryFolder);
  ::chown(registryFolder.c_str(), kNobody, kNobody);
  std::filesystem::permissions(
      folder_, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                   std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                   std::filesystem::perms::others_exec);
  return Spawn(
      LIMNER_CLI_PATH, arguments, folder_,
      {"LIMNER_REGISTRY=" + (registryFolder / "registry.sqlite").string(), "LC_ALL=C.UTF-8",
       "LANG=C.UTF-8", "HOME=" + registryFolder.string(), "DISPLAY=", "WAYLAND_DISPLAY="},
      kNobody);
}

std::string PythonPath() {
  return test_support::EzdxfAvailable() ? test_support::kSystemPython : "";
}

LimnerResult RunPython(const std::string& script, const std::vector<std::string>& arguments) {
  test_support::TempFolder temp;
  const std::filesystem::path& folder = temp.Path();
  // The temporary stream is closed at the end of this statement, so the script is complete on disk
  // before Python starts.
  std::ofstream(folder / "check.py") << script;
  std::vector<std::string> args{(folder / "check.py").string()};
  args.insert(args.end(), arguments.begin(), arguments.end());
  // If PythonPath() is empty, execve fails and the result carries exit code 127.
  return Spawn(PythonPath(), args, folder, {});
}

// execve does not search PATH, so the program must be given as a path. A relative one is resolved
// against the temporary folder, because the child changes folder first.
LimnerResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                        const std::vector<std::string>& extraEnv) {
  test_support::TempFolder folder;
  return Spawn(program, arguments, folder.Path(), extraEnv);
}
