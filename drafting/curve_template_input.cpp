// See curve_template_input.h.
#include "drafting/curve_template_input.h"

#include <cstring>
#include <utility>

#include "messages/message_text.h"

namespace drafting {

namespace {
// Keeps the one set of hooks, replaced whole by CurveTemplateHooksSet and lent out by reference,
// and picks single lines out of the drafting messages.
CurveTemplateHooks gHooks;
}  // namespace

void CurveTemplateHooksSet(CurveTemplateHooks hooks) { gHooks = std::move(hooks); }
const CurveTemplateHooks& CurveTemplateInput() { return gHooks; }

std::string DraftText(const char* key, int line) {
  if (line <= 0) return messages::MessageTextGet(9, key);
  char lines[8][80] = {};
  const int got = messages::MessageLinesGet(9, key, lines, 80);
  if (line > got) return {};
  // strnlen keeps the read inside the 80-byte row even without a terminator.
  std::string s(lines[line - 1], strnlen(lines[line - 1], 80));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace drafting
