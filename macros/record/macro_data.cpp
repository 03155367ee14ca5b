// The macro's text, symbol lists, levels and node file.
#include "macros/record/macro_data.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "macros/record/macro_element_names.h"
#include "macros/record/macro_file.h"
#include "messages/message_text.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"

namespace macros {
namespace {

// Holds the macro's lines, symbols and level records in one object, and the symbols' values as
// records of a node table. MacroNodeTable copies values from the value heap into that table and
// back again. Called macros share the same arrays: MacroLevelState notes the counts at the call,
// and the lookups start from those counts, so a called macro does not see its caller's entries.
// MacroBuffersInit starts with empty data and an empty table; MacroBuffersFree and MacroDataReset
// drop both.
std::unique_ptr<MacroData> data;

// The node file: 8-byte records kept in memory and mirrored in "mnode.tbl"
// of the current folder.
struct NodeFile {
  // Reads are answered from these records; the file only receives copies. Record numbers start at
  // 1, so number n sits at index n - 1, and number 0 names no record.
  std::vector<store::ValueRecord> records;
  std::FILE* file = nullptr;
} node;

constexpr const char* kNodeFileName = "mnode.tbl";
// Record numbers of a handle are 16-bit.
constexpr size_t kNodeRecordsMax = 65535;

// Adds n records as one consecutive run or adds none, and hands back the number of the first. Runs
// are not freed singly, so the table grows until it is closed or created anew. With 65530 records
// kept, a run of 6 is refused.
bool NodeAppend(const store::ValueRecord* recs, int n, uint16_t* first) {
  if (n <= 0 || node.records.size() + static_cast<size_t>(n) > kNodeRecordsMax) return false;
  *first = static_cast<uint16_t>(node.records.size() + 1);
  for (int i = 0; i < n; ++i) node.records.push_back(recs[i]);
  if (node.file) {
    // Record 3 starts at byte (3 - 1) * 8 = 16.
    std::fseek(node.file, static_cast<long>((*first - 1) * store::kValueRecordBytes), SEEK_SET);
    std::fwrite(recs, store::kValueRecordBytes, static_cast<size_t>(n), node.file);
  }
  return true;
}

const store::ValueRecord* NodeRecord(uint16_t n) {
  if (n < 1 || n > node.records.size()) return nullptr;
  return &node.records[n - 1];
}

// How many payload records an item of this kind keeps; 0 for a kind that
// cannot be kept.
int KeptRecords(store::ValueHandle v) {
  switch (v.kind) {
    case store::kValuePoint: return 1;
    case store::kValueElementRef:
    case store::kValueScreenPick: return 2;
    // Text is packed eight bytes to a record, rounded up: 9 bytes need (9 + 7) / 8 = 2 records. An
    // empty string gives 0 and so is not kept.
    case store::kValueString: return v.count > 0 ? (v.count + 7) / 8 : 0;
    default: return 0;
  }
}

// Copies an item's payload out of the value heap. The new handle has the same kind, tag and count,
// but its first is now a node record number. An empty handle comes back for a kind that cannot be
// kept, a failed read or a full table.
store::ValueHandle ItemToNode(store::ValueHandle item) {
  const int n = KeptRecords(item);
  if (n == 0) return {};
  std::vector<store::ValueRecord> recs(static_cast<size_t>(n));
  if (store::ValueRecordRead(item, 1, recs[0].data(), n) != 0) return {};
  uint16_t first = 0;
  if (!NodeAppend(recs.data(), n, &first)) return {};
  return store::ValueHandle{item.kind, item.tag, item.count, first};
}

// The reverse of ItemToNode. If one record of the run is missing, the whole item comes back empty
// rather than cut short.
store::ValueHandle ItemToHeap(store::ValueHandle stored) {
  const int n = KeptRecords(stored);
  if (n == 0) return {};
  std::vector<store::ValueRecord> recs(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const store::ValueRecord* r = NodeRecord(static_cast<uint16_t>(stored.first + i));
    if (!r) return {};
    recs[static_cast<size_t>(i)] = *r;
  }
  return store::ValueAppend(stored.kind, stored.tag, stored.count, recs[0].data(), n);
}

bool IsSide(char c) { return c == 'U' || c == 'D' || c == 'L' || c == 'R'; }
int16_t SideCode(char c) {
  switch (c) {
    case 'U': return 1;
    case 'D': return 2;
    case 'L': return 3;
    case 'R': return 4;
    default: return 0;
  }
}

bool fullTold = false;

}  // namespace

// Makes the data on first use, so even a look allocates. Code that must not do that tests data or
// MacroBuffersAllocated first.
MacroData& Macro() {
  if (!data) data = std::make_unique<MacroData>();
  return *data;
}

// Both tests count: Macro() can make the data while the mode is off, and MacroDataReset can drop
// it while the mode is still on.
bool MacroBuffersAllocated() {
  return data != nullptr && store::MacroState().mode == store::kMacroOn;
}

// The four list counts lie side by side in a level record in list order, so list 3 reads field
// kLvDigCount + 2, which is kLvTextCount. At depth 0 there is no caller, and the lists start at 0.
int16_t MacroListBase(int16_t list) {
  const int16_t depth = store::MacroState().depth;
  if (depth <= 0 || list < kListDig || list > kListScal) return 0;
  return Macro().levels[depth][kLvDigCount + list - 1];
}
int16_t MacroCommentBase() {
  const int16_t depth = store::MacroState().depth;
  return depth <= 0 ? 0 : Macro().levels[depth][kLvCommentCount];
}
int16_t MacroLineBase() {
  const int16_t depth = store::MacroState().depth;
  return depth <= 0 ? 0 : Macro().levels[depth][kLvLineCount];
}
// With 40 lines belonging to the callers and a lineCount of 52, the current level has 12.
int16_t MacroLevelLineCount() {
  return static_cast<int16_t>(std::max(0, Macro().lineCount - MacroLineBase()));
}
// An index out of range gets a static empty string, so the returned reference still has something
// to refer to after the call.
const std::string& MacroLevelLine(int i) {
  static const std::string empty;
  const int at = MacroLineBase() + i;
  if (i < 0 || at >= Macro().lineCount || at >= kMacroLinesMax) return empty;
  return Macro().lines[at];
}

std::string MacroNameWithAt(std::string name) {
  while (!name.empty() && name.back() == ' ') name.pop_back();
  while (!name.empty() && name.front() == ' ') name.erase(0, 1);
  // The "@" is added before the cut and counts towards the 8 bytes: "ABCDEFGH" becomes "@ABCDEFG".
  if (!name.empty() && name[0] != '@') name = "@" + name;
  if (name.size() > static_cast<size_t>(kMacroSymbolBytes)) name.resize(kMacroSymbolBytes);
  return name;
}

// A name that fills all 8 bytes has no terminator, so the scan is bounded by the field size as
// well as by a NUL or blank.
std::string MacroSymbolName(const MacroSymbol& s) {
  int n = 0;
  while (n < kMacroSymbolBytes && s.name[n] != 0 && s.name[n] != ' ') ++n;
  return std::string(s.name, static_cast<size_t>(n));
}

// The field is cleared first, so a short name leaves no tail of a longer one behind it.
void MacroSymbolNameSet(MacroSymbol& s, const char* name, int length) {
  std::memset(s.name, 0, sizeof s.name);
  std::memcpy(s.name, name, static_cast<size_t>(std::clamp(length, 0, kMacroSymbolBytes)));
}

// The text from the message table is used when it exists and can be formatted; otherwise the user
// gets the built-in sentence.
void MacroFullTell(const char* what) {
  const char* format = messages::MessageTextGet(8, "macfull1");
  char text[160];
  if (!format || messages::MessageFormat(text, sizeof text, format, "s", what) != 0)
    std::snprintf(text, sizeof text, "The macro's %s are full.", what);
  store::NoticeTell(text);
}

// The index returned suits a symbol's comment field. The failure value -1 is also that field's
// default, and MacroCommentText turns it into an empty string.
int16_t MacroCommentAdd(const char* text, int length) {
  MacroData& m = Macro();
  if (m.commentCount >= kMacroCommentsMax) {
    MacroFullTell("comments");
    return -1;
  }
  m.comments[m.commentCount].assign(text,
                                    static_cast<size_t>(std::clamp(length, 0, kMacroCommentChars)));
  return m.commentCount++;
}

const char* MacroCommentText(int16_t index) {
  if (index < 0 || index >= Macro().commentCount) return "";
  return Macro().comments[index].c_str();
}

int16_t MacroListAppend(int16_t list) {
  if (list < kListDig || list > kListScal) return -1;
  MacroData& m = Macro();
  int16_t& count = m.counts[list - 1];
  if (count >= kMacroListMax) {
    static const char* names[4] = {"point symbols", "pick symbols", "text symbols", "scalars"};
    MacroFullTell(names[list - 1]);
    return -1;
  }
  // Going back a level resets the counts without clearing entries, so this slot may still hold a
  // symbol of a macro that has returned. It is wiped before use.
  m.lists[list - 1][count] = MacroSymbol{};
  return count++;
}

// Both names are compared in capitals, from the level's base on; when several entries match, the
// first one wins.
int16_t MacroScalarFoldedFind(const std::string& name) {
  if (name.empty()) return -1;
  auto folded = [](std::string t) {
    for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return t;
  };
  const std::string wanted = folded(name);
  MacroData& m = Macro();
  for (int16_t i = MacroListBase(kListScal); i < m.counts[kListScal - 1]; ++i)
    if (folded(MacroSymbolName(m.lists[kListScal - 1][i])) == wanted) return i;
  return -1;
}

// Exact names are tried first, in the order DIG, PICK, TEXT, SCAL when all lists are asked. Then
// comes a scalar in any case, and last, in element-name mode, an element or item tag, which may
// add an entry. The result is the list number, with the entry in index. After a full search
// without a match it is -1, and index holds the count of the last list searched, the place where
// an append would land.
int16_t MacroSymbolFind(const char* text, int16_t length, int16_t list, int16_t* index) {
  store::MacroState().sideCode = 0;
  if (length <= 0 || text == nullptr) return -1;
  MacroData& m = Macro();
  const std::string whole(text, static_cast<size_t>(length));
  auto nameFor = [&](int16_t l) {
    if (l == kListText || l == kListScal) return whole;
    // For points and picks, "@UA1:3" gives side code 1 and the name "@A1": the side letter and
    // everything from the colon on are dropped. Texts and scalars are looked up by the name
    // unaltered.
    std::string t = whole;
    int16_t side = 0;
    if (t.size() >= 2 && IsSide(t[1])) {
      side = SideCode(t[1]);
      t = "@" + t.substr(2);
    }
    store::MacroState().sideCode = side;
    const size_t colon = t.find(':');
    return colon == std::string::npos ? t : t.substr(0, colon);
  };
  const int16_t from = list == kListAll ? int16_t{kListDig} : list;
  const int16_t to = list == kListAll ? int16_t{kListScal} : list;
  for (int16_t l = from; l <= to; ++l) {
    const std::string name = nameFor(l);
    const int16_t base = MacroListBase(l);
    for (int16_t i = base; i < m.counts[l - 1]; ++i) {
      if (MacroSymbolName(m.lists[l - 1][i]) == name) {
        if (index) *index = i;
        // In element-name mode an empty pick symbol names an element.
        int16_t bound = 0;
        if (l == kListPick && store::ValueIsEmpty(m.lists[l - 1][i].value))
          MacroPickByElementName(name, &bound);
        return l;
      }
    }
    if (index) *index = m.counts[l - 1];
  }
  if (list == kListScal || list == kListAll) {
    const int16_t folded = MacroScalarFoldedFind(whole);
    if (folded >= 0) {
      store::MacroState().sideCode = 0;
      if (index) *index = folded;
      return kListScal;
    }
  }
  // In element-name mode a symbol without an entry may name an element (a
  // pick) or a check-sheet item's tag (a scalar).
  int16_t named = 0;
  if ((list == kListAll || list == kListPick) &&
      MacroPickByElementName(nameFor(kListPick), &named)) {
    if (index) *index = named;
    return kListPick;
  }
  if ((list == kListAll || list == kListScal) && MacroScalarByItemTag(whole, &named)) {
    if (index) *index = named;
    store::MacroState().sideCode = 0;
    return kListScal;
  }
  if (list == kListText || list == kListScal || list == kListAll) {
    // A side letter only counts for a symbol that was found as a pick or point.
    if (list != kListAll) store::MacroState().sideCode = 0;
  }
  return -1;
}

namespace {

// Whether two kept items hold the same thing: the same element, the same
// point, the same text.
bool SameItem(store::ValueHandle heapItem, store::ValueHandle stored) {
  if (heapItem.kind != stored.kind) return false;
  const int n = KeptRecords(stored);
  if (n == 0) return false;
  if (heapItem.kind == store::kValueElementRef) {
    int16_t wf = 0, el = 0;
    store::ValueElementRef(heapItem, wf, el);
    const store::ValueRecord* r = NodeRecord(stored.first);
    if (!r) return false;
    // The element number is in bytes 6 and 7, low byte first: 0x2C and 0x01 give 300. Only the
    // work file and this number decide, so the reference's other record plays no part.
    const int16_t storedEl = static_cast<int16_t>((*r)[6] | ((*r)[7] << 8));
    return wf == stored.tag && el == storedEl && el != 0;
  }
  // With equal kinds and counts the two payloads have the same size, so n, worked out from the
  // stored item, also fits the heap item.
  if (heapItem.count != stored.count) return false;
  std::vector<store::ValueRecord> recs(static_cast<size_t>(n));
  if (store::ValueRecordRead(heapItem, 1, recs[0].data(), n) != 0) return false;
  if (heapItem.kind == store::kValueScreenPick) {
    // The world point decides (the first record).
    const store::ValueRecord* r = NodeRecord(stored.first);
    return r && std::memcmp(r->data(), recs[0].data(), 8) == 0;
  }
  for (int i = 0; i < n; ++i) {
    const store::ValueRecord* r = NodeRecord(static_cast<uint16_t>(stored.first + i));
    if (!r || *r != recs[static_cast<size_t>(i)]) return false;
  }
  return true;
}

// Items of a stored value: a list's item handles, or the value itself.
std::vector<store::ValueHandle> StoredItems(store::ValueHandle stored) {
  std::vector<store::ValueHandle> items;
  if (stored.kind == store::kValueList) {
    for (int i = 0; i < stored.count; ++i) {
      const store::ValueRecord* r = NodeRecord(static_cast<uint16_t>(stored.first + i));
      // A record that cannot be read becomes an empty handle, not a gap, so the items after it
      // keep their positions.
      items.push_back(r ? store::ValueRecordToHandle(r->data()) : store::ValueHandle{});
    }
  } else if (!store::ValueIsEmpty(stored)) {
    items.push_back(stored);
  }
  return items;
}

}  // namespace

// Only the first item of the given value is compared. The result is 0 when it equals a symbol's
// single value, its 1-based position when it is found in a list symbol, and -1 when nothing
// matches: a pick list with the element as its third item gives 3. The symbol itself is told
// through index.
int16_t MacroValueSymbolFind(store::ValueHandle value, int16_t list, int16_t* index) {
  if (store::ValueIsEmpty(value)) return -1;
  const std::vector<store::ValueHandle> given = store::ValueListHandles(value);
  if (given.empty()) return -1;
  const store::ValueHandle first = given.front();
  const int16_t l = list <= kListDig ? int16_t{kListDig} : list;
  // Scalars keep a number and no stored value, so asking for list 4 finds nothing; 0 is taken as
  // DIG.
  if (l > kListText) return -1;
  // In element-name mode a named element is first the pick symbol of its name.
  if (l == kListPick) {
    if (const int16_t named = MacroPickNamedLikeElement(value); named >= 0) {
      if (index) *index = named;
      return 0;
    }
  }
  MacroData& m = Macro();
  const int16_t base = MacroListBase(l);
  const int16_t count = m.counts[l - 1];
  auto test = [&](int16_t i) -> int16_t {
    const store::ValueHandle stored = m.lists[l - 1][i].value;
    const std::vector<store::ValueHandle> items = StoredItems(stored);
    for (size_t k = 0; k < items.size(); ++k) {
      if (SameItem(first, items[k])) {
        if (index) *index = i;
        return stored.kind == store::kValueList ? static_cast<int16_t>(k + 1) : 0;
      }
    }
    return -1;
  };
  if (l == kListPick) {
    // Picks are searched from the newest back, so the latest symbol holding an element wins. The
    // other lists go from the oldest on.
    for (int16_t i = static_cast<int16_t>(count - 1); i >= base; --i)
      if (int16_t r = test(i); r >= 0) return r;
  } else {
    for (int16_t i = base; i < count; ++i)
      if (int16_t r = test(i); r >= 0) return r;
  }
  return -1;
}

// Saving writes the record of the level about to start, and restoring reads that of the current
// depth. Depth itself is not changed here: the caller raises it after saving and lowers it after
// restoring. A save at depth 4 is refused with 1.
int16_t MacroLevelState(int16_t mode) {
  store::MacroStateRecord& s = store::MacroState();
  MacroData& m = Macro();
  if (mode == kLevelSave) {
    const int next = s.depth + 1;
    if (next > kMacroDepthMax) return 1;
    int16_t* r = m.levels[next];
    for (int l = 0; l < 4; ++l) r[kLvDigCount + l] = m.counts[l];
    r[kLvCommentCount] = m.commentCount;
    r[kLvLineCount] = m.lineCount;
    r[kLvCurrentLine] = s.currentLine;
    r[kLvFirstVisible] = s.firstVisible;
    r[kLvDigCounter] = m.digCounter;
    r[kLvPickCounter] = m.pickCounter;
    r[kLvTextCounter] = m.textCounter;
    r[kLvStopLine] = s.stopLine;
    r[kLvCaretRow] = s.caretRow;
    r[kLvFirstVisibleAgain] = s.firstVisible;
    r[kLvCaretColumn] = s.caretColumn;
    return 0;
  }
  if (mode == kLevelRestore) {
    if (s.depth < 1) return 1;
    const int16_t* r = m.levels[s.depth];
    // Setting the counts back is enough to hide the called macro's entries and make their slots
    // available again.
    for (int l = 0; l < 4; ++l) m.counts[l] = r[kLvDigCount + l];
    m.commentCount = r[kLvCommentCount];
    m.lineCount = r[kLvLineCount];
    s.currentLine = r[kLvCurrentLine];
    s.firstVisible = r[kLvFirstVisible];
    m.digCounter = r[kLvDigCounter];
    m.pickCounter = r[kLvPickCounter];
    m.textCounter = r[kLvTextCounter];
    s.stopLine = r[kLvStopLine];
    s.caretRow = r[kLvCaretRow];
    s.caretColumn = r[kLvCaretColumn];
    return 0;
  }
  return 1;
}

// Returns 0 on success, 2 when there is no value or it could not be copied, and 1 for an unknown
// mode. The item number is 1-based, and 0 takes the whole value. Creating and closing do not touch
// out, so it may be null there.
int16_t MacroNodeTable(int16_t mode, store::ValueHandle* out, store::ValueHandle in, int16_t item) {
  switch (mode) {
    case kNodeCreate:
      if (node.file) std::fclose(node.file);
      node.records.clear();
      // Mode "w+b" empties a file left from before. If it cannot be opened the pointer is null,
      // and the table works from memory alone.
      node.file = std::fopen(kNodeFileName, "w+b");
      return 0;
    case kNodeClose:
      if (node.file) std::fclose(node.file);
      node.file = nullptr;
      node.records.clear();
      return 0;
    case kNodeFromHeap: {
      *out = {};
      if (store::ValueIsEmpty(in)) return 2;
      std::vector<store::ValueHandle> items = store::ValueListHandles(in);
      if (item > 0) {
        if (item > static_cast<int>(items.size())) return 2;
        items = {items[static_cast<size_t>(item - 1)]};
      }
      // An item that cannot be kept stays in as an empty handle, so the later ones keep their
      // positions in the list.
      std::vector<store::ValueHandle> kept;
      for (store::ValueHandle h : items) kept.push_back(ItemToNode(h));
      if (in.kind != store::kValueList || item > 0) {
        *out = kept.empty() ? store::ValueHandle{} : kept.front();
        return store::ValueIsEmpty(*out) ? 2 : 0;
      }
      // The payloads are already in the table; the list's handles follow as one run, because a
      // list is read as consecutive records. In an empty table three element references take
      // records 1 to 6 and their handles 7 to 9, so the result has first 7 and count 3.
      std::vector<store::ValueRecord> recs;
      for (store::ValueHandle h : kept) recs.push_back(store::ValueRecordFromHandle(h));
      uint16_t first = 0;
      if (recs.empty() || !NodeAppend(recs.data(), static_cast<int>(recs.size()), &first)) return 2;
      *out = store::ValueHandle{store::kValueList, 0, static_cast<int16_t>(recs.size()), first};
      return 0;
    }
    case kNodeToHeap: {
      *out = {};
      if (store::ValueIsEmpty(in)) return 2;
      std::vector<store::ValueHandle> items = StoredItems(in);
      if (item > 0) {
        if (item > static_cast<int>(items.size())) return 2;
        *out = ItemToHeap(items[static_cast<size_t>(item - 1)]);
        return store::ValueIsEmpty(*out) ? 2 : 0;
      }
      if (in.kind != store::kValueList) {
        *out = ItemToHeap(in);
        return store::ValueIsEmpty(*out) ? 2 : 0;
      }
      // Each item's payload must reach the heap before the list does, since the list's records
      // hold the new heap handles.
      std::vector<store::ValueRecord> recs;
      for (store::ValueHandle h : items)
        recs.push_back(store::ValueRecordFromHandle(ItemToHeap(h)));
      if (recs.empty()) return 2;
      *out = store::ValueAppend(store::kValueList, 0, static_cast<int16_t>(recs.size()),
                                recs[0].data(), static_cast<int>(recs.size()));
      return store::ValueIsEmpty(*out) ? 2 : 0;
    }
    default: return 1;
  }
}

uint16_t MacroNodeTop() { return static_cast<uint16_t>(node.records.size()); }

// Without this a pick symbol would go on naming a deleted element. Only the current level's picks
// are gone through. The data pointer is tested directly, because Macro() would allocate.
void MacroPickElementForget(int16_t workFile, int16_t element) {
  if (store::MacroState().mode != store::kMacroOn || !data) return;
  MacroData& m = Macro();
  for (int16_t i = MacroListBase(kListPick); i < m.counts[kListPick - 1]; ++i) {
    MacroSymbol& s = m.lists[kListPick - 1][i];
    std::vector<store::ValueHandle> items = StoredItems(s.value);
    bool changed = false;
    for (store::ValueHandle& it : items) {
      if (it.kind != store::kValueElementRef || it.tag != workFile) continue;
      const store::ValueRecord* r = NodeRecord(it.first);
      if (!r || static_cast<int16_t>((*r)[6] | ((*r)[7] << 8)) != element) continue;
      // The item is emptied, not removed, so a list keeps its count and the positions of its other
      // items.
      it = {};
      changed = true;
    }
    if (!changed) continue;
    if (s.value.kind != store::kValueList) {
      s.value = {};
    } else {
      // The changed handles are appended as a new run and first is moved to it. The count still
      // fits, and the old run stays in the table unused.
      std::vector<store::ValueRecord> recs;
      for (store::ValueHandle h : items) recs.push_back(store::ValueRecordFromHandle(h));
      uint16_t first = 0;
      if (NodeAppend(recs.data(), static_cast<int>(recs.size()), &first)) s.value.first = first;
    }
  }
}

// The node table goes together with the data because the symbols' handles point into it. The next
// call of Macro() starts with empty data.
void MacroDataReset() {
  MacroNodeTable(kNodeClose, nullptr, {}, 0);
  data.reset();
}

// Names are cut to 8 bytes; the ninth byte stays 0 and ends the string.
bool MacroPendingAdd(const char* name, int length) {
  MacroData& m = Macro();
  if (m.pendingCount >= kMacroPendingMax || length <= 0) return false;
  std::memset(m.pending[m.pendingCount], 0, kMacroSymbolBytes + 1);
  std::memcpy(m.pending[m.pendingCount], name,
              static_cast<size_t>(std::min(length, kMacroSymbolBytes)));
  ++m.pendingCount;
  return true;
}

// Hands names out in the order they were added. A zero first byte marks a taken slot, and slots
// are used again only once the last name is taken or the list is cleared: after three adds and one
// take the count is still 3, and the next name goes into slot 3.
bool MacroPendingTake(char out[kMacroSymbolBytes + 1]) {
  MacroData& m = Macro();
  for (int i = 0; i < m.pendingCount; ++i) {
    if (m.pending[i][0] == 0) continue;
    std::memcpy(out, m.pending[i], kMacroSymbolBytes + 1);
    m.pending[i][0] = 0;
    if (i == m.pendingCount - 1) m.pendingCount = 0;
    return true;
  }
  return false;
}

void MacroPendingClear() {
  MacroData& m = Macro();
  std::memset(m.pending, 0, sizeof m.pending);
  m.pendingCount = 0;
}

// Returns 1 and changes nothing when the facility is already on, so a macro in progress is not
// wiped. Otherwise it begins in the recording state.
int16_t MacroBuffersInit() {
  store::MacroStateRecord& s = store::MacroState();
  if (s.mode == store::kMacroOn) return 1;
  data = std::make_unique<MacroData>();
  s.mode = store::kMacroOn;
  s.runState = store::kMacroRecording;
  s.suspendedRunState = store::kMacroNothingSuspended;
  s.waitingRunState = 0;
  s.paneShown = 0;  // shown by the commands that show it (the room is made then)
  s.internalRun = 0;
  s.storedPicks = 0;
  s.pickLabels = 0;
  s.digLabels = 1;
  s.elementNameMode = 0;
  s.depth = 0;
  s.currentLine = s.stopLine = s.firstVisible = s.caretRow = s.caretColumn = s.scroll = 0;
  s.lineCursor = 0;
  s.freshLine = 0;
  fullTold = false;
  MacroNodeTable(kNodeCreate, nullptr, {}, 0);
  return 0;
}

// The mode goes off along with the data, so functions that test it, such as
// MacroPickElementForget, do nothing until the next MacroBuffersInit.
int16_t MacroBuffersFree() {
  store::MacroStateRecord& s = store::MacroState();
  if (s.mode != store::kMacroOn) return 1;
  std::remove("mactmp.pa1");
  std::remove("mactmp.pa2");
  s.mode = store::kMacroOff;
  s.runState = store::kMacroRecording;
  s.suspendedRunState = store::kMacroNothingSuspended;
  s.paneShown = 0;
  s.depth = 0;
  MacroNodeTable(kNodeClose, nullptr, {}, 0);
  MacroTempFileClose();
  data.reset();
  return 0;
}

}  // namespace macros
