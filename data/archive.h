// CArchive: the byte archive of the photogrammetry data model. A storing
// archive writes into memory; a loading archive reads a block of bytes.
// Values go in as little-endian integers and IEEE doubles without padding,
// texts and class-tagged objects in the encodings of docs/data-archive.md
// (the object and text encodings of the MFC archive the data model was
// first written with). The records of the library's own values and
// containers are the ArchiveSerialize functions of archive_serialize.h.
//
// Nothing here throws. A loading archive that meets bytes it cannot use
// (cut short, a count larger than the bytes left, an unknown class, an
// object of the wrong class, objects that do not fit together) fails: it
// keeps the first error with its position, every later read gives zeros,
// empty texts and null objects, and ReadObject deletes whatever the failed
// read made. Callers check IsFailed() when their record is read. A storing
// archive fails only for objects nested deeper than kMaxObjectDepth or
// classes that cannot be stored.
//
// Objects and ownership. Each object is written once; later writes of the
// same object are references to it. The outermost ReadObject of a loading
// archive returns its object to the caller, together with everything that
// object's record made. So that a damaged archive can neither leak nor free
// twice, every place that owns the objects it reads calls TakeOwnership
// (the object maps of archive_serialize.h do), every place that keeps
// pointers to other objects without owning them asks for CheckAfterLoad,
// and when the outermost object is read the archive refuses the load if an
// object it made belongs to nothing or to two owners, or if an object's
// check fails.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "data/object.h"

// Why a loading archive was refused, or a storing one could not be written.
enum class EArchiveError : int {
  kNone = 0,        // no error
  kEndOfArchive,    // a value or a text runs past the end of the bytes
  kBadCount,        // a negative count, or more elements than the bytes left can hold
  kBadIndex,        // a tag that names no class or object read before it
  kUnknownClass,    // a class name no library registered (or a class that cannot be stored)
  kBadSchema,       // a schema number that a class not marked versionable refuses
  kWrongClass,      // an object of another class than its place requires
  kBadStructure,    // objects that do not fit together: owned twice or by nothing,
                    // links seen from one side only, a key that stands twice
  kTooDeep,         // objects nested deeper than kMaxObjectDepth
  kTooManyObjects,  // more classes and objects than the tags can number
  kNoMemory,        // an object could not be allocated
  kTrailingBytes,   // bytes left over after the project
  kFile,            // the archive file could not be read or written
};

class CArchive {
 public:
  enum EMode {
    store = 0,  // writes into memory
    load = 1,   // reads a block of bytes
  };

  // Objects nest (an object's record holds the records of objects it
  // reaches first) as deep as a chain of linked images is long; beyond this
  // depth reading and writing are refused instead of running out of stack.
  static constexpr int kMaxObjectDepth = 2000;
  // The longest class name a tag may carry.
  static constexpr size_t kMaxClassNameLength = 63;

  // A storing archive with no bytes yet.
  CArchive();
  // A loading archive over a copy of the bytes.
  explicit CArchive(std::vector<uint8_t> bytes);
  explicit CArchive(std::span<const uint8_t> bytes);
  ~CArchive() = default;
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  bool IsStoring() const { return m_mode == store; }
  bool IsLoading() const { return m_mode == load; }

  // ---- Plain values, little-endian. Reads past the end fail the archive
  // and give 0.
  CArchive& operator<<(uint8_t v) { return PutLittleEndian(v); }
  CArchive& operator<<(uint16_t v) { return PutLittleEndian(v); }
  CArchive& operator<<(int32_t v) { return PutLittleEndian(v); }
  CArchive& operator<<(uint32_t v) { return PutLittleEndian(v); }
  CArchive& operator<<(double v) { return PutLittleEndian(std::bit_cast<uint64_t>(v)); }
  CArchive& operator>>(uint8_t& v) { return GetLittleEndian(v); }
  CArchive& operator>>(uint16_t& v) { return GetLittleEndian(v); }
  CArchive& operator>>(int32_t& v) { return GetLittleEndian(v); }
  CArchive& operator>>(uint32_t& v) { return GetLittleEndian(v); }
  CArchive& operator>>(double& v) {
    uint64_t bits = 0;
    GetLittleEndian(bits);
    v = std::bit_cast<double>(bits);
    return *this;
  }
  // Raw bytes.
  void Write(const void* bytes, size_t count);
  // False (nothing read, the archive failed) when fewer than count bytes are left.
  bool Read(void* bytes, size_t count);

  // ---- Texts: a length of 1, 3 or 7 bytes, then the bytes. A text stored
  // by a wide-character writer is read as UTF-8.
  void WriteString(std::string_view text);
  // False (text emptied) when the archive fails.
  bool ReadString(std::string& text);

  // ---- Objects.
  // Writes a null tag, a reference to an object written before, or the
  // object's class (its name the first time, a reference later) followed
  // by the object's record.
  void WriteObject(const CObject* object);
  // Reads what WriteObject wrote; the object must be of `requested` or a
  // class registered below it. Null for a null tag and when the archive
  // fails. An object made by the outermost call belongs to the caller.
  CObject* ReadObject(const CRuntimeClass* requested);
  template <class T>
  T* ReadObjectOf() {
    return static_cast<T*>(ReadObject(RUNTIME_CLASS(T)));
  }

  // ---- Helpers of the records that hold objects and containers.
  // Reads an element count: refuses a negative count and one whose elements,
  // at least minElementBytes each, would not fit the bytes left. 0 when the
  // archive fails.
  int32_t ReadCount(size_t minElementBytes);
  // Tells the archive that the caller now owns `object`, which a ReadObject
  // returned. False (the archive failed; the caller must not keep the
  // pointer) when another place owns it already. True for null and outside
  // an outermost ReadObject.
  bool TakeOwnership(const CObject* object);
  // Asks for the object's ArchiveLoadCheck when the outermost ReadObject
  // ends, and for its ArchiveLoadAbandon when that read fails.
  void CheckAfterLoad(CObject* object);

  // ---- State.
  bool IsFailed() const { return m_error != EArchiveError::kNone; }
  EArchiveError GetError() const { return m_error; }
  // "Damaged archive at byte N: what." (empty while nothing failed).
  const std::string& GetErrorText() const { return m_errorText; }
  // Fails the archive with the first error only; later calls change nothing.
  void Fail(EArchiveError error, std::string_view what);
  // Bytes written so far, or read so far.
  size_t GetPosition() const { return m_pos; }
  size_t GetBytesLeft() const { return IsStoring() ? 0 : m_readEnd - m_pos; }
  // The bytes written (storing) or being read (loading).
  std::span<const uint8_t> GetBuffer() const { return {m_data, IsStoring() ? m_pos : m_readEnd}; }

 private:
  // One entry of the loading archive's numbering: a class or an object.
  struct LoadEntry {
    const CRuntimeClass* cls = nullptr;
    CObject* object = nullptr;  // null for a class entry (and entry 0, the null tag)
  };
  // An object made within the current outermost ReadObject.
  struct Made {
    CObject* object = nullptr;
    bool owned = false;
  };

  // The plain values are the archive's hot path: a write is one copy into
  // room made ahead (a storing archive that failed writes on into a buffer
  // nobody takes), a read one bounds check (a failed loading archive has no
  // bytes left).
  template <class T>
  CArchive& PutLittleEndian(T v) {
    uint8_t* bytes = Extend(sizeof(T));
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(bytes, &v, sizeof(T));
    } else {
      for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<uint8_t>(v >> (8 * i));
    }
    return *this;
  }
  template <class T>
  CArchive& GetLittleEndian(T& v) {
    if (m_pos + sizeof(T) > m_readEnd) {
      FailEnd(sizeof(T));
      v = 0;
      return *this;
    }
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&v, m_data + m_pos, sizeof(T));
    } else {
      std::make_unsigned_t<T> u = 0;
      for (size_t i = 0; i < sizeof(T); ++i)
        u |= static_cast<std::make_unsigned_t<T>>(m_data[m_pos + i]) << (8 * i);
      v = static_cast<T>(u);
    }
    m_pos += sizeof(T);
    return *this;
  }
  // Room for `count` more bytes at the end of a storing archive's bytes.
  uint8_t* Extend(size_t count) {
    if (m_capacity - m_pos < count) Grow(count);
    uint8_t* at = m_data + m_pos;
    m_pos += count;
    return at;
  }
  void Grow(size_t count);
  void FailEnd(size_t wanted);
  size_t ReadStringLength(bool& wide);

  void WriteClass(const CRuntimeClass* cls);
  void WriteIndex(uint32_t index, bool isClass);
  // The class and object reading of ReadObject, below the outermost call.
  CObject* ReadObjectRecord(const CRuntimeClass* requested);
  const CRuntimeClass* ReadNewClass();
  bool AddLoadEntry(const CRuntimeClass* cls, CObject* object);
  bool AddStoreEntry(const void* key);
  // Ends the outermost ReadObject: checks, then hands `root` out or
  // deletes what the read made.
  CObject* EndOutermostRead(CObject* root);

  EMode m_mode;
  // Loading: the bytes read. Storing: the bytes written, the first m_pos of
  // m_capacity; the room runs ahead (not cleared) so that each write is a
  // plain copy.
  std::vector<uint8_t> m_loaded;
  struct FreeBytes {
    void operator()(uint8_t* bytes) const { std::free(bytes); }
  };
  std::unique_ptr<uint8_t, FreeBytes> m_stored;  // from malloc, so it can grow in place
  size_t m_capacity = 0;
  uint8_t* m_data = nullptr;  // the one of the two in use
  size_t m_pos = 0;           // next byte to read or write
  size_t m_readEnd = 0;       // loading: the number of bytes; storing: 0, nothing to read
  EArchiveError m_error = EArchiveError::kNone;
  std::string m_errorText;

  // Tags number classes and objects together from 1 on (0 is the null tag).
  uint32_t m_mapCount = 1;
  std::unordered_map<const void*, uint32_t> m_storeMap;  // storing: class or object -> number
  std::vector<LoadEntry> m_loadArray;                    // loading: number -> class or object
  int m_depth = 0;                                       // objects being written or read

  // The outermost read in progress: what it made and who owns it, and the
  // objects that asked for a check.
  std::vector<Made> m_made;
  std::unordered_map<const CObject*, size_t> m_madeIndex;
  std::vector<CObject*> m_checks;
};

// ar << object: WriteObject.
inline CArchive& operator<<(CArchive& ar, const CObject* object) {
  ar.WriteObject(object);
  return ar;
}

// ar >> pointer: ReadObject of the pointer's class.
template <class T>
requires std::is_base_of_v<CObject, T> CArchive& operator>>(CArchive& ar, T*& object) {
  object = ar.ReadObjectOf<T>();
  return ar;
}
