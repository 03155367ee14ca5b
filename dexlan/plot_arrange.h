// The plot auto-arrange form: the space between pieces, the rotation allowed,
// a time value, splitting with margins, and which sizes and fabrics take
// part, kept in the 2,356-byte file "$$plauto.par" (current folder).  The
// sizes offered come from the size table, the fabric names from the layer
// file; which sizes and fabrics are offered at all arrives in the file and
// is written back unchanged.  The form is confirmed by OK or by "Change".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dexlan/numeric_edit.h"
#include "platform/ui/form.h"

namespace dexlan {

inline constexpr char kPlotArrangeFile[] = "$$plauto.par";
inline constexpr size_t kPlotArrangeBytes = 2356;
inline constexpr int kArrangeSizes = 100;   // size numbers 1 to 100
inline constexpr int kArrangeFabrics = 47;  // fabric 0 (none) and 1 to 46

// The items of the radio groups, as the file stores them.
enum ArrangeRotation : int16_t { kRotateNone = 0, kRotateFree, kRotate90, kRotate180 };
enum ArrangeMarginType : int16_t { kMarginNone = 0, kMarginOneSide, kMarginBothSides };
// Size and fabric choice.
inline constexpr int16_t kChoiceAll = 0;
inline constexpr int16_t kChoiceSelect = 1;

struct PlotArrangeSetting {
  int16_t rotation = kRotateFree;                        // 0
  int16_t time = 0;                                      // 2: 0 to 3600
  int16_t split = 1;                                     // 4: 1 on, 0 off
  int16_t marginType = kMarginOneSide;                   // 6
  int16_t sizeChoice = kChoiceAll;                       // 8
  std::array<int16_t, kArrangeSizes> sizeChosen{};       // 10
  int16_t fabricChoice = kChoiceAll;                     // 210
  std::array<int16_t, kArrangeFabrics> fabricChosen{};   // 212
  std::array<int16_t, 53> reserved1{};                   // 306
  std::array<int16_t, kArrangeSizes> sizePresent{};      // 412
  std::array<int16_t, kArrangeFabrics> fabricPresent{};  // 612
  std::array<int16_t, 53 + 256> reserved2{};             // 706
  float space = 0.5f;                                    // 1324
  float margin = 3;                                      // 1328
  std::array<int16_t, 512> reserved3{};                  // 1332
};

// The record the bytes hold, its reserved areas cleared; false when they
// are fewer than 2,356 (the record is then left as it was).
bool PlotArrangeSettingRead(const std::vector<uint8_t>& bytes, PlotArrangeSetting* setting);
std::vector<uint8_t> PlotArrangeSettingBytes(const PlotArrangeSetting& setting);

class TfmPlotArrange {
 public:
  // Builds the form and runs its creation: the file (the defaults without
  // one), the size and fabric lists, the values shown; then the texts are
  // re-labelled.
  TfmPlotArrange();
  TfmPlotArrange(const TfmPlotArrange&) = delete;
  TfmPlotArrange& operator=(const TfmPlotArrange&) = delete;
  int ShowModal();
  platform::ui::Form& form() { return m_form; }
  const PlotArrangeSetting& Setting() const { return m_setting; }
  bool ClosedByChange() const { return m_closedByChange; }

  void btnOKClick();
  void btnChangeClick();

 private:
  void Build();
  void FormCreate();
  bool SizeChecksLoad();
  bool FabricChecksLoad();
  void ValuesShow();
  void NumericAdd(const char* name, const char* parent, platform::ui::Rect rect, int digits,
                  const char* minimum, const char* maximum);
  void rdBtnP2Click();
  void ListChoiceClick(const char* select, const char* list);
  void Dispatch(const platform::ui::FormEvent& e);

  platform::ui::Form m_form;
  QNumericEdit m_space, m_time, m_margin;
  PlotArrangeSetting m_setting;
  bool m_closedByChange = false;
  // Whether each list could be built: a list that could not keeps the
  // stored choices of the items it would have shown.
  bool m_sizesListed = false;
  bool m_fabricsListed = false;
};

}  // namespace dexlan
