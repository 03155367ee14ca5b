// What the digitizer's tests share: a drawing in a scratch folder, the
// tablet played through the record mailbox (each wait of the reader hands
// it the next record), the answers of the user and the elements stored.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "digitize/digitizer_input.h"
#include "digitize/tablet_port.h"
#include "digitize/tablet_records.h"
#include "files/port_settings.h"
#include "geometry/records.h"
#include "geometry/values/value_constructors.h"
#include "platform/ui/app.h"
#include "platform/ui/record.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_settings.h"
#include "store/tests/input_double.h"
#include "store/tests/work_store_fixture.h"
#include "store/values/value_heap.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace digitizetest {

// One stored element as read back.
struct Stored {
  int16_t kind = 0;
  std::vector<geometry::PointF> points;
};

inline std::vector<Stored> StoredElements() {
  std::vector<Stored> out;
  store::ElementScratchBuffers sc;
  for (int16_t n = 1; n < 400; ++n) {
    int16_t kind = 0, attrs[store::kAttrCount] = {};
    float extent[4] = {};
    if (store::ElementGet(1, n, &kind, attrs, extent, sc.rec, sc.aux) != 0 || kind < 0) break;
    if (kind == store::kKindLine) {
      out.push_back({kind, {{sc.rec[0], sc.rec[1]}, {sc.rec[2], sc.rec[3]}}});
    } else if (kind == store::kKindCurve) {
      Stored s{kind, {}};
      for (int i = 0; i < sc.aux[0]; ++i) s.points.push_back({sc.rec[2 * i], sc.rec[2 * i + 1]});
      out.push_back(s);
    }
  }
  return out;
}

// The queue of what the tablet sends through the mailbox; "ESC" stands for
// the user's Esc key.
inline std::deque<std::string>& Tablet() {
  static std::deque<std::string> q;
  return q;
}
inline int& WaitsWithNothing() {
  static int n = 0;
  return n;
}
inline bool MailboxFeed(int) {
  std::deque<std::string>& q = Tablet();
  if (q.empty()) {
    // The test ran out of records: the user leaves with Esc.
    if (++WaitsWithNothing() > 5) return true;
    return false;
  }
  const std::string next = q.front();
  q.pop_front();
  if (next == "ESC") return true;
  digitize::DigitizerMailboxPut(next.c_str(), static_cast<int16_t>(next.size()));
  return false;
}

class DigitizerTest : public storetest::WorkStoreTest {
 protected:
  void SetUp() override {
    WorkStoreTest::SetUp();
    ASSERT_EQ(store::DrawingStateInit(0), 0);
    ASSERT_EQ(store::ValueHeapControl(store::kHeapCreate), 0);
    digitize::DigitizerReset();
    files::PortSettingsReset();
    Tablet().clear();
    WaitsWithNothing() = 0;
    digitize::DigitizerWaitSet(&MailboxFeed);
    input_.text = [this](const char* prompt) {
      questions_.push_back(prompt);
      const std::string a = answers_.empty() ? std::string() : answers_.front();
      if (!answers_.empty()) answers_.erase(answers_.begin());
      return a.empty() ? store::ValueEmpty()
                       : store::ValueStringMake(a.c_str(), static_cast<int>(a.size()));
    };
    input_.messageBox = [this](const char* text, const char*, unsigned) {
      boxes_.push_back(text);
      return 1;
    };
    input_.prompt = [this](const char* text, int16_t length, int16_t) {
      if (text != nullptr) prompts_.emplace_back(text, static_cast<size_t>(length));
    };
    input_.Install();
    platform::ui::UiHeadless();  // the window system logs the beeps once it is up
    platform::ui::ScriptLogTake();
  }
  void TearDown() override {
    input_.Uninstall();
    digitize::DigitizerWaitSet(nullptr);
    digitize::DigitizerServicesSet({});
    digitize::DigitizerReset();
    store::ValueHeapControl(store::kHeapClose);
    WorkStoreTest::TearDown();
  }
  // The link through the mailbox, and the model the inputs are handed.
  void MailboxLink(int16_t model) {
    files::PortSettings().digitizerMode = digitize::kLinkMailbox;
    model_ = model;
  }
  static int Beeps() {
    int n = 0;
    for (const auto& r : platform::ui::ScriptLogTake()) n += r.kind == "beep";
    return n;
  }
  bool Prompted(const std::string& piece) const {
    for (const std::string& p : prompts_)
      if (p.find(piece) != std::string::npos) return true;
    return false;
  }

  storetest::InputDouble input_;
  std::vector<std::string> answers_, questions_, boxes_, prompts_;
  int16_t model_ = 1;
};

}  // namespace digitizetest
