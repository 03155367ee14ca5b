// Tablet records: the formats of the 22 models decoded as the tablets send
// them, the stream form, and the mailbox reader.
#include "digitize/tablet_records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "digitize/tablet_port.h"
#include "digitize/tests/tablet_simulator.h"
#include "platform/ui/record.h"

namespace digitize {
namespace {

// Checks the record decoders from two directions: literal records must give results worked out by
// hand, and records written by the simulator must decode to the centimetres they were made from.
// DigitizerRecordDecode takes a model, a length and a remembered button and returns a verdict,
// while DigitizerStreamRecordDecode takes no model and is judged by the status, button and point
// it leaves in its output. The remembered button starts at 0 wherever it is used, and only the
// model 14 test carries it from one record to the next.
struct Case {
  const char* what;
  int16_t model;
  std::string record;
  RecordVerdict verdict;
  int16_t button;
  float x, y;  // with UnitScale 1
};

// In this table a record of the wrong length, or with a button or status its model refuses, is
// skipped. One of the right length whose fixed letters or digits do not read has failed.
TEST(TabletRecords, CasesOfTheFormats) {
  // Coordinates are counts divided by the model's counts per centimetre: model 3 has 500, so 1000
  // and 2000 become 2 and 4. Model 10 first takes 9450 off Y, so 09450 becomes 0, while model 15,
  // with the same layout, does not. Button characters differ as well: 8 on model 17 and A on model
  // 18 mean button 4, but 4 on model 21 means button 3.
  const std::vector<Case> cases = {
      {"model 1 status 0", 1, "0 001500002500", kRecordAccepted, 1, 1.5f, 2.5f},
      {"model 1 pen up", 1, "U 001500002500", kRecordAccepted, -1, 1.5f, 2.5f},
      {"model 1 status 3", 1, "3 000010000020", kRecordAccepted, 4, 0.01f, 0.02f},
      {"model 1 status 4 refused", 1, "4 001500002500", kRecordSkipped, 0, 0, 0},
      {"model 1 one short", 1, "0 00150000250", kRecordSkipped, 0, 0, 0},
      {"model 1 garbage of its length", 1, "ABCDEFGHIJKLMN", kRecordFailed, 0, 0, 0},
      {"model 3 half counts", 3, "1001000002000", kRecordAccepted, 2, 2.0f, 4.0f},
      {"model 4 button 7 as sent", 4, "0001000,002000,07", kRecordAccepted, 7, 1.0f, 2.0f},
      {"model 4 garbage", 4, "abcdefg,hijklm,no", kRecordFailed, 0, 0, 0},
      {"model 5 X 1000", 5, "0 0100000000", kRecordAccepted, 1, 2.502f, 0},
      {"model 11 Y 1000", 11, "1 0000001000", kRecordAccepted, 2, 0, 2.540973f},
      {"model 6 button 5 refused", 6, "0001000,0002000,05", kRecordSkipped, 0, 0, 0},
      {"model 6 button 4", 6, "0001000,0002000,04", kRecordAccepted, 4, 1.0f, 2.0f},
      {"model 7 button 3", 7, "00100,00200,3", kRecordAccepted, 3, 1.0f, 2.0f},
      {"model 8 X form", 8, "X00100,00200 ", kRecordAccepted, 1, 1.0f, 2.0f},
      {"model 8 letter N", 8, "N 00100,00200", kRecordAccepted, 3, 1.0f, 2.0f},
      {"model 8 other letter", 8, "Q 00100,00200", kRecordAccepted, 0, 1.0f, 2.0f},
      {"model 9 without AP", 9, "XY00039400787", kRecordFailed, 0, 0, 0},
      {"model 9 status 1", 9, "AP10039400787", kRecordAccepted, 2, 394 / 393.7f, 787 / 393.7f},
      {"model 10 Y 9450", 10, "XY00394,09450,01", kRecordAccepted, 1, 394 / 393.7f, 0},
      {"model 15 no offset", 15, "XY00500,01000,02", kRecordAccepted, 2, 1.0f, 2.0f},
      {"model 12 at sign", 12, "@03940787", kRecordAccepted, 3, 394 / 39.37f, 787 / 39.37f},
      {"model 12 hash skipped", 12, "#03940787", kRecordSkipped, 0, 0, 0},
      {"model 13 digit 0", 13, "000394+00787", kRecordAccepted, 1, 394 / 393.7f, 787 / 393.7f},
      {"model 16 pen up", 16, "U00394+00787", kRecordAccepted, -1, 394 / 393.7f, 787 / 393.7f},
      {"model 22 has no pen up", 22, "U00394+00787", kRecordSkipped, 0, 0, 0},
      {"model 17 button 8", 17, "00400,00800,8", kRecordAccepted, 4, 1.0f, 2.0f},
      {"model 20 button A", 20, "00393,00787,A", kRecordAccepted, 4, 393 / 393.47f, 787 / 393.47f},
      {"model 18 button A", 18, "A000100000002000", kRecordAccepted, 4, 1.0f, 2.0f},
      {"model 21 button 4", 21, "4000100000002000", kRecordAccepted, 3, 1.0f, 2.0f},
      {"model 2 no point", 2, "anything", kRecordAccepted, 0, 0, 0},
      {"model 23 no point", 23, "0 001500002500", kRecordAccepted, 0, 0, 0},
  };
  for (const Case& c : cases) {
    int16_t remembered = 0;
    DigitizerRecord out;
    const RecordVerdict v = DigitizerRecordDecode(
        c.model, c.record.c_str(), static_cast<int>(c.record.size()), 1.0f, &remembered, &out);
    EXPECT_EQ(v, c.verdict) << c.what;
    if (v != kRecordAccepted) continue;
    EXPECT_EQ(out.button, c.button) << c.what;
    // Model 2 sends no coordinates and 23 lies past the 22 models. Both are accepted without a
    // point, so callers must look at hasPoint before using the coordinates.
    EXPECT_EQ(out.hasPoint, c.model != 2 && c.model != 23) << c.what;
    if (!out.hasPoint) continue;
    // The tolerance is a tenth of the finest count in the table, 0.001 cm, so a coordinate misread
    // by one count still fails.
    EXPECT_NEAR(out.point.x, c.x, 1e-4) << c.what;
    EXPECT_NEAR(out.point.y, c.y, 1e-4) << c.what;
  }
}

TEST(TabletRecords, UnitScaleMultipliesThePoint) {
  int16_t remembered = 0;
  DigitizerRecord out;
  // 1000 counts of model 5 are 2.502 cm, and the scale of 10 makes that 25.02.
  ASSERT_EQ(DigitizerRecordDecode(5, "0 0100000000", 12, 10.0f, &remembered, &out),
            kRecordAccepted);
  EXPECT_NEAR(out.point.x, 25.02f, 1e-3);
}

// A record whose point the drawing cannot hold (a unit scale gone wrong:
// infinite, not a number, or one that carries the point past a float's
// range) is refused as undecodable, in both forms, instead of entering an
// infinite point.
TEST(TabletRecords, APointBeyondAFloatIsRefused) {
  // Model 1 X 9999999 is 999.9999 cm (ten-thousandths), model 5 X 1000 is
  // 2.502 cm: times 1e36, the first lies past 3.4e38, the second within.
  const float kHuge = 1e36f;
  // Finite in itself, so the overflow shows only in the product; testing the scale alone would not
  // catch it.
  struct Scale {
    float unitScale;
    bool fits;
  };
  // The row with scale 1 shows that the digits are readable, so the other rows are refused for
  // their scale.
  for (const Scale& s :
       std::vector<Scale>{{INFINITY, false}, {NAN, false}, {kHuge, false}, {1.0f, true}}) {
    int16_t remembered = 0;
    DigitizerRecord out;
    // Each axis holds six digits, 999999 thousandths of a centimetre, so the product with 1e36 is
    // about 1e39.
    const RecordVerdict v =
        DigitizerRecordDecode(1, "0 999999999999", 14, s.unitScale, &remembered, &out);
    EXPECT_EQ(v, s.fits ? kRecordAccepted : kRecordFailed) << s.unitScale;
    if (!s.fits) {
      EXPECT_EQ(out.status, -1) << s.unitScale;
      DigitizerRecord stream;
      DigitizerStreamRecordDecode("0 999999999999", 14, s.unitScale, &stream);
      EXPECT_EQ(stream.status, -1) << s.unitScale;
      EXPECT_EQ(stream.button, kButtonNone) << s.unitScale;
    }
  }
  // The same large scale on a point that stays within range is taken.
  int16_t remembered = 0;
  DigitizerRecord out;
  ASSERT_EQ(DigitizerRecordDecode(5, "0 0100000000", 12, kHuge, &remembered, &out),
            kRecordAccepted);
  // Divided back before comparing, because neighbouring floats near 2.5e36 lie far more than 1e-3
  // apart.
  EXPECT_NEAR(out.point.x / kHuge, 2.502f, 1e-3);
}

TEST(TabletRecords, Model14RemembersItsLastButton) {
  int16_t remembered = 0;
  DigitizerRecord out;
  // The short form starts with a blank where the full form has its button digit, so its button can
  // only come from the remembered value.
  const std::string short13 = tabletsim::Short14(100, 200);
  ASSERT_EQ(DigitizerRecordDecode(14, short13.c_str(), 13, 1.0f, &remembered, &out),
            kRecordAccepted);
  EXPECT_EQ(out.button, 0);
  // Button 3 is sent as the digit 2, since this model counts its buttons from 0.
  const std::string full = tabletsim::Record(14, 3, 100, 200);
  ASSERT_EQ(full.size(), 14u);
  ASSERT_EQ(DigitizerRecordDecode(14, full.c_str(), 14, 1.0f, &remembered, &out), kRecordAccepted);
  EXPECT_EQ(out.button, 3);
  // The same short record now gives 3 instead of 0, which is why a caller must keep the remembered
  // value between records.
  ASSERT_EQ(DigitizerRecordDecode(14, short13.c_str(), 13, 1.0f, &remembered, &out),
            kRecordAccepted);
  EXPECT_EQ(out.button, 3);
  EXPECT_NEAR(out.point.x, 1.0f, 1e-5);
  // A 14-character record with a button the model does not send is passed
  // over and leaves the remembered one.
  ASSERT_EQ(DigitizerRecordDecode(14, "7 00100,00200 ", 14, 1.0f, &remembered, &out),
            kRecordSkipped);
  EXPECT_EQ(remembered, 3);
}

// Every model, every button, through the simulator's records: the point
// comes back within one count of the model's resolution.
TEST(TabletRecords, EveryModelRoundTripsThroughItsFormat) {
  for (int model = 1; model <= kDigitizerModels; ++model) {
    if (model == 2) continue;
    for (int button = 1; button <= 4; ++button) {
      // Shifting by the button gives each record its own point and keeps X and Y apart, so swapped
      // axes or a stale point would show.
      const double x = 12.34 + button, y = 23.45 - button;
      const std::string r = tabletsim::RecordAt(model, button, x, y);
      int16_t remembered = 0;
      DigitizerRecord out;
      ASSERT_EQ(DigitizerRecordDecode(static_cast<int16_t>(model), r.c_str(),
                                      static_cast<int>(r.size()), 1.0f, &remembered, &out),
                kRecordAccepted)
          << "model " << model << " record '" << r << "'";
      const int16_t expected = model == 4 || model == 8 ? button : button;
      EXPECT_EQ(out.button, expected) << "model " << model;
      // Rounding to a whole count costs at most half a count. On model 12, 13.34 cm is sent as 525
      // counts and returns as about 13.335, within its 0.0254 cm count.
      EXPECT_NEAR(out.point.x, x, tabletsim::Resolution(model, false)) << "model " << model;
      EXPECT_NEAR(out.point.y, y, tabletsim::Resolution(model, true)) << "model " << model;
    }
  }
}

TEST(TabletRecords, StreamForm) {
  struct StreamCase {
    std::string record;
    int16_t status, button;
    float x, y;
  };
  // With status 0, X 1.499 gives button 5 and X 1.5 gives button 0, so the limit itself belongs to
  // the drawing side. The status field says only whether the record could be read: it is 0 even
  // for the pen-up record, whose button is -1.
  const std::vector<StreamCase> cases = {
      {"0 001499000000", 0, 5, 1.499f, 0},    {"0 001500000000", 0, 0, 1.5f, 0},
      {"4 012000013000", 0, 4, 12.0f, 13.0f}, {"U 012000013000", 0, -1, 12.0f, 13.0f},
      {"0 000100000100", 0, 5, 0.1f, 0.1f},
  };
  for (const StreamCase& c : cases) {
    DigitizerRecord out;
    DigitizerStreamRecordDecode(c.record.c_str(), 14, 1.0f, &out);
    EXPECT_EQ(out.status, c.status) << c.record;
    EXPECT_EQ(out.button, c.button) << c.record;
    EXPECT_NEAR(out.point.x, c.x, 1e-5) << c.record;
    EXPECT_NEAR(out.point.y, c.y, 1e-5) << c.record;
  }
  // Nothing to scan: status -1, button 0, the point as it was.
  DigitizerRecord out;
  // Values other than 0 tell a point left alone from one that was cleared.
  out.point = {7, 8};
  DigitizerStreamRecordDecode("", 0, 1.0f, &out);
  EXPECT_EQ(out.status, -1);
  EXPECT_EQ(out.button, 0);
  EXPECT_EQ(out.point.x, 7);
}

}  // namespace
}  // namespace digitize
