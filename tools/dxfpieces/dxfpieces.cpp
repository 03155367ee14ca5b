// dxfpieces: prints the piece table that the generic DXF export builds of a
// pattern file: every named area as a piece with its name, category and
// quantity, and for each size of it the contours as point lists with their
// notches, the grade points, special lines, inner lines and their chains,
// after the sizes were made to follow the base size (the current size):
// each size's mismatch flags and the counts of the grading-mismatch check.
// The export settings and colour labels are those of the current folder
// ("$$tiip_exp.par" or "$$aama_exp.par", "$$am_grbr.par"), their defaults
// when missing; nothing is written there.
//   dxfpieces [--aama] PATTERN.pan
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "display/views/areas.h"
#include "display/draw_attrs.h"
#include "display/views/sizes_show_modes.h"
#include "display/views/view_state.h"
#include "exchange/exchange_state.h"
#include "exchange/export/export_run.h"
#include "exchange/export/export_settings.h"
#include "exchange/export/piece_table.h"
#include "exchange/export_params.h"
#include "files/pattern_info.h"
#include "geometry/handlers_register.h"
#include "files/pattern_load.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_blocks.h"
#include "store/environment/environment_settings.h"
#include "store/files/par_file.h"
#include "store/files/par_file_modes.h"
#include "store/screen_services.h"
#include "store/values/value_heap.h"
#include "store/files/work_file.h"

namespace {

namespace fs = std::filesystem;
using namespace exchange;

// A coordinate as printed: four decimals, without a negative zero.
double Shown(float v) {
  const double r = std::round(static_cast<double>(v) * 1e4) / 1e4;
  return r == 0 ? 0.0 : r;
}

void Points(const DxfContourEntry& e) {
  for (int i = 0; i < e.count; ++i)
    std::printf(" (%.4f, %.4f)", Shown(e.points[i].x), Shown(e.points[i].y));
}

void Contour(const char* what, const ContourPoints& c) {
  for (size_t k = 0; k < c.entries.size(); ++k) {
    const DxfContourEntry& e = c.entries[k];
    std::printf("    %s %zu element %d type %d label \"%s\" points %d:", what, k + 1, c.elements[k],
                e.lineType, e.label, e.count);
    Points(e);
    std::printf("\n");
  }
}

void Notches(const char* what, const std::vector<DxfNotchRecord>& notches) {
  for (const DxfNotchRecord& n : notches)
    std::printf(
        "    %s notch entry %d vertex %d kind %d at (%.4f, %.4f) angle %.2f depth %.4f width %.4f\n",
        what, n.element + 1, n.pointIndex, n.kind, Shown(n.point.x), Shown(n.point.y),
        Shown(n.angle), Shown(n.depth), Shown(n.width));
}

void Print(const DxfExportPiece& p, size_t index) {
  const DxfPieceFrame& f = Exchange().frames[index + 1];
  std::printf("piece %zu area \"%s\" box (%.4f, %.4f)-(%.4f, %.4f)\n", index + 1, f.name,
              Shown(f.box[0]), Shown(f.box[1]), Shown(f.box[2]), Shown(f.box[3]));
  std::printf("piece %zu name \"%s\" category \"%s\" quantity %d duplicate %d comment \"%s\"\n",
              index + 1, p.name, p.category, p.quantity, p.duplicate, p.comment);
  for (const DxfExportSizeRecord& r : p.sizes) {
    const SizeContours& c = r.contours;
    std::printf(
        "  size %d outer %d inner %d overflow %d grain %d unpaired %d texts %zu free marks %zu\n",
        r.size, c.outerStatus, c.innerStatus, c.outer.overflow || c.inner.overflow ? 1 : 0,
        r.grainLineCount, r.unpairedLineCount, r.texts.size(), c.freeMarks.size());
    std::printf("    mismatch outer %d inner %d other %d outer notch %d inner notch %d\n",
                r.outerMismatch, r.innerMismatch, r.otherMismatch, r.outerNotchMismatch,
                r.innerNotchMismatch);
    Contour("outer", c.outer);
    Notches("outer", c.outerNotches);
    Contour("inner", c.inner);
    Notches("inner", c.innerNotches);
    for (size_t k = 0; k < r.gradePoints.size(); ++k)
      std::printf("    grade point element %d at (%.4f, %.4f)\n", r.gradePoints[k],
                  Shown(r.gradePointCoordinates[k].x), Shown(r.gradePointCoordinates[k].y));
    for (size_t k = 0; k < r.specialLines.size(); ++k)
      std::printf("    special element %d code %d\n", r.specialLines[k], r.specialCodes[k]);
    Contour("inner line", r.innerLines);
    for (size_t k = 0; k < r.chains.Count(); ++k)
      std::printf("    chain %zu lines %d to %d closed %d\n", k + 1, r.chains.first[k] + 1,
                  r.chains.end[k], r.chains.closed[k]);
  }
}

}  // namespace

int main(int argc, char** argv) {
  int16_t flavour = kFlavourTiip;
  const char* path = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--aama") == 0)
      flavour = kFlavourAama;
    else
      path = argv[i];
  }
  if (path == nullptr) {
    std::fprintf(stderr, "usage: dxfpieces [--aama] PATTERN.pan\n");
    return 2;
  }
  const fs::path pattern = fs::absolute(path);
  if (pattern.extension() != ".pan" || !fs::is_regular_file(pattern)) {
    std::fprintf(stderr, "dxfpieces: %s is no pattern file (.pan)\n", path);
    return 2;
  }
  // The settings as they stand in the current folder, without writing
  // defaults there.
  DxfExportSetting setting = ExportSettingDefaults(flavour);
  if (store::ParFileReadWrite(store::kParRead, ExportSettingFileName(flavour), setting.floats,
                              kSettingFloatCount, setting.text, 1, kSettingTextBytes,
                              setting.shorts, kSettingShortCount) != 0)
    setting = ExportSettingDefaults(flavour);
  const ExportLabels labels = ExportLabelsLoad();
  // The work file lives in a scratch folder of its own.
  char scratch[] = "/tmp/dxfpiecesXXXXXX";
  if (mkdtemp(scratch) == nullptr) {
    std::fprintf(stderr, "dxfpieces: no scratch folder\n");
    return 1;
  }
  const fs::path back = fs::current_path();
  fs::current_path(scratch);
  store::WaitPumpEnable(false);
  // The values the contour tracers make.
  store::ValueHeapControl(store::kHeapCreate);
  // The environment settings' defaults (the join tolerance of outlines).
  store::EnvironmentSettingsReset();
  // Element boxes are measured by the geometry kernel, as in the program.
  geometry::HandlersRegister();
  // No window: every view row shows work file 1; the view states are kept
  // as the display keeps them.
  store::ViewWorkFileAccessorSet([](int16_t mode, int16_t, int16_t row) -> int16_t {
    if (mode == 4) return row >= 1 ? 1 : 0;
    return mode == 5 ? 1 : 0;
  });
  store::ViewStateCodecSet({display::ViewStatePack, display::ViewStateUnpack});
  // Saved patterns are single files.
  files::SavedFileForm() = 2;
  files::CurrentFileForm() = 2;
  int status = 0;
  if (store::WorkFileOpenClose(1, store::kWorkFileCreate, "", store::kSystemWorkStem) != 0 ||
      files::PatternFileLoad(1, pattern.parent_path().string().c_str(),
                             pattern.stem().string().c_str()) != 0) {
    std::fprintf(stderr, "dxfpieces: %s cannot be read\n", path);
    status = 1;
  } else {
    ExportRun run;
    ExportSettingsApply(flavour, setting, run.options);
    display::ViewSizesShow(display::kSizesShowAll, 0, 0, 0);
    run.labels = labels;
    for (int16_t n = 1; n <= store::WorkFileSlot(1).elementCount; ++n) {
      int16_t kind = 0, size = 0, master = 0;
      if (store::ElementKindOf(n, &kind, &size, &master) == 0 && kind != 0 &&
          kind != store::kKindOutlineHatched && kind < 90 && size >= 1 && size <= 100)
        run.sizeFlags[static_cast<size_t>(size)] = 1;
    }
    run.baseSize = store::DrawAttrsCurrent().size;
    ExchangeState& s = Exchange();
    s.frameCount = 0;
    const store::AreaTable& t = store::AreaTableMain();
    for (int16_t i = 0; i < std::min<int16_t>(t.count, display::kAreaMax); ++i)
      if (!display::AreaIsPrevious(t.names[i]))
        DxfFrameAdd(static_cast<int16_t>(i + 1), t.boxes[i], t.names[i], 0);
    if (DxfExportPiecesBuild(run, flavour) != 0) {
      std::fprintf(stderr, "dxfpieces: the pattern has no named areas\n");
      status = 1;
    } else {
      std::printf("flavour %s base size %d pieces %zu\n", flavour == kFlavourAama ? "AAMA" : "TIIP",
                  run.baseSize, run.pieces.size());
      for (size_t k = 0; k < run.pieces.size(); ++k) Print(run.pieces[k], k);
      const DxfExportGradeCheck& g = run.gradeCheck;
      std::printf(
          "grade check outer lines %d outer notches %d inner lines %d inner notches %d inner-line "
          "sets %d\n",
          g.outerLineMismatches, g.outerNotchMismatches, g.innerLineMismatches,
          g.innerNotchMismatches, g.innerLineSetMismatches);
    }
  }
  store::WorkFileOpenClose(1, store::kWorkFileClose, "", store::kSystemWorkStem);
  store::ValueHeapControl(store::kHeapClose);
  fs::current_path(back);
  std::error_code ignored;
  fs::remove_all(scratch, ignored);
  return status;
}
