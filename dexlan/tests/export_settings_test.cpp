// The export settings form as the main program meets it: the export
// `DXFExpSetting` called through the loaded library, the form driven by
// scripted records, and the four files it leaves checked byte for byte (the
// two 136-byte variant records) or key by key (the two INI files).
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dexlan_fixture.h"
#include "platform/profile.h"
#include "platform/ui/script.h"

namespace {

namespace ui = platform::ui;
using dexlan_test::Bytes;
using dexlan_test::DexlanTest;
using dexlan_test::Le;

// A variant record, field by field from its layout.  The defaults are what
// a record of zeros becomes once checked, for TIIP; Aama() for AAMA.
struct Record {
  float notchLen = 0.5f, notchCheck = 0.1f, innerCheck = 0, reserved = 0;
  std::string prefix, comment;  // padded with zeros to 60 and 20 bytes
  int16_t handling = 2, notchPos = 1, inner = 1, curve = 1, shape = 1, partName = 1, category = 3,
          unit = 1, f112 = 1, f114 = 1, f116 = 0, gradePoint = 0, f120 = 1, force = 2, angle = 1,
          prefixAdd = 2, commentUse = 0;
  static Record Aama() {
    Record r;
    r.f114 = 2;  // texts: none
    r.f116 = 1;  // purple lines: normal
    r.f120 = 0;
    return r;
  }
  Bytes Build() const {
    Le b;
    b.f32(notchLen).f32(notchCheck).f32(innerCheck).f32(reserved);
    std::string p = prefix, c = comment;
    p.resize(60, '\0');
    c.resize(20, '\0');
    b.raw(p).raw(c);
    for (int16_t v : {handling, notchPos, inner, curve, shape, partName, category, unit, f112, f114,
                      f116, gradePoint, f120, force, angle, prefixAdd, commentUse})
      b.u16(static_cast<uint16_t>(v));
    b.u16(0).u16(0).u16(0);
    return b.b;
  }
};

constexpr char kTiip[] = "$$tiip_exp.par";
constexpr char kAama[] = "$$aama_exp.par";
constexpr char kGerber[] = "$$am_grbr.par";
constexpr char kQuarnel[] = "Quarnel.dat";

class ExportSettings : public DexlanTest {
 protected:
  void SetUp() override {
    DexlanTest::SetUp();
    library_ = dlopen(QUELMAR_DEXLAN_LIBRARY, RTLD_NOW);
    ASSERT_NE(library_, nullptr) << dlerror();
    setting_ = reinterpret_cast<int32_t (*)(int32_t)>(dlsym(library_, "DXFExpSetting"));
    ASSERT_NE(setting_, nullptr);
  }
  void TearDown() override {
    if (library_ != nullptr) dlclose(library_);
    DexlanTest::TearDown();
  }
  // The export called with the tab after the scripted records; the form
  // records of the run ("control: description") and the boxes it showed.
  int32_t Run(int32_t tab, const std::string& script) {
    EXPECT_EQ(ui::ScriptAppend(script), 0) << script;
    const int32_t result = setting_(tab);
    RunLogTake();
    return result;
  }
  static std::string Ini(const char* section, const char* key, const char* path) {
    return platform::ProfileStringGet(section, key, "(missing)", path);
  }

  int32_t (*setting_)(int32_t) = nullptr;

 private:
  void* library_ = nullptr;
};

#define EXPECT_SHOWN(control, part) \
  EXPECT_NE(Shown(control).find(part), std::string::npos) << control << ": " << Shown(control)

// Without any file both variants start as checked records of zeros; OK
// writes both records, the tab and the Gerber defaults.
TEST_F(ExportSettings, WithoutFilesOkWritesTheCheckedRecordsAndTheDefaults) {
  EXPECT_EQ(Run(0, "form * read\nform btnOK click\n"), 0);
  EXPECT_EQ(boxes_, 0) << "missing files are not told";
  EXPECT_SHOWN("tabCtl", "item=0");
  EXPECT_SHOWN("rdGrpHandling", "item=1");
  EXPECT_SHOWN("edtNotchCheck", "text=\"0.1\"");
  EXPECT_SHOWN("rdbtnOriginal", "checked=1");
  EXPECT_SHOWN("edtNotchLen", "enabled=0");
  EXPECT_SHOWN("rdbtnCategoryNone", "checked=1");
  EXPECT_SHOWN("chkAngle", "checked=1 enabled=0");
  EXPECT_SHOWN("rdGrpMaker", "visible=0");
  EXPECT_SHOWN("edtGPNum", "visible=1");
  EXPECT_EQ(Read(kTiip), Record().Build());
  EXPECT_EQ(Read(kAama), Record::Aama().Build());
  EXPECT_EQ(Ini("DXF_EXP", "Type", kQuarnel), "0");
  for (const char* colour : {"blue", "red", "purple", "green", "aqua", "yellow", "white"})
    EXPECT_EQ(Ini("Label", colour, kGerber), "NM") << colour;
  EXPECT_EQ(Ini("Noch", "dist", kGerber), "0.03");
}

// Values outside their ranges are shown and written as the check replaces
// them.
TEST_F(ExportSettings, StoredValuesOutOfRangeAreReplaced) {
  struct Case {
    const char* what;
    float notchLen, notchCheck;
    int16_t handling, category, prefixAdd;
    const char* notchLenShown;
    const char* checkShown;
  };
  const Case cases[] = {
      {"zeros", 0, 0, 5, 0, 0, "text=\"0.5\"", "text=\"0.1\""},
      {"too long", 20000, 20000, -1, 4, 7, "text=\"0.5\"", "text=\"0.1\""},
      {"in range", 2.25f, 0.3f, 1, 1, 1, "text=\"2.25\"", "text=\"0.3\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Record stored;
    stored.notchLen = c.notchLen;
    stored.notchCheck = c.notchCheck;
    stored.shape = 2;  // the fixed length chosen, so it is written back
    stored.handling = c.handling;
    stored.category = c.category;
    stored.prefixAdd = c.prefixAdd;
    Write(kTiip, stored.Build());
    EXPECT_EQ(Run(1, "form * read\nform btnOK click\n"), 0);
    EXPECT_SHOWN("rdbtnFix", "checked=1");
    EXPECT_SHOWN("edtNotchLen", c.notchLenShown);
    EXPECT_SHOWN("edtNotchLen", "enabled=1");
    EXPECT_SHOWN("chkForce", "enabled=0");
    EXPECT_SHOWN("edtNotchCheck", c.checkShown);
    const bool inRange = c.handling == 1;
    EXPECT_SHOWN("rdGrpHandling", inRange ? "item=0" : "item=1");
    EXPECT_SHOWN("rdbtnCategoryArea", inRange ? "checked=1" : "checked=0");
    EXPECT_SHOWN("rdbtnCategoryNone", inRange ? "checked=0" : "checked=1");
    EXPECT_SHOWN("chkPrefix", inRange ? "checked=1" : "checked=0");
    EXPECT_SHOWN("edtPrefix", inRange ? "enabled=1" : "enabled=0");
    Record written = stored;
    written.notchLen = inRange ? 2.25f : 0.5f;
    written.notchCheck = inRange ? 0.3f : 0.1f;
    written.handling = inRange ? 1 : 2;
    written.category = inRange ? 1 : 3;
    written.prefixAdd = inRange ? 1 : 2;
    EXPECT_EQ(Read(kTiip), written.Build());
  }
}

// The two texts show up to their first zero byte; a field filled to its
// end shows whole and goes back cut to leave room for its zero byte.
TEST_F(ExportSettings, ThePrefixAndCommentKeyTexts) {
  struct Case {
    const char* what;
    std::string prefix, comment;
    const char* prefixShown;
    const char* commentShown;
    std::string prefixWritten, commentWritten;
  };
  const std::string full60(60, 'p'), full20(20, 'c');
  const Case cases[] = {
      {"as the main program writes them", "parts_", "COMMENT", "text=\"parts_\"",
       "text=\"COMMENT\"", "parts_", "COMMENT"},
      {"bytes after the zero", std::string("ab\0cd", 5), std::string("K\0junk", 6), "text=\"ab\"",
       "text=\"K\"", "ab", "K"},
      {"fields without a zero byte", full60, full20,
       "text=\"pppppppppppppppppppppppppppppppppppppppppppppppppppppppppppp\"",
       "text=\"cccccccccccccccccccc\"", std::string(59, 'p'), std::string(19, 'c')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Record stored;
    stored.prefix = c.prefix;
    stored.comment = c.comment;
    stored.prefixAdd = 1;
    stored.commentUse = 1;
    Write(kTiip, stored.Build());
    EXPECT_EQ(Run(1, "form edtPrefix read\nform edtCom read\nform btnOK click\n"), 0);
    EXPECT_SHOWN("edtPrefix", c.prefixShown);
    EXPECT_SHOWN("edtPrefix", "enabled=1");
    EXPECT_SHOWN("edtCom", c.commentShown);
    EXPECT_SHOWN("edtCom", "enabled=1");
    Record written = stored;
    written.prefix = c.prefixWritten;
    written.comment = c.commentWritten;
    EXPECT_EQ(Read(kTiip), written.Build());
  }
}

// Every control's choice lands in its own field, for each variant.
TEST_F(ExportSettings, TheControlsWriteTheirFields) {
  EXPECT_EQ(Run(1,
                "form rdGrpUnit item 1\nform rdGrpHandling item 0\nform rdGrpCurve item 1\n"
                "form rdbtnInnerOff click\nform rdGrpText item 1\nform rdGrpPurple item 1\n"
                "form rdGrpNotchPos item 2\nform edtNotchCheck text 0.25\n"
                "form chkForce click\nform rdbtnNameText click\nform chkPrefix click\n"
                "form edtPrefix text P-\nform rdbtnCategorySame click\n"
                "form rdbtnComInner click\nform edtCom text ABCDEFGHIJKLMNOPQRSTUVWXY\n"
                "form rdGrpArrange item 1\nform edtGPNum text -12\n"
                "form edtInnerCheck read\nform btnOK click\n"),
            0);
  EXPECT_SHOWN("edtInnerCheck", "enabled=0");
  Record tiip;
  tiip.unit = 2;
  tiip.handling = 1;
  tiip.curve = 2;
  tiip.inner = 2;
  tiip.f112 = 2;  // texts
  tiip.f120 = 2;  // purple lines
  tiip.notchPos = 3;
  tiip.notchCheck = 0.25f;
  tiip.force = 1;
  tiip.partName = 3;
  tiip.prefixAdd = 1;
  tiip.prefix = "P-";
  tiip.category = 2;
  tiip.commentUse = 1;
  tiip.comment = "ABCDEFGHIJKLMNOPQRS";  // a 25-character key keeps 19
  tiip.f114 = 2;                         // placement side by side
  tiip.gradePoint = -12;
  EXPECT_EQ(Read(kTiip), tiip.Build());
  EXPECT_EQ(Read(kAama), Record::Aama().Build()) << "the other variant as it was checked";

  // AAMA: the texts and purple lines in their AAMA fields, the Gerber maker
  // with the angle cleared, a fixed notch length.
  EXPECT_EQ(Run(2,
                "form rdGrpText item 0\nform rdGrpPurple item 1\nform rdGrpMaker item 1\n"
                "form chkAngle click\nform rdbtnFix click\nform edtNotchLen text 0.75\n"
                "form btnExtend read\nform btnOK click\n"),
            0);
  EXPECT_SHOWN("btnExtend", "enabled=1 visible=1");
  Record aama = Record::Aama();
  aama.f114 = 1;
  aama.f116 = 2;
  aama.f112 = 2;
  aama.angle = 2;
  aama.shape = 2;
  aama.notchLen = 0.75f;
  EXPECT_EQ(Read(kAama), aama.Build());
  EXPECT_EQ(Read(kTiip), tiip.Build());
  EXPECT_EQ(Ini("DXF_EXP", "Type", kQuarnel), "1");
}

// The maker "Other": no Gerber form, and angles always written.
TEST_F(ExportSettings, AamaWithTheMakerOtherWritesTheAngleOne) {
  Record stored = Record::Aama();
  stored.f112 = 2;  // Gerber, angles off
  stored.angle = 2;
  Write(kAama, stored.Build());
  EXPECT_EQ(Run(2, "form chkAngle read\nform rdGrpMaker item 0\nform * read\nform btnOK click\n"),
            0);
  // Shown as stored first, then "Other" chosen.
  EXPECT_NE(reads_.front().find("checked=0 enabled=1"), std::string::npos) << reads_.front();
  EXPECT_SHOWN("btnExtend", "enabled=0");
  EXPECT_SHOWN("chkAngle", "checked=1 enabled=0");
  Record written = stored;
  written.f112 = 1;
  written.angle = 1;
  EXPECT_EQ(Read(kAama), written.Build());
}

// Edits are kept across tab changes in memory; Cancel writes nothing.
TEST_F(ExportSettings, TabsKeepTheirEditsAndCancelWritesNothing) {
  Write(kTiip, Record().Build());
  Write(kAama, Record::Aama().Build());
  EXPECT_EQ(Run(0,
                "form rdGrpUnit item 1\nform tabCtl item 1\nform rdGrpUnit read\n"
                "form tabCtl item 0\nform rdGrpUnit read\nform btnCancel click\n"),
            1);
  ASSERT_EQ(reads_.size(), 2u);
  EXPECT_NE(reads_[0].find("item=0"), std::string::npos) << "AAMA shows its own unit";
  EXPECT_NE(reads_[1].find("item=1"), std::string::npos) << "TIIP kept its edit";
  EXPECT_EQ(Read(kTiip), Record().Build());
  EXPECT_EQ(Read(kAama), Record::Aama().Build());
  EXPECT_FALSE(std::filesystem::exists(kQuarnel));
  EXPECT_FALSE(std::filesystem::exists(kGerber));
  // The same edit confirmed after the round trip reaches the file.
  EXPECT_EQ(Run(0,
                "form rdGrpUnit item 1\nform tabCtl item 1\nform tabCtl item 0\n"
                "form tabCtl item 1\nform btnOK click\n"),
            0);
  Record tiip;
  tiip.unit = 2;
  EXPECT_EQ(Read(kTiip), tiip.Build());
  EXPECT_EQ(Ini("DXF_EXP", "Type", kQuarnel), "1");
  // The next opening without a preset starts on AAMA; a preset wins.
  EXPECT_EQ(Run(0, "form tabCtl read\nform imgFlag read\nform btnCancel click\n"), 1);
  EXPECT_SHOWN("tabCtl", "item=1");
  EXPECT_SHOWN("imgFlag", "AAMA");
  EXPECT_EQ(Run(1, "form tabCtl read\nform rdGrpUnit read\nform btnCancel click\n"), 1);
  EXPECT_SHOWN("tabCtl", "item=0");
  EXPECT_SHOWN("rdGrpUnit", "item=1");
  // A stored type outside 0..1 opens TIIP.
  WriteText(kQuarnel, "[DXF_EXP]\r\nType=7\r\n");
  EXPECT_EQ(Run(-1, "form tabCtl read\nform btnCancel click\n"), 1);
  EXPECT_SHOWN("tabCtl", "item=0");
}

// The Gerber form: labels chosen from lists, the distance cut to two
// decimals; left alone, the labels and distance go back as they were read.
TEST_F(ExportSettings, TheGerberLabelsAndDistance) {
  WriteText(kGerber,
            "[Nest]\r\nparts=1\r\ninternal=2\r\n[Label]\r\nblue=C\r\nred=nm\r\n"
            "[Noch]\r\ndist=0.035\r\n");
  // Not opened: as read, the other section kept.
  EXPECT_EQ(Run(2, "form btnOK click\n"), 0);
  EXPECT_EQ(Ini("Label", "blue", kGerber), "C");
  EXPECT_EQ(Ini("Label", "red", kGerber), "nm");
  EXPECT_EQ(Ini("Label", "white", kGerber), "NM");
  EXPECT_EQ(Ini("Noch", "dist", kGerber), "0.035");
  EXPECT_EQ(Ini("Nest", "parts", kGerber), "1");
  EXPECT_EQ(Ini("Nest", "internal", kGerber), "2");

  // Opened with the Gerber maker: red ("nm" is no item) shows no item; blue
  // is set to the empty item, purple to "Z".
  EXPECT_EQ(Run(2,
                "form rdGrpMaker item 1\nform btnExtend click\nform * read\n"
                "form cmbColor1 item 0\nform cmbColor3 item 15\nform btnOK click\n"
                "form btnOK click\n"),
            0);
  EXPECT_SHOWN("cmbColor1", "text=\"C\" item=2");
  EXPECT_SHOWN("cmbColor2", "text=\"\" item=-1");
  EXPECT_SHOWN("edtDist", "text=\"0.03\"");
  EXPECT_EQ(Ini("Label", "blue", kGerber), "");
  EXPECT_EQ(Ini("Label", "red", kGerber), "");
  EXPECT_EQ(Ini("Label", "purple", kGerber), "Z");
  EXPECT_EQ(Ini("Label", "green", kGerber), "NM");
  EXPECT_EQ(Ini("Noch", "dist", kGerber), "0.03");
  // An empty label reads back as empty, not as the default.
  EXPECT_EQ(Run(2,
                "form btnExtend click\nform cmbColor1 read\nform btnCancel click\n"
                "form btnCancel click\n"),
            1);
  EXPECT_SHOWN("cmbColor1", "text=\"\" item=0");
  // The Gerber form cancelled: nothing taken from it.
  EXPECT_EQ(Run(2,
                "form btnExtend click\nform cmbColor4 item 3\nform edtDist text 0.2\n"
                "form btnCancel click\nform btnOK click\n"),
            0);
  EXPECT_EQ(Ini("Label", "green", kGerber), "NM");
  EXPECT_EQ(Ini("Noch", "dist", kGerber), "0.03");
}

// A variant file that cannot be read is told and stands as a checked record
// of zeros; the rest of the form is read as usual.
TEST_F(ExportSettings, AnUnreadableVariantFileStandsAsCheckedZeros) {
  Write(kTiip, Bytes(40, 0x11));  // too short for a record
  Write(kAama, Record::Aama().Build());
  WriteText(kQuarnel, "[DXF_EXP]\r\nType=1\r\n");
  WriteText(kGerber, "[Noch]\r\ndist=0.1\r\n");
  EXPECT_EQ(Run(0, "box OK\nform tabCtl read\nform btnOK click\n"), 0);
  EXPECT_EQ(boxes_, 1);
  EXPECT_SHOWN("tabCtl", "item=1");
  EXPECT_EQ(Read(kTiip), Record().Build());
  EXPECT_EQ(Ini("Noch", "dist", kGerber), "0.1");
}

// A failed write replaces nothing: the error is shown and the form stays
// open, still able to be cancelled.
TEST_F(ExportSettings, AFailedWriteReplacesNothing) {
  Record tiip;
  tiip.unit = 2;
  Write(kTiip, tiip.Build());
  WriteText(kQuarnel, "[DXF_EXP]\r\nType=0\r\n");
  // The Gerber file cannot be put in place: a folder has its name.
  std::filesystem::create_directory(kGerber);
  EXPECT_EQ(Run(0, "form rdGrpUnit item 0\nform btnOK click\nbox OK\nform btnCancel click\n"), 1);
  EXPECT_EQ(boxes_, 1);
  EXPECT_EQ(Read(kTiip), tiip.Build());
  EXPECT_FALSE(std::filesystem::exists(kAama));
  EXPECT_EQ(Ini("DXF_EXP", "Type", kQuarnel), "0");
  for (const auto& entry : std::filesystem::directory_iterator("."))
    EXPECT_EQ(entry.path().filename().string().find('~'), std::string::npos)
        << entry.path() << " left behind";
}

}  // namespace

namespace {

// Both tabs and the Gerber form in English with the shipped texts, as PNG
// files beside the test programs (build/tests/dexlan_shots) for review.
TEST_F(ExportSettings, ScreenshotsInEnglish) {
  std::filesystem::copy_file(std::string(QUELMAR_BIN_DIR) + "/Quarnel.edt", "Quarnel.edt");
  const std::string folder = std::string(QUELMAR_BIN_DIR) + "/../tests/dexlan_shots";
  std::filesystem::create_directories(folder);
  EXPECT_EQ(Run(1, "form chkPrefix click\nshot " + folder +
                       "/export_settings_tiip.png\nform tabCtl item 1\nform rdGrpMaker item 1\n"
                       "shot " +
                       folder +
                       "/export_settings_aama.png\nform btnExtend click\n"
                       "form lblColor1 read\nshot " +
                       folder +
                       "/gerber_settings.png\nform btnCancel click\n"
                       "form btnCancel click\n"),
            1);
  EXPECT_SHOWN("lblColor1", "text=\"Blue\"");
  for (const char* shot : {"export_settings_tiip", "export_settings_aama", "gerber_settings"})
    EXPECT_TRUE(std::filesystem::exists(folder + "/" + shot + ".png")) << shot;
}

}  // namespace
