// The group link file: the first drag of each element group records a link
// (the group, one of its elements as anchor and the anchor's end points
// before that drag) in "$$temp.gbk" beside the work files; applying the
// links later puts each linked group back onto its recorded anchor. The file
// travels with the pattern through the pattern save's archive.
#pragma once

#include <cstdint>
#include <string>

#include "store/files/file_io.h"
#include "store/values/value_heap.h"

namespace editing {

// One record of the file: 20 bytes, little-endian. Record 0 holds the count
// of links in its anchor field.
inline constexpr int kGroupRecordBytes = 20;
struct GroupTableRecord {
  int16_t anchor = 0;
  int16_t group = 0;
  float segment[4] = {};  // start x, y, end x, y
};

// The path of the link file: "$$temp.gbk" in the data folder.
std::string GroupLinkFilePath();

// The links-present flag (".gbk" of the side-file flags).
bool GroupLinksPresent();

// The link file as one run holds it open: its handle, the count of links
// and its size in bytes when opened. Closed, with the count written, at the
// latest when the record goes.
struct GroupLinkFile {
  int16_t handle = store::kNoFile;
  int16_t count = 0;
  int32_t size = 0;
  GroupLinkFile() = default;
  GroupLinkFile(const GroupLinkFile&) = delete;
  GroupLinkFile& operator=(const GroupLinkFile&) = delete;
  ~GroupLinkFile();
};

// The link file, by mode:
//   0 open and return the count n (the file stays open in `file`);
//   1 read record `record` of the open file into *element, *group, segment;
//   2 write record `record` of the open file from them;
//   3 append a link unless the group has one, set the links-present flag;
//   4 keep a copy of the links behind them and renumber the anchors by the
//     map in element[0..mapCount-1] (old numbers in their new order; an
//     anchor missing from the map becomes 0);
//   5 put the copy back;
//  -1 close (n written into record 0);
//  -2 ask whether to start a fresh, empty file: 1 when answered No.
// Modes 3, 4, 5 and -2 open and close the file themselves; the form
// without `file` serves them. A file whose count does not fit its size
// counts as empty, with a plain message.
int16_t GroupFileAccess(GroupLinkFile& file, int16_t mode, int16_t record, int16_t* group,
                        int16_t* element, float* segment, int16_t mapCount = 0);
int16_t GroupFileAccess(int16_t mode, int16_t record, int16_t* group, int16_t* element,
                        float* segment, int16_t mapCount = 0);

// Puts linked groups back: mode 1 every link, mode 2 the first link of the
// group of each element of the list. 0 after applying; 1 when no link is
// present, the file holds none or (mode 2) the list is empty.
int16_t GroupLinksApply(int16_t mode, store::ValueHandle elements);

// Applies one link to the work file; false when it was skipped (group 0,
// anchor not a live element).
bool GroupLinkApplyOne(const GroupTableRecord& link);

}  // namespace editing
