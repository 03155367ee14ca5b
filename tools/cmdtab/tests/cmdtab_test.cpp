// The resource compiler: what it refuses (with the place and the reason),
// how it lays out what it accepts, and the check of compiled files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "shell/commands/command_table.h"
#include "tools/cmdtab/cmdtab.h"

namespace cmdtab {
namespace {

// Compiles one text under the name "src", which is why expected faults can start with "src:3:".
// The compiled bytes are dropped, and an accepted text gives an empty list.
std::vector<std::string> Errors(const std::string& text) {
  Compiled out;
  std::vector<std::string> errors;
  Compile({{"src", text}}, &out, &errors);
  return errors;
}

// A substring is enough, so a case can quote just the telling part of a fault and may raise other
// faults as well.
bool Mentions(const std::vector<std::string>& errors, const std::string& what) {
  for (const std::string& e : errors)
    if (e.find(what) != std::string::npos) return true;
  return false;
}

// Record n starts at byte n * 92, so record 5 is at byte 460. Use it from 1 up: record 0 is the
// head, which has its own decoder.
shell::CommandTableRecord RecordOf(const Compiled& c, size_t n) {
  shell::CommandTableRecord r;
  shell::CommandRecordDecode(c.table.data() + n * shell::kCommandRecordSize, r);
  return r;
}

TEST(CmdtabCompileTest, RefusesWhatWouldGoWrongAtRunTime) {
  struct Case {
    const char* source;
    const char* error;
  } cases[] = {
      {"[messages 8]\nk\n> 0123456789012345678901234567890123456789abc\n",
       "src:3: line has 43 bytes"},
      {"[messages 8]\nk width=12\n> 0123456789abc\n", "at most 12"},
      {"[messages 8]\nk lines=3\n> one\n> two\n", "needs at least 3 lines"},
      {"[messages 8]\nk\n>{d} size %s\n", "src:3: conversions do not match {d}"},
      {"[messages 8]\nk\n> 50% done\n", "declares its conversions"},
      {"[messages 8]\nk text=d\n> a %d\n> b %d\n", "joined text does not match"},
      {"[messages 8]\nk\n", "needs at least one line"},
      {"[messages 8]\nk\n> a\nk\n> b\n", "twice in chain 8"},
      {"[messages 8]\n\"a key\"\n> a\n", "no blanks"},
      {"[messages 8]\nabcdefghijabcdefghijabcdefghijabc\n> a\n", "1 to 32 bytes"},
      {"[messages 8]\nk\n> \xF0\x9F\x98\x80\n", "outside Shift-JIS"},
      {"[chain 7]\nLine 1 2 1\n", "lower case"},
      {"[chain 7]\nabcdefghijklm 1 2 1\n", "1 to 12 bytes"},
      {"[chain 7]\nl 1 2\n", "page, group and item"},
      {"[chain 7]\nl 1 2 1 colour=3\n", "bad attribute"},
      {"[chain 7]\nl 1 2 1\n> 1\n> 2\n> 3\n> 4\n> 5\n> 6\n> 7\n> 8\n> 9\n> 10\n> 11\n",
       "at most 10 prompt lines"},
      {"[menu]\nmenu \"A\" {\nmenu \"B\" {\nmenu \"C\" {\nx 1 1 1\n}\n}\n}\n", "three levels"},
      {"[menu]\nmenu \"A\" {\n}\n", "at least one entry"},
      {"[menu]\nmenu \"A\" {\nx 1 1 1\n", "not closed"},
      {"[menu]\n\"Line(L)\" 1 2 1\n", "lower case"},
      {"[menu]\n\"Line(l\" 1 2 1\n", "bracketed name"},
      {"[menu]\n\"Line(l)\" 1 2 1\n\"Lines(l)\" 1 2 2\n", "twice in chain 7"},
      {"> orphan\n", "no entry or key above it"},
      {"[chain 9]\n", "unknown section"},
      {"x 1 1 1\n", "outside a section"},
  };
  for (const Case& c : cases) {
    auto errors = Errors(c.source);
    // An accepted text has no first error to print, hence the test for an empty list.
    EXPECT_TRUE(Mentions(errors, c.error))
        << c.source << "\n-> " << (errors.empty() ? "no error" : errors[0]);
  }
}

TEST(CmdtabCompileTest, LaysOutMenusThenPopupEntriesThenChainsAndKeys) {
  // The sections stand in reverse of the expected record order, so the layout has to come from the
  // compiler's sorting and not from the source order.
  const char* source =
      "[messages 8]\n"
      "hello\n"
      "> Hello|world\n"
      ">{s} File %s\n"
      "[chain 7]\n"
      "v 2 1 16 steps=30 counts=-1\n"
      "> Factor:\n"
      "[popup]\n"
      "\"Zoom window\" 2 1 2\n"
      "[menu]\n"
      "menu \"Draw\" {\n"
      "  \"Line(l)\" 1 2 1 result=1 repeat=1 steps=21 counts=2\n"
      "    > Click two points\n"
      "  -\n"
      "}\n"
      "\"Quit(q)\" 9 0 0\n";
  Compiled c;
  std::vector<std::string> errors;
  ASSERT_TRUE(Compile({{"src", source}}, &c, &errors)) << (errors.empty() ? "" : errors[0]);
  // The record numbers below are read by offset, so the size and count are asserted first and stop
  // the test before a short table is read past its end.
  ASSERT_EQ(c.table.size() % shell::kCommandRecordSize, 0u);
  // Records: 1 Draw, 2 Line, 3 separator, 4 Quit, 5 Zoom window (level 4),
  // 6 l, 7 q (typed names from the menu), 8 v, 9 hello.
  ASSERT_EQ(c.table.size() / shell::kCommandRecordSize, 10u);
  shell::CommandTableHeadRecord head;
  shell::CommandHeadDecode(c.table.data(), head);
  // heads[i] holds the first record of chain i + 1: the menu bar at 1, popup entries at 5, typed
  // names at 6, message keys at 9.
  EXPECT_EQ(head.heads[0], 1);
  EXPECT_EQ(head.heads[3], 5);
  EXPECT_EQ(head.heads[6], 6);
  EXPECT_EQ(head.heads[7], 9);

  auto draw = RecordOf(c, 1);
  EXPECT_EQ(draw.page, shell::kSubmenuPage);
  // A submenu's entries follow it directly in the table, so its own link jumps over records 2 and
  // 3 to its sibling Quit.
  EXPECT_EQ(draw.next, 4);
  EXPECT_EQ(draw.level, 1);
  auto line = RecordOf(c, 2);
  EXPECT_EQ(line.level, 2);
  EXPECT_EQ(line.next, 3);
  EXPECT_EQ(line.stepCodes[0], 21);
  EXPECT_EQ(line.lineValueCounts[0], 2);
  EXPECT_EQ(line.messageCount, 1);
  auto separator = RecordOf(c, 3);
  // A separator is a record with an empty key; as the last entry of the submenu it ends that chain
  // with link 0.
  EXPECT_EQ(separator.key[0], 0);
  EXPECT_EQ(separator.next, 0);
  EXPECT_EQ(RecordOf(c, 5).level, 4);
  auto typed = RecordOf(c, 6);
  EXPECT_EQ(std::string(typed.key, typed.keyLength), "l");
  EXPECT_EQ(typed.level, 5);
  EXPECT_EQ(typed.firstMessage, line.firstMessage + 1);  // its own copy of the prompt
  // Typed names taken from the menu come before those written under "[chain 7]", so the chain runs
  // l, q, v although v stands earlier in the source.
  EXPECT_EQ(typed.next, 7);
  EXPECT_EQ(RecordOf(c, 7).next, 8);

  auto hello = RecordOf(c, 9);
  ASSERT_EQ(hello.messageCount, 2);
  shell::MessageRecord m;
  shell::MessageRecordDecode(c.messages.data() + hello.firstMessage * shell::kMessageRecordSize, m);
  // The bar is stored as an ordinary character of the line.
  EXPECT_EQ(std::string(m.text, m.length), "Hello|world");
  // The {s} declaration is gone from the dumped line; only the text with its conversion remains.
  EXPECT_NE(Dump(c).find("> File %s"), std::string::npos);
}

TEST(CmdtabCompileTest, TextsBecomeShiftJis) {
  Compiled c;
  std::vector<std::string> errors;
  // The six UTF-8 bytes are two characters, which take four bytes in Shift-JIS. The dump has to
  // turn them back into the same six.
  ASSERT_TRUE(Compile({{"src", "[messages 8]\nk\n> \xE4\xB8\xAD\xE6\xAD\xA2\n"}}, &c, &errors));
  shell::MessageRecord m;
  // Message record 0 is unused, so the only line is in record 1.
  shell::MessageRecordDecode(c.messages.data() + shell::kMessageRecordSize, m);
  EXPECT_EQ(std::string(m.text, m.length), "\x92\x86\x8E\x7E");  // two double-byte characters
  EXPECT_NE(Dump(c).find("\xE4\xB8\xAD\xE6\xAD\xA2"), std::string::npos);
}

TEST(CmdtabCheckTest, FindsBrokenCompiledFiles) {
  Compiled good;
  std::vector<std::string> errors;
  // Gives records 1 a, 2 b and 3 k, with one text in message record 1. The cases below rely on
  // these numbers.
  ASSERT_TRUE(
      Compile({{"src", "[chain 7]\na 1 1 1\nb 1 1 2\n[messages 8]\nk\n> text\n"}}, &good, &errors));

  // Each case damages one thing. A length byte of 60 exceeds the whole 44-byte message record;
  // cutting the messages to one record leaves only the unused one, so k's line lies outside;
  // dropping one byte leaves 367, no multiple of 92.
  struct Case {
    const char* what;
    void (*spoil)(Compiled&);
    const char* error;
  } cases[] = {
      {"cycle",
       [](Compiled& c) {
         // Record 1 already links to 2, so linking 2 back to 1 closes a loop.
         auto r = RecordOf(c, 2);
         r.next = 1;
         shell::CommandRecordEncode(r, c.table.data() + 2 * shell::kCommandRecordSize);
       },
       "cycle"},
      {"link outside",
       [](Compiled& c) {
         // The table has just four records, head included, so 40 points past its end.
         auto r = RecordOf(c, 1);
         r.next = 40;
         shell::CommandRecordEncode(r, c.table.data() + shell::kCommandRecordSize);
       },
       "outside the table"},
      {"menu after chains",
       [](Compiled& c) {
         // Level 1 marks a menu record, which may not follow the typed names in records 1 and 2.
         auto r = RecordOf(c, 3);
         r.level = 1;
         shell::CommandRecordEncode(r, c.table.data() + 3 * shell::kCommandRecordSize);
       },
       "after deeper records"},
      {"line length", [](Compiled& c) { c.messages[shell::kMessageRecordSize] = 60; },
       "length out of range"},
      {"lines outside", [](Compiled& c) { c.messages.resize(shell::kMessageRecordSize); },
       "outside the message file"},
      {"truncated", [](Compiled& c) { c.table.pop_back(); }, "whole number"},
  };
  for (const Case& c : cases) {
    // Every case starts from a fresh copy, so damage does not add up from one case to the next.
    Compiled spoilt = good;
    c.spoil(spoilt);
    std::vector<std::string> found;
    EXPECT_FALSE(Check(spoilt, &found)) << c.what;
    EXPECT_TRUE(Mentions(found, c.error)) << c.what;
  }
}

}  // namespace
}  // namespace cmdtab
