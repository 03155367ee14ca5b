// Loading 2,000 rule lines of 128 characters into the rule editor (its
// text and its column of line numbers) beside setting the same text alone
// into the platform's multi-line text field, in the same run.
// docs/performance.md keeps the figures.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "easyorder/windows/easy_grade_editor.h"
#include "easyorder/windows/easy_grade_windows.h"
#include "platform/ui/side_controls.h"
#include "platform/ui/window.h"

namespace {

namespace ui = platform::ui;
using namespace easyorder;

// Both benchmarks share one instance, so the editor and the plain field hold the same rule lines
// under the same owner window.
struct Fixture {
  ui::Hwnd owner = 0;
  ui::Hwnd plain = 0;
  std::vector<std::array<char, kRuleSlotBytes>> lines =
      std::vector<std::array<char, kRuleSlotBytes>>(kRuleLinesMax);
  std::string text;
  Fixture() {
    ui::WindowClassRegister("EgBenchOwner",
                            [](ui::Hwnd h, unsigned m, std::uintptr_t w, std::intptr_t l) {
                              return ui::WindowProcDefault(h, m, w, l);
                            });
    owner = ui::WindowCreate("EgBenchOwner", "bench", ui::Rect{0, 0, 1024, 768});
    ui::WindowShow(owner, ui::SW_SHOW);
    EasyGradeWindowsInit(owner);
    for (int i = 0; i < kRuleLinesMax; ++i) {
      std::string line = "p" + std::to_string(i + 1) + "=dsh(p1,p2,";
      // Padding with '1' makes every line equally long whatever its number: at 128 characters, the
      // 13 of "p1=dsh(p1,p2," are followed by 115 ones.
      line.resize(kRuleLineBytes, '1');
      // The extra byte copies the terminating null, so a slot must hold at least kRuleLineBytes +
      // 1 bytes.
      std::memcpy(lines[static_cast<size_t>(i)].data(), line.c_str(), line.size() + 1);
      text += line;
      // Breaks go only between lines; one after the last would add an empty line to the plain
      // field.
      if (i + 1 < kRuleLinesMax) text += "\r\n";
    }
    EasyGradeEditorCreate("Rules", reinterpret_cast<EasyGradeRuleText>(lines.data()), kRuleLinesMax,
                          0);
    EasyGradeEditorMove(0, 0, 600, 400);  // shown, as beside the drawing
    plain = ui::TextFieldCreate(owner, 1, ui::Rect{0, 0, 400, 300});
    ui::WindowShow(plain, ui::SW_SHOW);
  }
};
// Built on the first call, by whichever benchmark runs first, and before its timed loop, so the
// set-up is not measured.
Fixture& F() {
  static Fixture f;
  return f;
}

void BM_EditorLoad(benchmark::State& state) {
  // Needed only to have the fixture built: the editor calls below take no handle.
  Fixture& f = F();
  for (auto _ : state) {
    EasyGradeEditorRefresh();
    benchmark::DoNotOptimize(EasyGradeEditorLineCount());
  }
  // Checked once after the loop, outside the timing.
  if (EasyGradeEditorLineCount() != kRuleLinesMax) state.SkipWithError("lines lost");
  (void)f;
}
BENCHMARK(BM_EditorLoad)->Unit(benchmark::kMillisecond);

void BM_PlainTextSet(benchmark::State& state) {
  Fixture& f = F();
  for (auto _ : state) {
    ui::TextFieldTextSet(f.plain, f.text);
    benchmark::DoNotOptimize(ui::TextFieldLineCount(f.plain));
  }
}
BENCHMARK(BM_PlainTextSet)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
