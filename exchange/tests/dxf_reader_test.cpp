// The DXF group reader: codes and values as the variants read them, empty
// lines, line ends of every kind checked against ezdxf's own tag loader,
// keyword matching and text splitting, the put-back and the saved position,
// and the bounds where the file enters (long lines, the end of the file,
// numbers that are not plain decimals, a binary file).
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "exchange/dxf/dxf_reader.h"
#include "exchange/tests/exchange_test_support.h"
#include "platform/ui/script.h"
#include "platform/ui/test_support.h"

namespace exchange {
namespace {

using exchangetest::TextWrite;

class DxfReaderTest : public exchangetest::ExchangeStoreTest {
 protected:
  // Opens a file of the given bytes for reading.
  void Open(const std::string& bytes) {
    TextWrite("in.dxf", bytes);
    ASSERT_EQ(DxfFileOpenClose(kDxfRead, "in.dxf"), kDxfOpened);
  }
  static int Boxes(const std::string& part) {
    int n = 0;
    for (const auto& e : platform::ui::ScriptLogTake())
      if (e.kind == "box" && e.text.find(part) != std::string::npos) ++n;
    return n;
  }
};

TEST_F(DxfReaderTest, CodesAndValuesAsTheVariantsReadThem) {
  struct Case {
    const char* file;
    int16_t code;
    int16_t integer;
    float real;
    const char* text;
  } cases[] = {
      {"  0\nSECTION\n", 0, 0, 0.0f, "SECTION"},
      {"ABC\nSECTION\n", 0, 0, 0.0f, "SECTION"},  // letters where a code belongs: 0
      {" 40\n1.5E3\n", 40, 1500, 1500.0f, "1.5E3"},
      {" 40\n40000\n", 40, 0, 40000.0f, "40000"},  // too large for an integer
      {" 40\n-3.7\n", 40, -3, -3.7f, "-3.7"},
      {" 40\n  12.25  \n", 40, 12, 12.25f, "  12.25  "},
      {"  1\nnan\n", 1, 0, 0.0f, "nan"},     // a text, no number (a real "nan" is refused)
      {" 40\n0x10\n", 40, 0, 0.0f, "0x10"},  // read as far as it is a decimal
      {" 40\n.5\n", 40, 0, 0.5f, ".5"},
      {"999999\nX\n", 0, 0, 0.0f, "X"},               // a code outside 16 bits is no number
      {" 40\r\n\r\n2.5\r\n", 40, 2, 2.5f, "2.5"},     // an empty line before a number: skipped
      {"  1\r\n\r\n  0\r\nEOF\r\n", 1, 0, 0.0f, ""},  // the same as a text: an empty text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Open(c.file);
    int16_t integer = 99;
    float real = 99;
    char text[kDxfLineMax + 1] = {};
    EXPECT_EQ(DxfGroupRead(&integer, &real, text), c.code);
    EXPECT_EQ(integer, c.integer);
    if (c.code == 40 && std::string(c.text).find('.') != std::string::npos)
      EXPECT_NEAR(real, c.real, 1e-4f);
    else
      EXPECT_EQ(real, c.real);
    EXPECT_STREQ(text, c.text);
  }
  // The empty text group is followed by the next group, not swallowed.
  EXPECT_EQ(DxfGroupRead(nullptr, nullptr, nullptr), 0);
  EXPECT_STREQ(DxfGroupCurrent().text, "EOF");
}

// Every value line is the value, an empty one too: a handle left empty, a
// number left empty before the next group; an empty line before a number
// (the next line no code line, or two code lines after it) is passed over
// as before. Codes of later releases read as any other.
TEST_F(DxfReaderTest, EmptyValueLinesAndCodesOfLaterReleasesKeepTheGroupsInStep) {
  struct Case {
    const char* name;
    const char* file;
    std::vector<std::pair<int, std::string>> groups;
  } cases[] = {
      {"an empty soft pointer",
       "100\nAcDbBlockTableRecord\n341\n\n  2\n*Model_Space\n340\n1A\n",
       {{100, "AcDbBlockTableRecord"}, {341, ""}, {2, "*Model_Space"}, {340, "1A"}}},
      {"empty handles of every kind",
       "  5\n\n105\n\n330\n\n390\n\n480\n\n1005\n\n  0\nEOF\n",
       {{5, ""}, {105, ""}, {330, ""}, {390, ""}, {480, ""}, {1005, ""}, {0, "EOF"}}},
      {"an empty number before a group", " 38\n\n 10\n1.5\n", {{38, ""}, {10, "1.5"}}},
      {"an empty line before a real", " 40\n\n2.5\n  0\nEOF\n", {{40, "2.5"}, {0, "EOF"}}},
      {"an empty line before an integer", " 70\n\n1\n  0\nLINE\n", {{70, "1"}, {0, "LINE"}}},
      {"true colour and codes of later releases",
       "420\n1193046\n160\n2\n1071\n7\n 90\n3\n",
       {{420, "1193046"}, {160, "2"}, {1071, "7"}, {90, "3"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.file);
    for (const auto& [code, text] : c.groups) {
      ASSERT_EQ(DxfGroupRead(nullptr, nullptr, nullptr), code);
      EXPECT_EQ(std::string(DxfGroupCurrent().text), text);
    }
  }
}

// A real value that no float holds is refused where it enters, with the
// file and the line, and the reading ends; numbers a float holds pass, the
// largest of them kept with its line.
TEST_F(DxfReaderTest, NumbersNoFloatHoldsAreRefusedWithTheFileAndLine) {
  const std::string sixty = "1" + std::string(60, '0');
  for (const std::string& value :
       {std::string("1e308"), sixty, std::string("3.5e38"), std::string("nan"), std::string("NaN"),
        std::string("inf"), std::string("-INF"), std::string("+Infinity")}) {
    SCOPED_TRACE(value);
    Open("  0\nPOINT\n  8\n4\n 10\n" + value + "\n 20\n0\n");
    platform::ui::ScriptAppend("box OK");
    EXPECT_EQ(DxfGroupRead(nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(DxfGroupRead(nullptr, nullptr, nullptr), 8);
    EXPECT_EQ(DxfGroupRead(nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(DxfRefusedLine(), 6);
    EXPECT_EQ(DxfGroupRead(nullptr, nullptr, nullptr), -1) << "the reading has ended";
    std::vector<std::string> boxes;
    for (const auto& e : platform::ui::ScriptLogTake())
      if (e.kind == "box") boxes.push_back(e.text);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("in.dxf\nLine 6 holds a number", 0), 0u) << boxes[0];
  }
  // A code that is no real keeps such a text as its text.
  Open("  1\nnan\n 40\n3.4e38\n 10\n-2e30\n 20\n1e-400\n");
  EXPECT_EQ(DxfGroupRead(nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(DxfGroupRead(nullptr, nullptr, nullptr), 40);
  EXPECT_EQ(DxfGroupRead(nullptr, nullptr, nullptr), 10);
  float real = 1;
  EXPECT_EQ(DxfGroupRead(nullptr, &real, nullptr), 20);
  EXPECT_EQ(real, 0.0f) << "too small for a double is 0";
  EXPECT_EQ(DxfRefusedLine(), 0);
  EXPECT_FLOAT_EQ(static_cast<float>(DxfLargestValue().magnitude), 3.4e38f);
  EXPECT_EQ(DxfLargestValue().line, 4);
}

TEST_F(DxfReaderTest, AValueOverEightyCharactersKeepsItsFirstEightyAndTheFileInStep) {
  const std::string longValue(118, 'x');
  Open("  1\n" + longValue + "\n 10\n2.5\n");
  char text[kDxfLineMax + 1] = {};
  EXPECT_EQ(DxfGroupRead(nullptr, nullptr, text), 1);
  EXPECT_EQ(std::string(text), std::string(80, 'x'));
  float real = 0;
  EXPECT_EQ(DxfGroupRead(nullptr, &real, nullptr), 10);
  EXPECT_EQ(real, 2.5f);
}

TEST_F(DxfReaderTest, TheEndOfTheFileStopsEveryReaderWithOneMessage) {
  Open("  0\nSECTION\n  2\n");  // ends inside a group
  platform::ui::ScriptAppend("box OK");
  int16_t integer = 7;
  char text[kDxfLineMax + 1] = "kept";
  EXPECT_EQ(DxfGroupRead(nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(DxfGroupRead(&integer, nullptr, text), -1);
  EXPECT_EQ(integer, 7) << "outputs left alone";
  EXPECT_STREQ(text, "kept");
  EXPECT_EQ(DxfTextSkipTo("ENDSEC"), 1) << "the skip stops at the end";
  EXPECT_EQ(DxfSectionSkip(), 1);
  EXPECT_EQ(DxfGroupRead(nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(Boxes("ended before"), 1) << "one message for the whole file";
}

TEST_F(DxfReaderTest, PutBackHandsTheSameGroupOnce) {
  Open(" 10\n1.0\n 20\n2.0\n");
  EXPECT_EQ(DxfGroupRead(nullptr, nullptr, nullptr), 10);
  DxfGroupUnread(1);
  float real = 0;
  EXPECT_EQ(DxfGroupRead(nullptr, &real, nullptr), 10);
  EXPECT_EQ(real, 1.0f);
  EXPECT_EQ(DxfGroupRead(nullptr, &real, nullptr), 20);
  EXPECT_EQ(real, 2.0f);
}

TEST_F(DxfReaderTest, ARestoredPositionMidBufferReadsTheSameTenGroupsAgain) {
  std::string file;
  for (int i = 0; i < 1000; ++i) file += " 10\n" + std::to_string(i) + ".5\n";
  Open(file);
  // Far enough in that the saved place lies inside the second buffer.
  for (int i = 0; i < 500; ++i) ASSERT_EQ(DxfGroupRead(nullptr, nullptr, nullptr), 10);
  int64_t at = 0;
  ASSERT_EQ(DxfFilePosition(kDxfPositionSave, &at), 0);
  EXPECT_GT(at % kDxfBufferBytes, 0);
  std::vector<std::string> first;
  for (int i = 0; i < 10; ++i) {
    DxfGroupRead(nullptr, nullptr, nullptr);
    first.push_back(DxfGroupCurrent().text);
  }
  ASSERT_EQ(DxfFilePosition(kDxfPositionRestore, &at), 0);
  for (int i = 0; i < 10; ++i) {
    DxfGroupRead(nullptr, nullptr, nullptr);
    EXPECT_EQ(DxfGroupCurrent().text, first[static_cast<size_t>(i)]);
  }
  EXPECT_EQ(first[0], "500.5");
}

TEST_F(DxfReaderTest, KeywordsSplitsAndBlanks) {
  struct Match {
    int16_t n;
    const char* text;
    int16_t expected;
  } matches[] = {
      {4, "metric system", 1}, {0, "metric system", 0}, {4, "IN", 0},
      {0, "INCH", 2},          {4, "engl", 3},          {4, "CM", 0},
  };
  for (const Match& m : matches)
    EXPECT_EQ(DxfKeywordMatch(m.n, m.text, {"METRIC", "INCH", "ENGLISH"}), m.expected) << m.text;
  char before[kDxfLineMax + 1] = "x", after[kDxfLineMax + 1] = "y";
  EXPECT_EQ(DxfTextSplitAt("SIZE: M", ':', before, after), 5);
  EXPECT_STREQ(before, "SIZE");
  EXPECT_STREQ(after, " M");
  EXPECT_EQ(DxfTextSplitAt("no colon", ':', before, after), 0);
  EXPECT_STREQ(before, "");
  EXPECT_STREQ(after, "");
  EXPECT_EQ(DxfTextSplitAt(":last:", ':', before, after), 1);
  EXPECT_STREQ(before, "");
  EXPECT_STREQ(after, "last:");
  char text[] = " PIECE  NAME ";
  DxfBlanksRemove(text);
  EXPECT_STREQ(text, "PIECENAME");
}

TEST_F(DxfReaderTest, ABinaryFileIsRefusedAtItsSentinel) {
  platform::ui::ScriptAppend("box OK\nbox OK");
  TextWrite("bin.dxf", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + std::string(100, '\0'));
  EXPECT_EQ(DxfFileOpenClose(kDxfRead, "bin.dxf"), kDxfBinary);
  EXPECT_FALSE(DxfFileIsOpen());
  EXPECT_EQ(Boxes("binary"), 1);
  EXPECT_EQ(DxfFileOpenClose(kDxfRead, "missing.dxf"), kDxfOpenFailed);
  EXPECT_EQ(Boxes("DXF File Open Error"), 1);
}

// The groups of an ezdxf-written file, as ezdxf's own low-level loader reads
// them, are what our reader reads whatever the line ends.
TEST_F(DxfReaderTest, ReadsWhatEzdxfsTagLoaderReadsWithEveryLineEnd) {
  const int status = exchangetest::WriterRun("tags", "tags.dxf", "tags.txt");
  if (status == 77) GTEST_SKIP() << "python3-ezdxf is not installed";
  ASSERT_EQ(status, 0);
  std::vector<std::pair<int, std::string>> expected;
  std::istringstream lines(exchangetest::TextRead("tags.txt"));
  for (std::string line; std::getline(lines, line);) {
    const size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos);
    expected.emplace_back(std::stoi(line.substr(0, tab)), line.substr(tab + 1, kDxfLineMax));
  }
  ASSERT_GT(expected.size(), 500u);
  std::string lf = exchangetest::TextRead("tags.dxf");
  ASSERT_EQ(lf.find('\r'), std::string::npos);
  std::string crlf, cr;
  for (char c : lf) {
    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    cr += c == '\n' ? '\r' : c;
  }
  for (const auto& [name, bytes] : {std::pair{"LF", lf}, {"CR LF", crlf}, {"CR", cr}}) {
    SCOPED_TRACE(name);
    Open(bytes);
    platform::ui::ScriptAppend("box OK");
    for (const auto& [code, value] : expected) {
      ASSERT_EQ(DxfGroupRead(nullptr, nullptr, nullptr), code) << value;
      ASSERT_EQ(std::string(DxfGroupCurrent().text), value);
    }
    EXPECT_EQ(DxfGroupRead(nullptr, nullptr, nullptr), -1);
    platform::ui::ScriptLogTake();
  }
}

}  // namespace
}  // namespace exchange
