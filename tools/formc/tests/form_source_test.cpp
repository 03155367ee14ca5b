// The form compiler's checks: every faulty source is refused with the line
// it stops at, and a good one decodes back to what it says.
#include <gtest/gtest.h>

#include <string>

#include "../form_source.h"

namespace {

const std::string kHead = "form sys$t\ndialog 10 40 2 2 Test\n";

// Compares the whole message, so a changed wording, limit or line number fails here. Faults of the
// whole source, such as a missing form line, are expected at its last line.
TEST(FormSource, FaultsAreRefusedWithTheirLine) {
  struct Case {
    std::string source;
    std::string error;
  } cases[] = {
      {"dialog 10 40 2 2 T\nnumber 1 2 2 6\n", "line 2: no form line"},
      {"form sys$t\nnumber 1 2 2 6\n", "line 2: an item before the dialog line"},
      {kHead + "number 401 2 2 6\n", "line 3: item 401 outside 1..400"},
      {kHead + "number 0 2 2 6\n", "line 3: item 0 outside 1..400"},
      {kHead + "choice 48 1 2 2 6 x\n", "line 3: panel 48 outside 1..47"},
      {kHead + "number 1 10 2 6\n", "line 3: row outside the dialog"},
      {kHead + "number 1 0 2 6\n", "line 3: row outside the dialog"},
      {kHead + "number 1 2 30 10\n", "line 3: item reaches past the dialog's right edge"},
      {kHead + "number 1 2 2 81\n", "line 3: width 81 outside 1..80"},
      {kHead + "choice 1 1 2 2 3 Long\n", "line 3: text wider than the item"},
      {kHead + "number 1 2 2 6\nnumber 1 3 2 6\n", "line 4: item 1 given twice"},
      {kHead + "label 2 1 " + std::string(81, 'x') + "\n", "line 3: text longer than 80 bytes"},
      {kHead + "label 2 1 Only a label\n", "line 3: the form has nothing to answer"},
      {kHead + "widget 1\n", "line 3: unknown line \"widget\""},
      {"form sys$toolongname\n", "line 1: form name missing or longer than 10 bytes"},
  };
  for (const Case& c : cases) {
    // A new form for each case, because a refused source can leave records behind.
    formc::Form form;
    std::string error;
    EXPECT_FALSE(formc::FormParse(c.source, &form, &error)) << c.source;
    EXPECT_EQ(error, c.error) << c.source;
  }
}

TEST(FormSource, GoodFormDecodesBackToItsItems) {
  // The first '#' in the label line is followed by a blank and cuts the line there, so the later
  // "#2" is never looked at.
  std::string source = kHead +
                       "label 1 1 Name  # a comment #2\n"
                       "text 1 1 10 12\n"
                       "choice 2 3 2 10 6 Left\n"
                       "button 1 4 8 10 6 OK\n"
                       "command 2 8 20 8 Close\n";
  formc::Form form;
  std::string error;
  ASSERT_TRUE(formc::FormParse(source, &form, &error)) << error;
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(formc::FormBuild(form, &bytes, &error)) << error;
  display::PanelDefHeader header;
  // The header is decoded from kPanelDefPage bytes into the file, not from its start.
  display::PanelDefHeaderDecode(bytes.data() + display::kPanelDefPage, header);
  EXPECT_EQ(header.counts[display::kDefDialog - 1], 1);
  EXPECT_EQ(header.counts[display::kDefLabels - 1], 2);      // the label and the command's caption
  EXPECT_EQ(header.counts[display::kDefTextFields - 1], 2);  // the field and the command
  // Without the usual - 1 this is the category after the first choice panel.
  EXPECT_EQ(header.counts[display::kDefFirstChoice], 1);     // panel 2
  // Asks for record 0 of panel 1, the OK button. The position is checked before it is used as an
  // offset into the bytes.
  int32_t at = display::PanelDefRecordPosition(header, display::kDefFirstChoice, 0,
                                               display::kPanelDefRecordBytes,
                                               static_cast<int32_t>(bytes.size()));
  ASSERT_GE(at, 0);
  display::PanelDefRecord button;
  display::PanelDefRecordDecode(bytes.data() + at, button);
  // The minus sign marks the button as one that closes the dialog.
  EXPECT_EQ(button.index, -4);
  // Gets the width back from the pixels: left is 10 * 12 = 120, right is 120 + 6 * 14 = 204, and
  // 84 / 14 = 6.
  EXPECT_EQ((button.rect[2] - button.rect[0]) / 14, 6);
  EXPECT_EQ(std::string(button.text, static_cast<size_t>(button.textLength)), "OK");
}

}  // namespace

// "#" and a digit is a caption that shows a text slot, not a comment.
TEST(FormSource, SlotCaptionsAreNoComments) {
  formc::Form form;
  std::string error;
  // The button line holds both kinds of '#': "#12" stays as text, "# slot 12" is cut, and the
  // blanks left between them are trimmed.
  ASSERT_TRUE(
      formc::FormParse(kHead + "button 1 1 2 2 10 #12  # slot 12\nlabel 3 1 #1\n", &form, &error))
      << error;
  const auto& buttons = form.records[display::kDefFirstChoice - 1];
  ASSERT_EQ(buttons.size(), 1u);
  EXPECT_EQ(std::string(buttons[0].text, static_cast<size_t>(buttons[0].textLength)), "#12");
  const auto& labels = form.records[display::kDefLabels - 1];
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(std::string(labels[0].text, static_cast<size_t>(labels[0].textLength)), "#1");
}
