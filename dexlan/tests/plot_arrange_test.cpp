// The plot auto-arrange form through the library's export `PlotArrangeDlg`:
// what it shows from "$$plauto.par", the size tables and the layer file, the
// 2,356 bytes it writes (checked byte for byte, presence flags unchanged)
// and the three results: 0 OK, 2 "Change", 1 otherwise.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dexlan/plot_arrange.h"
#include "dexlan_fixture.h"
#include "platform/ui/script.h"

namespace {

using dexlan::TfmPlotArrange;
namespace ui = platform::ui;
using dexlan_test::Bytes;
using dexlan_test::DexlanTest;
using dexlan_test::Le;

constexpr char kFile[] = "$$plauto.par";

// The file's bytes, field by field from its layout; the defaults are those
// of a missing file.
struct Arrange {
  int16_t rotation = 1, time = 0, split = 1, marginType = 1, sizeChoice = 0;
  std::vector<int16_t> sizeChosen = std::vector<int16_t>(100);
  int16_t fabricChoice = 0;
  std::vector<int16_t> fabricChosen = std::vector<int16_t>(47);
  std::vector<int16_t> sizePresent = std::vector<int16_t>(100);
  std::vector<int16_t> fabricPresent = std::vector<int16_t>(47);
  float space = 0.5f, margin = 3;
  uint8_t reservedFill = 0;  // what the reserved areas hold
  Bytes Build() const {
    Le b;
    for (int16_t v : {rotation, time, split, marginType, sizeChoice})
      b.u16(static_cast<uint16_t>(v));
    for (int16_t v : sizeChosen) b.u16(static_cast<uint16_t>(v));
    b.u16(static_cast<uint16_t>(fabricChoice));
    for (int16_t v : fabricChosen) b.u16(static_cast<uint16_t>(v));
    b.raw(std::string(106, static_cast<char>(reservedFill)));
    for (int16_t v : sizePresent) b.u16(static_cast<uint16_t>(v));
    for (int16_t v : fabricPresent) b.u16(static_cast<uint16_t>(v));
    b.raw(std::string(106 + 512, static_cast<char>(reservedFill)));
    b.f32(space).f32(margin);
    b.raw(std::string(1024, static_cast<char>(reservedFill)));
    return b.b;
  }
};

class PlotArrange : public DexlanTest {
 protected:
  void SetUp() override {
    DexlanTest::SetUp();
    library_ = dlopen(QUELMAR_DEXLAN_LIBRARY, RTLD_NOW);
    ASSERT_NE(library_, nullptr) << dlerror();
    dialog_ = reinterpret_cast<int32_t (*)()>(dlsym(library_, "PlotArrangeDlg"));
    ASSERT_NE(dialog_, nullptr);
    WriteText("Quarnel.edt", "[PlotArrange]\r\nNoFabric=(none)\r\n");
    SizeTablesWrite(1, 1, 100);
    // Ten layer names of 8 bytes, then the layer file's other data.
    std::string layers;
    for (const char* name : {"Shell", "Lining", "Fusing", "Pocket", "Trim", "Layer6", "Layer7",
                             "Layer8", "Layer9", "Eight_ch"}) {
      std::string n = name;
      n.resize(8, '\0');
      layers += n;
    }
    layers += "K-bytes L-bytes M-bytes N-bytes O-bytes ";
    WriteText("$$ltemp.par", layers);
  }
  void TearDown() override {
    if (library_ != nullptr) dlclose(library_);
    DexlanTest::TearDown();
  }
  int32_t Run(const std::string& script) {
    EXPECT_EQ(ui::ScriptAppend(script), 0) << script;
    const int32_t result = dialog_();
    RunLogTake();
    return result;
  }

  int32_t (*dialog_)() = nullptr;

 private:
  void* library_ = nullptr;
};

#define EXPECT_SHOWN(control, part) \
  EXPECT_NE(Shown(control).find(part), std::string::npos) << control << ": " << Shown(control)

TEST_F(PlotArrange, WithoutAFileTheDefaultsAreShownAndWritten) {
  EXPECT_EQ(Run("form * read\nform btnOK click\n"), 0);
  EXPECT_EQ(boxes_, 0);
  EXPECT_SHOWN("clistSize", "items=\"\" checks= enabled=0");
  EXPECT_SHOWN("clistFabric", "items=\"\" checks= enabled=0");
  EXPECT_SHOWN("grpRotate", "item=1");
  EXPECT_SHOWN("rdBtnP2", "checked=1");
  EXPECT_SHOWN("grpMargin", "item=1");
  EXPECT_SHOWN("grpMargin", "enabled=1");
  EXPECT_SHOWN("btnChange", "enabled=1");
  EXPECT_SHOWN("edtSpace", "text=\"0.5\"");
  EXPECT_SHOWN("edtMargin", "text=\"3\"");
  EXPECT_SHOWN("edtTime", "text=\"0\"");
  EXPECT_EQ(Read(kFile), Arrange().Build());
}

// The n-th present size is the n-th item of the list; "All" chooses every
// present size, "Select" the checked ones.  The presence flags go back as
// they came, the reserved areas cleared.
TEST_F(PlotArrange, SizesChosenFollowThePresentOnes) {
  Arrange stored;
  for (int size : {5, 7, 9}) stored.sizePresent[static_cast<size_t>(size - 1)] = 1;
  stored.sizeChosen[4] = 1;
  stored.sizeChosen[50] = 1;  // not present: never chosen
  stored.reservedFill = 0x5A;
  struct Case {
    const char* what;
    const char* script;
    std::vector<int> chosen;
    int16_t choice;
  };
  const Case cases[] = {
      {"All", "form btnOK click\n", {5, 7, 9}, 0},
      {"Select, the second item only",
       "form rdBtnS2 click\nform clistSize check 0 off\nform clistSize check 1 on\n"
       "form btnOK click\n",
       {7},
       1},
      {"Select, then All again",
       "form rdBtnS2 click\nform rdBtnS1 click\nform clistSize read\nform btnOK click\n",
       {5, 7, 9},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write(kFile, stored.Build());
    EXPECT_EQ(Run(std::string("form clistSize read\n") + c.script), 0);
    EXPECT_NE(reads_.front().find("items=\"5:S5|7:S7|9:S9\" checks=100 enabled=0"),
              std::string::npos)
        << reads_.front();
    if (reads_.size() > 1) {
      EXPECT_SHOWN("clistSize", "enabled=0");
    }
    Arrange written = stored;
    written.reservedFill = 0;
    written.sizeChoice = c.choice;
    std::fill(written.sizeChosen.begin(), written.sizeChosen.end(), 0);
    for (int size : c.chosen) written.sizeChosen[static_cast<size_t>(size - 1)] = 1;
    EXPECT_EQ(Read(kFile), written.Build());
  }
}

// Fabric names come from the layer file: ten names, then its other data,
// then nothing; fabric 0 is the message text.
TEST_F(PlotArrange, FabricsAreListedByLetterAndLayerName) {
  Arrange stored;
  for (int fabric : {0, 1, 10, 11, 15, 16}) stored.fabricPresent[static_cast<size_t>(fabric)] = 1;
  stored.fabricChoice = 1;
  stored.fabricChosen[0] = 1;
  stored.fabricChosen[16] = 1;
  Write(kFile, stored.Build());
  EXPECT_EQ(Run("form clistFabric read\nform rdBtnF2 read\nform clistFabric check 0 off\n"
                "form clistFabric check 2 on\nform btnOK click\n"),
            0);
  EXPECT_SHOWN("clistFabric",
               "items=\"(none)|A:Shell|J:Eight_ch|K:K-bytes |O:O-bytes |P:\" checks=100001 "
               "enabled=1");
  EXPECT_SHOWN("rdBtnF2", "checked=1");
  Arrange written = stored;
  std::fill(written.fabricChosen.begin(), written.fabricChosen.end(), 0);
  written.fabricChosen[10] = 1;
  written.fabricChosen[16] = 1;
  EXPECT_EQ(Read(kFile), written.Build());
}

// The values typed or chosen land in their fields; "Change" answers 2 and
// is offered only with splitting on; Cancel and the close box write nothing.
TEST_F(PlotArrange, OkChangeAndCancel) {
  EXPECT_EQ(Run("form edtSpace text 1.2345\nform edtTime text 90\nform grpRotate item 3\n"
                "form grpMargin item 2\nform edtMargin text 7.5\nform btnChange click\n"),
            2);
  Arrange changed;
  changed.space = 1.234f;  // three decimals, cut
  changed.time = 90;
  changed.rotation = 3;
  changed.marginType = 2;
  changed.margin = 7.5f;
  EXPECT_EQ(Read(kFile), changed.Build());

  EXPECT_EQ(Run("form rdBtnP1 click\nform btnChange read\nform grpMargin read\n"
                "form btnOK click\n"),
            0);
  EXPECT_SHOWN("btnChange", "enabled=0");
  EXPECT_SHOWN("grpMargin", "enabled=0");
  Arrange off = changed;
  off.split = 0;
  EXPECT_EQ(Read(kFile), off.Build());

  // Stored values beyond the last item show the last item.
  Arrange beyond;
  beyond.rotation = 9;
  beyond.marginType = 5;
  Write(kFile, beyond.Build());
  for (const char* end : {"form btnCancel click\n", "form * close\n"}) {
    EXPECT_EQ(
        Run(std::string("form grpRotate read\nform grpMargin read\nform rdBtnP1 click\n") + end), 1)
        << end;
    EXPECT_SHOWN("grpRotate", "item=3");
    EXPECT_SHOWN("grpMargin", "item=2");
    EXPECT_EQ(Read(kFile), beyond.Build());
  }
}

// A file that cannot be written is told and the form stays open; a later
// OK is not taken for "Change".
TEST_F(PlotArrange, AFailedWriteKeepsTheFormOpen) {
  std::filesystem::create_directory(kFile);
  EXPECT_EQ(Run("form btnChange click\nbox OK\nform btnCancel click\n"), 1);
  EXPECT_EQ(boxes_, 1);
  EXPECT_TRUE(std::filesystem::is_directory(kFile));
  // Driven as the form's own buttons: the failed "Change", then OK once the
  // file can be written.
  TfmPlotArrange form;
  EXPECT_EQ(ui::ScriptAppend("box OK\n"), 0);
  EXPECT_TRUE(ui::FormClick(form.form(), "btnChange"));
  EXPECT_EQ(form.form().modalResult, ui::kModalNone);
  std::filesystem::remove(kFile);
  EXPECT_TRUE(ui::FormClick(form.form(), "btnOK"));
  EXPECT_EQ(form.form().modalResult, ui::kModalOk);
  EXPECT_FALSE(form.ClosedByChange());
  EXPECT_EQ(Read(kFile), Arrange().Build());
  ui::ScriptLogTake();
}

// Without the size table the list stays empty and is told; the values are
// shown as stored, and "Select" keeps the stored size choices.
TEST_F(PlotArrange, AMissingSizeTableKeepsTheStoredChoices) {
  std::filesystem::remove("$$size1.par");
  Arrange stored;
  stored.sizeChoice = 1;
  stored.sizePresent[2] = stored.sizePresent[3] = 1;
  stored.sizeChosen[3] = 1;
  stored.rotation = 2;
  Write(kFile, stored.Build());
  EXPECT_EQ(Run("box OK\nform grpRotate read\nform clistSize read\nform btnOK click\n"), 0);
  EXPECT_EQ(boxes_, 1);
  EXPECT_SHOWN("grpRotate", "item=2");
  EXPECT_SHOWN("clistSize", "items=\"\"");
  EXPECT_EQ(Read(kFile), stored.Build());
}

// The size table named by a number from 10 on takes a letter.
TEST_F(PlotArrange, TheSizeTableNamedInTheSizeFile) {
  std::filesystem::remove("$$size1.par");
  SizeTablesWrite(10, 1, 100);
  Arrange stored;
  stored.sizePresent[11] = 1;
  Write(kFile, stored.Build());
  EXPECT_EQ(Run("form clistSize read\nform btnCancel click\n"), 1);
  EXPECT_EQ(boxes_, 0);
  EXPECT_SHOWN("clistSize", "items=\"12:S12\"");
  // A short table: the names past its end are empty.
  Write("$$size.par", Le().u16(2).b);
  Write("$$size2.par", Le().u16(1).u16(12).u16(0).raw(" Tall ").b);
  stored.sizePresent[0] = 1;
  Write(kFile, stored.Build());
  EXPECT_EQ(Run("form clistSize read\nform btnCancel click\n"), 1);
  EXPECT_EQ(boxes_, 0);
  EXPECT_SHOWN("clistSize", "items=\"1:Tall|12:\"");
}

// The form in English with the shipped texts, beside the test programs
// (build/tests/dexlan_shots) for review.
TEST_F(PlotArrange, ScreenshotInEnglish) {
  std::filesystem::remove("Quarnel.edt");
  std::filesystem::copy_file(std::string(QUELMAR_BIN_DIR) + "/Quarnel.edt", "Quarnel.edt");
  Arrange stored;
  for (int size : {3, 4, 5, 6}) stored.sizePresent[static_cast<size_t>(size - 1)] = 1;
  for (int fabric : {0, 1, 2}) stored.fabricPresent[static_cast<size_t>(fabric)] = 1;
  stored.sizeChoice = 1;
  stored.sizeChosen[3] = stored.sizeChosen[4] = 1;
  Write(kFile, stored.Build());
  const std::string folder = std::string(QUELMAR_BIN_DIR) + "/../tests/dexlan_shots";
  std::filesystem::create_directories(folder);
  EXPECT_EQ(
      Run("form clistFabric read\nshot " + folder + "/plot_arrange.png\nform btnCancel click\n"),
      1);
  EXPECT_SHOWN("clistFabric", "items=\"(No fabric)|A:Shell|B:Lining\"");
  EXPECT_TRUE(std::filesystem::exists(folder + "/plot_arrange.png"));
}

}  // namespace
