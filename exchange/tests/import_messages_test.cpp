// Every message key the import roads can show (the generic DXF, AAMA, TIIP
// and HPGL imports, their reader, parameters and shared road, and the
// exchange command that starts them) is in the compiled message file of the
// build, in the category it is looked up in: no import ends in a key-error
// box. The keys are taken from the sources themselves, so a key added there
// without its text fails here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "messages/message_text.h"
#include "platform/ui/script.h"

namespace exchange {
namespace {

namespace fs = std::filesystem;

// The sources of the import roads, from the exchange folder.
std::vector<fs::path> Sources() {
  const fs::path exchange = fs::path(QUELMAR_TEST_DATA).parent_path().parent_path();
  std::vector<fs::path> out;
  for (const char* folder : {"import", "tiip"})
    for (const auto& entry : fs::directory_iterator(exchange / folder))
      if (entry.path().extension() == ".cpp") out.push_back(entry.path());
  for (const char* file : {"aama/aama_import.cpp", "hpgl/hpgl_import.cpp", "hpgl/hpgl_settings.cpp",
                           "block_import.cpp", "import_geometry.cpp", "import_params.cpp",
                           "dxf/dxf_reader.cpp", "exchange_command.cpp", "exchange_state.cpp"})
    out.push_back(exchange / file);
  return out;
}

TEST(ImportMessagesTest, EveryKeyTheImportsLookUpIsCompiled) {
  const std::string bin = QUELMAR_BIN_DIR;
  messages::MessageTextReset();
  ASSERT_EQ(messages::MessageFilesOpen((bin + "/zive-venq.tbl").c_str(),
                                       (bin + "/zive-venq.mes").c_str()),
            0);
  // A key: letters, digits, "_" or "-" between them, ending in a digit.
  const std::regex key("\"([a-z][a-z0-9]*(?:[_-][a-z0-9]+)*[0-9])\"");
  std::set<std::pair<int16_t, std::string>> keys;
  for (const fs::path& source : Sources()) {
    std::ifstream in(source);
    ASSERT_TRUE(in) << source;
    for (std::string line; std::getline(in, line);) {
      const int16_t category = line.find("kCategorySizeCheck") != std::string::npos
                                   ? messages::kCategorySizeCheck
                                   : messages::kCategoryGeneral;
      for (std::sregex_iterator m(line.begin(), line.end(), key), end; m != end; ++m)
        keys.insert({category, (*m)[1].str()});
    }
  }
  ASSERT_GT(keys.size(), 60u) << "the sources were read";
  // The name of an unnamed drawing, which a new drawing after an import
  // looks up in the file category.
  keys.insert({messages::kCategoryFiles, "vinit1"});
  for (const auto& [category, name] : keys) {
    SCOPED_TRACE(name);
    platform::ui::ScriptReset();
    char lines[10][43] = {};
    EXPECT_GT(messages::MessageLinesGet(category, name.c_str(), &lines[0][0], 43, 10), 0);
    EXPECT_NE(lines[0][0], 0);
    for (const auto& e : platform::ui::ScriptLogTake()) ADD_FAILURE() << "a box: " << e.text;
  }
  platform::ui::ScriptReset();
  messages::MessageTextReset();
}

}  // namespace
}  // namespace exchange
