// The TIIP converter run with converter stand-ins (small shell scripts that
// note their arguments and write, or fail to write, the output file): the
// arguments, the old output removed first, the import of what the converter
// wrote, and the plain messages when it cannot be started, fails, writes
// nothing or does not end.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "exchange/exchange_command.h"
#include "exchange/import_params.h"
#include "exchange/tests/export_pattern.h"
#include "exchange/tiip/tiip_converter.h"
#include "geometry/values/value_constructors.h"
#include "platform/ui/script.h"
#include "store/environment/drawing_attributes.h"
#include "store/files/par_file.h"
#include "store/tests/input_double.h"

namespace exchange {
namespace {

using exchangetest::Elements;
using exchangetest::TextRead;
using exchangetest::TextWrite;

// One block: a 100 x 100 outline in size M.
constexpr char kOutput[] =
    "  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  8\n0\n  2\nBLK_1_M\n 70\n64\n 10\n0\n 20\n0\n"
    "  0\nPOLYLINE\n999\n1\n  8\n1\n 66\n1\n 70\n1\n"
    "  0\nVERTEX\n999\n1,1\n  8\n1\n 10\n0\n 20\n0\n"
    "  0\nVERTEX\n999\n1,1\n  8\n1\n 10\n1000\n 20\n0\n"
    "  0\nVERTEX\n999\n1,1\n  8\n1\n 10\n1000\n 20\n1000\n"
    "  0\nSEQEND\n  0\nTEXT\n  8\n1\n  1\nSIZE: M\n  0\nENDBLK\n  0\nENDSEC\n"
    "  0\nSECTION\n  2\nENTITIES\n  0\nTEXT\n  8\n1\n  1\nMASTER SIZE: M\n"
    "  0\nENDSEC\n  0\nEOF\n";

// The converter's waits, shortened: "slow.sh" outlasts the most.
constexpr TiipConverterWaits kShortWaits{100, 50, 1500};

class TiipConverterTest : public exporttest::ExportPatternTest {
 protected:
  void SetUp() override {
    ExportPatternTest::SetUp(kVariantConverter);
    TextWrite("fixture.dxf", kOutput);
    std::filesystem::create_directories("conv");
    storetest::TestInput().point = [](const char*, int16_t) {
      return geometry::PointValueMake(10, 20);
    };
  }

  // The converter settings: program, output folder and output name.
  static void Settings(const char* program, const char* folder, const char* name) {
    DxfImportParams p;
    std::strncpy(p.converter1, program, sizeof p.converter1);
    std::strncpy(p.folder, folder, sizeof p.folder);
    std::strncpy(p.converter3, name, sizeof p.converter3);
    uint8_t bytes[kImportParamsBytes] = {};
    DxfImportParamsEncode(p, bytes);
    char path[store::kPathMax] = {};
    store::SettingsPathBuild("$$sc_imp", ".par", path);
    ASSERT_EQ(
        store::ParFileReadWrite(2, path, nullptr, 0, bytes, 1, kImportParamsBytes, nullptr, 0), 0);
  }
  static void Script(const char* name, const std::string& body) {
    TextWrite(name, "#!/bin/sh\necho \"$@\" > args.txt\n" + body);
    chmod(name, 0755);
  }
  static std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (const auto& e : platform::ui::ScriptLogTake())
      if (e.kind == "box") out.push_back(e.text);
    return out;
  }
};

TEST_F(TiipConverterTest, TheConverterIsRunAndItsOutputImported) {
  Script("conv.sh", "cp fixture.dxf \"$2\"\n");
  Script("fail.sh", "exit 3\n");
  Script("none.sh", "exit 0\n");
  Script("slow.sh", "sleep 3\ncp fixture.dxf \"$2\" 2>/dev/null\n");
  struct Case {
    const char* name;
    const char* program;
    const char* message;  // part of the one box shown; "" none
    bool imported;
  };
  const Case cases[] = {
      {"a converter that writes its file", "./conv.sh", "", true},
      {"a converter that fails", "./fail.sh", "ended with a failure", false},
      {"a converter that writes nothing", "./none.sh", "wrote no file", false},
      {"no converter there", "./gone.sh", "could not be started", false},
      {"a converter that does not end", "./slow.sh", "has not ended", false},
      {"no converter named", "", "could not be started", false},
  };
  // The size current when the command starts, not the base size.
  store::DrawAttrsCurrent().size = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The output name ends at its blank, in the arguments and the file read.
    Settings(c.program, "conv", "out put");
    std::filesystem::remove("args.txt");
    // An old output is never taken for this run's.
    TextWrite("conv/out.dxf", kOutput);
    const size_t before = Elements().size();
    Boxes();
    platform::ui::ScriptAppend("box OK");
    // Item 41 with the waits shortened.
    EXPECT_EQ(TiipConverterRun(kConverterRun, kShortWaits), 0);
    const std::vector<std::string> boxes = Boxes();
    if (c.message[0] == 0) {
      EXPECT_TRUE(boxes.empty()) << boxes[0];
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_NE(boxes[0].find(c.message), std::string::npos) << boxes[0];
    }
    EXPECT_EQ(Elements().size() > before, c.imported);
    if (c.program[0] == 0) continue;  // nothing started, nothing removed
    if (std::string(c.program) != "./gone.sh") {
      EXPECT_EQ(TextRead("args.txt"), "/OT_OutputFile conv/out.dxf /OT_MasterSize L\n");
    }
    if (!c.imported) {
      EXPECT_FALSE(std::filesystem::exists("conv/out.dxf"));
    }
  }
  // Item 43 imports the last output again, without a panel or a count.
  Settings("./conv.sh", "conv", "again");
  TextWrite("conv/again.dxf", kOutput);
  const size_t before = Elements().size();
  Boxes();
  EXPECT_EQ(ExchangeMenuRun(43, nullptr), 1);
  const std::vector<std::string> boxes = Boxes();
  EXPECT_TRUE(boxes.empty()) << boxes[0];
  EXPECT_GT(Elements().size(), before);
}

}  // namespace
}  // namespace exchange
