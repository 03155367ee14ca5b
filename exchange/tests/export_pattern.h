// The graded pattern both export tests write: three pieces in three sizes
// (S, M, L), graded by 2 in width and height, made in the store, with the
// named areas around them; the size table, the settings and an input
// double that notes every message box.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "exchange/aama/aama_export.h"
#include "exchange/dxf/dxf_writer.h"
#include "exchange/exchange_command.h"
#include "exchange/export/export_run.h"
#include "exchange/export_collect.h"
#include "exchange/export_params.h"
#include "exchange/tests/exchange_test_support.h"
#include "exchange/tests/export_piece.h"
#include "files/size_settings.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_settings.h"
#include "store/tests/input_double.h"

namespace exchange {
namespace exporttest {

class ExportPatternTest : public exchangetest::ExchangeStoreTest {
 protected:
  void SetUp(int16_t variant) {
    exchangetest::ExchangeStoreTest::SetUp();
    files::SizeSettingsReset();
    DxfWriterReset();
    run = ExportRun{};
    variant_ = variant;
    run.work.variant = variant;
    files::SizeCodeTable& t = files::SizeCodeTableCurrent();
    t.first = 1;
    t.last = 3;
    const char* names[3] = {"S     ", "M     ", "L     "};
    for (int i = 0; i < 3; ++i) std::memcpy(t.names[i], names[i], 6);
    // The program's settings: ends within the join tolerance meet.
    store::EnvironmentDefaults(store::Environment());
    store::EnvironmentDerivedUpdate();
    u = store::UnitScale();
    storetest::InputDouble& input = storetest::TestInputFresh();
    input.messageBox = [this](const char* text, const char* title, unsigned) {
      told.push_back(std::string(title) + ": " + text);
      return 1;
    };
  }
  void TearDown() override {
    ExchangeHooksSet({});
    DxfExportWorkFile(run, kWorkClose, 0);
    DxfExportCollectReset(run);
    DxfWriterReset();
    storetest::TestInputRemove();
    files::SizeSettingsReset();
    store::EnvironmentSettingsReset();
    exchangetest::ExchangeStoreTest::TearDown();
  }

  int16_t Store(int16_t kind, int16_t size, std::vector<float> rec, int16_t aux0 = 0,
                int16_t owner = 0) {
    rec.resize(store::kElementRecFloats);
    int16_t aux[store::kElementAuxShorts] = {aux0};
    int16_t attrs[store::kAttrCount] = {size, 7, 1, 1, 1, 0};
    int16_t made = 0;
    EXPECT_EQ(store::ElementStore(1, kind, attrs, rec.data(), aux, &made), 0);
    if (owner != 0) store::ElementInfoIo(1, store::kInfoWrite, made, store::kInfoOwnerCode, &owner);
    return made;
  }
  void Line(int16_t size, float x1, float y1, float x2, float y2, int16_t owner = 0) {
    Store(store::kKindLine, size, {x1 * u, y1 * u, x2 * u, y2 * u}, 0, owner);
  }
  void Text(int16_t size, float x, float y, const std::string& text) {
    float rec[store::kElementRecFloats] = {x * u, y * u, u, u, u};
    int16_t aux[store::kElementAuxShorts] = {0, 1, 1, 1};
    aux[4] = static_cast<int16_t>(text.size());
    std::memcpy(aux + 5, text.data(), text.size());
    int16_t attrs[store::kAttrCount] = {size, 7, 1, 1, 1, 0};
    int16_t made = 0;
    EXPECT_EQ(store::ElementStore(1, store::kKindText, attrs, rec, aux, &made), 0);
  }

  // The shared piece, with its text.
  void Piece(int k, int16_t s) {
    ExportPieceDraw(k, s, u,
                    [this](int16_t kind, int16_t size, std::vector<float> rec, int16_t aux0,
                           int16_t owner) { Store(kind, size, std::move(rec), aux0, owner); });
    Text(s, kPieceStep * static_cast<float>(k) + 3, 3, "PIECE:front");
  }
  void Pattern() {
    for (int k = 0; k < 3; ++k)
      for (int16_t s = 1; s <= 3; ++s) Piece(k, s);
  }
  // Three strips, 20 by 6 with a seam line 1 inside and a lengthwise grain
  // line 3 up, graded by moving each size kStripStep up: the first size's
  // grain line lies below the strips of the later sizes.
  static constexpr float kStripStep = 8.0f;
  // Each size's grain line as its block carries it, x1 y1 x2 y2 in
  // millimetres from the area's corner (1 left of and below the strips).
  struct StripGrain {
    const char* size;
    const char* line;
  };
  static constexpr StripGrain kStripGrains[] = {{"S", "50.0000 40.0000 170.0000 40.0000"},
                                                {"M", "50.0000 120.0000 170.0000 120.0000"},
                                                {"L", "50.0000 200.0000 170.0000 200.0000"}};
  void ShiftedStrips() {
    for (int k = 0; k < 3; ++k)
      for (int16_t s = 1; s <= 3; ++s) {
        const float x = kPieceStep * static_cast<float>(k), y = kStripStep * (s - 1);
        for (const float in : {0.0f, 1.0f}) {
          const float x1 = x + in, y1 = y + in, x2 = x + 20 - in, y2 = y + 6 - in;
          Line(s, x1, y1, x2, y1);
          Line(s, x2, y1, x2, y2);
          Line(s, x2, y2, x1, y2);
          Line(s, x1, y2, x1, y1);
        }
        Line(s, x + 4, y + 3, x + 16, y + 3, kOwnerGrain);
      }
  }
  // The areas around the pieces, 1 beyond the largest size.
  static void AreasMake() {
    store::AreaTable& t = store::AreaTableMain();
    t.count = 3;
    for (int k = 0; k < 3; ++k) {
      const float x0 = kPieceStep * static_cast<float>(k);
      const float u = store::UnitScale();
      const float box[4] = {(x0 - 1) * u, -1 * u, (x0 + 25) * u, 37 * u};
      std::memcpy(t.boxes[k], box, sizeof box);
      std::memset(t.names[k], ' ', 12);
      t.names[k][0] = static_cast<char>('1' + k);
    }
  }
  // Every area written into out.dxf by write with the parameters, all three
  // sizes exported around the base size, the style name "coat" and each
  // piece's texts: "front<n>", "shell", "2", and the fourth (annotation or
  // comment) "lined" for piece 1 and `others` for the rest.
  void ExportWrite(const DxfExportParams& p, int16_t base, void (*write)(ExportRun&),
                   const char* others) {
    DxfExportParamsApply(run.work, p);
    DxfExportWork& w = run.work;
    for (int16_t s = 1; s <= 3; ++s) w.sizeFlags[s] = 1;
    w.baseSize = base;
    EXPECT_EQ(DxfExportAreaRun(1, 0), 3);
    DxfTextCopy(Exchange().header[kHeaderStyle], "coat");
    for (int16_t n = 1; n <= 3; ++n) {
      DxfPieceFrame& f = Exchange().frames[static_cast<size_t>(n)];
      DxfTextCopy(f.texts[0], ("front" + std::to_string(n)).c_str());
      DxfTextCopy(f.texts[1], "shell");
      DxfTextCopy(f.texts[2], "2");
      DxfTextCopy(f.texts[3], n == 1 ? "lined" : others);
    }
    EXPECT_EQ(DxfWriterOpen("out.dxf"), 0);
    EXPECT_EQ(DxfExportWorkFile(run, kWorkCreate, 0), 0);
    write(run);
    EXPECT_EQ(DxfWriterClose(), 0);
    DxfExportWorkFile(run, kWorkClose, 0);
  }

  // The variant the test runs as, and the export's run: its working
  // options, piece tables, work file and error texts.
  int16_t variant_ = kVariantGeneric;
  ExportRun run;
  float u = 1.0f;
  std::vector<std::string> told;
};

}  // namespace exporttest
}  // namespace exchange
