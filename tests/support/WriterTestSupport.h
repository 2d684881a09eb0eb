#pragma once

// Small builders of drawings and the independent check of what the writer wrote: the
// file read back by ezdxf (strict reading, then its audit), dumped as JSON.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/dxf/DxfModel.h"
#include "support/TempFolder.h"

namespace test_support {

dxf::Entity MakeEntity(dxf::EntityData data, const std::string& layer = "0");

dxf::Text MakeText(const std::string& text, dxf::Vec3 insert, double height = 2.5);

struct EzdxfDump {
  bool available = false;  // false: no /usr/bin/python3 or no ezdxf; the test skips
  std::string problem;     // why reading failed, with ezdxf's own message
  nlohmann::json json;
};

// Reads `file` with ezdxf. `problem` is set (and `json` empty) when ezdxf cannot read it.
EzdxfDump DumpWithEzdxf(const std::string& file);

// Writes the drawing to `folder/name` and reads it back with ezdxf.
EzdxfDump WriteAndDump(const dxf::Drawing& drawing, const TempFolder& folder,
                       const std::string& name = "drawing.dxf");

}  // namespace test_support

// Skips the test when ezdxf is not there, fails it when ezdxf cannot read the file or its
// audit finds anything to complain about (errors or repairs).
#define ASSERT_EZDXF_ACCEPTS(dump)                                                      \
  do {                                                                                  \
    if (!(dump).available) GTEST_SKIP() << "needs /usr/bin/python3 with ezdxf";         \
    ASSERT_TRUE((dump).problem.empty()) << (dump).problem;                              \
    ASSERT_EQ((dump).json["errors"], nlohmann::json::array()) << (dump).json["errors"]; \
    ASSERT_EQ((dump).json["fixes"], nlohmann::json::array()) << (dump).json["fixes"];   \
  } while (false)
