/*
 * Converts several drawings at once, each in a forked child, so that one that crashes, hangs or
 * runs out of memory fails by itself. The parent loops: it starts children up to the job limit,
 * answers their requests, polls their pipes and prints what is finished in the order of the
 * drawings. A child asks over one pipe before it takes an output file, waits for the answer on
 * another, and finally sends its outcome as a line of JSON. `resolved_` decides when a request may
 * be answered, and `outcomes_` keeps results until their turn to be printed.
 */
#include "cli/SeveralDrawings.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <nlohmann/json.hpp>

#include "cli/CommandClassClient.h"
#include "cli/CommandNames.h"
#include "cli/Commands.h"
#include "cli/Extraction.h"
#include "cli/Progress.h"
#include "cli/RunReport.h"
#include "cli/SymbolPicture.h"
#include "engine/dxf/writer/AtomicFile.h"

// AddressSanitizer reserves far more address space than any limit would allow.
#if defined(__SANITIZE_ADDRESS__)
#define LIMNER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LIMNER_ADDRESS_SANITIZER 1
#endif
#endif

namespace cli {
namespace fs = std::filesystem;

namespace {

// The address space one child may take: its share of the machine's memory, so that a
// drawing that asks for too much fails alone, with "out of memory", before the system
// starts killing processes of its own choosing.
void LimitMemory(std::size_t jobs) {
#ifndef LIMNER_ADDRESS_SANITIZER
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return;
  // No child gets less than 1 GiB. With 16 GiB and 8 jobs the share is 2 GiB; with 32 jobs it
  // would be 512 MiB, so the floor applies.
  const rlim_t floor = rlim_t{1} << 30;
  const rlim_t share = static_cast<rlim_t>(pages) * static_cast<rlim_t>(pageSize) / jobs;
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) != 0) return;
  const rlim_t wanted = std::max(floor, share);
  // A soft limit cannot exceed the hard one, so a lower hard limit is left to do the work.
  if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < wanted) return;
  limit.rlim_cur = wanted;
  ::setrlimit(RLIMIT_AS, &limit);
#else
  (void)jobs;
#endif
}

using Clock = std::chrono::steady_clock;
using Status = ExtractionOutcome::Status;

// The key under which two spellings of a path, or a link and its target, count as one file. The
// weak form also takes a file that does not exist yet, as an output usually does not; if it fails,
// the path is only tidied as text.
std::string Identity(const fs::path& file) {
  std::error_code error;
  const fs::path canonical = fs::weakly_canonical(fs::absolute(file), error);
  return (error ? fs::absolute(file).lexically_normal() : canonical).string();
}

// A pipe may take less than it is offered, and a signal may interrupt the call, hence the loop.
// Any other error ends it without telling the caller.
void WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// Reads one line (without its end) from a blocking descriptor; false at its end.
bool ReadLine(int fd, std::string& line) {
  // Reads byte by byte so that nothing beyond the newline is taken from the pipe. A last line
  // without a newline counts as the end, not as a line.
  line.clear();
  char c;
  for (;;) {
    const ssize_t n = ::read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    if (c == '\n') return true;
    line += c;
  }
}

std::string SignalName(int signal) {
  // The abbreviation comes without its prefix: SEGV becomes "SIGSEGV, Segmentation fault". A
  // signal that has none is given by its number.
  const char* abbreviation = sigabbrev_np(signal);
  const char* description = strsignal(signal);
  std::string name =
      abbreviation ? std::string("SIG") + abbreviation : "signal " + std::to_string(signal);
  if (description) name += ", " + std::string(description);
  return name;
}

// One drawing being converted by a child process.
struct Child {
  std::size_t index = 0;
  pid_t pid = -1;
  int messages = -1;  // the child's requests and its outcome, one JSON object a line
  int replies = -1;   // the answers to its requests
  int output = -1;    // whatever else it prints
  // Bytes read but not yet split into lines; a line may arrive in several pieces.
  std::string messageBuffer, outputBuffer;
  std::vector<std::string> printed;  // lines of `output`
  // Empty until the child reports; if it is still empty when the child ends, Finish makes up a
  // failure.
  std::optional<ExtractionOutcome> outcome;
  std::optional<std::string> claim;  // a request for a file, not yet answered
  // Moved back by the time spent waiting for an answer, which `claimedAt` measures.
  Clock::time_point deadline;
  Clock::time_point claimedAt;
  // Set when the parent kills the child. The entry stays until the pipes have ended, and an
  // outcome that still arrives is ignored.
  bool timedOut = false;
};

// Holds the state of one run in the parent. `drawings_`, `outcomes_` and `resolved_` share one
// index, and that index is also the order in which files are given out and lines are printed.
class Run {
 public:
  Run(const ExtractOptions& options, const std::optional<Window>& window, DrawingList list)
      : options_(options),
        window_(window),
        drawings_(std::move(list.drawings)),
        outcomes_(drawings_.size()),
        resolved_(drawings_.size(), false),
        progress_(stderr, !options.quiet && ::isatty(STDERR_FILENO),
                  static_cast<int>(drawings_.size())) {
    for (std::size_t i = 0; i < drawings_.size(); ++i)
      inputs_.emplace(Identity(drawings_[i].file), i);
    jobs_ = options.jobs > 0 ? options.jobs : UsableCores();
    // More jobs than drawings would only shrink each child's memory share, and at least one is
    // needed because LimitMemory divides by the number.
    jobs_ = std::max<std::size_t>(1, std::min<std::size_t>(jobs_, drawings_.size()));
  }

  int Go(const std::vector<std::string>& problems) {
    for (const auto& problem : problems) progress_.Print("limner: " + problem);
    progress_.Update(0, true);
    // Drawings start in index order, so the earlier ones that a waiting child depends on have
    // already been started. In another order, waiting children could fill every slot while the one
    // they wait for never starts. Requests are answered before Wait, or a child could sit through
    // a whole poll for an answer that is already due.
    while (printedCount_ < drawings_.size()) {
      while (children_.size() < jobs_ && next_ < drawings_.size()) Start(next_++);
      AnswerClaims();
      Wait();
      PrintReady();
    }
    SyncWrittenFolders();
    progress_.Clear();
    if (!options_.report.empty() && options_.report != "-")
      WriteReportText(reportText_, options_.report);
    return Summarize(!problems.empty());
  }

 private:
  ExtractionJob JobFor(const FoundDrawing& drawing) const {
    ExtractionJob job;
    job.drawing = drawing.file;
    job.window = window_;
    job.layers = options_.layers;
    job.choose = options_.choose;
    job.nameAfterDrawing = true;
    if (options_.outDir.empty()) {
      const fs::path folder = drawing.file.parent_path();
      // A bare name such as "a.dxf" has an empty parent path; its folder is the current one.
      job.outputFolder = folder.empty() ? "." : folder.string();
    } else {
      job.outputFolder = (fs::path(options_.outDir) / drawing.subfolder).string();
    }
    job.allAsParts = options_.allAsParts;
    job.trace = options_.trace || options_.verbose;
    job.preview = options_.preview;
    // Most drawings of a run share a few folders: each is synced once, at the end.
    job.syncFolder = false;
    return job;
  }

  // The children left the folders they wrote into unsynced; syncing each of them once
  // here, before the run says what it wrote, makes all of that as durable as a single
  // extraction makes its file. Under --out-dir they also made the subfolders they wrote
  // into, and the folder that names each of those is synced too.
  void SyncWrittenFolders() const {
    std::vector<std::string> files;
    for (std::size_t i = 0; i < outcomes_.size(); ++i) {
      const auto& outcome = outcomes_[i];
      if (!outcome || outcome->status != Status::Written || !outcome->output) continue;
      files.push_back(*outcome->output);
      if (options_.preview) files.push_back(PreviewFileOf(*outcome->output));
      if (options_.outDir.empty()) continue;
      // Each subfolder in place of a file: what is synced is the folder it is in.
      fs::path folder = options_.outDir;
      // For the subfolder a/b under out this adds out/a and out/a/b, whose containing folders are
      // out and out/a. The folder out/a/b itself is covered by the output file.
      for (const auto& part : drawings_[i].subfolder) files.push_back((folder /= part).string());
    }
    dxf::writer::SyncFoldersOf(files);
  }

  void Start(std::size_t index) {
    // `messages` and `output` run from child to parent, `replies` from parent to child; index 0 is
    // the reading end.
    int messages[2], replies[2], output[2];
    if (::pipe2(messages, O_CLOEXEC) != 0 || ::pipe2(replies, O_CLOEXEC) != 0 ||
        ::pipe2(output, O_CLOEXEC) != 0) {
      throw std::runtime_error(std::string("cannot start an extraction: ") + std::strerror(errno));
    }
    // Text still buffered at the fork would exist in both processes and be printed twice, since
    // the child flushes too.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = ::fork();
    if (pid < 0)
      throw std::runtime_error(std::string("cannot start an extraction: ") + std::strerror(errno));
    if (pid == 0) {
      // The fork copied the parent's ends of the other children's pipes. If this child kept a
      // writing end of `replies`, a sibling waiting for an answer would not see the pipe end when
      // the parent is gone.
      for (const auto& other : children_) {
        ::close(other.messages);
        ::close(other.replies);
        ::close(other.output);
      }
      ::close(messages[0]);
      ::close(replies[1]);
      ::close(output[0]);
      const int none = ::open("/dev/null", O_RDONLY);
      ::dup2(none, STDIN_FILENO);
      ::dup2(output[1], STDOUT_FILENO);
      ::dup2(output[1], STDERR_FILENO);
      // Set after the fork, so it binds this child and leaves the parent alone. RunChild does not
      // return, so the code below belongs to the parent.
      LimitMemory(jobs_);
      RunChild(JobFor(drawings_[index]), messages[1], replies[0]);
    }
    ::close(messages[1]);
    ::close(replies[0]);
    ::close(output[1]);
    ::fcntl(messages[0], F_SETFL, O_NONBLOCK);
    ::fcntl(output[0], F_SETFL, O_NONBLOCK);
    // The parent has closed its copies of the child's ends; with those open, a read would not
    // report the end when the child exits, and Finish would not be reached. Its own reading ends
    // do not block, as Drain requires.
    Child child;
    child.index = index;
    child.pid = pid;
    child.messages = messages[0];
    child.replies = replies[1];
    child.output = output[0];
    child.deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(options_.timeout));
    children_.push_back(std::move(child));
  }

  [[noreturn]] static void RunChild(ExtractionJob job, int messages, int replies) {
    // Sends the file name and blocks until the parent answers with one line. An empty string means
    // the file may be written; anything else is the reason why not.
    job.claim = [messages, replies](const std::string& file) {
      WriteAll(messages, nlohmann::json{{"claim", file}}.dump() + "\n");
      std::string answer;
      if (!ReadLine(replies, answer)) return std::string("the run was stopped");
      if (!answer.empty()) return answer;
      // Mirrored subfolders are made only for a file that is written into them.
      std::error_code error;
      const fs::path folder = fs::path(file).parent_path();
      if (!folder.empty()) fs::create_directories(folder, error);
      if (error) return "cannot make the folder " + folder.string() + ": " + error.message();
      return std::string();
    };
    job.keepUntilExit = true;
    ExtractionOutcome outcome;
    try {
      outcome = ExtractDrawing(job);
    } catch (const std::bad_alloc&) {
      // Caught ahead of std::exception, which is its base, to give a plain reason in place of the
      // library's text.
      outcome.status = Status::Failed;
      outcome.reason = "out of memory";
    } catch (const std::exception& error) {
      outcome.status = Status::Failed;
      outcome.reason = OneLineText(error.what());
    }
    if (outcome.status == Status::Failed)
      outcome.facts.push_back({Fact::Kind::Error, "not written: " + outcome.reason});
    // _exit does not flush stdio, so text the extraction left in the buffers has to go into the
    // output pipe now.
    std::fflush(stdout);
    std::fflush(stderr);
    WriteAll(messages, nlohmann::json{{"outcome", ToJson(outcome)}}.dump() + "\n");
    // Nothing of the process is worth tidying: the kernel takes it all back at once.
    ::_exit(0);
  }

  // A file is given to the first drawing, in the run's order, that asks for it: a
  // request waits until every earlier drawing has asked for its file or ended.
  void AnswerClaims() {
    for (auto& child : children_) {
      if (!child.claim) continue;
      const bool earlierOpen =
          std::any_of(resolved_.begin(), resolved_.begin() + static_cast<long>(child.index),
                      [](bool resolved) { return !resolved; });
      if (earlierOpen) continue;
      // An empty answer grants the file, so a grant is a bare newline.
      WriteAll(child.replies, Decide(child.index, *child.claim) + "\n");
      child.claim.reset();
      // Waiting for others does not count against the timeout: asked at 10 s and answered at 25 s,
      // a deadline of 60 s becomes 75 s.
      child.deadline += Clock::now() - child.claimedAt;
      // Marked within the loop, so one pass can answer a chain of requests: children are kept in
      // index order, and with 0 to 2 resolved, 3, 4 and 5 can all be answered now.
      resolved_[child.index] = true;
    }
  }

  // Returns an empty string and records the file as taken, or returns the reason for refusing it.
  // The caller must ask in the order of the drawings, since the first to ask gets the file.
  std::string Decide(std::size_t index, const std::string& file) {
    const std::string key = Identity(file);
    const std::string& self = drawings_[index].file.string();
    // Matches the inputs of other drawings; a drawing's own file passes this test.
    if (auto input = inputs_.find(key); input != inputs_.end() && input->second != index) {
      return file + " is the drawing " + drawings_[input->second].file.string() +
             " of this run; it is not overwritten";
    }
    if (auto earlier = claimed_.find(key); earlier != claimed_.end()) {
      return file + " is the output of " + drawings_[earlier->second].file.string() +
             " too; it is not overwritten by " + self;
    }
    claimed_.emplace(key, index);
    return {};
  }

  void Wait() {
    std::vector<pollfd> fds;
    for (const auto& child : children_) {
      if (child.messages >= 0) fds.push_back({child.messages, POLLIN, 0});
      if (child.output >= 0) fds.push_back({child.output, POLLIN, 0});
    }
    // Polls for at most 100 ms, which also keeps the progress line moving, and for less when a
    // deadline is nearer. The cast to milliseconds cuts off the fraction, so 1 ms is added: 30.7
    // ms left gives 31, and the poll does not wake just short of the deadline and spin.
    auto wait = std::chrono::milliseconds(100);
    const auto now = Clock::now();
    for (const auto& child : children_) {
      // Neither a child waiting for its answer nor one already killed has a deadline to watch.
      if (child.claim || child.timedOut) continue;
      wait = std::min(wait, std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::max(Clock::duration::zero(), child.deadline - now)) +
                                std::chrono::milliseconds(1));
    }
    if (!fds.empty()) ::poll(fds.data(), fds.size(), static_cast<int>(wait.count()));
    for (auto& child : children_) {
      Drain(child.messages, child.messageBuffer);
      Drain(child.output, child.outputBuffer);
      TakeMessages(child);
      TakeOutput(child);
    }
    for (auto it = children_.begin(); it != children_.end();) {
      // Both pipes have ended and been read to the end, so no message or printed line can still
      // follow.
      if (it->messages < 0 && it->output < 0) {
        Finish(*it);
        it = children_.erase(it);
      } else {
        if (!it->claim && !it->timedOut && Clock::now() >= it->deadline) {
          ::kill(it->pid, SIGKILL);
          // The child is not removed yet; killing it ends its pipes, and a later round finishes
          // it.
          it->timedOut = true;
        }
        ++it;
      }
    }
    progress_.Update(static_cast<int>(finishedCount_));
  }

  // Reads what is there without waiting (the parent's ends do not block).
  static void Drain(int& fd, std::string& buffer) {
    if (fd < 0) return;
    char chunk[65536];
    for (;;) {
      const ssize_t n = ::read(fd, chunk, sizeof chunk);
      if (n > 0) {
        buffer.append(chunk, static_cast<std::size_t>(n));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
      // The end: the child has exited, or died.
      ::close(fd);
      // The -1 goes back to the caller's field: Wait stops polling that pipe and takes the child
      // as ended once both are -1.
      fd = -1;
      return;
    }
  }

  void TakeMessages(Child& child) {
    std::size_t end;
    // Takes whole lines and leaves an unfinished one in the buffer for the next round.
    while ((end = child.messageBuffer.find('\n')) != std::string::npos) {
      const std::string line = child.messageBuffer.substr(0, end);
      child.messageBuffer.erase(0, end + 1);
      try {
        const auto message = nlohmann::json::parse(line);
        if (message.contains("claim")) {
          child.claim = message["claim"].get<std::string>();
          child.claimedAt = Clock::now();
        } else if (message.contains("outcome")) {
          child.outcome = OutcomeFromJson(message["outcome"]);
        }
      } catch (const std::exception&) {
        // What is not a well-formed message is kept as if the child had printed it, so it still
        // reaches the user.
        child.printed.push_back(OneLineText(line));
      }
    }
  }

  static void TakeOutput(Child& child) {
    std::size_t end;
    while ((end = child.outputBuffer.find('\n')) != std::string::npos) {
      child.printed.push_back(OneLineText(child.outputBuffer.substr(0, end)));
      child.outputBuffer.erase(0, end + 1);
    }
    // An unfinished last line is taken once the pipe has ended; before that, the rest of it may
    // still be on the way.
    if (child.output < 0 && !child.outputBuffer.empty()) {
      child.printed.push_back(OneLineText(child.outputBuffer));
      child.outputBuffer.clear();
    }
  }

  void Finish(Child& child) {
    int status = 0;
    while (::waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (child.replies >= 0) ::close(child.replies);
    ExtractionOutcome outcome;
    // A timeout outranks an outcome that came in just before the kill.
    if (child.outcome && !child.timedOut) {
      outcome = std::move(*child.outcome);
    } else {
      outcome.status = Status::Failed;
      char seconds[32];
      std::snprintf(seconds, sizeof seconds, "%g", options_.timeout);
      // Tested before the signal, because the parent's own SIGKILL would otherwise be reported as
      // a crash.
      if (child.timedOut) {
        outcome.reason = std::string("timed out after ") + seconds + " s";
      } else if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        outcome.reason = "crashed (" + SignalName(signal) + ")";
        if (signal == SIGKILL) outcome.reason += "; out of memory?";
      } else {
        outcome.reason = "the extraction ended without a word (exit status " +
                         std::to_string(WEXITSTATUS(status)) + ")";
      }
      outcome.facts.push_back({Fact::Kind::Error, "not written: " + outcome.reason});
    }
    // What the child printed on its own comes first: it came before its outcome.
    std::vector<Fact> facts;
    for (auto& line : child.printed) facts.push_back({Fact::Kind::Error, std::move(line)});
    facts.insert(facts.end(), outcome.facts.begin(), outcome.facts.end());
    outcome.facts = std::move(facts);
    outcomes_[child.index] = std::move(outcome);
    // Also releases the later drawings when this one ended without asking for a file.
    resolved_[child.index] = true;
    ++finishedCount_;
  }

  // Prints the unbroken row of finished drawings from the front. With 0 and 2 finished and 1 still
  // running it prints 0; when 1 ends, 1 and 2 follow together.
  void PrintReady() {
    while (printedCount_ < drawings_.size() && outcomes_[printedCount_]) {
      const auto& drawing = drawings_[printedCount_];
      const auto& outcome = *outcomes_[printedCount_];
      for (const auto& fact : outcome.facts) {
        if (options_.quiet && fact.kind != Fact::Kind::Error) continue;
        progress_.Print(FactLine(drawing.file.string(), fact));
      }
      if (!options_.report.empty()) {
        // A child that crashed or timed out left no report object, so its line starts from the
        // drawing's name alone.
        nlohmann::ordered_json line =
            outcome.report.is_object() ? outcome.report
                                       : nlohmann::ordered_json{{"drawing", drawing.file.string()}};
        line["output"] = outcome.output ? nlohmann::ordered_json(*outcome.output) : nullptr;
        line["status"] = StatusName(outcome.status);
        if (outcome.status != Status::Written) line["reason"] = outcome.reason;
        if (options_.report == "-") {
          std::fputs((line.dump() + "\n").c_str(), stdout);
          std::fflush(stdout);
        } else {
          reportText_ += line.dump() + "\n";
        }
      }
      ++printedCount_;
    }
  }

  int Summarize(bool searchFailed) {
    std::map<Status, int> counts;
    // Each outcome is set by now, since Go leaves its loop only after printing them all.
    for (const auto& outcome : outcomes_) ++counts[outcome->status];
    const int total = static_cast<int>(drawings_.size());
    std::string line = std::to_string(total) + (total == 1 ? " drawing: " : " drawings: ") +
                       std::to_string(counts[Status::Written]) + " written";
    if (counts[Status::NeedsChoice] > 0)
      line += ", " + std::to_string(counts[Status::NeedsChoice]) + " need a choice";
    if (counts[Status::Unreadable] > 0)
      line += ", " + std::to_string(counts[Status::Unreadable]) + " could not be read";
    const int notWritten = counts[Status::NotWritten] + counts[Status::Failed];
    if (notWritten > 0) line += ", " + std::to_string(notWritten) + " not written";
    if (counts[Status::Written] < total) line += " (reasons above)";
    std::fprintf(stderr, "%s\n", line.c_str());
    // A drawing that could not be read, or a problem while searching, decides the exit code first.
    // Otherwise a single drawing left unwritten is enough for kExitNothingWritten, even if 3 of 4
    // were written.
    if (counts[Status::Unreadable] > 0 || searchFailed) return kExitUnreadableDrawing;
    return counts[Status::Written] == total ? kExitWritten : kExitNothingWritten;
  }

  // Held by reference, so the options must outlive the run.
  const ExtractOptions& options_;
  std::optional<Window> window_;
  // Must stay declared ahead of `outcomes_`, `resolved_` and `progress_`: members are initialized
  // in this order, and those three take its size.
  std::vector<FoundDrawing> drawings_;
  std::vector<std::optional<ExtractionOutcome>> outcomes_;
  std::vector<bool> resolved_;
  std::map<std::string, std::size_t> inputs_;   // identity of each drawing
  std::map<std::string, std::size_t> claimed_;  // identity of each file given out
  std::vector<Child> children_;
  std::size_t jobs_ = 1;
  std::size_t next_ = 0;
  std::size_t finishedCount_ = 0;
  std::size_t printedCount_ = 0;
  std::string reportText_;
  Progress progress_;
};

}  // namespace

// Counts the cores this process may run on, which can be fewer than the machine has. If the system
// does not say, one is assumed.
int UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return std::max(1, CPU_COUNT(&set));
}

void AddSeveralDrawingsOptions(CLI::App& extract, ExtractOptions& options) {
  extract
      .add_option("--jobs", options.jobs,
                  "with several drawings, how many to convert at once (default: one per "
                  "usable core)")
      ->check(CLI::PositiveNumber);
  extract
      .add_option("--timeout", options.timeout,
                  "with several drawings, the seconds one drawing may take (default 60)")
      ->check(CLI::PositiveNumber);
  auto* quiet = extract.add_flag("-q,--quiet", options.quiet, "print only errors and the summary");
  extract.add_flag("-v,--verbose", options.verbose, "also print the command's trace lines")
      ->excludes(quiet);
}

// Finds the drawings, makes sure the command class can be created, and hands over to Run. Its
// result is the exit code of the program's run.
int RunSeveralDrawings(const ExtractOptions& options, const std::optional<Window>& window) {
  if (!options.output.empty()) {
    std::fprintf(stderr,
                 "limner: -o names one file; with several drawings give --out-dir DIR instead\n");
    return kExitUsage;
  }
  DrawingList list = FindDrawings(options.drawings);
  if (list.drawings.empty()) {
    for (const auto& problem : list.problems) std::fprintf(stderr, "limner: %s\n", problem.c_str());
    std::fprintf(stderr, "limner: no drawings (*.dxf) found in what was given\n");
    return list.problems.empty() ? kExitNothingWritten : kExitUnreadableDrawing;
  }
  // The children find the command library through the registry; registering it there
  // is done once, here, since several processes registering at once would trip over
  // each other. The library then stays loaded in this process, which never runs it:
  // each child starts with its own copy of it instead of loading it anew.
  try {
    auto command = CreateOwnCommandClass(kExtractProgId, kExtractInterfaceResource);
    command.Reset();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "limner: %s\n", error.what());
    return kExitNothingWritten;
  }
  // Copied first, because the list is moved into the run on the next line.
  const auto problems = list.problems;
  Run run(options, window, std::move(list));
  return run.Go(problems);
}

}  // namespace cli
