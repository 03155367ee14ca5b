// Item notebooks: a small file per item kind in the work folder holding up
// to 20 pages of up to 30 ready-made (name, tag) pairs, so that a new row
// takes a standard name and tag with one pick; and the help screen through
// which the user picks, types, registers, orders and deletes them.
//
// File "<slot name>.ntb" (little-endian shorts, texts blank- or
// zero-padded): 0 page count (0 to 20), 2 current page (0 none), 4 first
// row shown by the record list, 6 fourteen zero bytes, 20 + 2(g - 1) the
// record count of page g (0 to 30), 60 + 12(g - 1) the title of page g;
// the first 300 bytes are the header. Record n of page g is 20 bytes (name
// 12, tag 8) at 300 + 600(g - 1) + 20(n - 1).
#pragma once

#include <cstdint>

#include "store/files/file_io.h"

namespace grading {

inline constexpr int kNotebookPagesMax = 20;
inline constexpr int kNotebookRecordsMax = 30;
inline constexpr int kNotebookHeaderBytes = 300;
inline constexpr int kNotebookRecordBytes = 20;
inline constexpr int kNotebookPageBytes = kNotebookRecordsMax * kNotebookRecordBytes;
inline constexpr int kNotebookTitleBytes = 12;
inline constexpr int kNotebookSlots = 18;

// The notebook slots: 0 to 6 the check-sheet item kinds, 11 to 17 the
// pattern-variable kinds 1 to 7 (slot 10 + variable kind); 7 to 10 unused.
inline constexpr int16_t kNotebookVariableSlots = 10;
// The slot's name (also the notebook's base name), "" for an unused slot.
const char* CheckSheetSlotName(int16_t slot);

// An item notebook's header as held while it is open.
struct CheckSheetNotebookHeader {
  int16_t pageCount = 0;
  int16_t currentPage = 0;
  int16_t firstRow = 0;  // the first row the record list showed when the help screen last ended
  int16_t recordCounts[kNotebookPagesMax] = {};
  char titles[kNotebookPagesMax][kNotebookTitleBytes] = {};
};
// A notebook while a command has it open: made by the command, handed to
// every CheckSheetNotebook call from the open to the close.
struct CheckSheetNotebookFile {
  int16_t handle = store::kNoFile;
  CheckSheetNotebookHeader header;
};

// CheckSheetNotebook modes.
enum CheckSheetNotebookMode : int16_t {
  kNotebookClose = -1,
  kNotebookOpen = 0,
  kNotebookGet = 1,
  kNotebookAdd = 2,
  kNotebookDeleteMarked = 3,
  kNotebookMoveMarked = 4,
  kNotebookSelectPage = 5,
};

// The views of the modes after the open: the records of the current page,
// or the pages (any other value).
enum CheckSheetNotebookView : int16_t {
  kNotebookRecords = 1,
  kNotebookPages = 2,
};

// Results beyond 0.
inline constexpr int16_t kNotebookMissing = 1;  // no such record or page
inline constexpr int16_t kNotebookNoPage = 2;   // no valid current page
inline constexpr int16_t kNotebookCreated = 2;  // the open made a new notebook
inline constexpr int16_t kNotebookFull = 3;     // 30 records or 20 pages ("ckhio1")
inline constexpr int16_t kNotebookFailed = 4;   // the open failed (the user was told)

// One notebook is open at a time. which: the slot for the open, the view
// otherwise. name 12 bytes, tag 8, title 12; marks one short per row (row
// n at n - 1), 0 unmarked, otherwise an order number.
//   open (0): opens "<slot>.ntb" in the work folder, trying again for
//     about ten seconds while another program holds it; a missing file is
//     created with a zeroed header (2); another failure tells the user and
//     answers 4. Otherwise 0 and the current page's title.
//   get (1): a record of the current page into name and tag (2 no current
//     page, 1 no such record), or a page's title (1 no such page).
//   add (2): a record (name, tag) appended to the current page (2 none), or
//     a page titled `title` appended and made current; 3 when full.
//   delete marked (3): the unmarked records of the current page, or the
//     unmarked pages with their records, kept in their order; a page
//     delete makes the last kept page current.
//   move marked (4): the records of the current page reordered: the
//     unmarked ones before record `number`, that record, the marked ones by
//     their marks (equal marks in their order), the rest unmarked; with
//     `number` below 1 the marked records come first. The record count.
//   select page (5): page `number` made current, its title returned (2 for
//     no such page).
//   close (-1): writes the header and closes the file.
int16_t CheckSheetNotebook(CheckSheetNotebookFile& book, int16_t mode, int16_t which,
                           int16_t number, char* name, char* tag, char* title, int16_t* marks);

// The page count and the record count of the current page of the open
// notebook (0 when none is open).
int16_t CheckSheetNotebookCount(const CheckSheetNotebookFile& book, int16_t view);

// The help screen of an item kind's notebook: 0 with a name (12 bytes) and
// tag (8 bytes) returned, 1 when cancelled or the notebook cannot be
// opened. name and tag fill the two text fields when it opens.
int16_t CheckSheetHelpScreen(int16_t slot, char* name, char* tag);
// A test of the tag (8 bytes) the help screen is about to return or
// register: false refuses it (the test tells the user why) and the screen
// stays. A higher module's sheet sets one while its item dialog is open.
using CheckSheetHelpTagTest = bool (*)(const char* tag);
void CheckSheetHelpTagTestSet(CheckSheetHelpTagTest test);

// The name notebook of a pattern-variable kind (1 to 7; notebook slot kind +
// 10): six 8-character names a page, kept in groups (the notebook's pages).
// A name clicked while no row is marked is chosen: 0 with its 8 characters
// in name. 1 when closed without a choice.
int16_t VarNameNotebook(int16_t kind, char* name);

}  // namespace grading
