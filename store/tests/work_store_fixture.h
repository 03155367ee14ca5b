// Shared fixture of the work-file and element tests: a fresh temporary
// folder as the current folder (the work files are created there), the
// program's message file copied in and opened, every piece of store state
// reset, element boxes measured by the test program's extents (below), a
// recorder in place of the store's listeners, and helpers to read files and
// logged boxes.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "messages/message_text.h"
#include "platform/ui/script.h"
#include "platform/ui/test_support.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_events.h"
#include "store/elements/element_ops.h"
#include "store/environment/environment_records.h"
#include "store/elements/pick_grid.h"
#include "store/environment/environment_blocks.h"
#include "store/files/undo_journal.h"
#include "store/values/value_lists.h"
#include "store/values/value_heap.h"
#include "store/files/work_file.h"

namespace storetest {

// The box the store's own tests give an element: that of its stored points
// (one for a point, two for a line, a picture or a mark, the counted points
// of polylines, outlines and curves), the whole circle of an arc, the
// unturned frame of a text. The store sits below the geometry kernel, which
// measures curves along their expansion and turns text frames; what the
// store does with a box does not depend on how it was measured.
inline void StandInExtent(int16_t kind, const float* g, const int16_t* counts, float* extent) {
  float box[4] = {1e30f, 1e30f, -1e30f, -1e30f};
  auto points = [&](int n) {
    for (int i = 0; i < n; ++i) {
      box[0] = std::min(box[0], g[2 * i]);
      box[1] = std::min(box[1], g[2 * i + 1]);
      box[2] = std::max(box[2], g[2 * i]);
      box[3] = std::max(box[3], g[2 * i + 1]);
    }
  };
  switch (kind) {
    case store::kKindPoint: points(1); break;
    case store::kKindLine:
    case store::kKindNotchMark:
    case store::kKindPictureBmp:
    case store::kKindPictureJpeg:
    case store::kKindPictureEmf:
    case store::kKindPictureWmf: points(2); break;
    case store::kKindCompositeMark: points(4); break;
    case store::kKindValueLabel:
    case store::kKindCurve:
    case store::kKindPolyline:
    case store::kKindOutline:
    case store::kKindOutlineMerged:
    case store::kKindOutlineHatched: points(std::clamp<int>(counts[0], 1, 1500)); break;
    case store::kKindArc:
      box[0] = g[0] - g[2];
      box[1] = g[1] - g[2];
      box[2] = g[0] + g[2];
      box[3] = g[1] + g[2];
      break;
    case store::kKindText: {
      const float width = g[4] * static_cast<float>(std::max<int>(counts[4] - 1, 0)) + g[3];
      box[0] = g[0];
      box[1] = g[1];
      box[2] = g[0] + width;
      box[3] = g[1] + g[2];
      break;
    }
    default: return;  // unknown kinds keep the box given
  }
  std::copy(box, box + 4, extent);
}

// The element boxes the fixture registers before each test: the stand-in
// above in the store's own tests. The test programs of the modules above
// the geometry kernel put the kernel's in its place before their first test
// (<module>/tests/kernel_extents_registered.cpp), as the program registers
// it.
inline store::ElementExtentFunction& TestExtentFunction() {
  static store::ElementExtentFunction function = StandInExtent;
  return function;
}

class WorkStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/quelmar-storecore-XXXXXX";
    folder_ = ::mkdtemp(pattern);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
    for (const char* ext : {".mes", ".tbl"}) {
      std::filesystem::path from =
          std::filesystem::path(QUELMAR_BIN_DIR) / (std::string("zive-venq") + ext);
      std::error_code ignored;
      std::filesystem::copy_file(from, folder_ + "/zive-venq" + ext, ignored);
    }
    messages::MessageTextReset();
    ASSERT_EQ(messages::MessageFilesOpen("zive-venq.tbl", "zive-venq.mes"), 0);
    ResetAll();
    ListenersRegister();
    // Undo off unless a test switches it on: updates then work in place.
    store::UndoControl(store::kUndoLevelsSet, -1);
    platform::ui::ScriptLogTake();
  }

  void TearDown() override {
    store::ElementEventHandlersReset();
    store::WorkFilesReset();
    messages::MessageTextReset();
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(folder_, ignored);
  }

  static void ResetAll() {
    store::WorkFilesReset();
    store::EnvironmentStateReset();
    store::DrawingRecordsReset();
    store::EnvironmentRecordsReset();
    Announced().clear();
  }

  // The store's listeners: a recorder of what it announces, and the test
  // program's element boxes. Fixtures of higher modules register their real
  // handlers instead.
  virtual void ListenersRegister() {
    store::ElementEventHandlersReset();
    store::ElementEventHandlerSet(store::ElementListener::Display,
                                  [](const store::ElementEvent& e) { Announced().push_back(e); });
    store::ElementExtentFunctionSet(TestExtentFunction());
  }

  // What the store announced since the test began.
  static std::vector<store::ElementEvent>& Announced() {
    static std::vector<store::ElementEvent> events;
    return events;
  }
  static int Announcements(store::ElementEventKind kind) {
    int n = 0;
    for (const store::ElementEvent& e : Announced()) n += e.kind == kind ? 1 : 0;
    return n;
  }

  static std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
  }

  static void FileWrite(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }

  // The titles of the boxes shown since the last call.
  static std::vector<std::string> BoxTitles() {
    std::vector<std::string> titles;
    for (auto& e : platform::ui::ScriptLogTake())
      if (e.kind == "box") titles.push_back(e.title);
    return titles;
  }

  static std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    for (auto& e : platform::ui::ScriptLogTake())
      if (e.kind == "box") texts.push_back(e.text);
    return texts;
  }

  // Stores a line from (x1, y1) to (x2, y2) in the slot; returns its number.
  static int16_t StoreLine(int16_t slot, float x1, float y1, float x2, float y2,
                           int16_t colour = 7) {
    int16_t attrs[store::kAttrCount] = {1, colour, 1, 1, 0, 0};
    store::ElementScratchBuffers sc;
    sc.rec[0] = x1;
    sc.rec[1] = y1;
    sc.rec[2] = x2;
    sc.rec[3] = y2;
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(slot, store::kKindLine, attrs, sc.rec, sc.aux, &n), 0);
    return n;
  }

  std::string folder_;
  std::filesystem::path previous_;
};

// The same with a fresh drawing state and value heap, for the tests that make
// values of stored elements.
class WorkValueTest : public WorkStoreTest {
 protected:
  void SetUp() override {
    WorkStoreTest::SetUp();
    ASSERT_EQ(store::DrawingStateInit(0), 0);
    ASSERT_EQ(store::ValueHeapControl(store::kHeapCreate), 0);
    store::ValueListsReset();
  }

  void TearDown() override {
    store::ValueHeapControl(store::kHeapClose);
    WorkStoreTest::TearDown();
  }
};

// Little-endian byte image builder for golden records.
class Golden {
 public:
  Golden& S(int16_t v) {
    bytes.push_back(static_cast<uint8_t>(v & 0xFF));
    bytes.push_back(static_cast<uint8_t>((static_cast<uint16_t>(v) >> 8) & 0xFF));
    return *this;
  }
  Golden& F(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>((u >> (8 * i)) & 0xFF));
    return *this;
  }
  Golden& B(std::initializer_list<int> list) {
    for (int v : list) bytes.push_back(static_cast<uint8_t>(v));
    return *this;
  }
  Golden& Text(const char* t, size_t n) {
    for (size_t i = 0; i < n; ++i) bytes.push_back(static_cast<uint8_t>(t[i]));
    return *this;
  }
  Golden& Zeros(size_t n) {
    bytes.insert(bytes.end(), n, 0);
    return *this;
  }
  std::vector<uint8_t> bytes;
};

}  // namespace storetest
