// Rule files (".eru"): one easy-order set-up kept on disk — its name, the
// marked pieces with the geometry of their elements, the rule lines, the
// numbered grading points and the measurement items with their values in
// every size. Written from the current work; read back as templates that
// add to what is already loaded, so that several files apply together.
//
// The file is a stream of little-endian fields in 512-byte pages: a 30-byte
// header (version, then seven (page, byte) positions: end of data, name,
// pieces, rule lines, geometry, points, measurements), and the blocks in
// that order. Every record is described once, as a field list that both
// directions walk (easy_grade_rule_file.cpp).
//
// Reading takes the whole file into memory and checks every count and
// position against the file and the tables before anything is loaded: a
// damaged file is refused with a message and the loaded rules stay as they
// were. Writing builds the bytes in memory, writes them under a temporary
// name, flushes them to the disk and only then renames them over the file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "easyorder/easy_grade_state.h"

namespace easyorder {

// The modes of EasyGradeRuleFileIo.
enum EasyGradeRuleFileMode : int16_t {
  kRuleFileRead = 1,
  kRuleFileWrite = 3,
};

inline constexpr int kRuleNameBytes = 24;
inline constexpr int kRuleItemNameBytes = 12;
inline constexpr int kRuleItemTagBytes = 8;
inline constexpr int kRuleSizes = 100;
inline constexpr int kTemplateElementsMax = 30000;
inline constexpr int kTemplatePointsMax = 30000;
inline constexpr int16_t kRuleFileVersion = 7;
// A rule file is at most this long (the page numbers of its positions are
// 16-bit).
inline constexpr int64_t kRuleFileBytesMax = 32767LL * 512;

// One element of the geometry block: its kind and the data of the kind
// (line 4 floats, arc 5, curve 2n + 2 with n in counts[0], marks 10, text
// 9 floats of placement with its five counts and its text).
struct RuleFileElement {
  int16_t kind = 0;
  std::vector<float> rec;
  std::array<int16_t, 5> counts{};
  std::string text;
};

// One measurement item as the file keeps it.
struct RuleFileItem {
  char name[kRuleItemNameBytes] = {};
  char tag[kRuleItemTagBytes] = {};
  float pitchBase = 0;
  float pitchStep = 0;
};

// The whole content of a rule file.
struct RuleFileContent {
  int16_t version = kRuleFileVersion;
  char name[kRuleNameBytes] = {};
  std::vector<EasyGradePiece> pieces;
  std::vector<int16_t> elementCounts;  // per piece
  std::vector<std::string> lines;
  EasyGradeBox viewBox;
  std::vector<RuleFileElement> elements;  // pieces in order
  std::vector<EasyGradePoint> points;
  std::vector<RuleFileItem> items;
  int16_t sizeCount = kRuleSizes;
  int16_t baseSize = 0;
  std::array<int16_t, kRuleSizes> sizeFlags{};
  std::vector<std::array<float, kRuleSizes>> values;  // per item
};

// Reads one element (kind and data) at *at of bytes; marks (20, 22) carry
// their 40 bytes only when marksHaveData (rule files; older data files keep
// none). false when it runs past the end or holds a count out of range.
bool RuleFileElementRead(const std::vector<uint8_t>& bytes, size_t* at, RuleFileElement* element,
                         bool marksHaveData);
// Stores a file element as a template element of the current template
// piece (a graded value); false for a kind without data (left out).
bool TemplateElementAdd(const RuleFileElement& element, geometry::PointF ends[2]);

// One template piece range per count: its elements (counts[k] of them in
// turn) made template elements, the view box its source and the state's
// rule-file number its file. The ends of the elements made, in order.
std::vector<std::array<geometry::PointF, 2>> TemplateRangesAdd(
    const std::vector<RuleFileElement>& elements, const std::vector<int16_t>& counts,
    const EasyGradeBox& viewBox);
// Pairs the ends of the template elements from firstElement on with the
// first template point from firstPoint on closer than 0.05 x unit scale:
// its index becomes the element's start (end) and its piece the element's.
void TemplateEndsPair(size_t firstElement, size_t firstPoint,
                      const std::vector<std::array<geometry::PointF, 2>>& ends);

// The bytes of a rule file (padded to whole pages).
std::vector<uint8_t> RuleFileBytes(const RuleFileContent& content);
// Parses the bytes of a rule file. "" when it is sound; else a sentence
// that says what is wrong (nothing in *content is to be used then).
std::string RuleFileParse(const std::vector<uint8_t>& bytes, RuleFileContent* content);

// What one read added (the tool eorule prints them).
struct RuleFileCounts {
  int pieces = 0, elements = 0, points = 0, lines = 0, items = 0;
};

// Mode 1 reads folder\name.eru and adds its contents to the loaded rules;
// mode 3 writes the current work to it (asking "egtabl1" before writing
// over an existing file, unless EasyGradeRuleFileCreated was called for it
// just before). The name also becomes the current rule-file name. 0 done;
// 1 not opened, refused as damaged (told), not created or written (told),
// or the overwrite declined.
// A read that is given `counts` fills them with what it added.
int16_t EasyGradeRuleFileIo(int16_t mode, const char* folder, const char* name,
                            RuleFileCounts* counts = nullptr);
// The next write of this folder and name asks no question: its caller has
// made the file itself and confirmed on its own.
void EasyGradeRuleFileCreated(const char* folder, const char* name);

// The work kept in the work folder as name.eru ("gradtemp" before each
// command, "$$temp" by the end screen): the same layout, its name block the
// file's own path. 0 written, 1 not written (told).
int16_t EasyGradeSnapshotWrite(const char* name);

// The rule lines the writer takes: the rule editor's lines while it exists,
// else the rule-line slots, without a last line of fewer than 3 characters.
std::vector<std::string> RuleLinesToWrite();

// Rule file bytes of the current work (the writer's content): name block
// from `nameBlock`, lines filtered of "check" lines when `dropChecks`.
RuleFileContent RuleFileContentOfWork(const std::string& nameBlock, bool dropChecks);

// Writes bytes to a native path under a temporary name, flushes them and
// renames them over the path: "" done, else a sentence why not.
std::string RuleFileBytesStore(const std::string& nativePath, const std::vector<uint8_t>& bytes);
// Reads a whole native file of at most maxBytes, read only: "" done, else
// why not ("missing" when it does not exist).
std::string RuleFileBytesLoad(const std::string& nativePath, int64_t maxBytes,
                              std::vector<uint8_t>* bytes);

// Adds parsed content to the loaded rules as the reader does (the rule-file
// number of the state names its file in the rule set). `checkWrap` wraps
// the lines in check(1) ... check(0). 0; 1 when the loaded tables cannot
// take it (told; nothing added). `counts`, when given, takes what was added.
int16_t RuleFileContentAdd(const RuleFileContent& content, bool checkWrap,
                           RuleFileCounts* counts = nullptr);

// The rule folder kept in "$rulesv.par" of the settings folder, told apart
// by length: an 80-byte folder and a short, or a 128-byte folder with or
// without the first list entry shown (a short). "" when the file is
// missing or of neither length. *first receives the short (1 without).
std::string RuleFolderRead(int16_t* first = nullptr);
// Keeps the folder (128 bytes) and, when first > 0, the first list entry
// shown. 0, or 1 when it cannot be written.
int16_t RuleFolderWrite(const std::string& folder, int16_t first = 0);

// The work folder as a folder the user reads in a field: the one
// remembered at start-up, else the scratch folder.
std::string RuleWorkFolder();

// The save screen ("sys$rusv"). 0.
int16_t EasyGradeRuleFileSave();

}  // namespace easyorder
