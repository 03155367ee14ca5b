// The settings file, the output names and folders, the disposal of converted
// photographs and the output list, against texts built here from their
// layouts.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <string>
#include <vector>

#include "photrace/scan_settings.h"
#include "platform/tests/test_support.h"

namespace {

using photrace::PhotoScanSettings;
namespace fs = std::filesystem;

// Ends every line with a carriage return and line feed, the last one included, as the saved
// settings file does. The output list differs: nothing follows its /END.
std::string Ini(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

class ScanSettings : public ::testing::Test {
 protected:
  std::string path() const { return dir / "Photrace.ini"; }
  platform_test::TestFolder dir;
};

// Saves the defaults and then a changed set, comparing the bytes each time, and loads the second
// file back. Empty folders appear as NONE, so every setting keeps its fixed line and can be read
// by position.
TEST_F(ScanSettings, SavedFileIsTheTenLinesOfItsLayout) {
  PhotoScanSettings s;
  ASSERT_TRUE(photrace::PhotoScanSettingsSave(s, path()));
  EXPECT_EQ(platform_test::ReadText(path()),
            Ini({"/KVX-Photrace-Option", "NONE", "out_", "0", "60", "0", "0", "NONE",
                 "1360.000000 1280.000000", "/END"}));
  s.outputFolder = "/tmp/out/";
  s.nameAffix = "_r";
  s.affixPosition = 1;
  // 150 survives saving and loading although the dialog's check refuses anything above 60: that
  // limit applies to typed input, not to the file.
  s.outputDpi = 150;
  s.outputFormat = 2;
  s.inputDisposal = 1;
  s.lastInputFolder = "/home/a/photos/";
  // The fractions .5 and .25 are exact in binary and fit in the six decimals written, so nothing
  // is lost on the way through the text.
  s.sheetWidth = 1000.5;
  s.sheetHeight = 900.25;
  ASSERT_TRUE(photrace::PhotoScanSettingsSave(s, path()));
  EXPECT_EQ(platform_test::ReadText(path()),
            Ini({"/KVX-Photrace-Option", "/tmp/out/", "_r", "1", "150", "2", "1", "/home/a/photos/",
                 "1000.500000 900.250000", "/END"}));
  PhotoScanSettings back;
  ASSERT_TRUE(photrace::PhotoScanSettingsLoad(back, path()));
  EXPECT_EQ(back.outputFolder, s.outputFolder);
  EXPECT_EQ(back.nameAffix, s.nameAffix);
  EXPECT_EQ(back.affixPosition, 1);
  EXPECT_EQ(back.outputDpi, 150);
  EXPECT_EQ(back.outputFormat, 2);
  EXPECT_EQ(back.inputDisposal, 1);
  EXPECT_EQ(back.lastInputFolder, s.lastInputFolder);
  EXPECT_DOUBLE_EQ(back.sheetWidth, 1000.5);
  EXPECT_DOUBLE_EQ(back.sheetHeight, 900.25);
}

// A locale with a decimal comma must not reach the file in either direction.
TEST_F(ScanSettings, NumbersKeepTheDecimalPointInAnyLocale) {
  // Copied into a string because the text setlocale returns may be overwritten by the next
  // setlocale call.
  const std::string old = std::setlocale(LC_NUMERIC, nullptr);
  const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr ||
                     std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") != nullptr;
  PhotoScanSettings s;
  s.sheetWidth = 1234.5;
  ASSERT_TRUE(photrace::PhotoScanSettingsSave(s, path()));
  PhotoScanSettings back;
  ASSERT_TRUE(photrace::PhotoScanSettingsLoad(back, path()));
  // The locale is shared by the whole process, so the old one is put back before the results are
  // compared and later tests run.
  std::setlocale(LC_NUMERIC, old.c_str());
  EXPECT_NE(platform_test::ReadText(path()).find("1234.500000 1280.000000\r\n"), std::string::npos)
      << (comma ? "with a decimal-comma locale" : "no decimal-comma locale installed");
  EXPECT_DOUBLE_EQ(back.sheetWidth, 1234.5);
}

// Lines are taken by position after the marker, and each one is judged alone, so a bad line does
// not stop those after it. Every case starts from settings that differ from the defaults, which
// separates a value kept from one reset.
TEST_F(ScanSettings, LoadTakesWhatEachLineHolds) {
  const std::string m = "/KVX-Photrace-Option";
  // Bad values are not all treated alike: dpi 0 leaves the old 99, but width -5 becomes the
  // default 1360 while height 900 is taken. A size line needs both numbers, so "1360" alone leaves
  // 500 and 400. Missing text lines give empty texts, whereas /END on a text line keeps the old
  // one. Integers are read from the front, so "300dpi" gives 300.
  struct Case {
    const char* what;
    std::string file;
    bool loaded;
    std::string folder, affix;
    int position, dpi, format, disposal;
    double width, height;
  } cases[] = {
      {"dpi 0 refused, negative width reset",
       Ini({m, "/o/", "x", "1", "0", "1", "2", "/l/", "-5 900", "/END"}), true, "/o/", "x", 1, 99,
       1, 2, 1360, 900},
      {"NONE on the text lines", Ini({m, "NONE", "NONE", "0", "72", "0", "0", "NONE", "1 2"}), true,
       "", "", 0, 72, 0, 0, 1, 2},
      {"the marker alone: empty texts, numbers kept", Ini({m}), true, "", "", 7, 99, 1, 1, 500,
       400},
      {"/END stops nothing and changes nothing",
       Ini({m, "/END", "/END", "/END", "/END", "/END", "/END", "/END", "/END"}), true, "/keep/",
       "k", 7, 99, 1, 1, 500, 400},
      {"lines without numbers change nothing",
       Ini({m, "/o/", "a", "x", "dpi", "", " ", "/l/", "1360"}), true, "/o/", "a", 7, 99, 1, 1, 500,
       400},
      {"leading integers, blanks and a sign before them",
       Ini({m, "/o/", "a", " +1 rest", "300dpi", "-1", "2", "/l/", " 10.5\t20"}), true, "/o/", "a",
       1, 300, -1, 2, 10.5, 20},
      {"an integer beyond int changes nothing",
       Ini({m, "/o/", "a", "99999999999", "0", "0", "0", "/l/", "1 1"}), true, "/o/", "a", 7, 99, 0,
       0, 1, 1},
      {"line feeds alone", "/KVX-Photrace-Option\n/o/\nb\n0\n61\n0\n0\n/l/\n3 4\n/END\n", true,
       "/o/", "b", 0, 61, 0, 0, 3, 4},
      {"no marker: nothing read", Ini({"/KVX-Photrace-option", "/o/", "a"}), false, "/keep/", "k",
       7, 99, 1, 1, 500, 400},
      {"empty file", "", false, "/keep/", "k", 7, 99, 1, 1, 500, 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform_test::WriteText(path(), c.file);
    PhotoScanSettings s;
    s.outputFolder = "/keep/";
    s.nameAffix = "k";
    // No file in the table holds a 7, so finding it afterwards means that the line was not taken.
    s.affixPosition = 7;
    s.outputDpi = 99;
    s.outputFormat = 1;
    s.inputDisposal = 1;
    s.lastInputFolder = "/keep/";
    s.sheetWidth = 500;
    s.sheetHeight = 400;
    // The result tells whether the marker was found, compared with letter case, not whether the
    // other lines were usable: a file with nothing but the marker still loads.
    EXPECT_EQ(photrace::PhotoScanSettingsLoad(s, path()), c.loaded);
    EXPECT_EQ(s.outputFolder, c.folder);
    EXPECT_EQ(s.nameAffix, c.affix);
    EXPECT_EQ(s.affixPosition, c.position);
    EXPECT_EQ(s.outputDpi, c.dpi);
    EXPECT_EQ(s.outputFormat, c.format);
    EXPECT_EQ(s.inputDisposal, c.disposal);
    EXPECT_DOUBLE_EQ(s.sheetWidth, c.width);
    EXPECT_DOUBLE_EQ(s.sheetHeight, c.height);
  }
  PhotoScanSettings s;
  // A missing file returns false, the same answer as a file without the marker.
  EXPECT_FALSE(photrace::PhotoScanSettingsLoad(s, dir / "missing.ini"));
}

// NONE loads as an empty text and an empty text is saved as NONE, so loading and saving again must
// give the same bytes.
TEST_F(ScanSettings, NoneIsWrittenBackAsNone) {
  platform_test::WriteText(path(), Ini({"/KVX-Photrace-Option", "NONE", "NONE", "0", "60", "0", "0",
                                        "NONE", "1360.000000 1280.000000", "/END"}));
  PhotoScanSettings s;
  ASSERT_TRUE(photrace::PhotoScanSettingsLoad(s, path()));
  const std::string before = platform_test::ReadText(path());
  ASSERT_TRUE(photrace::PhotoScanSettingsSave(s, path()));
  EXPECT_EQ(platform_test::ReadText(path()), before);
}

TEST_F(ScanSettings, LongLinesAreCutNotOverrun) {
  const std::string m = "/KVX-Photrace-Option";
  // The file also stops after four lines, without /END.
  platform_test::WriteText(path(), Ini({m, std::string(100000, 'a'), "b", "1"}));
  PhotoScanSettings s;
  ASSERT_TRUE(photrace::PhotoScanSettingsLoad(s, path()));
  // The line is cut at 4096 characters and its remainder skipped. If the rest were read as the
  // next line, the affix would be a run of a's instead of "b".
  EXPECT_EQ(s.outputFolder.size(), 4096u);
  EXPECT_EQ(s.nameAffix, "b");
  EXPECT_EQ(s.affixPosition, 1);
}

// The setters refuse in different ways: a dpi of zero or less leaves the current value, while a
// sheet side of zero or less returns that side to its default. The sides are set to 700 and 600
// first so that this return is visible.
TEST(ScanSettingsSetters, DpiAndSheetSizeBounds) {
  PhotoScanSettings s;
  s.OutputDpiSet(0);
  s.OutputDpiSet(-3);
  EXPECT_EQ(s.outputDpi, 60);
  s.OutputDpiSet(300);
  EXPECT_EQ(s.outputDpi, 300);
  s.SheetWidthSet(700);
  s.SheetHeightSet(600);
  EXPECT_EQ(s.sheetWidth, 700);
  s.SheetWidthSet(0);
  s.SheetHeightSet(-1);
  EXPECT_EQ(s.sheetWidth, 1360.0);
  EXPECT_EQ(s.sheetHeight, 1280.0);
  photrace::PhotoScanSettingsSetDefault(s);
  EXPECT_EQ(s.outputDpi, 60);
  EXPECT_EQ(s.nameAffix, "out_");
}

// Position 0 puts the affix before the name and 1 after it; any other value drops both, leaving
// just "/o/.jpg". Formats 0, 1 and 2 choose jpg, bmp and tiff, and format 3 adds no extension.
TEST(ScanOutputNames, AffixPositionAndFormat) {
  // Only the last dot ends the name, so "a.b.jpg" keeps "a.b" and becomes "a.b_r.bmp". A name
  // without a dot counts as empty, so "noext" with affix "x" gives "x.jpg".
  struct Case {
    std::string affix;
    int position, format;
    std::string input, expected;
  } cases[] = {
      {"out_", 0, 0, "/p/IMG_0001.jpg", "/o/out_IMG_0001.jpg"},
      {"_r", 1, 0, "/p/IMG_7.bmp", "/o/IMG_7_r.jpg"},
      {"_r", 1, 1, "/p/a.b.jpg", "/o/a.b_r.bmp"},
      {"x", 0, 2, "/p/a.jpg", "/o/xa.tiff"},
      {"x", 2, 0, "/p/a.jpg", "/o/.jpg"},
      {"x", 0, 3, "/p/a.jpg", "/o/xa"},
      {"x", 0, 0, "/p/noext", "/o/x.jpg"},
      {"", 0, 0, "name.jpg", "/o/name.jpg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    PhotoScanSettings s;
    s.nameAffix = c.affix;
    s.affixPosition = c.position;
    s.outputFormat = c.format;
    EXPECT_EQ(photrace::OutputPathBuild(s, "/o/", c.input), c.expected);
  }
}

// With no folder set, OutData is made beside the photograph that is passed in. The folder handed
// back ends with a separator, which the path and list functions rely on because they append names
// directly.
TEST(ScanOutputFolder, SettingOrOutDataBesideTheFirstPhotograph) {
  platform_test::TestFolder dir;
  const std::string photos = dir / "photos";
  fs::create_directory(photos);
  PhotoScanSettings s;
  std::string folder;
  ASSERT_TRUE(photrace::OutputFolderPrepare(s, photos + "/a.jpg", folder));
  EXPECT_EQ(folder, photos + "/OutData/");
  EXPECT_TRUE(fs::is_directory(folder));
  ASSERT_TRUE(photrace::OutputFolderPrepare(s, photos + "/b.jpg", folder)) << "exists already";

  s.outputFolder = dir / "out";  // no final separator
  ASSERT_TRUE(photrace::OutputFolderPrepare(s, photos + "/a.jpg", folder));
  EXPECT_EQ(folder, (dir / "out") + "/");
  // The prepared folder goes straight into the path: ".../out/" and "out_a.jpg" join correctly
  // only because the missing separator was added.
  EXPECT_EQ(photrace::OutputPathBuild(s, folder, photos + "/a.jpg"), (dir / "out") + "/out_a.jpg");
  ASSERT_TRUE(photrace::PhotoScanOutputListWrite(folder, {}));
  EXPECT_TRUE(fs::exists(folder + "PTOutputImgInfo.txt"));

  s.outputFolder = dir / "missing/deeper/";
  // A marker value, to show that a failed call leaves the caller's text as it was.
  folder = "unchanged";
  EXPECT_FALSE(photrace::OutputFolderPrepare(s, photos + "/a.jpg", folder)) << "one level only";
  EXPECT_EQ(folder, "unchanged");
}

TEST(ScanDisposal, KeepRenameDelete) {
  platform_test::TestFolder dir;
  // Creates the file and returns its path, so a call written as an argument makes the photograph
  // just before it is disposed of.
  const auto photo = [&](const std::string& name) {
    platform_test::WriteText(dir / name, "photo " + name);
    return std::string(dir / name);
  };
  PhotoScanSettings s;
  s.inputDisposal = 0;
  EXPECT_TRUE(photrace::InputPhotoDispose(s, photo("k.jpg")));
  EXPECT_TRUE(fs::exists(dir / "k.jpg"));

  s.inputDisposal = 1;
  EXPECT_TRUE(photrace::InputPhotoDispose(s, photo("a.jpg")));
  EXPECT_FALSE(fs::exists(dir / "a.jpg"));
  EXPECT_EQ(platform_test::ReadText(dir / "SCN_a.jpg"), "photo a.jpg");
  // The name is taken: the photograph stays, the other file is not replaced.
  EXPECT_TRUE(photrace::InputPhotoDispose(s, photo("a.jpg")));
  EXPECT_EQ(platform_test::ReadText(dir / "a.jpg"), "photo a.jpg");
  EXPECT_EQ(platform_test::ReadText(dir / "SCN_a.jpg"), "photo a.jpg");
  // Until now both files held the same text, so a replacement would have gone unnoticed in the
  // content. A different text makes it visible; the call still returns true although nothing was
  // renamed.
  platform_test::WriteText(dir / "SCN_a.jpg", "older");
  EXPECT_TRUE(photrace::InputPhotoDispose(s, dir / "a.jpg"));
  EXPECT_EQ(platform_test::ReadText(dir / "SCN_a.jpg"), "older");

  s.inputDisposal = 2;
  EXPECT_TRUE(photrace::InputPhotoDispose(s, photo("d.jpg")));
  EXPECT_FALSE(fs::exists(dir / "d.jpg"));
  // The photograph was deleted two lines earlier, and deleting it a second time reports failure.
  EXPECT_FALSE(photrace::InputPhotoDispose(s, dir / "d.jpg")) << "missing";

  // A value outside 0 to 2 is refused and leaves the photograph in place.
  s.inputDisposal = 3;
  EXPECT_FALSE(photrace::InputPhotoDispose(s, photo("u.jpg")));
  EXPECT_TRUE(fs::exists(dir / "u.jpg"));
}

// Each entry is a marker, the path, then dpi, width and height, closed by an empty line. /END
// comes last even when there are no entries.
TEST(ScanOutputList, EntriesThenEndWithoutLineBreak) {
  platform_test::TestFolder dir;
  const std::string folder = dir.path() + "/";
  ASSERT_TRUE(photrace::PhotoScanOutputListWrite(
      folder, {{"/o/out_a.jpg", 60, 3212, 3023}, {"/o/out_c.jpg", 60, 3212, 3023}}));
  EXPECT_EQ(platform_test::ReadText(folder + "PTOutputImgInfo.txt"),
            "/IMAGE\r\n/o/out_a.jpg\r\n60 3212 3023\r\n\r\n"
            "/IMAGE\r\n/o/out_c.jpg\r\n60 3212 3023\r\n\r\n/END");
  // A second write starts the file afresh, so entries of an earlier run do not remain.
  ASSERT_TRUE(photrace::PhotoScanOutputListWrite(folder, {}));
  EXPECT_EQ(platform_test::ReadText(folder + "PTOutputImgInfo.txt"), "/END") << "replaced";
  // The list function does not make folders; that has to happen before it is called.
  EXPECT_FALSE(photrace::PhotoScanOutputListWrite(folder + "missing/", {}));
}

// Backslashes turn into slashes on loading, and a relative folder stays relative. A path already
// written with slashes passes unchanged.
TEST(ScanSettingsPaths, WindowsFoldersFromTheFileBecomeNative) {
  platform_test::TestFolder dir;
  const std::string path = dir / "Photrace.ini";
  platform_test::WriteText(path, Ini({"/KVX-Photrace-Option", "sub\\out\\", "a", "0", "60", "0",
                                      "0", "/native/folder/", "1 1"}));
  PhotoScanSettings s;
  ASSERT_TRUE(photrace::PhotoScanSettingsLoad(s, path));
  EXPECT_EQ(s.outputFolder, "sub/out/");
  EXPECT_EQ(s.lastInputFolder, "/native/folder/");
  EXPECT_EQ(photrace::PathFolderOf("/a/b/c.jpg"), "/a/b/");
  EXPECT_EQ(photrace::PathNameOf("/a/b/c.jpg"), "c.jpg");
  // Without a separator the folder is empty rather than ".", so folder plus name always gives back
  // the original path in these cases.
  EXPECT_EQ(photrace::PathFolderOf("c.jpg"), "");
}

}  // namespace
