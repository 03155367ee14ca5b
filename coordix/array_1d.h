// C1DArray<T>: the growable one-dimensional array behind every list in the
// Coordix interfaces, and the validity checks the estimators apply to 2D
// point arrays. Elements are stored contiguously and owned by the array;
// growth moves them with their own move constructors and copies are deep,
// so elements that own buffers (CNDVector) stay sound.
#pragma once

#include <cstring>
#include <memory>
#include <new>
#include <utility>

template <class T>
class C1DArray {
 public:
  C1DArray() = default;
  C1DArray(const C1DArray& src) { CopyFrom(src); }
  C1DArray(C1DArray&& src) noexcept : m_pData(src.m_pData), m_nSize(src.m_nSize) {
    src.m_pData = nullptr;
    src.m_nSize = 0;
  }
  virtual ~C1DArray() { Release(); }

  C1DArray& operator=(const C1DArray& src) {
    if (this != &src) {
      C1DArray tmp(src);
      if (tmp.m_nSize != src.m_nSize) return *this;  // out of memory: keep ours
      Swap(tmp);
    }
    return *this;
  }
  C1DArray& operator=(C1DArray&& src) noexcept {
    if (this != &src) {
      Release();
      m_pData = src.m_pData;
      m_nSize = src.m_nSize;
      src.m_pData = nullptr;
      src.m_nSize = 0;
    }
    return *this;
  }

  // Changes the count. Shrinking keeps the buffer and destroys the tail;
  // growing allocates exactly n elements, moves the old ones over and
  // default-constructs the rest. A negative n, or a buffer that cannot be
  // had, leaves the array unchanged and answers false.
  bool SetSize(int n) {
    if (n < 0) return false;
    if (n == m_nSize) return true;
    if (n == 0) {
      Release();
      return true;
    }
    if (n < m_nSize && m_pData != nullptr) {
      std::destroy(m_pData + n, m_pData + m_nSize);
      m_nSize = n;
      return true;
    }
    void* raw = ::operator new(sizeof(T) * static_cast<size_t>(n), std::nothrow);
    if (raw == nullptr) return false;
    std::memset(raw, 0, sizeof(T) * static_cast<size_t>(n));
    T* fresh = static_cast<T*>(raw);
    for (int i = 0; i < m_nSize; ++i) new (fresh + i) T(std::move(m_pData[i]));
    for (int i = m_nSize; i < n; ++i) new (fresh + i) T();
    Release();
    m_pData = fresh;
    m_nSize = n;
    return true;
  }

  int GetSize() const { return m_nSize; }
  T& operator[](int i) { return m_pData[i]; }
  const T& operator[](int i) const { return m_pData[i]; }
  T* GetData() { return m_pData; }
  const T* GetData() const { return m_pData; }

 private:
  void Release() {
    if (m_pData != nullptr) {
      std::destroy(m_pData, m_pData + m_nSize);
      ::operator delete(static_cast<void*>(m_pData));
    }
    m_pData = nullptr;
    m_nSize = 0;
  }
  void CopyFrom(const C1DArray& src) {
    if (src.m_nSize <= 0) return;
    void* raw = ::operator new(sizeof(T) * static_cast<size_t>(src.m_nSize), std::nothrow);
    if (raw == nullptr) return;
    T* fresh = static_cast<T*>(raw);
    for (int i = 0; i < src.m_nSize; ++i) new (fresh + i) T(src.m_pData[i]);
    m_pData = fresh;
    m_nSize = src.m_nSize;
  }
  void Swap(C1DArray& o) noexcept {
    std::swap(m_pData, o.m_pData);
    std::swap(m_nSize, o.m_nSize);
  }

  T* m_pData = nullptr;
  int m_nSize = 0;
};

class C2DCoordinate;

// True when the array is not empty, its first point carries a frame tag,
// and every point carries that same tag.
bool PointArrayIsValid(const C1DArray<C2DCoordinate>& a);
// Both arrays valid and of one common tag; the counts may differ.
bool PointArrayPairIsValid(const C1DArray<C2DCoordinate>& a, const C1DArray<C2DCoordinate>& b);
