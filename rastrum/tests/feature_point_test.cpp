// The feature-point table and its data file: files written by the test as
// literal bytes, the standard output captured and compared byte for byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "rastrum/panorama/feature_point.h"

namespace {

// Writes small data files byte by byte, loads them into a feature-point table and checks the
// result, the fields and the printed text. LoadBytes carries each case through: a TempFile puts
// the bytes on disk, Load reads them while standard output is captured, and the file is deleted on
// return. Well-formed cases compare sizes and the printed listing, malformed ones the exact error
// text and the unusable state left behind. The last test needs no file and works on the table in
// memory, through sizes, points, weights and copies.
struct TempFile {
  std::string path;
  explicit TempFile(const std::string& bytes) {
    // The object's own address goes into the name, so two TempFile objects alive together never
    // share a file.
    path = testing::TempDir() + "fp_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) +
           ".txt";
    // The stream is a temporary that closes at the end of this statement, so the bytes are on disk
    // before Load opens the path. Binary mode keeps "\n" and "\r\n" as given on platforms that
    // translate line ends.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  ~TempFile() { std::remove(path.c_str()); }
};

// Loads bytes; returns the result, the printed text and the table.
bool LoadBytes(const std::string& bytes, std::string& printed, CFeaturePointTable& table,
               std::string* path = nullptr) {
  TempFile file(bytes);
  // The file is gone once this function returns; callers use the path only as text to compare with
  // a message.
  if (path) *path = file.path;
  testing::internal::CaptureStdout();
  const bool ok = table.Load(file.path.c_str());
  printed = testing::internal::GetCapturedStdout();
  return ok;
}

const std::string kHeader = "320 240 850.5\n";
// An empty line separates the pictures. The pair -1 -1 is an entry like the others and is listed
// in the printed text.
const std::string kTwoBlocks = kHeader + "10 20\n30 40\n-1 -1\n\n11 21\n31 41\n51 61\n";
const std::string kTwoBlocksPrinted =
    "m[0][  0] = (  10, 20)\nm[0][  1] = (  30, 40)\nm[0][  2] = (  -1, -1)\n"
    "m[1][  0] = (  11, 21)\nm[1][  1] = (  31, 41)\nm[1][  2] = (  51, 61)\n";

TEST(FeaturePointFile, LoadsWellFormedFiles) {
  struct Case {
    const char* name;
    std::string bytes;
    int pictures, points;
    std::string printed;
  };
  const Case cases[] = {
      {"two blocks", kTwoBlocks, 2, 3, kTwoBlocksPrinted},
      {"header alone", kHeader, 1, 0, ""},
      // The last line is read like the others, with or without its break.
      {"last line without break", kTwoBlocks.substr(0, kTwoBlocks.size() - 1), 2, 3,
       kTwoBlocksPrinted},
      {"CRLF lines", "320 240 850.5\r\n10 20\r\n30 40\r\n-1 -1\r\n\r\n11 21\r\n31 41\r\n51 61\r\n",
       2, 3, kTwoBlocksPrinted},
      // A line far beyond 299 characters is one line.
      {"long line", kHeader + "10" + std::string(400, ' ') + "20\n", 1, 1,
       "m[0][  0] = (  10, 20)\n"},
      {"text after a point", kHeader + "7 8\tcomment 9 9\n", 1, 1, "m[0][  0] = (   7, 8)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFeaturePointTable t;
    std::string printed;
    ASSERT_TRUE(LoadBytes(c.bytes, printed, t));
    EXPECT_EQ(t.m_nPicture, c.pictures);
    EXPECT_EQ(t.m_nPoint, c.points);
    EXPECT_EQ(t.u0, 320);
    EXPECT_EQ(t.v0, 240);
    // 850.5 has an exact binary form, so plain equality is enough.
    EXPECT_EQ(t.focus, 850.5);
    EXPECT_EQ(printed, c.printed);
  }
}

TEST(FeaturePointFile, RefusesMalformedFilesWithTheirMessage) {
  // Both numbers are zero-based and tell where reading stopped. With three points in the first
  // picture, a second block of two stops at point 2 of picture 1, and a block of four is counted
  // to its end and stops at point 4.
  const auto block = [](int pic, int point, const std::string& buffer) {
    return "\tPic No.=" + std::to_string(pic) + "\tFeature Point No.=" + std::to_string(point) +
           "\nbuffer=\"" + buffer + "\"\n";
  };
  struct Case {
    const char* name;
    std::string bytes;
    std::string tail;  // the message after "file=\"<path>\"", or the whole message
    bool blockMessage;
  };
  const Case cases[] = {
      {"empty line at the end", kTwoBlocks + "\n", block(2, 0, ""), true},
      {"second block of 2", kHeader + "1 2\n3 4\n5 6\n\n1 2\n3 4\n", block(1, 2, ""), true},
      {"second block of 4", kHeader + "1 2\n3 4\n5 6\n\n1 2\n3 4\n5 6\n7 8\n", block(1, 4, ""),
       true},
      // One integer would leave a coordinate unset for the fit.
      {"fraction cuts the line", kHeader + "12.5 30\n", block(0, 0, "12"), true},
      {"one integer", kHeader + "1 2\n3\n", block(0, 1, "3"), true},
      {"beyond 32 bits", kHeader + "1 99999999999\n", block(0, 0, "1 99999999999"), true},
      {"two integers in the header", "320 240\n1 2\n",
       "Data file format error\n\tu0=320v0240focus0\n", false},
      {"header without line break", "320 240 850.5",
       "Data file format error\n\tu0=320v0240focus850.5\n", false},
      {"empty file", "", "Data file format error\n\tu0=0v00focus0\n", false},
      {"focal length not a number", "320 240 nan\n1 2\n",
       "Data file format error\n\tu0=320v0240focusnan\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFeaturePointTable t;
    std::string printed, path;
    EXPECT_FALSE(LoadBytes(c.bytes, printed, t, &path));
    EXPECT_EQ(t.m_nPicture, -1);
    EXPECT_FALSE(t.HasEntries());
    // The path differs from run to run, so messages that quote it can only be put together here.
    if (c.blockMessage)
      EXPECT_EQ(printed, "Data file format error\nfile=\"" + path + "\"" + c.tail);
    else
      EXPECT_EQ(printed, c.tail);
  }
}

TEST(FeaturePointFile, MissingFileAndTableTooLarge) {
  CFeaturePointTable t;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(t.Load("/nonexistent/dir/points.txt"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "cannot open data file/nonexistent/dir/points.txt\n");
  EXPECT_EQ(t.m_nPicture, -1);

  // The path constructor adds its own line.
  testing::internal::CaptureStdout();
  // A constructor has no return value, so the extra "Error" line and the picture count show the
  // failure.
  CFeaturePointTable u("/nonexistent/p");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "cannot open data file/nonexistent/p\n\n\n\tError\n");

  // 4097 pictures x 4097 points is past the limit: refused before anything
  // is allocated, from a file of 20 kB.
  std::string bytes = kHeader;
  for (int k = 0; k < 4097; ++k) bytes += "0 0\n";
  // The 4097 point lines form one picture, and each of the 4096 empty lines opens another: 4097 x
  // 4097 = 16785409 entries, just over 16777216 = 4096 x 4096.
  bytes += std::string(4096, '\n');
  std::string printed;
  EXPECT_FALSE(LoadBytes(bytes, printed, t));
  EXPECT_EQ(
      printed,
      "Data file format error\n\ttoo many feature points: 4097 pictures x 4097 points (at most "
      "16777216 entries)\n");
  EXPECT_EQ(t.m_nPicture, -1);
}

TEST(FeaturePointTable, SizePointsWeightsAndCopies) {
  CFeaturePointTable t;
  ASSERT_TRUE(t.SetSize(4, 3));
  // Point 0 seen in 3 of 4 pictures, point 1 in all, point 2 in one.
  const int xs[4][3] = {{1, 1, -1}, {2, 2, 5}, {-1, 3, -1}, {4, 4, -1}};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 3; ++j)
      ASSERT_TRUE(t.SetPoint(i, j, xs[i][j] == -1 ? -1.0 : xs[i][j] + 0.9, -7.9));
  // Coordinates are cut toward zero: 5.9 becomes 5 and -7.9 becomes -7, where rounding down would
  // give -8.
  EXPECT_EQ(t.At(1, 2).x, 5);
  EXPECT_EQ(t.At(1, 2).y, -7);
  // The expected weights fit 1 / (n (n - 1)) for a point seen in n pictures: 1/6 for three, 1/12
  // for four. An x of -1 alone marks a point as unseen, as y is -7 there too. One sighting would
  // divide by zero and must give 0, as must an index past the last point.
  EXPECT_DOUBLE_EQ(t.GetPointWeight(0), 1.0 / 6);
  EXPECT_DOUBLE_EQ(t.GetPointWeight(1), 1.0 / 12);
  EXPECT_EQ(t.GetPointWeight(2), 0.0);
  EXPECT_EQ(t.GetPointWeight(7), 0.0);

  // A refused size must leave the old table whole, which the two checks after these calls confirm.
  EXPECT_FALSE(t.SetSize(0, 5));
  EXPECT_FALSE(t.SetSize(5000, 5000));  // past kMaxEntries
  EXPECT_EQ(t.m_nPicture, 4);
  EXPECT_EQ(t.At(1, 2).x, 5);
  EXPECT_FALSE(t.SetPoint(4, 0, 1, 1));
  EXPECT_FALSE(t.SetPoint(0, 3, 1, 1));
  EXPECT_FALSE(t.SetPoint(-1, 0, 1, 1));
  // 3e9 does not fit a 32-bit int, and converting such a double is undefined in C++, so the value
  // has to be refused beforehand.
  EXPECT_FALSE(t.SetPoint(0, 0, 3e9, 1));

  CFeaturePointTable copy(t);
  // Changing the source after the copy shows that the two do not share their entries.
  t.At(1, 2).x = 99;
  EXPECT_EQ(copy.At(1, 2).x, 5);
  CFeaturePointTable assigned;
  assigned = copy;
  EXPECT_EQ(assigned.At(3, 1).x, 4);
  EXPECT_FALSE(CFeaturePointTable().HasEntries());
  // The braces matter: with empty parentheses this line would declare a function instead of a
  // table.
  CFeaturePointTable unusable(CFeaturePointTable{});
  EXPECT_EQ(unusable.m_nPicture, -1);
}

}  // namespace
