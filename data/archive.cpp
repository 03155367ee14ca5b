// CArchive: texts, class-tagged objects, the failure state and the checks
// that end the outermost object read.
//
// Object tags (a 16-bit word, docs/data-archive.md):
//   0x0000            null object
//   0x0001..0x7FFE    reference to the object of that number
//   0x7FFF            a 32-bit tag follows: a number of an object, or with
//                     bit 31 set a number of a class followed by a new object
//   0x8001..0xFFFE    class of that number (low 15 bits), a new object follows
//   0xFFFF            new class: schema (16 bits), name length (16 bits),
//                     name bytes; a new object follows
// Classes and objects share one numbering from 1 on, in the order the
// archive meets them.
#include "data/archive.h"

#include <algorithm>
#include <cstdio>
#include <new>

namespace {

// Turns graphs of objects into a tagged byte stream and back. WriteObject and ReadObject call an
// object's Serialize, which calls them again for the objects within it; both directions number
// classes and objects in the same order, so that a later tag can name an earlier one. The first
// failure sticks and ends all further object work. When the outermost read returns,
// EndOutermostRead checks links and ownership and then hands over the complete graph or deletes
// everything that read made.
constexpr uint16_t kNullTag = 0x0000;
constexpr uint16_t kNewClassTag = 0xFFFF;
constexpr uint16_t kClassTag = 0x8000;
constexpr uint32_t kBigClassTag = 0x80000000u;
constexpr uint16_t kBigObjectTag = 0x7FFF;
// The largest number a tag can carry.
constexpr uint32_t kMaxMapCount = 0x3FFFFFFE;

// Text lengths: one byte below 0xFF; else 0xFF and a 16-bit length below
// 0xFFFE; else 0xFF, 0xFFFF and a 32-bit length. 0xFF 0xFFFE marks a text of
// 16-bit characters whose length follows in the same form.
constexpr uint8_t kLengthEscape = 0xFF;
constexpr uint16_t kWideMark = 0xFFFE;
constexpr uint16_t kLongLength = 0xFFFF;

// Class names from a damaged archive can hold arbitrary bytes, and this makes them fit for an
// error text.
std::string Printable(std::string_view text) {
  std::string out;
  for (const char c : text) out += (c >= 0x20 && c < 0x7F) ? c : '?';
  return out;
}

std::string ClassName(const CRuntimeClass* cls) { return cls != nullptr ? cls->className : "?"; }

// Appends the UTF-8 form of one code point.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    // For example 0x578B gives E5 9E 8B: its top 4 bits, then two groups of 6.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

CArchive::CArchive() : m_mode(store) {}

// The data pointer and end are taken from m_loaded because the parameter is already moved from.
// Members are initialised in the order of their declaration, so m_loaded must be declared before
// both.
CArchive::CArchive(std::vector<uint8_t> bytes)
    : m_mode(load),
      m_loaded(std::move(bytes)),
      m_data(m_loaded.data()),
      m_readEnd(m_loaded.size()) {
  m_loadArray.push_back(LoadEntry{});  // number 0: the null tag
}

// Copies the bytes, so the caller's buffer may go away once the archive is made.
CArchive::CArchive(std::span<const uint8_t> bytes)
    : CArchive(std::vector<uint8_t>(bytes.begin(), bytes.end())) {}

// Only the first failure is kept, since later ones tend to follow from it. The position goes into
// the text before a loading archive is moved to its end; after that move the byte named would be
// the end every time.
void CArchive::Fail(EArchiveError error, std::string_view what) {
  if (IsFailed() || error == EArchiveError::kNone) return;
  m_error = error;
  char where[64];
  std::snprintf(where, sizeof where, "%s at byte %zu: ",
                IsLoading() ? "Damaged archive" : "The archive cannot be written", GetPosition());
  m_errorText = std::string(where) + std::string(what) + ".";
  // Nothing more is read from a failed archive.
  if (IsLoading()) m_pos = m_readEnd;
}

// Needs wanted to be larger than the bytes left, or the subtraction wraps. With 1 byte left and 4
// wanted the text says it ends 3 bytes before the 4-byte value.
void CArchive::FailEnd(size_t wanted) {
  if (IsFailed()) return;
  char what[96];
  std::snprintf(what, sizeof what, "it ends %zu bytes before the %zu-byte value there",
                wanted - GetBytesLeft(), wanted);
  Fail(EArchiveError::kEndOfArchive, what);
}

void CArchive::Grow(size_t count) {
  constexpr size_t kFirstBytes = 4096;
  // Doubling keeps many small writes cheap, and the second term covers one large write: with 4096
  // bytes of room, 4000 used and 10000 to come, the new size is 14000.
  const size_t capacity = std::max({m_capacity * 2, m_pos + count, kFirstBytes});
  // realloc, not new and a copy: large blocks grow by remapping their pages
  // instead of copying everything written so far. The room is not cleared:
  // every byte below m_pos is written before it is read.
  void* larger = std::realloc(m_stored.get(), capacity);
  // A failed realloc leaves the old block alone, and m_stored still owns it when the exception
  // leaves.
  if (larger == nullptr) throw std::bad_alloc();
  // realloc has already disposed of the old block, so ownership is dropped first; otherwise reset
  // would free it a second time.
  m_stored.release();
  m_stored.reset(static_cast<uint8_t*>(larger));
  m_capacity = capacity;
  // The block may have moved, so the data pointer has to follow it.
  m_data = m_stored.get();
}

void CArchive::Write(const void* bytes, size_t count) {
  // An empty text may come with a null pointer, which memcpy does not accept even for zero bytes.
  if (count == 0) return;
  std::memcpy(Extend(count), bytes, count);
}

// Reads everything asked for or nothing. After a failure no bytes are left, so each later read of
// at least one byte ends here without a separate test.
bool CArchive::Read(void* bytes, size_t count) {
  if (GetBytesLeft() < count) {
    FailEnd(count);
    return false;
  }
  if (count > 0) std::memcpy(bytes, m_data + m_pos, count);
  m_pos += count;
  return true;
}

// ---- Texts ----

void CArchive::WriteString(std::string_view text) {
  const size_t n = text.size();
  if (n > 0xFFFFFFFFu) {
    Fail(EArchiveError::kBadCount, "a text longer than 4 GB");
    return;
  }
  // 254 takes one length byte; 255 takes the escape and a 16-bit length; 0xFFFE already takes the
  // 32-bit form, because as a 16-bit length it would read as the wide mark.
  if (n < kLengthEscape) {
    *this << static_cast<uint8_t>(n);
  } else if (n < kWideMark) {
    *this << kLengthEscape << static_cast<uint16_t>(n);
  } else {
    *this << kLengthEscape << kLongLength << static_cast<uint32_t>(n);
  }
  Write(text.data(), n);
}

// The result counts characters, not bytes, and sets wide when the mark was met. The mark is
// followed by a length in the same form, hence the call to itself; a second mark fails, so it goes
// one level deep at most. The caller must ask IsFailed, since 0 is also a valid length.
size_t CArchive::ReadStringLength(bool& wide) {
  uint8_t byteLength = 0;
  *this >> byteLength;
  if (byteLength < kLengthEscape) return byteLength;
  uint16_t wordLength = 0;
  *this >> wordLength;
  if (wordLength == kWideMark) {
    if (wide) {
      Fail(EArchiveError::kBadCount, "a text marked as wide twice");
      return 0;
    }
    wide = true;
    return ReadStringLength(wide);
  }
  if (wordLength < kLongLength) return wordLength;
  uint32_t longLength = 0;
  *this >> longLength;
  return longLength;
}

bool CArchive::ReadString(std::string& text) {
  text.clear();
  bool wide = false;
  const size_t length = ReadStringLength(wide);
  if (IsFailed()) return false;
  const size_t bytes = wide ? length * 2 : length;
  // Checked before any room is made for the text, so a damaged length cannot ask for more memory
  // than the archive could fill.
  if (bytes > GetBytesLeft()) {
    char what[96];
    std::snprintf(what, sizeof what, "a text of %zu bytes where %zu are left", bytes,
                  GetBytesLeft());
    Fail(EArchiveError::kEndOfArchive, what);
    return false;
  }
  const uint8_t* p = m_data + m_pos;
  m_pos += bytes;
  if (!wide) {
    text.assign(reinterpret_cast<const char*>(p), length);
    return true;
  }
  for (size_t i = 0; i < length; ++i) {
    uint32_t unit = p[2 * i] | (p[2 * i + 1] << 8);
    // A high half joins the low half after it: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
    // 0x1F600. The test of i + 1 keeps the look ahead within the text.
    if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < length) {
      const uint32_t low = p[2 * i + 2] | (p[2 * i + 3] << 8);
      if (low >= 0xDC00 && low < 0xE000) {
        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    if (unit >= 0xD800 && unit < 0xE000) unit = 0xFFFD;  // a lone half of a pair
    AppendUtf8(text, unit);
  }
  return true;
}

// ---- Writing objects ----

bool CArchive::AddStoreEntry(const void* key) {
  // The store map knows classes and objects by address. A stored object must therefore stay alive
  // until the archive is complete, or a new one at the same address would be written as a
  // reference to it.
  if (m_mapCount > kMaxMapCount) {
    Fail(EArchiveError::kTooManyObjects, "more classes and objects than the tags can number");
    return false;
  }
  m_storeMap.emplace(key, m_mapCount++);
  return true;
}

void CArchive::WriteIndex(uint32_t index, bool isClass) {
  // Number 5 is written as 0x0005 for an object and 0x8005 for a class. Short numbers end at
  // 0x7FFE, so a short class tag reaches 0xFFFE at most and cannot be taken for the new-class tag
  // 0xFFFF.
  if (index < kBigObjectTag) {
    *this << static_cast<uint16_t>(isClass ? (kClassTag | index) : index);
  } else {
    *this << kBigObjectTag << (isClass ? (kBigClassTag | index) : index);
  }
}

void CArchive::WriteClass(const CRuntimeClass* cls) {
  const auto it = m_storeMap.find(cls);
  if (it != m_storeMap.end()) {
    WriteIndex(it->second, true);
    return;
  }
  const std::string_view name = cls->className;
  *this << kNewClassTag << static_cast<uint16_t>(cls->schema) << static_cast<uint16_t>(name.size());
  Write(name.data(), name.size());
  // The class takes its number before its object: in a new archive the first object is number 2
  // after its class 1, and a second object of that class is written with tag 0x8001 and becomes 3.
  // If the numbers run out here, the count stays put and the object's own entry fails as well.
  AddStoreEntry(cls);
}

void CArchive::WriteObject(const CObject* object) {
  if (IsFailed()) return;
  if (object == nullptr) {
    *this << kNullTag;
    return;
  }
  const auto it = m_storeMap.find(object);
  if (it != m_storeMap.end()) {
    WriteIndex(it->second, false);
    return;
  }
  const CRuntimeClass* cls = object->GetRuntimeClass();
  // A class without a factory could not be created again on reading, so it is refused before any
  // byte of it is written.
  if (cls->factory == nullptr) {
    Fail(EArchiveError::kUnknownClass,
         "an object of class " + ClassName(cls) + ", which cannot be stored");
    return;
  }
  if (m_depth >= kMaxObjectDepth) {
    Fail(EArchiveError::kTooDeep,
         "objects nested more than " + std::to_string(kMaxObjectDepth) + " deep");
    return;
  }
  WriteClass(cls);
  // The object gets its number before its contents are written, so a link back to it from within
  // becomes a reference instead of endless recursion.
  if (!AddStoreEntry(object)) return;
  ++m_depth;
  // Storing only reads the object; Serialize serves both directions.
  const_cast<CObject*>(object)->Serialize(*this);
  --m_depth;
}

// ---- Reading objects ----

bool CArchive::AddLoadEntry(const CRuntimeClass* cls, CObject* object) {
  // The size of the array is the number the new entry will get. A class entry has a null object,
  // and ReadObjectRecord tells the two kinds apart by that.
  if (m_loadArray.size() > kMaxMapCount) {
    Fail(EArchiveError::kTooManyObjects, "more classes and objects than the tags can number");
    return false;
  }
  m_loadArray.push_back(LoadEntry{cls, object});
  return true;
}

const CRuntimeClass* CArchive::ReadNewClass() {
  uint16_t schema = 0;
  uint16_t length = 0;
  *this >> schema >> length;
  if (IsFailed()) return nullptr;
  // The name goes into a fixed buffer, so its length is checked before the bytes are read.
  if (length > kMaxClassNameLength) {
    Fail(EArchiveError::kUnknownClass, "a class name of " + std::to_string(length) +
                                           " characters (at most " +
                                           std::to_string(kMaxClassNameLength) + ")");
    return nullptr;
  }
  char name[kMaxClassNameLength];
  if (!Read(name, length)) return nullptr;
  const std::string_view text(name, length);
  const CRuntimeClass* cls = CRuntimeClass::FromName(text);
  if (cls == nullptr || cls->factory == nullptr) {
    Fail(EArchiveError::kUnknownClass, "the class \"" + Printable(text) + "\" is unknown");
    return nullptr;
  }
  // The schema in the archive must equal the one of the class, compared without the versionable
  // flag. A class with that flag accepts any schema here.
  if ((cls->schema & ~VERSIONABLE_SCHEMA) != schema && (cls->schema & VERSIONABLE_SCHEMA) == 0) {
    Fail(EArchiveError::kBadSchema, "the class " + ClassName(cls) + " in schema " +
                                        std::to_string(schema) + ", which it does not read");
    return nullptr;
  }
  return AddLoadEntry(cls, nullptr) ? cls : nullptr;
}

// Null means either the null object or a failure, and only IsFailed tells which.
CObject* CArchive::ReadObjectRecord(const CRuntimeClass* requested) {
  uint16_t wordTag = 0;
  *this >> wordTag;
  uint32_t tag = 0;
  if (wordTag == kBigObjectTag) {
    *this >> tag;
  } else {
    // Moves the class bit of a short tag to bit 31, so that 0x8005 becomes 0x80000005 and both
    // forms share the checks below.
    tag = (static_cast<uint32_t>(wordTag & kClassTag) << 16) | (wordTag & ~kClassTag);
  }
  if (IsFailed()) return nullptr;

  if ((tag & kBigClassTag) == 0) {
    // A reference to an object read before, or the null object.
    if (tag == 0) return nullptr;
    // The number must be in use and belong to an object, not a class. An object still being read
    // qualifies, which is how links back to an owner are resolved.
    if (tag >= m_loadArray.size() || m_loadArray[tag].object == nullptr) {
      Fail(EArchiveError::kBadIndex,
           "a reference to object " + std::to_string(tag) + ", which was not read before it");
      return nullptr;
    }
    CObject* object = m_loadArray[tag].object;
    if (requested != nullptr && !object->IsKindOf(requested)) {
      Fail(EArchiveError::kWrongClass, "a reference to an object of class " +
                                           ClassName(object->GetRuntimeClass()) + " where " +
                                           ClassName(requested) + " is required");
      return nullptr;
    }
    return object;
  }

  const CRuntimeClass* cls = nullptr;
  // Tested on the word, because the widened tag 0x80007FFF is also what the long form of class
  // 0x7FFF looks like.
  if (wordTag == kNewClassTag) {
    cls = ReadNewClass();
    if (cls == nullptr) return nullptr;
  } else {
    const uint32_t index = tag & ~kBigClassTag;
    // Number 0 needs its own test: its entry has a null object just as a class entry does.
    if (index == 0 || index >= m_loadArray.size() || m_loadArray[index].object != nullptr) {
      Fail(EArchiveError::kBadIndex,
           "a reference to class " + std::to_string(index) + ", which was not read before it");
      return nullptr;
    }
    cls = m_loadArray[index].cls;
  }
  if (requested != nullptr && !cls->IsDerivedFrom(requested)) {
    Fail(EArchiveError::kWrongClass, "an object of class " + ClassName(cls) + " where " +
                                         ClassName(requested) + " is required");
    return nullptr;
  }
  if (m_depth >= kMaxObjectDepth) {
    Fail(EArchiveError::kTooDeep,
         "objects nested more than " + std::to_string(kMaxObjectDepth) + " deep");
    return nullptr;
  }
  CObject* object = cls->CreateObject();
  if (object == nullptr) {
    Fail(EArchiveError::kNoMemory, "no memory for an object of class " + ClassName(cls));
    return nullptr;
  }
  // Recorded before anything further can fail, so that EndOutermostRead finds the object and
  // deletes it. The size is taken before push_back and is thus the index of the new record.
  m_madeIndex.emplace(object, m_made.size());
  m_made.push_back(Made{object, false});
  // Numbered before Serialize, as in WriteObject; in any other order the numbers of nested objects
  // would not match the stored ones.
  if (!AddLoadEntry(cls, object)) return nullptr;
  ++m_depth;
  object->Serialize(*this);
  --m_depth;
  return IsFailed() ? nullptr : object;
}

CObject* CArchive::ReadObject(const CRuntimeClass* requested) {
  if (IsFailed() || IsStoring()) return nullptr;
  if (m_depth > 0) return ReadObjectRecord(requested);
  // The outermost read: everything made below it is checked at its end.
  return EndOutermostRead(ReadObjectRecord(requested));
}

CObject* CArchive::EndOutermostRead(CObject* root) {
  if (!IsFailed()) {
    // Links are checked only now because an object may name others that were read after it.
    for (const CObject* object : m_checks) {
      if (!object->ArchiveLoadCheck()) {
        Fail(EArchiveError::kBadStructure, "the links of an object of class " +
                                               ClassName(object->GetRuntimeClass()) +
                                               " do not match the objects they name");
        break;
      }
    }
  }
  if (!IsFailed()) {
    for (const Made& made : m_made) {
      // The root goes to the caller and must have no owner, while every other object made needs
      // one. A list with two items passes when both items are owned and the list is not.
      if (made.object == root) {
        if (made.owned)
          Fail(EArchiveError::kBadStructure, "the object read is owned by an object within it");
      } else if (!made.owned) {
        Fail(EArchiveError::kBadStructure, "an object of class " +
                                               ClassName(made.object->GetRuntimeClass()) +
                                               " belongs to no other object");
      }
      if (IsFailed()) break;
    }
  }
  if (IsFailed()) {
    // Links first, so that no destructor follows a pointer into an object
    // deleted before it; then everything no made object owns (deleting an
    // owner deletes what it owns).
    for (CObject* object : m_checks) object->ArchiveLoadAbandon();
    // The owned marks are read from m_made, not from the objects, some of which may already have
    // been deleted along with their owner.
    for (const Made& made : m_made) {
      if (!made.owned) delete made.object;
    }
    root = nullptr;
  }
  // Only the records of this read are dropped. m_loadArray stays, so a later outermost read can
  // refer to objects of an earlier one; after a failure ReadObject returns before using it.
  m_made.clear();
  m_madeIndex.clear();
  m_checks.clear();
  return root;
}

// minElementBytes is the least an element can take in the archive, so a count is refused before
// the caller makes room for it: 1000 elements of 4 bytes need 4000 bytes left. The negative test
// must precede the cast, which would turn -1 into a huge value.
int32_t CArchive::ReadCount(size_t minElementBytes) {
  int32_t count = 0;
  *this >> count;
  if (IsFailed()) return 0;
  if (count < 0) {
    Fail(EArchiveError::kBadCount, "a negative count (" + std::to_string(count) + ")");
    return 0;
  }
  const uint64_t needed = static_cast<uint64_t>(count) * minElementBytes;
  if (needed > GetBytesLeft()) {
    Fail(EArchiveError::kBadCount, "a count of " + std::to_string(count) + " elements where only " +
                                       std::to_string(GetBytesLeft()) + " bytes are left");
    return 0;
  }
  return count;
}

bool CArchive::TakeOwnership(const CObject* object) {
  if (IsFailed()) return false;
  if (object == nullptr || m_depth == 0) return true;
  const auto it = m_madeIndex.find(object);
  // An object outside m_made came from an earlier outermost read and already went to its caller.
  // Refusing it, like one already owned, keeps two owners from deleting the same object. On false
  // the caller must not keep the object as its own.
  if (it == m_madeIndex.end() || m_made[it->second].owned) {
    Fail(EArchiveError::kBadStructure, "an object of class " +
                                           ClassName(object->GetRuntimeClass()) +
                                           " stands where another object owns it already");
    return false;
  }
  m_made[it->second].owned = true;
  return true;
}

void CArchive::CheckAfterLoad(CObject* object) {
  // Outside an object read nothing is queued, since only EndOutermostRead works through the list
  // and empties it.
  if (object != nullptr && m_depth > 0) m_checks.push_back(object);
}
