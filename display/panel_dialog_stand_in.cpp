// Stand-in for the panel forms until the in-window panels are built: a form
// is answered only from scripted answers (PanelDialogScriptPush); without one
// the form counts as missing, which the real code reports with the "gafopn1"
// box and -3, so nothing is ever taken as chosen by a user who saw no form.
//
// Calls up into the shell's message file (shell/command_table.h).
#include "display/panel_dialog.h"

#include <cstring>
#include <deque>
#include <string>

#include "platform/ui/dialogs.h"
#include "shell/command_table.h"

namespace display {

namespace {

struct ScriptedForms {
    std::deque<PanelDialogAnswer> answers;
    std::deque<std::string> formNames;   // keeps the answers' form texts alive
    std::vector<std::vector<char>> log;
};

ScriptedForms scripted;

void MissingFormShow(const char* name)
{
    char lines[4][40] = {};
    shell::MessageLinesGet(shell::kCategoryGeneral, "gafopn1", lines, 40);
    char format[41] = {};
    char title[41] = {};
    std::memcpy(format, lines[0], 40);
    std::memcpy(title, lines[1], 40);
    std::string path = std::string(name) + ".ptn";
    char text[160];
    shell::MessageFormat(text, sizeof text, format, "s", path.c_str());
    platform::ui::MessageBoxShow(0, text, title, platform::ui::MB_OK);
}

}  // namespace

int16_t PanelDialogRun(const char* name, int16_t /*mode*/, int16_t /*restore*/, char* /*texts*/,
                       int16_t /*textFlag*/, float* numbers, int16_t numberFlag, int16_t* choices)
{
    const char* form = name ? name : "";
    scripted.log.emplace_back(form, form + std::strlen(form) + 1);
    if (scripted.answers.empty() ||
        (scripted.answers.front().form[0] != 0 && std::strcmp(scripted.answers.front().form, form) != 0)) {
        MissingFormShow(form);
        return -3;
    }
    PanelDialogAnswer answer = scripted.answers.front();
    scripted.answers.pop_front();
    scripted.formNames.pop_front();
    if (choices)
        for (auto [slot, item] : answer.choices)
            if (slot >= 0)
                choices[slot] = item;
    if (numbers && numberFlag != 0)
        for (auto [slot, value] : answer.numbers)
            if (slot >= 0)
                numbers[slot] = value;
    return answer.item;
}

void PanelDialogScriptPush(const PanelDialogAnswer& answer)
{
    scripted.formNames.emplace_back(answer.form ? answer.form : "");
    scripted.answers.push_back(answer);
    scripted.answers.back().form = scripted.formNames.back().c_str();
}

void PanelDialogScriptReset()
{
    scripted.answers.clear();
    scripted.formNames.clear();
    scripted.log.clear();
}

const std::vector<std::vector<char>>& PanelDialogLog() { return scripted.log; }

}  // namespace display
