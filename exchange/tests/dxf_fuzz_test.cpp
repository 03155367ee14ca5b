// Seeded damage to good AAMA files, fed to the group reader and through the
// whole import for a few seconds: every read ends, no group is longer than
// its field, and an import of a damaged file ends imported or refused with
// the files closed. QUELMAR_MUTATION_SEED replays a seed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "exchange/aama/aama_import.h"
#include "exchange/dxf/dxf_reader.h"
#include "exchange/exchange_command.h"
#include "exchange/tests/exchange_test_support.h"
#include "platform/tests/seeded_mutation.h"
#include "platform/ui/script.h"

namespace exchange {
namespace {

// A small piece with all the entities the import reads.
const char kGood[] =
    "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  0\nENDSEC\n"
    "  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  8\n1\n  2\nP_M\n 70\n0\n 10\n0.0\n 20\n0.0\n"
    "  0\nPOLYLINE\n  8\n1\n 66\n1\n 70\n1\n"
    "  0\nVERTEX\n  8\n1\n 10\n0\n 20\n0\n  0\nVERTEX\n  8\n1\n 10\n100\n 20\n0\n"
    "  0\nVERTEX\n  8\n1\n 10\n100\n 20\n100\n  0\nVERTEX\n  8\n1\n 10\n50\n 20\n130\n"
    "  0\nVERTEX\n  8\n1\n 10\n0\n 20\n100\n  0\nSEQEND\n  8\n1\n"
    "  0\nPOINT\n  8\n2\n 10\n100\n 20\n0\n  0\nPOINT\n  8\n3\n 10\n50\n 20\n130\n"
    "  0\nPOINT\n  8\n4\n 10\n100\n 20\n100\n 38\n5\n 50\n180\n"
    "  0\nLINE\n  8\n7\n 10\n50\n 20\n20\n 11\n50\n 21\n90\n"
    "  0\nLINE\n  8\n8\n 10\n10\n 20\n50\n 11\n90\n 21\n50\n"
    "  0\nPOINT\n  8\n13\n 10\n30\n 20\n30\n  0\nCIRCLE\n  8\n8\n 10\n60\n 20\n60\n 40\n5\n"
    "  0\nTEXT\n  8\n1\n 10\n0\n 20\n0\n 40\n5\n  1\nPIECE NAME: P\n"
    "  0\nTEXT\n  8\n1\n 10\n0\n 20\n0\n 40\n5\n  1\nSIZE: M\n"
    "  0\nENDBLK\n  8\n1\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n"
    "  0\nTEXT\n  8\n1\n 10\n0\n 20\n0\n  1\nUNITS: METRIC\n"
    "  0\nTEXT\n  8\n1\n 10\n0\n 20\n0\n  1\nSAMPLE SIZE: M\n"
    "  0\nINSERT\n  8\n1\n  2\nP_M\n 10\n0\n 20\n0\n  0\nENDSEC\n  0\nEOF\n";

class DxfFuzzTest : public exchangetest::ExchangeStoreTest {
 protected:
  void SetUp() override {
    ExchangeStoreTest::SetUp();
    ExchangeHooks hooks;
    hooks.grainLine = [](geometry::PointF, geometry::PointF) { return std::vector<int16_t>{}; };
    hooks.drillMark = [](geometry::PointF, float) { return std::vector<int16_t>{}; };
    ExchangeHooksSet(hooks);
  }
  void TearDown() override {
    ExchangeHooksSet({});
    ExchangeStoreTest::TearDown();
  }
  // Every box a round may show, answered.
  static void Answers() { platform::ui::ScriptAppend("box OK\nbox OK\nbox OK\nbox OK"); }
};

TEST_F(DxfFuzzTest, DamagedFilesEndEveryReadAndEveryImport) {
  const uint64_t seed = mutationtest::Seed();
  SCOPED_TRACE("QUELMAR_MUTATION_SEED=" + std::to_string(seed));
  const mutationtest::Bytes good(kGood, kGood + std::strlen(kGood));
  const int rounds = mutationtest::ForSeconds(
      3.0, seed, good,
      [&](const mutationtest::Bytes& bytes) {
        mutationtest::FileWrite("fuzz.dxf", bytes);
        // The reader alone: at most one group per two bytes, texts within
        // their field, and the end of the file ends it.
        Answers();
        ASSERT_EQ(DxfFileOpenClose(kDxfRead, "fuzz.dxf"), kDxfOpened);
        size_t groups = 0;
        while (DxfGroupRead(nullptr, nullptr, nullptr) >= 0) {
          ASSERT_LE(std::strlen(DxfGroupCurrent().text), static_cast<size_t>(kDxfLineMax));
          ASSERT_LE(++groups, bytes.size() / 2 + 1);
        }
        DxfFileOpenClose(kDxfClose, nullptr);
        platform::ui::ScriptLogTake();
        // The whole import.
        DxfExchangeReset(kResetAll);
        Answers();
        ImportRun run;
        if (AamaImportRead(run, "fuzz.dxf") == 0) AamaImportMake(run);
        EXPECT_FALSE(DxfFileIsOpen());
        platform::ui::ScriptLogTake();
      },
      [&] { return HasFatalFailure(); });
  EXPECT_GT(rounds, 10);
}

}  // namespace
}  // namespace exchange
