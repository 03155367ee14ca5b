// What the exchange tests share: a work store in a temporary folder with the
// value heap and the drawing state up, files written from texts, the DXF
// writers of tests/data/aama_write.py run with Debian's python3, and the
// elements of work file 1 read back.
#pragma once

#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "exchange/dxf/dxf_reader.h"
#include "exchange/exchange_state.h"
#include "exchange/import_geometry.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/tests/work_store_fixture.h"
#include "store/values/value_heap.h"
#include "store/files/work_file.h"

namespace exchangetest {

inline void TextWrite(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

inline std::string TextRead(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs aama_write.py KIND DXF RECORD: 0 written, 77 when python3 or ezdxf
// is missing, another status on failure.
inline int WriterRun(const std::string& kind, const std::string& dxf, const std::string& record) {
  if (access("/usr/bin/python3", X_OK) != 0) return 77;
  const std::string command = std::string("/usr/bin/python3 ") + QUELMAR_TEST_DATA +
                              "/aama_write.py " + kind + " '" + dxf + "' '" + record + "'";
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

struct Element {
  int16_t number = 0;
  int16_t kind = 0;
  int16_t attrs[store::kAttrCount] = {};
  std::vector<float> rec;
  std::vector<int16_t> aux;
};

// The live elements of work file 1.
inline std::vector<Element> Elements() {
  std::vector<Element> out;
  store::ElementScratchBuffers s;
  for (int16_t n = 1; n <= store::WorkFileSlot(1).elementCount; ++n) {
    Element e;
    if (store::ElementGet(1, n, &e.kind, e.attrs, s.extent, s.rec, s.aux) != 0 || e.kind <= 0 ||
        e.kind >= store::kKindRetired)
      continue;
    e.number = n;
    e.rec.assign(s.rec, s.rec + 64);
    e.aux.assign(s.aux, s.aux + 8);
    out.push_back(e);
  }
  return out;
}

// The block of that name in the block table; null when none.
inline const exchange::DxfBlockRecord* BlockNamed(const std::string& name) {
  const exchange::ExchangeState& s = exchange::Exchange();
  for (int16_t n = 1; n <= s.blockCount; ++n)
    if (name == s.blocks[static_cast<size_t>(n)].blockName)
      return &s.blocks[static_cast<size_t>(n)];
  return nullptr;
}

// A work store with the drawing state, the value heap and an empty exchange
// state: what an import runs on.
class ExchangeStoreTest : public storetest::WorkStoreTest {
 protected:
  void SetUp() override {
    WorkStoreTest::SetUp();
    ASSERT_EQ(store::DrawingStateInit(0), 0);
    ASSERT_EQ(store::ValueHeapControl(store::kHeapCreate), 0);
    exchange::DxfReaderReset();
    exchange::DxfImportGeometryReset();
    exchange::DxfExchangeReset(exchange::kResetAll);
  }
  void TearDown() override {
    exchange::DxfReaderReset();
    exchange::DxfImportGeometryReset();
    store::ValueHeapControl(store::kHeapClose);
    WorkStoreTest::TearDown();
  }
  std::string Folder() const { return std::filesystem::current_path().string(); }
};

}  // namespace exchangetest
