// The message file and the command table ("zive-venq.mes", ".tbl"), opened
// as at start-up and read through the lookups the program makes: one entry
// for each file, the other file the good one.
#include <algorithm>
#include <cstring>
#include <string>

#include "fuzz/fuzz_entry.h"
#include "fuzz/fuzz_support.h"
#include "messages/message_text.h"
#include "shell/commands/command_table.h"

namespace {

fuzz::Bytes g_messages, g_table;

void Start() {
  fuzz::StoreStart();
  g_messages = fuzz::FileRead(fuzz::RunPath("zive-venq.mes"));
  g_table = fuzz::FileRead(fuzz::RunPath("zive-venq.tbl"));
}

// The build's own files are the whole seeds (the seed folders hold their
// heads only).
void MessagesStart() {
  Start();
  fuzz::SeedAdd(g_messages);
}

void TableStart() {
  Start();
  fuzz::SeedAdd(g_table);
}

void Open() {
  shell::CommandTableReset();
  int16_t opened = 1;
  shell::CommandTableAccess(0, 0, nullptr, nullptr, 0, nullptr, nullptr, &opened, nullptr);
}

void Read(bool table, const uint8_t* data, size_t size) {
  const fuzz::Bytes& other = table ? g_messages : g_table;
  fuzz::FileWrite(fuzz::RunPath(table ? "zive-venq.tbl" : "zive-venq.mes"), data, size);
  fuzz::FileWrite(fuzz::RunPath(table ? "zive-venq.mes" : "zive-venq.tbl"), other.data(),
                  other.size());
  fuzz::BoxesAnswer();
  Open();
  char lines[3][40];
  for (const char* key : {"qfload4", "aijinit", "qfload2", "gafile1", "no-such-key"}) {
    messages::MessageLinesGet(messages::kCategoryGeneral, key, lines, 40);
    const char* text = messages::MessageTextGet(messages::kCategoryGeneral, key);
    if (text != nullptr && std::strlen(text) >= 4096) fuzz::Broken("messages", "a text too long");
  }
  char formatted[200];
  messages::MessageLinesGet(messages::kCategoryNotches, "aijinit", lines, 40);
  lines[0][39] = 0;
  messages::MessageFormat(formatted, sizeof formatted, lines[0], "d", 3);
  const int32_t records = shell::CommandTableRecordCount();
  shell::CommandTableRecord record;
  for (int32_t n = 0; n < std::min<int32_t>(records + 2, 3000); ++n)
    shell::CommandRecordRead(static_cast<int16_t>(n), record);
  for (int16_t chain = 0; chain <= shell::kCommandChainCount + 1; ++chain)
    shell::CommandTableHead(chain);
  char key[40] = "Line";
  int16_t keyLength = 4, found = 0, level = 0;
  uint8_t recordOut[92], linesOut[440];
  shell::CommandTableAccess(1, 0, key, &keyLength, 1, recordOut, linesOut, &found, &level);
  // The good files back, for the boxes of the next input.
  fuzz::FileWrite(fuzz::RunPath("zive-venq.mes"), g_messages.data(), g_messages.size());
  fuzz::FileWrite(fuzz::RunPath("zive-venq.tbl"), g_table.data(), g_table.size());
  Open();
}

int Messages(const uint8_t* data, size_t size) {
  Read(false, data, size);
  return 0;
}

int Table(const uint8_t* data, size_t size) {
  Read(true, data, size);
  return 0;
}

}  // namespace

QUELMAR_FUZZ_ENTRY("messages", MessagesStart, Messages);
QUELMAR_FUZZ_ENTRY("command_table", TableStart, Table);
