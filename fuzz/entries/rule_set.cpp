// An easy-order rule set file, added to the rule set as the set command
// loads one by name (the rule files it names are read when the set is
// applied, by the rule_file entry's reader).
#include <vector>

#include "easyorder/rules/easy_grade_rule_set.h"
#include "fuzz/fuzz_entry.h"
#include "fuzz/fuzz_support.h"

namespace {

using namespace easyorder;

int One(const uint8_t* data, size_t size) {
  fuzz::FileWrite(RuleSetFilePath("hostile"), data, size);
  fuzz::BoxesAnswer();
  RuleSetEntriesPut({});
  RuleSetLoad("hostile");
  if (RuleSetEntries().size() > 10) fuzz::Broken("rule_set", "more than ten entries in a set");
  std::vector<RuleSetEntry> entries;
  int16_t count = 0;
  RuleSetFileRead(RuleSetFilePath("hostile"), &entries, &count);
  return 0;
}

}  // namespace

QUELMAR_FUZZ_ENTRY("rule_set", fuzz::EasyOrderStart, One);
