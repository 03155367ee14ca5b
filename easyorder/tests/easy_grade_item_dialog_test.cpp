// The easy-order sheet's item dialog with its notebook, answered the way a
// played macro answers the in-window dialogs (panel and item a token): a
// code the rules could not read as an item's is refused in the notebook
// itself, whether picked, typed or registered, and the notebook stays.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "display/tests/panel_test_support.h"
#include "easyorder/run/easy_grade_check_sheet.h"
#include "files/device_settings.h"
#include "grading/checksheet/check_item_notebook.h"
#include "grading/checksheet/check_sheet.h"
#include "grading/checksheet/check_sheet_items.h"
#include "store/environment/macro_state.h"
#include "store/tests/input_double.h"

namespace easyorder {
namespace {

namespace fs = std::filesystem;

std::string Padded(const std::string& text, size_t n) {
  std::string p = text;
  p.resize(n, ' ');
  return p;
}

// The notebook's panels and buttons as its user meets them.
constexpr const char* kNameTyped = "m5 5 1 ";
constexpr const char* kTagTyped = "m5 6 1 ";
constexpr const char* kAccept = "m1 9 3 ";
constexpr const char* kRecordAdd = "m1 9 5 ";
constexpr const char* kNameOfRow = "m1 2 ";

class EasyGradeItemDialogTest : public paneltest::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    char pattern[] = "/tmp/quelmar-egitems-XXXXXX";
    folder_ = ::mkdtemp(pattern);
    // The folder and device entry are given back at the end: the next test
    // of this program may run in any order and write relative to them.
    previousFolder_ = fs::current_path();
    previousDevice_ = files::DeviceFolder(19);
    ASSERT_EQ(files::DeviceFolderSet(19, folder_), 0);
    fs::current_path(folder_);
    WindowOpen();
    input_.messageBox = [this](const char* text, const char*, unsigned) {
      boxes_.emplace_back(text);
      return 1;
    };
    input_.Install();
    grading::CheckSheetClear(grading::kGradingSheet);
    store::MacroState().mode = 1;
    store::MacroState().runState = 1;
    // The notebook of typed items: one page of Pleat/P1 and Waist/W.
    grading::CheckSheetNotebookFile book;
    char title[12];
    grading::CheckSheetNotebook(book, grading::kNotebookOpen, grading::kItemInput, 0, nullptr,
                                nullptr, title, nullptr);
    std::string page = Padded("Body", 12);
    grading::CheckSheetNotebook(book, grading::kNotebookAdd, grading::kNotebookPages, 0, nullptr,
                                nullptr, page.data(), nullptr);
    for (const auto& [n, t] :
         {std::pair<const char*, const char*>{"Pleat", "P1"}, {"Waist", "W"}}) {
      std::string name = Padded(n, 12), tag = Padded(t, 8);
      grading::CheckSheetNotebook(book, grading::kNotebookAdd, grading::kNotebookRecords, 0,
                                  name.data(), tag.data(), nullptr, nullptr);
    }
    grading::CheckSheetNotebook(book, grading::kNotebookClose, 0, 0, nullptr, nullptr, nullptr,
                                nullptr);
  }
  void TearDown() override {
    store::MacroState().mode = 0;
    store::MacroState().runState = 0;
    grading::CheckSheetClear(grading::kGradingSheet);
    input_.Uninstall();
    std::error_code ignored;
    fs::current_path(previousFolder_, ignored);
    files::DeviceFolderSet(19, previousDevice_);
    fs::remove_all(folder_, ignored);
    PanelTest::TearDown();
  }

  // A new typed item through the dialog answered by the tokens.
  int16_t NewItem(const std::string& tokens, std::string& name, std::string& code) {
    paneltest::MacroPlaybackSet(tokens);
    int16_t kind = grading::kItemInput;
    char n[12], c[8];
    std::memset(n, ' ', sizeof n);
    std::memset(c, ' ', sizeof c);
    std::vector<uint8_t> record(grading::kCheckItemBytes, 0);
    const int16_t r = EasyGradeItemDialog(kItemDialogNew, &kind, n, c, record.data());
    name.assign(n, 12);
    code.assign(c, 8);
    EXPECT_TRUE(paneltest::MacroAnswers().tokens.empty()) << "tokens left over";
    return r;
  }

  std::string folder_;
  fs::path previousFolder_;
  std::string previousDevice_;
  storetest::InputDouble input_;
  std::vector<std::string> boxes_;
};

// Each of the three ways a code leaves the notebook, with P1 (a point to
// the rules): refused with the code box, the notebook still open for the
// next answer; Waist picked at the end is taken.
TEST_F(EasyGradeItemDialogTest, APointCodeIsRefusedInTheNotebookWhichStaysOpen) {
  struct Case {
    const char* what;
    std::string refused;
  };
  const std::vector<Case> cases = {
      {"picked", std::string(kNameOfRow) + "1 "},
      {"typed and accepted", std::string(kNameTyped) + "Pleat " + kTagTyped + "P1 " + kAccept},
      {"typed and registered", std::string(kNameTyped) + "Pleat " + kTagTyped + "P1 " + kRecordAdd},
  };
  for (const Case& c : cases) {
    boxes_.clear();
    std::string name, code;
    EXPECT_EQ(NewItem(c.refused + kNameOfRow + "2", name, code), 1) << c.what;
    EXPECT_EQ(name, Padded("Waist", 12)) << c.what;
    EXPECT_EQ(code, Padded("W", 8)) << c.what;
    ASSERT_EQ(boxes_.size(), 1u) << c.what;
    EXPECT_EQ(boxes_[0], "A code starts with a letter, not P and 1.") << c.what;
  }
  // Nothing was registered: the page holds its two records.
  grading::CheckSheetNotebookFile book;
  char title[12];
  grading::CheckSheetNotebook(book, grading::kNotebookOpen, grading::kItemInput, 0, nullptr,
                              nullptr, title, nullptr);
  EXPECT_EQ(grading::CheckSheetNotebookCount(book, grading::kNotebookRecords), 2);
  grading::CheckSheetNotebook(book, grading::kNotebookClose, 0, 0, nullptr, nullptr, nullptr,
                              nullptr);
}

// Outside the easy-order dialog the grading sheet's notebook takes any
// code: the test is set only while the dialog is open.
TEST_F(EasyGradeItemDialogTest, TheGradingNotebookTakesAnyCodeAfterwards) {
  std::string name, code;
  ASSERT_EQ(NewItem(std::string(kNameOfRow) + "2", name, code), 1);
  paneltest::MacroPlaybackSet(std::string(kNameOfRow) + "1");
  char n[12], t[8];
  std::memset(n, ' ', sizeof n);
  std::memset(t, ' ', sizeof t);
  EXPECT_EQ(grading::CheckSheetHelpScreen(grading::kItemInput, n, t), 0);
  EXPECT_EQ(std::string(t, 8), Padded("P1", 8));
  EXPECT_TRUE(boxes_.empty());
}

}  // namespace
}  // namespace easyorder
