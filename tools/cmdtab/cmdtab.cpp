// Parsing, checking and layout of the command-table and message-file
// sources, and the check and dump of compiled files.
//
// Source format (UTF-8, one statement a line, "#" starts a comment line):
//   [menu]              the menu bar: entries, `menu "Label" {` ... `}` and `-`
//   [popup]             level-4 entries of the popups and the toolbar (chain 4)
//   [chain N]           N = 5, 6, 7: point commands, key commands, typed names
//   [messages N]        N = 8 to 16: message keys of that category
// An entry: KEY PAGE GROUP ITEM [result=R] [repeat=N] [steps=a,b,..] [counts=a,b,..]
// A message key: KEY [lines=N] [width=W] [text=KINDS]
// Lines of the entry or key above: `> text`, or `>{KINDS} text` for a line
// used as a printf format whose conversions are KINDS (d u x f s c; `-` for
// a plain text). KEY is a bare word or a "quoted text".
#include "tools/cmdtab/cmdtab.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "platform/encoding.h"
#include "shell/commands/command_table.h"

namespace cmdtab {

namespace {

using shell::CommandTableRecord;
using shell::kCommandKeyMax;
using shell::kCommandRecordSize;
using shell::kMessageRecordSize;
using shell::kMessageTextMax;

// The highest record number, not a count. Record 0 is set aside in both files, so each may hold
// 32,768 records in all.
constexpr int kRecordLimit = 32767;  // chain links are signed shorts

// One `>` line. `declared` is kept apart from `kinds` because `>{-}` states that the line is plain
// text, while a "%" in an undeclared line is an error unless its key has text=.
struct Line {
  std::string text;   // CP932
  std::string kinds;  // printf conversions when declared
  bool declared = false;
  int lineNo = 0;
};

// One statement of any kind. Entries are held by pointer, so each keeps its address while the
// vectors around it grow; the parser's open levels and `last` rely on that.
struct Entry {
  enum Kind { kCommand, kSubmenu, kSeparator, kMessage } kind = kCommand;
  std::string key;  // CP932
  int16_t page = 0, group = 0, item = 0, resultMode = 0, repeatStep = 0;
  int16_t steps[10] = {};
  int16_t counts[10] = {};
  std::vector<Line> lines;
  // The minimum, the width and the text kinds serve EntryCheck; Place does not write them to the
  // table. A width of 0 means the general limit, kMessageTextMax.
  int minLines = 0;
  int width = 0;
  std::string textKinds;
  bool textDeclared = false;
  int level = 0;
  int chain = 0;
  // "source:line" of the statement. EntryCheck replaces the part after the last colon to report
  // one of the entry's lines.
  std::string where;
  std::vector<std::unique_ptr<Entry>> children;  // submenus
};

// What all sources of one Compile add to: a section that comes up again, in the same source or
// another, continues the same list. The error list is the caller's.
struct Parser {
  std::vector<std::string>* errors;
  std::vector<std::unique_ptr<Entry>> menu;
  // The map's ascending order matters: Compile lays the chains out by walking it, which puts chain
  // 4 ahead of the deeper levels.
  std::map<int, std::vector<std::unique_ptr<Entry>>> chains;  // 4 to 16

  // Records the fault and lets the caller go on, so one run reports as many faults as it can.
  // Compile later fails because the list has grown.
  void Fail(const std::string& where, const std::string& what) {
    errors->push_back(where + ": " + what);
  }
};

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// Keys and lines are converted before they are measured, so the length limits count Shift-JIS
// bytes: a two-byte character takes two of a key's 32.
bool ToCp932(const std::string& utf8, std::string* out) {
  return platform::Utf8ToCp932(utf8, out) == 0;
}

// Splits "KEY rest" where KEY is a bare word or a quoted text.
bool SplitKey(const std::string& s, std::string* key, std::string* rest) {
  // A quoted key may hold blanks but no quote, since there is no escape: `"Zoom In" 3 1 2` gives
  // the key `Zoom In` and the rest ` 3 1 2`.
  if (!s.empty() && s[0] == '"') {
    size_t end = s.find('"', 1);
    if (end == std::string::npos) return false;
    *key = s.substr(1, end - 1);
    *rest = s.substr(end + 1);
    return true;
  }
  // Without a blank the whole statement is the key and the rest is empty, which is enough for a
  // message key but not for a command.
  size_t sp = s.find_first_of(" \t");
  *key = s.substr(0, sp);
  *rest = sp == std::string::npos ? "" : s.substr(sp);
  return true;
}

// Fills `out` from the front and leaves the places not listed as they were, 0 in a new entry.
// "3,,5" fails on its empty part, and so does a number too many.
bool ParseShorts(const std::string& list, int16_t* out, int max) {
  std::stringstream ss(list);
  std::string part;
  int n = 0;
  while (std::getline(ss, part, ',')) {
    if (n >= max) return false;
    char* end = nullptr;
    long v = std::strtol(part.c_str(), &end, 10);
    // The range test also catches numbers too long for strtol, which returns its largest or
    // smallest long for them.
    if (part.empty() || *end != 0 || v < -32768 || v > 32767) return false;
    out[n++] = static_cast<int16_t>(v);
  }
  return true;
}

// The whole string must be the number: "12x" and "" fail. `*v` is written even on failure, so
// callers must look at the result first.
bool ParseInt(const std::string& s, long lo, long hi, long* v) {
  char* end = nullptr;
  *v = std::strtol(s.c_str(), &end, 10);
  return !s.empty() && *end == 0 && *v >= lo && *v <= hi;
}

// `-` stands alone for plain text; mixed with conversion letters, as in "d-", it is refused.
bool KindsValid(const std::string& kinds) {
  if (kinds == "-") return true;
  for (char c : kinds)
    if (!std::strchr("duxfsc", c)) return false;
  return true;
}

// Fills an entry or message key from the statement after its key.
bool ParseAttributes(Parser& p, Entry& e, const std::string& rest, const std::string& where) {
  // Words are split at blanks, so a value cannot contain one: `steps=1,2` is one attribute,
  // `steps=1, 2` is an attribute and a stray number.
  std::stringstream ss(rest);
  std::string word;
  std::vector<std::string> numbers;
  while (ss >> word) {
    size_t eq = word.find('=');
    if (eq == std::string::npos) {
      // Words without "=" are collected in order, so attributes may stand before, between or after
      // the page, group and item.
      numbers.push_back(word);
      continue;
    }
    std::string name = word.substr(0, eq), value = word.substr(eq + 1);
    long v = 0;
    bool ok = true;
    // The kind of the entry decides which names are known, so `width=` on a command is as bad as a
    // misspelt name. In the branches below the comma operator stores the value even when the test
    // fails; that does no harm, as the caller drops the entry when this returns false.
    if (name == "result" && e.kind == Entry::kCommand)
      ok = ParseInt(value, -32768, 32767, &v), e.resultMode = static_cast<int16_t>(v);
    else if (name == "repeat" && e.kind == Entry::kCommand)
      ok = ParseInt(value, 0, 10, &v), e.repeatStep = static_cast<int16_t>(v);
    else if (name == "steps" && e.kind == Entry::kCommand)
      ok = ParseShorts(value, e.steps, 10);
    else if (name == "counts" && e.kind == Entry::kCommand)
      ok = ParseShorts(value, e.counts, 10);
    else if (name == "lines" && e.kind == Entry::kMessage)
      ok = ParseInt(value, 0, 1000, &v), e.minLines = static_cast<int>(v);
    else if (name == "width" && e.kind == Entry::kMessage)
      ok = ParseInt(value, 1, kMessageTextMax, &v), e.width = static_cast<int>(v);
    else if (name == "text" && e.kind == Entry::kMessage)
      ok = KindsValid(value), e.textKinds = value, e.textDeclared = true;
    else
      ok = false;
    if (!ok) {
      p.Fail(where, "bad attribute \"" + word + "\"");
      return false;
    }
  }
  if (e.kind == Entry::kCommand) {
    long page = 0, group = 0, item = 0;
    // The three numbers are told apart by position alone, so exactly three are required. None may
    // be negative, unlike `result`.
    if (numbers.size() != 3 || !ParseInt(numbers[0], 0, 32767, &page) ||
        !ParseInt(numbers[1], 0, 32767, &group) || !ParseInt(numbers[2], 0, 32767, &item)) {
      p.Fail(where, "an entry needs its page, group and item");
      return false;
    }
    e.page = static_cast<int16_t>(page);
    e.group = static_cast<int16_t>(group);
    e.item = static_cast<int16_t>(item);
  } else if (!numbers.empty()) {
    p.Fail(where, "unexpected \"" + numbers[0] + "\"");
    return false;
  }
  return true;
}

// Reads one source statement by statement. After a fault it moves on to the next statement, and
// the section and the open submenus stay as they are.
void ParseSource(Parser& p, const Source& source) {
  enum { kNone, kMenu, kChain, kMessages } section = kNone;
  int chain = 0;
  // The back of the stack is the list that takes the next menu entry, and its size is that entry's
  // level: 1 in the menu bar, 2 in a submenu of it.
  std::vector<std::vector<std::unique_ptr<Entry>>*> stack;  // open menu levels
  Entry* last = nullptr;                                    // the entry that takes `>` lines
  std::stringstream in(source.text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    std::string where = source.name + ":" + std::to_string(lineNo);
    // The `>` lines below take their text from `raw`, so the carriage return of a CRLF file has to
    // go here; Trim cleans only the copy.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::string s = Trim(raw);
    // The first character decides what a statement is, so a key that starts with "#", ">" or "["
    // has to be quoted.
    if (s.empty() || s[0] == '#') continue;
    if (s[0] == '>') {
      if (!last) {
        p.Fail(where, "a line with no entry or key above it");
        continue;
      }
      Line line;
      line.lineNo = lineNo;
      // Cut from `raw`, not from the trimmed copy, so that blanks at the end of a prompt are kept.
      std::string rest = raw.substr(raw.find('>') + 1);
      if (!rest.empty() && rest[0] == '{') {
        size_t close = rest.find('}');
        if (close == std::string::npos || !KindsValid(rest.substr(1, close - 1))) {
          p.Fail(where, "bad conversion list");
          continue;
        }
        line.kinds = rest.substr(1, close - 1);
        line.declared = true;
        rest = rest.substr(close + 1);
      }
      // One blank after `>` or `}` is a separator and is dropped; further ones belong to the text.
      // `>   x` gives "  x".
      if (!rest.empty() && rest[0] == ' ') rest = rest.substr(1);
      if (!ToCp932(rest, &line.text)) {
        p.Fail(where, "text has characters outside Shift-JIS");
        continue;
      }
      last->lines.push_back(line);
      continue;
    }
    if (s[0] == '[') {
      // Cleared so that a `>` line right after a section heading is reported instead of joining
      // the last entry of the section before.
      last = nullptr;
      if (section == kMenu && stack.size() > 1) p.Fail(where, "submenu not closed");
      stack.clear();
      long n = 0;
      if (s == "[menu]") {
        section = kMenu;
        stack.push_back(&p.menu);
      } else if (s == "[popup]") {
        section = kChain;
        chain = 4;
      } else if (s.rfind("[chain ", 0) == 0 && s.back() == ']' &&
                 ParseInt(s.substr(7, s.size() - 8), 5, 7, &n)) {
        section = kChain;
        chain = static_cast<int>(n);
      } else if (s.rfind("[messages ", 0) == 0 && s.back() == ']' &&
                 ParseInt(s.substr(10, s.size() - 11), 8, 16, &n)) {
        section = kMessages;
        chain = static_cast<int>(n);
      } else {
        // The statements below an unknown heading are then reported too, instead of landing in the
        // section before it.
        section = kNone;
        p.Fail(where, "unknown section " + s);
      }
      continue;
    }
    if (section == kNone) {
      p.Fail(where, "statement outside a section");
      continue;
    }
    auto entry = std::make_unique<Entry>();
    entry->where = where;
    if (section == kMenu && s == "}") {
      last = nullptr;
      // The bottom level must stay on the stack, because the next entry is added through
      // stack.back().
      if (stack.size() <= 1)
        p.Fail(where, "\"}\" without a submenu");
      else
        stack.pop_back();
      continue;
    }
    if (section == kMenu && s == "-") {
      entry->kind = Entry::kSeparator;
      // A separator has no key and takes no lines, but needs its level and a record of its own,
      // because it is linked into its list like the entries around it.
      entry->level = static_cast<int>(stack.size());
      stack.back()->push_back(std::move(entry));
      last = nullptr;
      continue;
    }
    // For `menu "File" {`, 13 characters long, substr(5, 7) cuts off `menu ` and the brace and
    // leaves `"File" `, which Trim tidies.
    bool submenu = section == kMenu && s.rfind("menu ", 0) == 0 && s.back() == '{';
    std::string body = submenu ? Trim(s.substr(5, s.size() - 6)) : s;
    std::string key, rest;
    if (!SplitKey(body, &key, &rest)) {
      p.Fail(where, "unterminated quote");
      continue;
    }
    if (!ToCp932(key, &entry->key)) {
      p.Fail(where, "key has characters outside Shift-JIS");
      continue;
    }
    entry->kind = submenu                ? Entry::kSubmenu
                  : section == kMessages ? Entry::kMessage
                                         : Entry::kCommand;
    if (submenu) {
      // The page marks the record as a submenu in the compiled table, where the kind of the entry
      // is not stored; Check finds submenus by it.
      entry->page = shell::kSubmenuPage;
      if (!Trim(rest).empty()) p.Fail(where, "a submenu takes only its label");
    } else if (!ParseAttributes(p, *entry, rest, where)) {
      continue;
    }
    if (section == kMenu) {
      entry->level = static_cast<int>(stack.size());
      entry->chain = 1;
      // Taken before the move, which leaves `entry` null. The object itself does not move.
      Entry* raw = entry.get();
      stack.back()->push_back(std::move(entry));
      last = raw;
      if (submenu) {
        // The submenu is opened even when it is too deep, so that its closing brace still finds
        // its partner and does not cause a second, misleading error.
        if (raw->level >= 3) p.Fail(where, "submenus nest at most three levels deep");
        stack.push_back(&raw->children);
        last = nullptr;
      }
    } else {
      // Popup entries have level 4 and all later chains share one level, so the level tells menus,
      // popup entries and the rest apart, but not chain 5 from chain 8.
      entry->level = chain == 4 ? 4 : shell::kFirstChainLevel;
      entry->chain = chain;
      last = entry.get();
      p.chains[chain].push_back(std::move(entry));
    }
  }
  // A new heading reports an open submenu itself; this catches one still open when the source
  // ends, since the stack does not carry over to the next source.
  if (section == kMenu && stack.size() > 1) p.Fail(source.name, "submenu not closed at the end");
}

// Checks one entry's key and lines.
void EntryCheck(Parser& p, const Entry& e) {
  if (e.kind == Entry::kSeparator) return;
  if (e.key.empty() || e.key.size() > static_cast<size_t>(kCommandKeyMax))
    p.Fail(e.where, "key must have 1 to 32 bytes");
  if (e.key[0] == ' ' || (!e.key.empty() && e.key.back() == ' '))
    p.Fail(e.where, "key must not begin or end with a blank");
  if (e.kind == Entry::kMessage && e.key.find(' ') != std::string::npos)
    p.Fail(e.where, "a message key has no blanks");
  if (e.chain >= 5 && e.chain <= 7) {
    // The key is padded to the full field as Place does, so the name is trimmed here from the same
    // bytes as in the table. The buffer has one byte more than the field.
    char trimmed[kCommandKeyMax + 1];
    std::string padded = e.key;
    padded.resize(kCommandKeyMax, ' ');
    shell::CommandKeyTrim(padded.c_str(), trimmed);
    std::string name = trimmed;
    if (name.empty() || name.size() > 12) p.Fail(e.where, "a typed name has 1 to 12 bytes");
    for (char c : name)
      if (c >= 'A' && c <= 'Z') {
        p.Fail(e.where, "typed names are lower case");
        break;
      }
  }
  if (e.kind != Entry::kMessage && e.lines.size() > static_cast<size_t>(shell::kCommandLinesMax))
    p.Fail(e.where, "a command has at most 10 prompt lines");
  if (e.kind == Entry::kMessage && e.lines.empty())
    p.Fail(e.where, "a message key needs at least one line");
  if (static_cast<int>(e.lines.size()) < e.minLines)
    p.Fail(e.where, "needs at least " + std::to_string(e.minLines) + " lines");
  std::string joined;
  for (const Line& line : e.lines) {
    // Points at the faulty line instead of its entry: "menu.txt:12" with a line number of 14
    // becomes "menu.txt:14".
    std::string at = e.where.substr(0, e.where.rfind(':') + 1) + std::to_string(line.lineNo);
    int limit = e.width > 0 ? e.width : kMessageTextMax;
    if (line.text.size() > static_cast<size_t>(limit))
      p.Fail(at, "line has " + std::to_string(line.text.size()) + " bytes, at most " +
                     std::to_string(limit));
    if (line.declared && line.kinds != "-" &&
        shell::MessageFormatCheck(line.text.c_str(), line.kinds.c_str()) != 0)
      p.Fail(at, "conversions do not match {" + line.kinds + "}");
    if (!line.declared && !e.textDeclared && line.text.find('%') != std::string::npos)
      p.Fail(at, "a line with \"%\" declares its conversions: >{kinds} or >{-}");
    joined += line.text;
  }
  // With text=, the lines are parts of one format, so the conversions are matched against all of
  // them joined in order, with nothing put between them. `text=-` declares plain text and skips
  // this.
  if (e.textDeclared && e.textKinds != "-") {
    if (joined.size() >= static_cast<size_t>(shell::kMessageJoinSize))
      p.Fail(e.where, "joined text passes 159 bytes");
    if (shell::MessageFormatCheck(joined.c_str(), e.textKinds.c_str()) != 0)
      p.Fail(e.where, "joined text does not match text=" + e.textKinds);
  }
}

// The tables while they are built. Since record 0 of each list is reserved, a link or message
// number of 0 can mean "none".
struct Layout {
  std::vector<CommandTableRecord> records;  // index = record number
  std::vector<shell::MessageRecord> messages;
  int16_t heads[shell::kCommandChainCount] = {};
};

// Fills a record and appends the entry's lines to the message list. Compile runs the layout even
// after faults were found, so keys and lines that are too long must be cut here to stay inside the
// fixed fields.
void Place(Layout& l, const Entry& e, CommandTableRecord& r) {
  r.level = static_cast<int16_t>(e.level);
  if (e.kind != Entry::kSeparator) {
    std::memset(r.key, ' ', kCommandKeyMax);
    std::memcpy(r.key, e.key.data(), e.key.size() < 32 ? e.key.size() : 32);
    r.keyLength = static_cast<int16_t>(e.key.size() < 32 ? e.key.size() : 32);
  }
  r.page = e.page;
  r.group = e.group;
  r.item = e.item;
  r.resultMode = e.resultMode;
  r.repeatStep = e.repeatStep;
  std::memcpy(r.stepCodes, e.steps, sizeof r.stepCodes);
  std::memcpy(r.lineValueCounts, e.counts, sizeof r.lineValueCounts);
  if (!e.lines.empty()) {
    // An entry's lines lie one after the other, so the first number and the count are enough to
    // find them. A number beyond a short is replaced by 0, and Compile then refuses the table for
    // its size.
    r.firstMessage = static_cast<int16_t>(l.messages.size() < 32768 ? l.messages.size() : 0);
    r.messageCount = static_cast<int16_t>(e.lines.size());
    for (const Line& line : e.lines) {
      shell::MessageRecord m;
      size_t n = line.text.size() < static_cast<size_t>(kMessageTextMax) ? line.text.size()
                                                                         : kMessageTextMax;
      m.length = static_cast<int16_t>(n);
      std::memcpy(m.text, line.text.data(), n);
      l.messages.push_back(m);
    }
  }
}

// Lays a menu level out in pre-order; each list links its own entries.
void PlaceMenu(Layout& l, const std::vector<std::unique_ptr<Entry>>& list) {
  // 0 can mark "no previous entry" because the head occupies record 0 and no entry is placed
  // there.
  size_t previous = 0;
  for (const auto& e : list) {
    // Records are addressed by number, not by reference, because the recursion below grows the
    // vector and may move it.
    size_t n = l.records.size();
    l.records.emplace_back();
    if (previous) l.records[previous].next = static_cast<int16_t>(n);
    previous = n;
    CommandTableRecord r;
    Place(l, *e, r);
    l.records[n] = r;
    // The children follow their submenu directly, and `next` leads past them. File with two
    // entries and then Edit become records 1, 2, 3 and 4: record 1 links to 4, record 2 to 3.
    if (e->kind == Entry::kSubmenu) PlaceMenu(l, e->children);
  }
}

// Unlike PlaceMenu this also sets the chain's head, as chains start wherever the records before
// them end. An empty chain leaves its head at 0.
void PlaceChain(Layout& l, int chain, const std::vector<std::unique_ptr<Entry>>& list) {
  size_t previous = 0;
  for (const auto& e : list) {
    size_t n = l.records.size();
    if (previous)
      l.records[previous].next = static_cast<int16_t>(n);
    else
      l.heads[chain - 1] = static_cast<int16_t>(n);
    previous = n;
    CommandTableRecord r;
    Place(l, *e, r);
    l.records.push_back(r);
  }
}

// A menu entry "Name(x)" can also be typed as "x": its copy goes to the
// typed names, ahead of the names written there by hand.
void TypedNamesDerive(Parser& p, const std::vector<std::unique_ptr<Entry>>& list,
                      std::vector<std::unique_ptr<Entry>>& derived) {
  for (const auto& e : list) {
    if (e->kind == Entry::kSubmenu) TypedNamesDerive(p, e->children, derived);
    if (e->kind != Entry::kCommand) continue;
    // Searching bytes is sound in Shift-JIS: the second byte of a character is 0x40 or above, so
    // it cannot be mistaken for a bracket.
    size_t open = e->key.find('(');
    if (open == std::string::npos) continue;
    size_t close = e->key.find(')', open);
    // For "Open(op)" the brackets are at 4 and 7 of 8 bytes, which gives "op". "Open()" and
    // "Open(a)(b)" are refused.
    if (close == std::string::npos || close != e->key.size() - 1 || close == open + 1) {
      p.Fail(e->where, "a bracketed name runs from \"(\" to a closing \")\" at the end of the key");
      continue;
    }
    auto copy = std::make_unique<Entry>();
    copy->kind = Entry::kCommand;
    copy->key = e->key.substr(open + 1, close - open - 1);
    copy->page = e->page;
    copy->group = e->group;
    copy->item = e->item;
    copy->resultMode = e->resultMode;
    copy->repeatStep = e->repeatStep;
    std::memcpy(copy->steps, e->steps, sizeof copy->steps);
    std::memcpy(copy->counts, e->counts, sizeof copy->counts);
    // The copy brings its own lines, which Place stores a second time, so the two records do not
    // share message numbers.
    copy->lines = e->lines;
    copy->level = shell::kFirstChainLevel;
    copy->chain = shell::kChainTypedNames;
    copy->where = e->where;
    derived.push_back(std::move(copy));
  }
}

void CheckMenuTree(Parser& p, const std::vector<std::unique_ptr<Entry>>& list) {
  for (const auto& e : list) {
    EntryCheck(p, *e);
    if (e->kind == Entry::kSubmenu) {
      // Without a child, the next record would not be one level deeper, which is how a submenu's
      // entries are found.
      if (e->children.empty()) p.Fail(e->where, "a submenu needs at least one entry");
      CheckMenuTree(p, e->children);
    }
  }
}

void DuplicateCheck(Parser& p, int chain, const std::vector<std::unique_ptr<Entry>>& list) {
  if (chain == 4) return;  // popup entries may share a label; they are found by triple
  std::set<std::string> seen;
  for (const auto& e : list) {
    // Command chains compare trimmed names, so two keys that differ only in what CommandKeyTrim
    // removes count as the same. Message keys are compared as written.
    std::string padded = e->key;
    padded.resize(kCommandKeyMax, ' ');
    char trimmed[kCommandKeyMax + 1];
    shell::CommandKeyTrim(padded.c_str(), trimmed);
    std::string name = chain >= 8 ? e->key : std::string(trimmed);
    if (!seen.insert(name).second)
      p.Fail(e->where, "\"" + e->key + "\" twice in chain " + std::to_string(chain));
  }
}

std::string ToUtf8(const char* bytes, size_t n) {
  std::string out;
  platform::Cp932ToUtf8(std::string_view(bytes, n), &out);
  return out;
}

}  // namespace

// Parses, checks, lays out and encodes. `errors` may already hold entries: they are kept, and only
// new ones make this fail. `out` is not touched until the sources and the layout have passed.
bool Compile(const std::vector<Source>& sources, Compiled* out, std::vector<std::string>* errors) {
  Parser p{errors, {}, {}};
  size_t before = errors->size();
  for (const Source& s : sources) ParseSource(p, s);
  // Done before the checks, so the copied names go through the same length, case and duplicate
  // tests as those written by hand. As the copies come first, a clash is reported at the
  // hand-written one.
  std::vector<std::unique_ptr<Entry>> derived;
  TypedNamesDerive(p, p.menu, derived);
  auto& typed = p.chains[shell::kChainTypedNames];
  for (auto& e : typed) derived.push_back(std::move(e));
  typed = std::move(derived);
  CheckMenuTree(p, p.menu);
  for (auto& [chain, list] : p.chains) {
    DuplicateCheck(p, chain, list);
    for (const auto& e : list) EntryCheck(p, *e);
  }

  Layout l;
  l.records.emplace_back();   // the head
  l.messages.emplace_back();  // record 0: "no lines"
  PlaceMenu(l, p.menu);
  // The head takes record 0, so the first entry of the menu bar is record 1.
  if (!p.menu.empty()) l.heads[0] = 1;
  // Level-4 entries right after the menus: the popup and toolbar scans
  // read records in number order and stop at the first deeper level.
  for (auto& [chain, list] : p.chains) PlaceChain(l, chain, list);
  // Numbers past a short have already been cut down in the links by now; this test keeps such a
  // layout from being encoded.
  if (l.records.size() > static_cast<size_t>(kRecordLimit) + 1)
    p.Fail("table", "more than 32,767 records");
  if (l.messages.size() > static_cast<size_t>(kRecordLimit) + 1)
    p.Fail("messages", "more than 32,767 message lines");
  // A typed name copied from a menu entry repeats that entry's faults.
  std::set<std::string> seen;
  std::vector<std::string> unique;
  // Keeps the first of equal messages and their order, and leaves alone what was in the list
  // before this call.
  for (size_t i = before; i < errors->size(); ++i)
    if (seen.insert((*errors)[i]).second) unique.push_back((*errors)[i]);
  errors->resize(before);
  errors->insert(errors->end(), unique.begin(), unique.end());
  if (errors->size() != before) return false;

  // Starting from zeros leaves no undefined bytes in the file. Record 0 has the layout of the
  // head, so it is encoded apart and the loop starts at 1.
  out->table.assign(l.records.size() * kCommandRecordSize, 0);
  shell::CommandTableHeadRecord head;
  std::memcpy(head.heads, l.heads, sizeof head.heads);
  shell::CommandHeadEncode(head, out->table.data());
  for (size_t n = 1; n < l.records.size(); ++n)
    shell::CommandRecordEncode(l.records[n], out->table.data() + n * kCommandRecordSize);
  out->messages.assign(l.messages.size() * kMessageRecordSize, 0);
  for (size_t n = 1; n < l.messages.size(); ++n)
    shell::MessageRecordEncode(l.messages[n], out->messages.data() + n * kMessageRecordSize);
  // Decodes the encoded bytes again, so the links are tested as a reader of the file gets them. If
  // this fails, `out` has already been filled.
  return Check(*out, errors);
}

// Works on the bytes alone, so it serves files read back as well as fresh ones. Wrong sizes end it
// at once, as the records could not be told apart; later faults are collected.
bool Check(const Compiled& files, std::vector<std::string>* errors) {
  size_t before = errors->size();
  auto fail = [&](const std::string& what) { errors->push_back("check: " + what); };
  if (files.table.size() % kCommandRecordSize != 0 || files.table.empty()) {
    fail("table size is not a whole number of 92-byte records");
    return false;
  }
  if (files.messages.size() % kMessageRecordSize != 0) {
    fail("message file size is not a whole number of 44-byte records");
    return false;
  }
  size_t count = files.table.size() / kCommandRecordSize;
  size_t lines = files.messages.size() / kMessageRecordSize;
  std::vector<CommandTableRecord> r(count);
  for (size_t n = 1; n < count; ++n)
    shell::CommandRecordDecode(files.table.data() + n * kCommandRecordSize, r[n]);
  shell::CommandTableHeadRecord head;
  shell::CommandHeadDecode(files.table.data(), head);

  int phase = 1;  // 1 menus, 4 popup entries, 5 the rest
  for (size_t n = 1; n < count; ++n) {
    std::string at = "record " + std::to_string(n);
    int level = r[n].level;
    // Levels 1 to 3 may alternate, as menus open and close, and so form one phase. A level 2
    // record after a level 4 one is a fault.
    int want = level <= 3 ? 1 : level == 4 ? 4 : 5;
    if (level < 1) fail(at + ": level below 1");
    if (want < phase) fail(at + ": level " + std::to_string(level) + " after deeper records");
    // The phase does not fall back, so every shallower record that comes too late is reported, not
    // just the first.
    phase = want > phase ? want : phase;
    if (r[n].keyLength < 0 || r[n].keyLength > kCommandKeyMax)
      fail(at + ": key length out of range");
    if (r[n].next < 0 || static_cast<size_t>(r[n].next) >= count)
      fail(at + ": next link outside the table");
    // From level 5 on a record may be a message key, which may have more lines than a command.
    if (r[n].messageCount < 0 || (r[n].messageCount > shell::kCommandLinesMax && level < 5))
      fail(at + ": too many lines for a command");
    // With 10 message records, first 8 and count 2 fit (8 and 9), while count 3 does not. Record 0
    // stands for "no lines" and cannot be a first line.
    if (r[n].messageCount > 0 &&
        (r[n].firstMessage < 1 ||
         static_cast<size_t>(r[n].firstMessage) + r[n].messageCount > lines))
      fail(at + ": lines outside the message file");
    if (r[n].page == shell::kSubmenuPage && (n + 1 >= count || r[n + 1].level != level + 1))
      fail(at + ": submenu without entries below it");
  }
  for (int c = 0; c < shell::kCommandChainCount; ++c) {
    std::set<int> visited;
    // The range test must come before the loop steps on, since the step reads r[n]. The set of
    // visited numbers ends a walk that would otherwise run for ever.
    for (int n = head.heads[c]; n > 0; n = r[n].next) {
      if (static_cast<size_t>(n) >= count) {
        fail("chain " + std::to_string(c + 1) + " leaves the table");
        break;
      }
      if (!visited.insert(n).second) {
        fail("chain " + std::to_string(c + 1) + " runs in a cycle at record " + std::to_string(n));
        break;
      }
    }
  }
  for (size_t n = 1; n < lines; ++n) {
    shell::MessageRecord m;
    shell::MessageRecordDecode(files.messages.data() + n * kMessageRecordSize, m);
    if (m.length < 0 || m.length > kMessageTextMax)
      fail("message record " + std::to_string(n) + ": length out of range");
  }
  return errors->size() == before;
}

// Meant to cope with files that fail Check: lengths are clamped and numbers tested before use, so
// a damaged table can still be looked at.
std::string Dump(const Compiled& files) {
  std::string out;
  char buffer[256];
  size_t count = files.table.size() / kCommandRecordSize;
  size_t lines = files.messages.size() / kMessageRecordSize;
  if (count == 0) return out;
  shell::CommandTableHeadRecord head;
  shell::CommandHeadDecode(files.table.data(), head);
  out += "heads:";
  for (int c = 0; c < shell::kCommandChainCount; ++c) {
    std::snprintf(buffer, sizeof buffer, " %d", head.heads[c]);
    out += buffer;
  }
  out += "\n";
  for (size_t n = 1; n < count; ++n) {
    CommandTableRecord r;
    shell::CommandRecordDecode(files.table.data() + n * kCommandRecordSize, r);
    int keyLength = r.keyLength < 0 ? 0 : r.keyLength > 32 ? 32 : r.keyLength;
    std::string key = ToUtf8(r.key, keyLength);
    std::snprintf(buffer, sizeof buffer,
                  "%5zu next %5d level %d  (%d,%d,%d) result %d repeat %d steps", n, r.next,
                  r.level, r.page, r.group, r.item, r.resultMode, r.repeatStep);
    out += buffer;
    // The step list ends at its first 0, so codes after a 0 are not shown.
    for (int i = 0; i < 10 && r.stepCodes[i]; ++i) out += " " + std::to_string(r.stepCodes[i]);
    out += " counts";
    for (int i = 0; i < 10 && i < r.messageCount; ++i)
      out += " " + std::to_string(r.lineValueCounts[i]);
    out += "  \"" + key + "\"\n";
    for (int i = 0; i < r.messageCount; ++i) {
      // Through the unsigned type a negative number becomes 32,768 or more (-1 gives 65,535)
      // before it is compared with the number of lines.
      size_t m = static_cast<size_t>(static_cast<uint16_t>(r.firstMessage)) + i;
      if (m >= lines) break;
      shell::MessageRecord rec;
      shell::MessageRecordDecode(files.messages.data() + m * kMessageRecordSize, rec);
      int length = rec.length < 0 ? 0 : rec.length > kMessageTextMax ? kMessageTextMax : rec.length;
      out += "        > " + ToUtf8(rec.text, length) + "\n";
    }
  }
  return out;
}

}  // namespace cmdtab
