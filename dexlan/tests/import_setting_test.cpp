// The import settings form on "$$dxfimp2.par": what it shows without a file
// and from a stored one, the values kept while tabs change, and the 256
// bytes OK writes, checked byte for byte against the layout.
#include "dexlan/form_dxf_imp_setting.h"

#include <gtest/gtest.h>

#include "dexlan/form_support.h"
#include "dexlan_fixture.h"

namespace dexlan {
namespace {

namespace ui = platform::ui;
using dexlan_test::Bytes;
using dexlan_test::DexlanTest;
using dexlan_test::Le;
using ImportSetting = DexlanTest;

// The settings file's bytes, field by field from the layout: the defaults,
// changed where a test says.
struct SettingBytes {
  float scale = 1;
  // Where a field holds one value per tab, index 1 belongs to the AAMA tab. That index is not the
  // tab number kept in last, which is 2 for AAMA.
  float curve[3] = {0.05f, 0.05f, 0.05f};
  float lineLen[3] = {10, 10, 10};
  float textHeight[2] = {1, 1};
  float notchFix[2] = {1, 1};
  float curveCheck = 15;
  float drill[2] = {1, 1};
  // last names the tab to open on: 0 is DXF, 1 is TIIP and 2 is AAMA. check is a single flag, not
  // one per tab.
  int16_t last = 1, check = 1;
  int16_t join[3] = {0, 0, 0};
  // areas, mirror, grain, outCut, gradeRel, innerText, inCut, notchLen,
  // notchHead, infoOut, title, design, piece, size, fabric, count, colour
  int16_t pairs[17][2] = {{1, 1}, {1, 1}, {0, 0}, {1, 1}, {1, 1}, {1, 1}, {0, 0}, {0, 0}, {0, 0},
                          {0, 0}, {0, 0}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {6, 6}};
  // The 14 leading floats fill bytes 0 to 55, the reserved floats run to 127, last starts at 128,
  // the pairs take 138 to 205 and the reserved shorts end at 255. A new field has to come out of a
  // reserved run, or the later offsets move and the size is no longer 256.
  Bytes Build() const {
    Le b;
    b.f32(scale);
    for (float v : curve) b.f32(v);
    for (float v : lineLen) b.f32(v);
    for (float v : textHeight) b.f32(v);
    for (float v : notchFix) b.f32(v);
    b.f32(curveCheck);
    for (float v : drill) b.f32(v);
    for (int i = 0; i < 18; ++i) b.f32(0);
    b.u16(static_cast<uint16_t>(last)).u16(static_cast<uint16_t>(check));
    for (int16_t v : join) b.u16(static_cast<uint16_t>(v));
    for (const auto& p : pairs) b.u16(static_cast<uint16_t>(p[0])).u16(static_cast<uint16_t>(p[1]));
    for (int i = 0; i < 25; ++i) b.u16(0);
    return b.b;
  }
};
// The values index the rows of pairs, so both must keep the same order. Column 0 is the TIIP tab
// and column 1 the AAMA tab; the AAMA colour, row 16, thus sits at byte 138 + 16 * 4 + 2 = 204.
enum Pair {
  kAreas,
  kMirror,
  kGrain,
  kOutCut,
  kGradeRel,
  kText,
  kInCut,
  kNotchLen,
  kNotchHead,
  kInfo,
  kTitle,
  kDesign,
  kPiece,
  kSize,
  kFabric,
  kCount,
  kColour
};

TEST_F(ImportSetting, WithoutAFileTheTiipTabShowsTheDefaults) {
  TfmDXFImpSet form;
  Form& f = form.form();
  EXPECT_EQ(Ctl(f, "tabCtl").itemIndex, kTabTiip);
  EXPECT_TRUE(Ctl(f, "rdbtnLineOff").checked);
  EXPECT_FALSE(Ctl(f, "edtCurve").enabled);
  EXPECT_EQ(Ctl(f, "edtCurve").text, "0.05");
  EXPECT_EQ(Ctl(f, "edtLineLen").text, "10");
  EXPECT_TRUE(Ctl(f, "ckbxCheck").checked);
  EXPECT_TRUE(Ctl(f, "ckbxRect").checked);
  EXPECT_EQ(Ctl(f, "cmbInnerColor").text, "White");
  EXPECT_TRUE(Ctl(f, "grpShape").visible);
  EXPECT_FALSE(Ctl(f, "grpCurve").visible);
  // The box is hidden on this tab, yet its default of 1 is still expected in the file, so a hidden
  // control must not be stored as 0.
  EXPECT_FALSE(Ctl(f, "ckbxGradeRel").visible);
  EXPECT_FALSE(Ctl(f, "ckbxDesign").enabled);  // part information off
  // Confirmed unchanged, the file holds exactly the defaults.
  ASSERT_TRUE(ui::FormClick(f, "btnOK"));
  EXPECT_EQ(f.modalResult, ui::kModalOk);
  EXPECT_EQ(Read("$$dxfimp2.par"), SettingBytes().Build());
}

TEST_F(ImportSetting, StoredValuesAreShownRoundedThenCutAndBadOnesReplaced) {
  SettingBytes stored;
  stored.last = 2;
  // Cutting alone would show a value below 0.05, such as 0.049 at three decimals. The stored float
  // has to be rounded first.
  stored.curve[1] = 0.0499999f;
  stored.join[1] = 1;
  // Neither 9 here nor 7 on the next line is accepted as a choice; they come back as 6 and 0, the
  // defaults of their fields.
  stored.pairs[kColour][1] = 9;
  stored.pairs[kNotchHead][1] = 7;
  Bytes bytes = stored.Build();
  // The pattern is not zero, so the comparison at the end fails if the form copies reserved bytes
  // through instead of clearing them.
  for (int i = 56; i < 128; ++i) bytes[static_cast<size_t>(i)] = 0xAB;  // reserved floats
  bytes[250] = 0x55;                                                    // a reserved short
  Write("$$dxfimp2.par", bytes);
  TfmDXFImpSet form;
  Form& f = form.form();
  EXPECT_EQ(Ctl(f, "tabCtl").itemIndex, kTabAama);
  EXPECT_EQ(Ctl(f, "edtCurve").text, "0.05");
  // Joining is on for AAMA through join[1], and that enables the box; with the defaults it is
  // disabled.
  EXPECT_TRUE(Ctl(f, "edtCurve").enabled);
  EXPECT_EQ(Ctl(f, "cmbInnerColor").itemIndex, 6);
  EXPECT_EQ(Ctl(f, "grpNochHead").itemIndex, 0);
  ASSERT_TRUE(ui::FormClick(f, "btnOK"));
  // This copies the fields, not the patched bytes, so Build puts zeros in the reserved places
  // again.
  SettingBytes expected = stored;
  expected.curve[1] = 0.05f;
  expected.pairs[kColour][1] = 6;
  expected.pairs[kNotchHead][1] = 0;
  EXPECT_EQ(Read("$$dxfimp2.par"), expected.Build());
}

// The form opens on TIIP, goes to AAMA, DXF and AAMA again, and ends on TIIP before the one OK.
// The controls are shared between tabs, so edits must be saved when a tab is left and must land in
// that tab's own column.
TEST_F(ImportSetting, EachTabKeepsItsEditsAcrossTabChanges) {
  TfmDXFImpSet form;
  Form& f = form.form();
  // AAMA: line joining on with new values, a shape, notch and info choice.
  ASSERT_TRUE(ui::FormItemChoose(f, "tabCtl", kTabAama));
  ASSERT_TRUE(ui::FormClick(f, "rdbtnLineOn"));
  ASSERT_TRUE(ui::FormTextEnter(f, "edtCurve", "0.2"));
  ASSERT_TRUE(ui::FormTextEnter(f, "edtLineLen", "7.5"));
  ASSERT_TRUE(ui::FormClick(f, "ckbxMirror"));  // off
  // This choice stores 1 in the kNotchLen row and leaves edtNochFix enabled, which is checked
  // after the tab changes.
  ASSERT_TRUE(ui::FormClick(f, "rdbtnNochFix"));
  ASSERT_TRUE(ui::FormTextEnter(f, "edtNochFix", "2.25"));
  ASSERT_TRUE(ui::FormItemChoose(f, "grpNochHead", 3));
  ASSERT_TRUE(ui::FormItemChoose(f, "rdgrpInCut", 1));
  ASSERT_TRUE(ui::FormClick(f, "rdbtnInfoOn"));
  ASSERT_TRUE(ui::FormClick(f, "ckbxTitle"));
  ASSERT_TRUE(ui::FormTextEnter(f, "edtTextHeight", "3.456"));  // cut to 3.45
  ASSERT_TRUE(ui::FormTextEnter(f, "edtDrill", "0.5"));
  ASSERT_TRUE(ui::FormItemChoose(f, "cmbInnerColor", 1));
  // DXF: the judgement angle; AAMA again shows what was edited.
  ASSERT_TRUE(ui::FormItemChoose(f, "tabCtl", kTabDxf));
  EXPECT_FALSE(Ctl(f, "grpShape").visible);
  // AAMA was left with joining on, so the off button shows that DXF loads its own join value
  // instead of keeping what the controls held.
  EXPECT_TRUE(Ctl(f, "rdbtnLineOff").checked);
  ASSERT_TRUE(ui::FormTextEnter(f, "edtCurveCheck", "400"));  // clamped to 360
  ASSERT_TRUE(ui::FormItemChoose(f, "tabCtl", kTabAama));
  EXPECT_EQ(Ctl(f, "edtCurve").text, "0.2");
  EXPECT_EQ(Ctl(f, "edtNochFix").text, "2.25");
  EXPECT_TRUE(Ctl(f, "edtNochFix").enabled);
  EXPECT_TRUE(Ctl(f, "ckbxDesign").enabled);
  EXPECT_FALSE(Ctl(f, "ckbxMirror").checked);
  EXPECT_EQ(Ctl(f, "cmbInnerColor").text, "Red");
  // TIIP: the common scale and check.
  ASSERT_TRUE(ui::FormItemChoose(f, "tabCtl", kTabTiip));
  EXPECT_TRUE(Ctl(f, "rdbtnLineOff").checked);
  ASSERT_TRUE(ui::FormTextEnter(f, "edtScale", "2.5"));
  ASSERT_TRUE(ui::FormClick(f, "ckbxCheck"));
  // Grain goes to column 0 because TIIP is showing; the AAMA column stays 0.
  ASSERT_TRUE(ui::FormClick(f, "ckbxGrain"));
  ASSERT_TRUE(ui::FormClick(f, "btnOK"));
  // Starting from the defaults, the comparison also fails if an edit spills into another tab's
  // column.
  SettingBytes expected;
  expected.last = 1;
  expected.scale = 2.5f;
  expected.check = 0;
  expected.join[1] = 1;
  expected.curve[1] = 0.2f;
  expected.lineLen[1] = 7.5f;
  expected.pairs[kMirror][1] = 0;
  expected.pairs[kGrain][0] = 1;
  expected.pairs[kNotchLen][1] = 1;
  expected.notchFix[1] = 2.25f;
  expected.pairs[kNotchHead][1] = 3;
  expected.pairs[kInCut][1] = 1;
  expected.pairs[kInfo][1] = 1;
  expected.pairs[kTitle][1] = 1;
  expected.textHeight[1] = 3.45f;
  expected.drill[1] = 0.5f;
  expected.pairs[kColour][1] = 1;
  expected.curveCheck = 360;
  EXPECT_EQ(Read("$$dxfimp2.par"), expected.Build());
}

// The inner block destroys the first form before the second is made, so the second has to get its
// tab from the file.
TEST_F(ImportSetting, OkOnTheDxfTabOpensTheNextFormThere) {
  {
    TfmDXFImpSet form;
    ASSERT_TRUE(ui::FormItemChoose(form.form(), "tabCtl", kTabDxf));
    ASSERT_TRUE(ui::FormClick(form.form(), "btnOK"));
    const Bytes written = Read("$$dxfimp2.par");
    ASSERT_EQ(written.size(), 256u);
    // Bytes 128 and 129 are the two halves of last. The value 0 is a real result here, since a
    // missing file would give 1, the TIIP tab.
    EXPECT_EQ(written[128], 0);
    EXPECT_EQ(written[129], 0);
  }
  TfmDXFImpSet next;
  EXPECT_EQ(Ctl(next.form(), "tabCtl").itemIndex, kTabDxf);
  EXPECT_TRUE(Ctl(next.form(), "grpCurve").visible);
}

TEST_F(ImportSetting, AShortFileLeavesTheFieldsBeyondItsEndAtZero) {
  // Eight bytes hold scale 3 and the first curve value 0.25. Because the file exists, the fields
  // after them read as 0 and do not take the defaults of a missing file.
  Write("$$dxfimp2.par", Le().f32(3).f32(0.25f).b);
  TfmDXFImpSet form;
  Form& f = form.form();
  EXPECT_EQ(Ctl(f, "edtScale").text, "3");
  EXPECT_EQ(Ctl(f, "tabCtl").itemIndex, kTabDxf);  // last variant 0
  EXPECT_EQ(Ctl(f, "edtCurveCheck").text, "0.1");  // 0, raised to the minimum
  EXPECT_FALSE(Ctl(f, "ckbxCheck").checked);
}

}  // namespace
}  // namespace dexlan
