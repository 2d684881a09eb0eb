#pragma once

#include <optional>
#include <string>
#include <vector>

namespace cli {

// The files a run may write are checked before any work, so that a run that could
// never finish cleanly changes nothing: only a regular file (or a new one in a
// writable folder) is replaced, a symbolic link by its target, a read-only file only
// with --force.

// Two names of one file, links and ".." resolved as far as the file system has them.
bool SameFile(const std::string& a, const std::string& b);

// "cannot write PATH: REASON" when the output may not be written; nothing when it may.
std::optional<std::string> WhyNotOutput(const std::string& output, bool force);

// Why the report may not be written, or nothing: it would replace a drawing of the run
// or the output, or it may not be written at all. "-" (standard output) always may.
std::optional<std::string> WhyNotReport(const std::string& report,
                                        const std::vector<std::string>& drawings,
                                        const std::string& output, bool force);

}  // namespace cli
