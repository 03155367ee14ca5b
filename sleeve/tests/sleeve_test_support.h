// Shared fixture of the sleeve tool's file tests: each test runs in a fresh
// folder of its own (the working list, the undo file and the parameter files
// lie in the current folder), in centimetres, with the boxes it is shown
// recorded and answered by the test.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "files/work_folder.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/script.h"
#include "sleeve/sleeve_state.h"
#include "store/environment/environment_settings.h"
#include "store/tests/input_double.h"

namespace sleevetest {

class SleeveFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/quelmar-sleeve-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
    files::WorkFolder().clear();
    store::EnvironmentSettingsReset();
    store::EnvironmentDerivedUpdate();
    input_ = &storetest::TestInputFresh();
    input_->messageBox = [this](const char* text, const char* title, unsigned) {
      boxes_.push_back(std::string(title) + ": " + text);
      const int answer = answers_.empty() ? platform::ui::IDOK : answers_.front();
      if (!answers_.empty()) answers_.erase(answers_.begin());
      return answer;
    };
  }
  void TearDown() override {
    input_->Uninstall();
    // The unit a test chose must not reach the tests after it.
    store::EnvironmentSettingsReset();
    store::EnvironmentDerivedUpdate();
    std::filesystem::current_path(previous_);
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  void UnitSet(int16_t system) {
    store::Environment().unitSystem = system;
    store::EnvironmentDerivedUpdate();
  }
  // The open or save dialog answers with this file of the test's folder.
  std::string Chosen(const std::string& name) const { return (folder_ / name).string(); }
  static void DialogAnswer(const std::string& answer) {
    platform::ui::ScriptAppend("dialog " + answer + "\n");
  }
  static std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  static void FileWrite(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }

  std::filesystem::path folder_;
  std::filesystem::path previous_;
  storetest::InputDouble* input_ = nullptr;
  std::vector<std::string> boxes_;
  std::vector<int> answers_;
  // The tool run's working record, fresh for each test.
  sleeve::SleeveToolState state_;
};

}  // namespace sleevetest
