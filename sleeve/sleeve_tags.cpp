// The names ("tags") under which the armhole and sleeve tool writes its elements, by role from
// fixed tables, so that it can find them again in the current grading size.
#include "sleeve/sleeve_tags.h"

#include <cstring>
#include <vector>

#include "display/element_names.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_measure.h"
#include "sleeve/sleeve_state.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_records.h"
#include "store/values/value_lists.h"

namespace sleeve {
namespace {

using store::ValueHandle;

// Names pattern elements by their place in a list and later finds, clears or collects them by
// those names. SleeveElementTags picks a fixed table by type and sub. Tagging goes through TagAt,
// which pairs a list position with a table entry, so the caller's list must be in table order.
// Clearing and collecting need no list: they look each name up with SleeveTagFind, which searches
// the current grading size, so the size in force at the call decides which elements are reached.
constexpr int kTagBytes = 6;
// Two bytes more than the longest tag, so a name in the query buffer is always followed by zeros.
constexpr int kNameStride = 8;
// Name query mode: the elements bearing the names in one grading size.
constexpr int16_t kFindByNameAndSize = 4;
// A vent of this length or less counts as none.
constexpr float kNoVent = 0.001f;

using Table = std::vector<const char*>;

// The order is that of the list: four outline lines, then the vent line, then the last line.
// kInner must keep the same places, since the same code indexes both.
const Table kOuter = {"ofslb", "obslb", "ofwaki", "obwaki", "obaki", "oskuch"};
const Table kInner = {"ifslb", "ibslb", "ifwaki", "ibwaki", "ibaki", "iskuch"};
const Table kPair = {"cfwaki", "cbwaki"};
// Used only for clearing, and holds every tag found in kOnePieceByDarts. A tag added there must be
// added here too, or kTagsClear will not reach it.
const Table kOnePiece = {"ofslb",  "obslb",  "ofwaki", "obwaki", "ovlin",  "owlin",  "oskuch",
                         "oelbo",  "obuwki", "obdwki", "obdrt1", "obdrt2", "obcwki", "obudt1",
                         "obudt2", "obddt1", "obddt2", "ocskch", "ofskch", "obskch"};
// Notch rows 4 to 7, then the one-piece rows 2 and 3.
const Table kNotchRows[6] = {
    {"osaij1", "osaij2", "osaij3", "osaij4", "osaij5", "osaij6"},
    {"isaij1", "isaij2", "isaij3", "isaij4", "isaij5", "isaij6"},
    {"owaij1", "owaij2", "      ", "owaij3", "owaij4", "   "},
    {"iwaij1", "iwaij2", "iwaij3", "iwaij4", "iwaij5", "iwaij6"},
    {"saij1", "saij2", "saij3", "saij4", "saij5", "saij6"},
    {"waij1", "waij2", "waij3", "waij4", "waij5", "waij6"},
};
// The first index is the side, front then back, as returned by Sides.
const Table kArmholeNotches[2] = {{"farmu", "farmd"}, {"barmu", "barmd"}};
const Table kArmholeElements[2] = {{"fah1", "fah2", "fah3", "fah4", "fah5"},
                                   {"bah1", "bah2", "bah3", "bah4", "bah5"}};

// The one-piece outline by its darts: position and tag.
struct Placed {
  // Counted from 1. Gaps are allowed, and the items there keep their names.
  int position;
  const char* tag;
};
// Indexed by the number of darts, 0 to 3. With one dart, for example, positions 8 to 10 get no tag
// and the outline goes on at 11.
const std::vector<Placed> kOnePieceByDarts[4] = {
    {{1, "ofslb"},
     {2, "obslb"},
     {3, "ofwaki"},
     {4, "obwaki"},
     {5, "ovlin"},
     {6, "owlin"},
     {7, "oskuch"},
     {8, "oelbo"}},
    {{1, "ofslb"},
     {2, "obslb"},
     {3, "ofwaki"},
     {4, "obuwki"},
     {5, "obdwki"},
     {6, "obdrt1"},
     {7, "obdrt2"},
     {11, "ovlin"},
     {12, "owlin"},
     {13, "oskuch"},
     {14, "oelbo"}},
    {{1, "ofslb"},
     {2, "obslb"},
     {3, "ofwaki"},
     {4, "obuwki"},
     {5, "obcwki"},
     {6, "obdwki"},
     {7, "obudt1"},
     {8, "obudt2"},
     {10, "obddt1"},
     {11, "obddt2"},
     {17, "ovlin"},
     {18, "owlin"},
     {19, "oskuch"},
     {20, "oelbo"}},
    {{1, "ofslb"},
     {2, "obslb"},
     {3, "ofwaki"},
     {4, "obuwki"},
     {5, "obcwki"},
     {6, "obdwki"},
     {7, "ovlin"},
     {8, "owlin"},
     {9, "ocskch"},
     {10, "ofskch"},
     {11, "oelbo"},
     {13, "obddt1"},
     {14, "obddt2"},
     {15, "obskch"}},
};

void NameWrite(int16_t number, const char* tag) {
  // Zero-filled, so a shorter tag is padded. A six-character tag fills the field with no ending
  // zero.
  char name[kTagBytes] = {};
  std::memcpy(name, tag, strnlen(tag, kTagBytes));
  store::ElementInfoIo(1, store::kInfoWrite, number, store::kInfoName, name);
}

// Writes the tag into the element at the list position (1-based); a
// position beyond the list, or an item that is not an element of the
// pattern, tags nothing.
void TagAt(ValueHandle list, int position, const char* tag, bool notchesOnly = false) {
  // The same position as start and end asks for a single item.
  const ValueHandle item = store::ValueListItems(list, position, position);
  int16_t file = 0, number = 0;
  if (item.kind != store::kValueElementRef || store::ValueElementRef(item, file, number) != 0 ||
      file != 1)
    return;
  // A skipped item does not shift the rest: if item 3 is no notch mark, item 4 still gets the
  // fourth tag.
  if (notchesOnly && geometry::ValueGeomGet(item).kind != store::kValueNotchMark) return;
  NameWrite(number, tag);
}

void TableTag(ValueHandle list, const Table& table, bool notchesOnly = false) {
  for (size_t i = 0; i < table.size(); ++i)
    TagAt(list, static_cast<int>(i + 1), table[i], notchesOnly);
}

void TableClear(const Table& table) {
  for (const char* tag : table) {
    // The lookup returns one element or 0, so each tag clears at most one element in the current
    // size.
    const int16_t n = SleeveTagFind(tag);
    if (n != 0) NameWrite(n, "");
  }
}

ValueHandle TableCollect(const Table& table, ValueHandle into) {
  for (const char* tag : table) {
    const int16_t n = SleeveTagFind(tag);
    // Missing names leave no gap, so a place in the result need not match the table: without
    // "farmu", "farmd" comes first.
    if (n != 0) into = store::ValueListAppend(into, geometry::ElementRefValueMake(1, 0, n, 0, 0));
  }
  return into;
}

// The sides a sub asks for: 0 both, 1 front, 2 back.
std::vector<int> Sides(int16_t sub) {
  // Any other sub gives no sides, so clearing does nothing and collecting returns an empty list.
  if (sub == 1) return {0};
  if (sub == 2) return {1};
  if (sub == 0) return {0, 1};
  return {};
}

}  // namespace

int16_t SleeveTagFind(const char* tag) {
  char names[kNameStride] = {};
  std::memcpy(names, tag, strnlen(tag, kTagBytes));
  // The count limits the query to one element, and found stays 0 when the query sets nothing.
  int16_t found = 0, count = 1;
  display::ElementNameQuery(kFindByNameAndSize, names, &found, store::DrawAttrsCurrent().size,
                            &count);
  return found;
}

// Only the two collecting types return elements; the others return an empty value. The state is
// read just for the vent length and the number of darts, and the list only when tagging.
ValueHandle SleeveElementTags(const SleeveToolState& state, int16_t type, int16_t sub,
                              ValueHandle list) {
  switch (type) {
    case kTagsClear:
      for (const Table* t : {&kOuter, &kInner, &kPair, &kOnePiece}) TableClear(*t);
      for (const Table& t : kNotchRows) TableClear(t);
      break;
    case kTagsTwoPiece:
      if (sub == 1 || sub == 2) {
        const Table& t = sub == 1 ? kOuter : kInner;
        for (int i = 0; i < 4; ++i) TagAt(list, i + 1, t[static_cast<size_t>(i)]);
        // The vent line only when the sleeve has a vent.
        const bool vent = state.item.ventLength > kNoVent;
        if (vent) TagAt(list, 5, t[4]);
        // With a vent the last line is item 6; without one it moves up to item 5, and the vent tag
        // is not written.
        TagAt(list, vent ? 6 : 5, t[5]);
      } else if (sub == 3) {
        TableTag(list, kPair);
      } else if (sub >= 4 && sub <= 7) {
        // Sub 4 takes row 0 and sub 7 row 3.
        TableTag(list, kNotchRows[sub - 4], true);
      }
      break;
    case kTagsOnePiece:
      if (sub == 1) {
        const int16_t darts = state.item.onePieceDarts;
        // Guards the table index; any other number tags nothing.
        if (darts >= 0 && darts <= 3)
          for (const Placed& p : kOnePieceByDarts[darts]) TagAt(list, p.position, p.tag);
      } else if (sub == 2 || sub == 3) {
        // Subs 2 and 3 take rows 4 and 5.
        TableTag(list, kNotchRows[sub + 2], true);
      }
      break;
    case kTagsArmholeNotches:
    case kTagsArmholeElements:
      // Tagging needs one side, since the list belongs to one table. Sub 0, both sides, works only
      // for clearing and collecting.
      if (sub == 1 || sub == 2)
        TableTag(list, (type == kTagsArmholeNotches ? kArmholeNotches : kArmholeElements)[sub - 1]);
      break;
    case kTagsArmholeClear:
      for (const int s : Sides(sub)) {
        TableClear(kArmholeNotches[s]);
        TableClear(kArmholeElements[s]);
      }
      break;
    case kTagsNotchesCollect:
    case kTagsElementsCollect: {
      ValueHandle out = store::ValueEmpty();
      // With both sides, the front's elements come before the back's.
      for (const int s : Sides(sub))
        out = TableCollect((type == kTagsNotchesCollect ? kArmholeNotches : kArmholeElements)[s],
                           out);
      return out;
    }
    default: break;
  }
  return store::ValueEmpty();
}

}  // namespace sleeve
