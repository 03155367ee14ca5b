// Automatic variables: the template table's name checks, lists, order and
// deletion, the ".vau" image, and the run that makes the variables.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "geometry/values/value_measure.h"
#include "macros/tests/var_fixture.h"
#include "macros/variables/var_auto.h"
#include "store/files/le_codec.h"

namespace {

using macros::AutoVarFile;
using macros::AutoVarTemplate;

// Drives the template table held in auto_ through AutoVarFile and then runs it with
// AutoVarSequenceRun. A template goes from Template() into auto_.edit, from where an append or a
// store puts it into the table. A list operation fills auto_.display with one-based table
// positions and Listed() turns these into names, so a listing must come before Listed() and be
// repeated once the table has changed. The numbers in selectOrder refer to the listed rows. What a
// run makes is read back through the fixture's Names() and Value().
class VarAutoTest : public vartest::VarTest {
 protected:
  void SetUp() override {
    VarTest::SetUp();
    AutoVarFile(auto_, macros::kAutoClear, 0);
    auto_.kindFilter = 0;
  }
  // Names and references are padded with blanks and carry no terminating zero, so a name must not
  // be longer than its field: memcpy takes its whole strlen. References fill the slots from 0 on,
  // and a filled slot gets choice 1.
  static AutoVarTemplate Template(int16_t kind, const char* name,
                                  std::vector<const char*> refs = {}) {
    AutoVarTemplate t;
    t.kind = kind;
    std::memset(t.name, ' ', sizeof t.name);
    std::memcpy(t.name, name, std::strlen(name));
    t.registered = 1;
    t.list = 1;
    t.mark = 1;
    for (size_t k = 0; k < refs.size(); ++k) {
      std::memset(t.refs[k], ' ', 8);
      std::memcpy(t.refs[k], refs[k], std::strlen(refs[k]));
      t.refChoice[k] = 1;
    }
    return t;
  }
  // Returns what the append answers: the new template's one-based position or a negative code,
  // which the tests expect to be -1 for a full table, -2 for a name already there and -3 for a
  // name such as 2DART.
  int16_t Add(const AutoVarTemplate& t) {
    auto_.edit = t;
    return AutoVarFile(auto_, macros::kAutoAppend, 0);
  }
  // The display entries count from 1, hence the - 1 into the table. A name of the full 8
  // characters has no blank; find then gives npos and substr keeps it whole.
  std::vector<std::string> Listed() {
    std::vector<std::string> names;
    const macros::AutoVarState& s = auto_;
    for (int k = 0; k < s.displayCount; ++k) {
      std::string n(s.table[s.display[k] - 1].name, 8);
      names.push_back(n.substr(0, n.find(' ')));
    }
    return names;
  }
  // The automatic-input screen's templates, as the screen hands them on.
  macros::AutoVarState auto_;
};

TEST_F(VarAutoTest, NamesAreCheckedAndTheTableBounded) {
  EXPECT_EQ(Add(Template(1, "DART2")), 1);
  EXPECT_EQ(Add(Template(1, "2DART")), -3);
  EXPECT_EQ(Add(Template(2, "Dart2")), -2) << "the same name whatever the letter case";
  auto_.edit = Template(1, "2DART");
  EXPECT_EQ(AutoVarFile(auto_, macros::kAutoStore, 1), -3);
  auto_.edit = Template(3, "dart2");
  EXPECT_EQ(AutoVarFile(auto_, macros::kAutoStore, 1), 0)
      << "a template is not compared with itself";
  EXPECT_EQ(auto_.table[0].kind, 3);
  // DART2 holds position 1, so T2 lands on 2 and T200 on 200, which fills the table.
  for (int i = 2; i <= 200; ++i) ASSERT_EQ(Add(Template(1, ("T" + std::to_string(i)).c_str())), i);
  boxes_.clear();
  EXPECT_EQ(Add(Template(1, "LAST")), -1);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find("full"), std::string::npos) << boxes_[0];
  EXPECT_EQ(auto_.count, 200);
}

TEST_F(VarAutoTest, TheListLeavesOutKindsAndVariablesThatExist) {
  Add(Template(3, "W1"));
  Add(Template(1, "L1"));
  Add(Template(3, "W2"));
  EXPECT_EQ(AutoVarFile(auto_, macros::kAutoListNew, 3), 2);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"W1", "W2"}));
  // A variable named W2 exists now: its template is not offered again.
  Append(store::kVarFormula, "w2", {}, {}, "1");
  EXPECT_EQ(AutoVarFile(auto_, macros::kAutoListNew, 3), 1);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"W1"}));
  // The plain list does not ask whether a variable exists, and 0 sets no kind: W1, L1 and W2 make
  // 3.
  EXPECT_EQ(AutoVarFile(auto_, macros::kAutoList, 0), 3);
}

TEST_F(VarAutoTest, ReorderAndDeleteFollowTheSelection) {
  for (const char* n : {"A", "B", "C", "D", "E"}) Add(Template(1, n));
  AutoVarFile(auto_, macros::kAutoList, 0);
  macros::AutoVarState& s = auto_;
  s.selectOrder[3] = 1;  // row 4 first
  s.selectOrder[0] = 2;  // then row 1
  // Numbered rows go to the front in the order of their numbers and the others follow as they
  // stood: D (1), A (2), then B, C, E.
  AutoVarFile(auto_, macros::kAutoReorder, 0);
  AutoVarFile(auto_, macros::kAutoList, 0);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"D", "A", "B", "C", "E"}));
  // Back to 0 first, or marks left from the reorder could count as selected for the deletion.
  std::fill(std::begin(s.selectOrder), std::end(s.selectOrder), int16_t{0});
  // The rows are those of the new listing: row 2 is A and row 5 is E, which leaves D, B, C.
  s.selectOrder[1] = 1;
  s.selectOrder[4] = 2;
  AutoVarFile(auto_, macros::kAutoDelete, 0);
  AutoVarFile(auto_, macros::kAutoList, 0);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"D", "B", "C"}));
  EXPECT_EQ(s.count, 3);
}

TEST_F(VarAutoTest, TheWorkingCopyIsReadAsItsCountAllows) {
  AutoVarTemplate f = Template(7, "F1");
  std::memset(f.formula, ' ', sizeof f.formula);
  std::memcpy(f.formula, "L1*2", 4);
  Add(Template(1, "L1"));
  Add(f);
  ASSERT_EQ(AutoVarFile(auto_, macros::kAutoWriteWork, 0), 0);
  std::ifstream in("$tempauto.vau", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  // 200 records of 106 bytes take 21200 bytes and 78 more follow, so the size does not depend on
  // the two templates in use.
  ASSERT_EQ(bytes.size(), 21278u);
  const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
  EXPECT_EQ(store::LeShortGet(b + 21200), 10001);
  EXPECT_EQ(store::LeShortGet(b + 21202), 2);
  // The second record starts at 106. Offset 26 within a record holds the formula of a kind 7
  // template but the mark choice of a length, so the bytes there can be read only with the kind
  // known.
  EXPECT_EQ(std::string(bytes.data() + 106 + 26, 4), "L1*2") << "the formula over the mark";
  EXPECT_EQ(store::LeShortGet(b + 26), 1) << "the mark choice of the length";
  // Emptied first, so that what is found after the read can come from the file alone.
  AutoVarFile(auto_, macros::kAutoClear, 0);
  ASSERT_EQ(AutoVarFile(auto_, macros::kAutoReadWork, 0), 0);
  EXPECT_EQ(auto_.count, 2);
  EXPECT_EQ(std::string(auto_.table[1].formula, 4), "L1*2");
  // Counts of 0 and 250 give an empty list.
  for (int16_t count : {0, 250}) {
    std::string damaged = bytes;
    store::LeShortPut(reinterpret_cast<uint8_t*>(damaged.data()) + 21202, count);
    // The unnamed stream is destroyed at the end of this statement, which closes the file before
    // the read opens it.
    std::ofstream("$tempauto.vau", std::ios::binary) << damaged;
    AutoVarFile(auto_, macros::kAutoReadWork, 0);
    EXPECT_EQ(AutoVarFile(auto_, macros::kAutoList, 0), 0) << count;
  }
}

TEST_F(VarAutoTest, ARunMakesLengthsFromPicksAndTheRestByName) {
  const int16_t a = SizedLine(1, 0, 0, 10, 0);
  const int16_t b = SizedLine(1, 0, 20, 12, 20);
  Add(Template(1, "back"));
  Add(Template(1, "front"));
  Add(Template(2, "gap", {"back", "front"}));
  // No template or variable is called nothere, so this distance is not made; the run still goes on
  // to the templates behind it.
  Add(Template(2, "missing", {"back", "nothere"}));
  AutoVarTemplate f = Template(7, "twice");
  std::memset(f.formula, ' ', sizeof f.formula);
  std::memcpy(f.formula, "back*2", 6);
  Add(f);
  AutoVarTemplate odd = Template(1, "odd");
  odd.list = 5;  // a list that does not exist: listed, never run
  Add(odd);
  AutoVarTemplate off = Template(1, "off");
  off.registered = 0;
  Add(off);
  std::vector<std::string> prompts;
  int picks = 0;
  input_.pick = [&](const char* prompt, int16_t) {
    prompts.push_back(prompt);
    // The first pick answers with line a, for back, and a later one with line b, for front.
    const int16_t element = picks++ == 0 ? a : b;
    return geometry::ElementRefValueMake(1, 1, element, 9, element == a ? 0 : 20);
  };
  EXPECT_EQ(macros::AutoVarSequenceRun(auto_, 0), 0);
  // Just back and front ask for a pick: gap finds its lines through their names, and odd and off
  // are passed over.
  ASSERT_EQ(prompts.size(), 2u);
  EXPECT_NE(prompts[0].find("back"), std::string::npos) << prompts[0];
  EXPECT_EQ(Names(1), (std::vector<std::string>{"back", "front", "gap", "twice"}));
  EXPECT_FLOAT_EQ(Value(1, 1), 10);
  EXPECT_EQ(macros::VarGet(1, 1).autoModify, 1);
  EXPECT_EQ(macros::VarGet(1, 3).kind, store::kVarDistance);
  EXPECT_EQ(macros::VarGet(1, 3).links[0], a);
  EXPECT_EQ(macros::VarGet(1, 3).links[1], b);
  EXPECT_FLOAT_EQ(Value(1, 4), 20);
  // Made: a kind-3 filter would list nothing of them again.
  EXPECT_EQ(AutoVarFile(auto_, macros::kAutoListNew, 1), 2) << "odd and off are still offered";
  // A single template that is no length is refused.
  AutoVarFile(auto_, macros::kAutoList, 2);
  boxes_.clear();
  // The list of kind 2 holds gap and missing, so row 1 is gap, a distance; the refusal answers 1
  // and shows one box.
  EXPECT_EQ(macros::AutoVarSequenceRun(auto_, 1), 1);
  EXPECT_EQ(boxes_.size(), 1u);
}

}  // namespace
