/*
 * Gives writer tests an independent check: a drawing is written to disk, read back by a Python
 * script that uses ezdxf, and compared as JSON. WriteAndDump joins the steps, handing the file it
 * wrote to DumpWithEzdxf, which runs the script and parses what it prints. The TempFolder must
 * outlive each use of the file, because its destructor deletes the whole folder.
 */
#include "WriterTestSupport.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/dxf/DxfWriter.h"

namespace dxf_writer_test {

dxf::Entity MakeEntity(dxf::EntityData data, const std::string& layer) {
  dxf::Entity entity;
  entity.common.layer = layer;
  entity.data = std::move(data);
  return entity;
}

dxf::Text MakeText(const std::string& text, dxf::Vec3 insert, double height) {
  dxf::Text t;
  t.text = text;
  t.insert = insert;
  t.height = height;
  return t;
}

TempFolder::TempFolder() {
  std::random_device random;
  path_ = std::filesystem::temp_directory_path() /
          ("dxf_writer_test_" + std::to_string(getpid()) + "_" + std::to_string(random()));
  std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
  // The error_code overloads report a failed clean-up here instead of throwing out of the
  // destructor.
  std::error_code error;
  // Tests make folders read-only; they must still go.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, error);
  std::filesystem::remove_all(path_, error);
}

std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Returns without setting available if Python or ezdxf is absent or the pipe cannot be opened.
// Once available is set, a problem text means that the script failed or that its output was not
// valid JSON.
EzdxfDump DumpWithEzdxf(const std::string& file) {
  EzdxfDump dump;
  if (access("/usr/bin/python3", X_OK) != 0) return dump;
  std::string command = std::string("/usr/bin/python3 '") + LIMNER_TEST_DATA +
                        "/dxf_writer/ezdxf_dump.py' '" + file + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return dump;
  std::string output;
  std::array<char, 4096> buffer;
  std::size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), n);
  int status = pclose(pipe);
  // A script ended by a signal has no exit status; -1 makes it a reported problem.
  int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (code == 3) return dump;  // ezdxf missing
  dump.available = true;
  if (code != 0) {
    dump.problem = "ezdxf could not read " + file + ":\n" + output;
    return dump;
  }
  try {
    dump.json = nlohmann::json::parse(output);
  } catch (const nlohmann::json::exception& error) {
    dump.problem = std::string("unreadable dump: ") + error.what() + "\n" + output;
  }
  return dump;
}

EzdxfDump WriteAndDump(const dxf::Drawing& drawing, const TempFolder& folder,
                       const std::string& name) {
  std::string file = folder.File(name);
  dxf::WriteFile(drawing, file);
  return DumpWithEzdxf(file);
}

}  // namespace dxf_writer_test
