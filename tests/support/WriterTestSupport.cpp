/*
 * Builds small DXF entities for writer tests and reads written files back through a Python script
 * that uses ezdxf, returning its JSON dump. The result keeps a missing tool, where available stays
 * false, apart from a file that could not be read or a dump that could not be parsed, where
 * problem is filled.
 */
#include "support/WriterTestSupport.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/dxf/DxfWriter.h"
#include "support/Ezdxf.h"

namespace test_support {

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

EzdxfDump DumpWithEzdxf(const std::string& file) {
  EzdxfDump dump;
  if (!EzdxfAvailable()) return dump;
  int code = 0;
  const std::string output =
      RunEzdxfScript(std::string(LIMNER_TEST_DATA) + "/support/ezdxf_dump.py", {file}, code);
  if (code == 3) return dump;  // ezdxf missing
  // Set before the other exit codes are examined, so that a failed read fails the test instead of
  // skipping it.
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

}  // namespace test_support
