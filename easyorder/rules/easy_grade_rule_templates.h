// The rule and information templates of the button bar: a fixed text whose
// markers stand for inputs (a point picked on the pattern, a number typed,
// an auxiliary point made, an earlier input repeated), filled marker by
// marker into the rule editor at the caret while the pattern maker picks
// and types. A rule template writes a whole rule line and, for templates 1
// to 19, starts again until an input is abandoned; an information template
// writes an expression that continues the current line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace easyorder {

inline constexpr int kRuleTemplates = 29;
inline constexpr int kInfoTemplates = 16;
// The command numbers of the information buttons that a number input of a
// rule template takes (information template = code - kInfoButtonBase).
inline constexpr int kInfoButtonBase = 30100;

// What a fill answers.
enum EasyGradeTemplateStatus : int16_t {
  kTemplateDone = 0,
  kTemplateBroken = 4,     // a marker last in the text, or its prompt line empty
  kTemplateAbandoned = 5,  // an input abandoned or its point refused
};

// The prompt list of a template: line m (1-based) prompts marker m.
using EasyGradePrompts = std::vector<std::string>;
// The prompts of rule template n and of information template n (empty for
// a number outside the templates).
EasyGradePrompts EasyGradeRuleTemplatePrompts(int16_t n);
EasyGradePrompts EasyGradeInfoTemplatePrompts(int16_t n);
// The texts of rule template n and information template n ("" outside).
std::string EasyGradeRuleTemplateText(int16_t n);
std::string EasyGradeInfoTemplateText(int16_t n);

// Fills a template text into the editor; numbers[m] (m 1 to 9) takes the
// point number of marker m. A status above.
int16_t EasyGradeRuleTemplateFill(const std::string& text, const EasyGradePrompts& prompts,
                                  int16_t numbers[10]);
int16_t EasyGradeInfoTemplateFill(const std::string& text, const EasyGradePrompts& prompts);

// EasyGradePointPickText's modes: a point without a number gets a new one,
// or is refused.
enum EasyGradePickTextMode : int16_t {
  kPickRefuseUnnumbered = 0,
  kPickNumberUnnumbered = 1,
};
// The point the user just gave: its reference ("p" and its number) written
// into the editor, text and number taking it. 0 done (also when an
// unnumbered point was refused: nothing written), 1 no point near enough.
int16_t EasyGradePointPickText(int16_t mode, const std::string& prompt, std::string& text,
                               int16_t& number);

// Runs rule template n (1 to 29; other numbers do nothing) and information
// template n (1 to 16). 0.
int16_t EasyGradeRuleTemplateRun(int16_t n);
int16_t EasyGradeInfoTemplateRun(int16_t n);

}  // namespace easyorder
