// Rule sets: up to ten rule files applied together (their templates, rule
// lines and items read one after another into the loaded rules), the
// screen that keeps the set (add, load and save a set file ".egp",
// reorder, delete, apply), the rule-file chooser with its previews, the
// chooser of an old data file (".egd") on the same list form, and the
// small chooser of a set file's name.
//
// A set file is ten records of a 128-byte folder and a 50-byte name and
// the number of entries used (a short): 1,782 bytes in the data folder,
// where the partner link reads it too. An older layout (ten 50-byte names
// and the count, 502 bytes) is told apart by its length.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace easyorder {

inline constexpr int kRuleSetMax = 10;
inline constexpr int kRuleSetNameBytes = 50;
inline constexpr int kRuleSetFolderBytes = 128;
inline constexpr int kRuleSetCommentBytes = 50;
inline constexpr int kSetNameTyped = 20;
inline constexpr int kSetFileLongBytes =
    kRuleSetMax * (kRuleSetFolderBytes + kRuleSetNameBytes) + 2;
inline constexpr int kSetFileShortBytes = kRuleSetMax * kRuleSetNameBytes + 2;

// One entry of the rule set: the rule file's name (no extension), its
// folder and a comment (the set it came from).
struct RuleSetEntry {
  std::string name, folder, comment;
};

// The rule set as kept in the state (the run screen lists its names).
std::vector<RuleSetEntry> RuleSetEntries();
void RuleSetEntriesPut(const std::vector<RuleSetEntry>& entries);

// Entries marked 1 first, then those marked 2 and so on to 9, then the
// unmarked ones, each group in list order (marks: one per entry, 0 none).
std::vector<RuleSetEntry> RuleSetReordered(const std::vector<RuleSetEntry>& entries,
                                           const std::vector<int16_t>& marks);
// Only the unmarked entries, in order.
std::vector<RuleSetEntry> RuleSetUnmarked(const std::vector<RuleSetEntry>& entries,
                                          const std::vector<int16_t>& marks);

// The layouts of a set file, by length.
enum RuleSetLayout : int16_t {
  kSetUnread = 0,  // missing, unreadable, or of neither length
  kSetNamesOnly = 1,
  kSetWithFolders = 2,
};
// Reads a set file (native path): its entries (name and folder trimmed at
// the first blank; the folder "" in the short layout) and the count as
// stored (which may lie outside 1 to 10; the entries are those below it).
RuleSetLayout RuleSetFileRead(const std::string& nativePath, std::vector<RuleSetEntry>* entries,
                              int16_t* count);
// The path of the set file of a name in the data folder.
std::string RuleSetFilePath(const std::string& name);
// Writes the entries (at most ten) as a set file: "" done, else why not.
std::string RuleSetFileWrite(const std::string& nativePath,
                             const std::vector<RuleSetEntry>& entries);

// Adds the entries of set file `name` behind the current ones, each with
// the set's name as its comment; the entries of the older layout (names
// only) take the remembered rule folder ("$rulesv.par", else the data
// folder). "" done, else the message key of the refusal: "egruinp4" (no
// such set, a count outside 1 to 10), "egruinp2" (more than ten entries
// together).
std::string RuleSetLoad(const std::string& name);
// Writes the current entries as set `name`, reads it back and makes its
// entries (commented with the name) the rule set. "" done, else why not.
std::string RuleSetSave(const std::string& name);
// Adds a rule file to the set: 0, or 1 when the set holds ten already
// (told with "egruinp2").
int16_t RuleSetAdd(const RuleSetEntry& entry);

// Applies the rule set (the screen's button 3): the first time the loaded
// rules are cleared and every entry is read into them, numbered in turn;
// pressed again before a clear, "egruinp5" tells that everything is
// cleared, and it is. 0.
int16_t RuleSetApply();

// The rule-set screen (easy-order group 2 item 1). 0.
int16_t EasyGradeRuleSetInput();

// The rule-file chooser: a page of ten rule files of the folder kept in
// "$rulesv.par" (other than "gradtemp"), each drawn in its cell. 0 with the
// chosen name and folder; 1 cancelled; -3 when the form cannot be opened.
int16_t EasyGradeRuleFilePick(int16_t mode, std::string* name, std::string* folder);
// Draws the pieces of a rule file into a view window on the screen
// rectangle and gives its name block. 0; 1 when it cannot be read.
int16_t EasyGradeRuleFilePreview(const std::string& folder, const std::string& name, int16_t left,
                                 int16_t top, int16_t right, int16_t bottom,
                                 std::string* nameBlock);
// The chooser of an old data file (".egd") on the same form, its folder in
// "$cnvrulesv.par". Mode 1 shows the list at once; other modes ask for a
// typed name first ("egname1"). 0 chosen, 1 cancelled.
int16_t EasyGradeEgdChoose(int16_t mode, std::string* name, std::string* folder);
// The choosers' mode that shows the list at once.
inline constexpr int16_t kChooseFromList = 1;

// The files of a folder that a list takes: names matching prefix + "*" +
// extension (".eru" or ".egd"), in the order found, "gradtemp.eru" left
// out, at most 10,000 looked at. Names without the extension.
std::vector<std::string> RuleFilesListed(const std::string& folder, const std::string& prefix,
                                         const char* extension);
// The first entry shown of a list of `count` files after paging: back or
// on by ten, never below 1 nor onto a page past the last file.
int RuleListPage(int first, int count, int step);

// The chooser of a set file's name: mode 1 an existing set, mode 2 an
// existing or a new name. 0 with the name (at most 20 characters), 1
// cancelled.
enum EasyGradeFileNameMode : int16_t { kNameExisting = 1, kNameNew = 2 };
int16_t EasyGradeFileNamePick(int16_t mode, std::string* name);
// The set names the chooser lists: the ".egp" files of the data folder,
// names beginning with "$$" left out, each up to its "." and 20 characters.
std::vector<std::string> RuleSetNamesListed();

}  // namespace easyorder
