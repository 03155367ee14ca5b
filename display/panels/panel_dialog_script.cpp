// Scripted answers of forms, for the tests of the commands that run forms:
// a queued answer stands in for the user of the next run of that form (the
// form is then not shown).  Without a queued answer a form runs for real.
#include <algorithm>
#include <cstring>
#include <deque>
#include <string>

#include "display/panels/panel_dialog.h"

namespace display {

namespace {

struct ScriptedForms {
  std::deque<PanelDialogAnswer> answers;
  std::deque<std::string> formNames;  // keeps the answers' form texts alive
  std::deque<std::vector<std::pair<int, std::string>>> texts;  // one list an answer
  std::vector<std::vector<char>> log;
};

ScriptedForms scripted;

}  // namespace

namespace panel_detail {

bool ScriptedAnswerTake(const char* form, float* numbers, int16_t numberCount, int16_t* choices,
                        int16_t choiceCount, int16_t* item, char* texts, int16_t textCount) {
  scripted.log.emplace_back(form, form + std::strlen(form) + 1);
  if (scripted.answers.empty()) return false;
  const PanelDialogAnswer& front = scripted.answers.front();
  if (front.form[0] != 0 && std::strcmp(front.form, form) != 0) return false;
  PanelDialogAnswer answer = front;
  const std::vector<std::pair<int, std::string>> answerTexts = scripted.texts.front();
  scripted.answers.pop_front();
  scripted.formNames.pop_front();
  scripted.texts.pop_front();
  if (choices)
    for (auto [slot, chosen] : answer.choices)
      if (slot >= 0 && slot < choiceCount) choices[slot] = chosen;
  if (numbers)
    for (auto [slot, value] : answer.numbers)
      if (slot >= 0 && slot < numberCount) numbers[slot] = value;
  constexpr size_t kSlotBytes = 80;
  if (texts)
    for (const auto& [slot, text] : answerTexts)
      if (slot >= 0 && slot < textCount) {
        char* at = texts + static_cast<size_t>(slot) * kSlotBytes;
        std::memset(at, ' ', kSlotBytes);
        std::memcpy(at, text.data(), std::min(text.size(), kSlotBytes));
      }
  *item = answer.item;
  return true;
}

}  // namespace panel_detail

void PanelDialogScriptPush(const PanelDialogAnswer& answer) { PanelDialogScriptPush(answer, {}); }

void PanelDialogScriptPush(const PanelDialogAnswer& answer,
                           const std::vector<std::pair<int, std::string>>& texts) {
  scripted.formNames.emplace_back(answer.form ? answer.form : "");
  scripted.answers.push_back(answer);
  scripted.answers.back().form = scripted.formNames.back().c_str();
  scripted.texts.push_back(texts);
}

void PanelDialogScriptReset() {
  scripted.answers.clear();
  scripted.formNames.clear();
  scripted.texts.clear();
  scripted.log.clear();
}

const std::vector<std::vector<char>>& PanelDialogLog() { return scripted.log; }

}  // namespace display
