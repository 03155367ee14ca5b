// Shared fixture of the easy-order tests: a fresh drawing with the value
// heap, easy-order grading started afresh, the input double answering in
// place of the user, and a recorder in place of the display that keeps
// every mark, label and frame drawn.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "easyorder/points/easy_grade_marks.h"
#include "easyorder/points/easy_grade_points.h"
#include "easyorder/easy_grade_state.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/tests/input_double.h"
#include "store/tests/work_store_fixture.h"
#include "store/values/value_lists.h"

namespace easyordertest {

using geometry::PointF;

// One painter call as a test sees it. Fields that a kind of call does not supply stay empty or
// zero: a label has pen 0, a frame has no text.
struct Drawn {
  char what = 0;  // 'M' mark, 'L' label, 'F' frame
  PointF at;
  int16_t colour = 0;
  int16_t pen = 0;
  std::string text;
  int16_t placement = 0;
};

class Recorder : public easyorder::EasyGradePainter {
 public:
  void Mark(PointF at, int16_t colour, int16_t pen) override {
    drawn.push_back({'M', at, colour, pen, "", 0});
  }
  // The unnamed last argument is dropped, so a test cannot check it through the record.
  void Label(PointF at, const std::string& text, int16_t colour, int16_t placement,
             float) override {
    drawn.push_back({'L', at, colour, 0, text, placement});
  }
  // Only the corner x1, y1 is kept; two frames that differ only in their other corner give equal
  // records.
  void Frame(const easyorder::EasyGradeBox& box, int16_t colour) override {
    drawn.push_back({'F', {box.x1, box.y1}, colour, 0, "", 0});
  }
  std::vector<Drawn> drawn;
};

class EasyGradeTest : public storetest::WorkValueTest {
 protected:
  void SetUp() override {
    WorkValueTest::SetUp();
    easyorder::EasyGradeStateGet() = easyorder::EasyGradeState{};
    easyorder::EasyGradeReset(easyorder::kResetAll);
    // Set after the reset, so that nothing drawn during the reset reaches the recorder.
    easyorder::EasyGradePainterSet(&recorder_);
    input_.messageBox = [this](const char* text, const char* title, unsigned) {
      boxes_.push_back(std::string(title) + ": " + text);
      return 1;
    };
    // The text is copied by its given length, not up to a terminating zero, so the length must not
    // be negative.
    input_.prompt = [this](const char* text, int16_t length, int16_t) {
      if (text != nullptr) prompts_.emplace_back(text, static_cast<size_t>(length));
    };
    input_.Install();
  }
  void TearDown() override {
    input_.Uninstall();
    // The recorder is a member of the test object, so the painter must not keep its address beyond
    // the test.
    easyorder::EasyGradePainterSet(nullptr);
    easyorder::EasyGradeStateGet() = easyorder::EasyGradeState{};
    WorkValueTest::TearDown();
  }

  static int16_t Line(float x1, float y1, float x2, float y2) {
    return StoreLine(1, x1, y1, x2, y2);
  }
  static store::ValueHandle Ref(int16_t n) { return geometry::ElementRefValueMake(1, 0, n, 0, 0); }
  static int16_t Register(int16_t n, int16_t piece = 0) {
    easyorder::EasyGradePointArgs a;
    a.handle = Ref(n);
    a.piece = piece;
    return easyorder::EasyGradePointSet(easyorder::kPointRegister, a);
  }
  // A stored point put straight into the table.
  static int16_t PointAdd(int16_t number, float x, float y) {
    // Inserts behind the stored points and ahead of whatever else the table holds, then returns
    // the new point's 1-based number. With storedCount 2 and three entries, the new point becomes
    // number 3 and the old third entry moves to 4. storedCount must not exceed the table's size.
    easyorder::EasyGradeState& s = easyorder::EasyGradeStateGet();
    s.points.insert(s.points.begin() + s.storedCount, easyorder::EasyGradePoint{number, x, y, 0});
    return ++s.storedCount;
  }
  // Takes the 1-based number that PointAdd returns; 0 is out of range. A later insertion can
  // invalidate the reference.
  static const easyorder::EasyGradePoint& Point(int index) {
    return easyorder::EasyGradeStateGet().points[static_cast<size_t>(index - 1)];
  }
  static store::ValueHandle Points(const std::vector<PointF>& points) {
    store::ValueHandle list = store::ValueEmpty();
    for (const PointF& p : points)
      list = store::ValueListAppend(list, geometry::PointValueMake(p.x, p.y));
    return list;
  }
  // The point steps answered in turn (an empty list: the step ended).
  void PointAnswers(std::vector<std::vector<PointF>> answers) {
    // Replaces any answers left from an earlier call.
    pointAnswers_.assign(answers.begin(), answers.end());
    input_.point = [this](const char* prompt, int16_t) {
      pointPrompts_.emplace_back(prompt);
      // Once the answers run out, each further step gets the empty value, as it does for an empty
      // list.
      if (pointAnswers_.empty()) return store::ValueEmpty();
      // Copied first, because pop_front destroys the front element.
      const std::vector<PointF> next = pointAnswers_.front();
      pointAnswers_.pop_front();
      return Points(next);
    };
  }
  // Works like PointAnswers, but an empty answer can only come after the last number: {2, 3} gives
  // 2, 3, then empty.
  void NumberAnswers(std::vector<float> answers) {
    numberAnswers_.assign(answers.begin(), answers.end());
    input_.number = [this](const char*, int16_t) {
      if (numberAnswers_.empty()) return store::ValueEmpty();
      const float v = numberAnswers_.front();
      numberAnswers_.pop_front();
      return store::ValueNumberMake(v);
    };
  }

  Recorder recorder_;
  storetest::InputDouble input_;
  std::vector<std::string> boxes_, prompts_, pointPrompts_;
  std::deque<std::vector<PointF>> pointAnswers_;
  std::deque<float> numberAnswers_;
};

}  // namespace easyordertest
