// Seam-line generation of one 40-entry seam allowance in 20 sizes (create,
// and regenerate in place; its geometry alone, through values and in plain
// points) beside GEOS's mitred buffer of the same 20
// outlines (what shapely's buffer runs) and beside writing the elements it
// makes through the store alone, and the update of a 20-piece
// pattern in 20 sizes after one edge moved. docs/performance.md keeps the
// figures.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <algorithm>
#include <vector>

#include "bench/bench_support.h"
#include "display/draw_attrs.h"
#include "display/draw/redraw_modes.h"
#include "display/views/store_listener.h"
#include "display/views/view.h"
#include "notch_records/ref_index.h"
#include "platform/ui/app.h"
#include "seams/generate/seam_edge.h"
#include "seams/corners/seam_corner.h"
#include "seams/records/seam_entry_keys.h"
#include "seams/generate/seam_generate.h"
#include "seams/records/seam_lookups.h"
#include "seams/records/seam_record.h"
#include "seams/generate/seam_update.h"
#include "shell/commands/command_table.h"
#include "store/elements/element_ops.h"
#include "store/files/undo_journal.h"
#include "store/values/value_heap.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"

namespace {

constexpr int kSizes = 20;

struct Pattern {
  std::vector<int16_t> records;
  // Per piece and size, the edges in chain order.
  std::vector<std::vector<std::vector<int16_t>>> edges;
  std::vector<std::vector<std::vector<std::pair<double, double>>>> outlines;
};
Pattern pattern;

int16_t Line(double x1, double y1, double x2, double y2, int16_t size, int16_t master) {
  store::ElementScratchBuffers sc;
  sc.rec[0] = static_cast<float>(x1);
  sc.rec[1] = static_cast<float>(y1);
  sc.rec[2] = static_cast<float>(x2);
  sc.rec[3] = static_cast<float>(y2);
  const int16_t attrs[store::kAttrCount] = {size, 7, 1, 1, 0, 0};
  int16_t n = 0;
  store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n);
  seams::EntryOwnerWrite(n, -1, -1, master < 0 ? n : master);
  return n;
}

std::pair<double, double> Corner(int piece, int i, int entries, int16_t size) {
  const double cx = 60.0 * (piece % 5), cy = 60.0 * (piece / 5);
  const double r = 10.0 + 0.2 * (size - 1), a = 2 * 3.14159265358979 * i / entries;
  return {cx + r * std::cos(a), cy + r * std::sin(a)};
}

// `pieces` pieces of `entries` sides graded into 20 sizes, each with its
// seam allowance (width 1, plain crossings) generated in every size.
void PatternMake(int pieces, int entries, bool generate = true) {
  store::WorkFilesReset();
  store::DrawingStateInit(1);
  store::UndoControl(7, -1);
  store::ValueHeapControl(0);
  seams::SeamWorkReset();
  notches::RefIndexReset();
  display::DrawAttrsCurrent().size = 1;
  pattern = Pattern{};
  for (int p = 0; p < pieces; ++p) {
    seams::SeamAllowanceRecord& r = seams::SeamWork().record;
    r.Clear();
    r.size = 1;
    r.colour = 3;
    r.count = static_cast<int16_t>(entries);
    pattern.edges.emplace_back();
    pattern.outlines.emplace_back();
    for (int16_t size = 1; size <= kSizes; ++size) {
      std::vector<int16_t> edges;
      std::vector<std::pair<double, double>> outline;
      for (int i = 0; i < entries; ++i) {
        const auto [x1, y1] = Corner(p, i, entries, size);
        const auto [x2, y2] = Corner(p, i + 1, entries, size);
        edges.push_back(Line(x1, y1, x2, y2, size, size == 1 ? -1 : r.edge[i]));
        outline.push_back({x1, y1});
        if (size == 1) r.edge[i] = edges.back();
      }
      pattern.edges.back().push_back(edges);
      pattern.outlines.back().push_back(outline);
    }
    for (int i = 0; i < entries; ++i) {
      r.direction[i] = 1;
      r.width[i][0] = r.width[i][1] = 1;
      r.corner[i] = seams::SeamCornerItem::Fresh();
    }
    if (!generate) continue;
    seams::SeamWork().turningSense = 0;
    // The temporary values of each size go again, as the update does it.
    store::ValueHeapSlot(1, 90);
    for (int16_t size = 1; size <= kSizes; ++size) {
      seams::SeamLinesGenerate(seams::kGenerateCreate, size, 0);
      store::ValueHeapSlot(2, 90);
    }
    pattern.records.push_back(
        seams::SeamRecordStore(seams::kSeamStoreNew, 0, seams::SeamWork().record));
  }
}

// The one-record pattern of the creation benchmarks without seam lines,
// made between timed runs.
void CreateSetUp(benchmark::State& state) {
  state.PauseTiming();
  PatternMake(1, 40, false);
  seams::SeamWork().turningSense = 0;
  store::ValueHeapSlot(1, 90);
  state.ResumeTiming();
}

// The record's seam lines and corners made in all 20 sizes, the temporary
// values of each size given back.
void AllSizesCreate(const seams::SeamRunContext& run = {}) {
  for (int16_t size = 1; size <= kSizes; ++size) {
    seams::SeamLinesGenerate(seams::kGenerateCreate, size, 0, run);
    store::ValueHeapSlot(2, 90);
  }
}

// Mode 1: the seam lines and corners of one record made anew in 20 sizes.
void BM_SeamLinesCreate(benchmark::State& state) {
  for (auto _ : state) {
    CreateSetUp(state);
    AllSizesCreate();
  }
  state.counters["elements"] = seams::ElementCountOf(1);
}
BENCHMARK(BM_SeamLinesCreate)->Unit(benchmark::kMillisecond);

// BM_SeamLinesCreate as the seam-allowance command runs it: the drawing of
// each stored and rewritten element and the corners' feedback pictures left
// to the redraw of the window that ends the command's pass, which is timed
// with it, and one copy index over all the sizes.
void BM_SeamLinesCreateAsCommand(benchmark::State& state) {
  for (auto _ : state) {
    CreateSetUp(state);
    {
      const display::ChangeDrawsDeferred deferred;
      seams::SeamCopyIndex copies;
      AllSizesCreate(seams::SeamRunContext{.feedbackOff = true, .copies = &copies});
    }
    display::ViewRedraw(display::kRedrawAsIs, 1, nullptr, 0.0f);
  }
  state.counters["elements"] = seams::ElementCountOf(1);
}
BENCHMARK(BM_SeamLinesCreateAsCommand)->Unit(benchmark::kMillisecond);

// The edges of the first piece's outlines in every size as free line values
// (made once, as a run that has decoded its edges would hold them).
std::vector<std::vector<store::ValueHandle>> OutlineEdges(int n) {
  std::vector<std::vector<store::ValueHandle>> edges(kSizes);
  for (int16_t size = 1; size <= kSizes; ++size)
    for (int i = 0; i < n; ++i) {
      const auto& outline = pattern.outlines[0][size - 1];
      const auto& a = outline[i];
      const auto& b = outline[(i + 1) % n];
      edges[size - 1].push_back(
          geometry::LineValueFromCoords(static_cast<float>(a.first), static_cast<float>(a.second),
                                        static_cast<float>(b.first), static_cast<float>(b.second)));
    }
  return edges;
}

// The geometry of BM_SeamLinesCreate alone, with the generation's own
// operations on values: the same 20 outlines as free line values (made once,
// as a run that has decoded its edges would hold them), each edge offset by
// the record's widths, every offset cut to its crossings with its
// neighbours, and the corner of every joint built by its code between the
// two offsets. Nothing is looked up, stored or drawn (the corner builder's
// feedback pictures are off). Counter `differing`: seam lines whose ends
// differ from those the generation stored (0 expected).
void BM_SeamLinesGeometry(benchmark::State& state) {
  using geometry::PointF;
  using store::ValueHandle;
  PatternMake(1, 40);
  seams::SeamAllowanceRecord& r = seams::SeamWork().record;
  const int n = r.Entries();
  const float sense = seams::SeamWorkTurningSense() == -1 ? -1.0f : 1.0f;
  const std::vector<std::vector<ValueHandle>> edges = OutlineEdges(n);
  auto start = [](ValueHandle v) {
    ValueHandle a, b;
    PointF first, last;
    geometry::ValueEndPoints(v, a, b, first, last);
    return first;
  };
  auto crossingAtStart = [](ValueHandle a, ValueHandle b, ValueHandle near) {
    const ValueHandle at = geometry::ElementPointAlong(near, 0.0f, store::ValueEmpty());
    return store::ValueIsEmpty(at) ? at : geometry::ElementIntersectionPick(a, b, at);
  };
  std::vector<ValueHandle> lines(static_cast<size_t>(n));
  // One size's seam lines, left in `lines`.
  auto sizeRun = [&](int16_t size) {
    const std::vector<ValueHandle>& e = edges[size - 1];
    for (int i = 0; i < n; ++i) {
      const ValueHandle v = seams::SeamEdgeReverse(1, seams::SeamEdgeTrimApply(e[i]));
      seams::SeamEdgeOffset(v, sense * r.width[i][0], sense * r.width[i][1], lines[i]);
    }
    for (int i = 0; i < n; ++i) {
      const int previous = i > 0 ? i - 1 : n - 1, next = i + 1 < n ? i + 1 : 0;
      const ValueHandle x = crossingAtStart(lines[previous], lines[i], lines[i]);
      const ValueHandle y = crossingAtStart(lines[i], lines[next], lines[next]);
      if (store::ValueIsEmpty(x) || store::ValueIsEmpty(y)) continue;
      seams::SeamEdgePartBetween(lines[i], x, y);
    }
    for (int j = 0; j < n; ++j) {
      const int previous = j > 0 ? j - 1 : n - 1;
      const PointF p = start(e[j]);
      ValueHandle c;
      seams::SeamCornerBuild(r.corner[j].cornerCode, geometry::PointValueMake(p.x, p.y),
                             e[previous], e[j], lines[previous], lines[j], c,
                             static_cast<int16_t>(j), true);
    }
  };
  int differing = 0;
  for (int16_t size = 1; size <= kSizes; ++size) {
    store::ValueHeapSlot(1, 90);
    sizeRun(size);
    std::vector<int16_t> e(n), l(n), c(n);
    std::vector<ValueHandle> ev(n), lv(n), cv(n);
    seams::SeamEntryElementsInSize(size, 0, static_cast<int16_t>(n - 1), e.data(), l.data(),
                                   c.data(), ev.data(), lv.data(), cv.data());
    for (int i = 0; i < n; ++i) {
      ValueHandle a, b;
      PointF p[2], q[2];
      geometry::ValueEndPoints(lines[i], a, b, p[0], p[1]);
      geometry::ValueEndPoints(lv[i], a, b, q[0], q[1]);
      for (int k = 0; k < 2; ++k)
        if (std::fabs(p[k].x - q[k].x) > 1e-4f || std::fabs(p[k].y - q[k].y) > 1e-4f) {
          ++differing;
          break;
        }
    }
    store::ValueHeapSlot(2, 90);
  }
  for (auto _ : state) {
    store::ValueHeapSlot(1, 90);
    for (int16_t size = 1; size <= kSizes; ++size) {
      sizeRun(size);
      store::ValueHeapSlot(2, 90);
    }
  }
  state.counters["differing"] = differing;
}
BENCHMARK(BM_SeamLinesGeometry)->Unit(benchmark::kMillisecond);

// The geometry of BM_SeamLinesCreate as the generation now works line seam
// lines, in plain points: the same 20 outlines read once as plain lines,
// each edge offset, every offset cut to its crossings with its neighbours
// and the crossing corner of every joint cut into both seam lines, with no
// value made, nothing looked up, stored or drawn. Counter `differing`: seam
// lines whose ends differ from those the generation stored (0 expected).
void BM_SeamLinesPlainGeometry(benchmark::State& state) {
  using geometry::LineEnds;
  using geometry::PointF;
  PatternMake(1, 40);
  seams::SeamAllowanceRecord& r = seams::SeamWork().record;
  const int n = r.Entries();
  const float sense = seams::SeamWorkTurningSense() == -1 ? -1.0f : 1.0f;
  const std::vector<std::vector<store::ValueHandle>> values = OutlineEdges(n);
  std::vector<std::vector<LineEnds>> edges(kSizes, std::vector<LineEnds>(n));
  for (int size = 0; size < kSizes; ++size)
    for (int i = 0; i < n; ++i) seams::SeamLineRead(values[size][i], edges[size][i]);
  auto startOf = [](const LineEnds& l) {
    return geometry::LineRecPointAt(l.rec, PointF{l.rec.x, l.rec.y}, 0.0f);
  };
  std::vector<LineEnds> lines(static_cast<size_t>(n));
  auto sizeRun = [&](int16_t size) {
    const std::vector<LineEnds>& e = edges[size - 1];
    for (int i = 0; i < n; ++i)
      seams::SeamLineOffset(e[i], 1, sense * r.width[i][0], sense * r.width[i][1], lines[i]);
    for (int i = 0; i < n; ++i) {
      const int previous = i > 0 ? i - 1 : n - 1, next = i + 1 < n ? i + 1 : 0;
      PointF x, y;
      if (geometry::LineIntersectionPick(lines[previous], lines[i], startOf(lines[i]), x) &&
          geometry::LineIntersectionPick(lines[i], lines[next], startOf(lines[next]), y))
        seams::SeamLinePartBetween(lines[i], x, y);
    }
    for (int j = 0; j < n; ++j) {
      const int previous = j > 0 ? j - 1 : n - 1;
      PointF x;
      if (!geometry::LineIntersectionPick(lines[previous], lines[j], e[j].ends[0], x)) continue;
      const PointF d = lines[previous].ends[0], h = lines[j].ends[1];
      seams::SeamLinePartBetween(lines[previous], d, x);
      seams::SeamLinePartBetween(lines[j], x, h);
    }
  };
  int differing = 0;
  for (int16_t size = 1; size <= kSizes; ++size) {
    store::ValueHeapSlot(1, 90);
    sizeRun(size);
    std::vector<int16_t> e(n), l(n), c(n);
    std::vector<store::ValueHandle> ev(n), lv(n), cv(n);
    seams::SeamEntryElementsInSize(size, 0, static_cast<int16_t>(n - 1), e.data(), l.data(),
                                   c.data(), ev.data(), lv.data(), cv.data());
    for (int i = 0; i < n; ++i) {
      store::ValueHandle a, b;
      PointF q[2];
      geometry::ValueEndPoints(lv[i], a, b, q[0], q[1]);
      for (int k = 0; k < 2; ++k)
        if (std::fabs(lines[i].ends[k].x - q[k].x) > 1e-4f ||
            std::fabs(lines[i].ends[k].y - q[k].y) > 1e-4f) {
          ++differing;
          break;
        }
    }
    store::ValueHeapSlot(2, 90);
  }
  for (auto _ : state)
    for (int16_t size = 1; size <= kSizes; ++size) sizeRun(size);
  benchmark::DoNotOptimize(lines.data());
  state.counters["differing"] = differing;
}
BENCHMARK(BM_SeamLinesPlainGeometry)->Unit(benchmark::kMillisecond);

// The elements the generation of BM_SeamLinesCreate leaves behind it (seam
// lines and corners in 20 sizes), as ElementGet reads them, each kept only
// as long as its data goes (the zeros after it are the reader's padding).
struct Stored {
  int16_t kind = 0;
  std::vector<int16_t> attrs;
  std::vector<float> rec;
  std::vector<int16_t> aux;
};

template <typename T>
std::vector<T> UpToLastNonZero(const T* data, size_t size) {
  while (size > 0 && data[size - 1] == T{}) --size;
  return std::vector<T>(data, data + size);
}

std::vector<Stored> GeneratedElements() {
  PatternMake(1, 40, false);
  const int16_t first = static_cast<int16_t>(seams::ElementCountOf(1) + 1);
  seams::SeamWork().turningSense = 0;
  store::ValueHeapSlot(1, 90);
  AllSizesCreate();
  std::vector<Stored> out;
  const auto b = std::make_unique<store::ElementScratchBuffers>();
  for (int16_t n = first; n <= seams::ElementCountOf(1) && n > 0; ++n) {
    *b = store::ElementScratchBuffers{};
    int16_t kind = 0;
    if (store::ElementGet(1, n, &kind, b->attrs, b->extent, b->rec, b->aux) != 0 || kind <= 0)
      continue;
    out.push_back(Stored{kind, std::vector<int16_t>(b->attrs, b->attrs + store::kAttrCount),
                         UpToLastNonZero(b->rec, store::kElementRecFloats),
                         UpToLastNonZero(b->aux, store::kElementAuxShorts)});
  }
  return out;
}

// The same elements written through the store alone onto the same pattern,
// one ElementStore each (with the store's listeners, which draw them): what
// the generation would cost if its geometry and lookups were free. Each
// element goes through one working buffer, as the generation hands its own
// to the store: only the part the last element used is cleared, so the
// store is timed and not the copying of whole scratch buffers.
void BM_SeamLinesStoreOnly(benchmark::State& state) {
  const std::vector<Stored> elements = GeneratedElements();
  const auto b = std::make_unique<store::ElementScratchBuffers>();
  size_t usedRec = 0, usedAux = 0;
  for (auto _ : state) {
    state.PauseTiming();
    PatternMake(1, 40, false);
    state.ResumeTiming();
    for (const Stored& e : elements) {
      std::fill_n(b->rec, std::max(usedRec, e.rec.size()), 0.0f);
      std::fill_n(b->aux, std::max(usedAux, e.aux.size()), int16_t{0});
      std::copy(e.attrs.begin(), e.attrs.end(), b->attrs);
      std::copy(e.rec.begin(), e.rec.end(), b->rec);
      std::copy(e.aux.begin(), e.aux.end(), b->aux);
      usedRec = e.rec.size();
      usedAux = e.aux.size();
      int16_t n = 0;
      store::ElementStore(1, e.kind, b->attrs, b->rec, b->aux, &n);
    }
  }
  state.counters["written"] = static_cast<double>(elements.size());
  state.counters["elements"] = seams::ElementCountOf(1);
}
BENCHMARK(BM_SeamLinesStoreOnly)->Unit(benchmark::kMillisecond);

// Mode 0: the same record regenerated in place in 20 sizes.
void BM_SeamLinesRegenerate(benchmark::State& state) {
  PatternMake(1, 40);
  for (auto _ : state) {
    store::ValueHeapSlot(1, 90);
    for (int16_t size = 1; size <= kSizes; ++size) {
      seams::SeamLinesGenerate(seams::kGenerateRewrite, size, -1);
      store::ValueHeapSlot(2, 90);
    }
  }
  state.counters["elements"] = seams::ElementCountOf(1);
}
BENCHMARK(BM_SeamLinesRegenerate)->Unit(benchmark::kMillisecond);

// GEOS's mitred buffer of the same 20 outlines (join style mitre, limit
// 100), as shapely's buffer(1, join_style=2) runs it.
void BM_GeosMitredBuffer(benchmark::State& state) {
  PatternMake(1, 40, false);
  GEOSContextHandle_t geos = GEOS_init_r();
  std::vector<GEOSGeometry*> polygons;
  for (const auto& outline : pattern.outlines[0]) {
    GEOSCoordSequence* seq =
        GEOSCoordSeq_create_r(geos, static_cast<unsigned>(outline.size() + 1), 2);
    for (size_t k = 0; k <= outline.size(); ++k) {
      const auto& p = outline[k % outline.size()];
      GEOSCoordSeq_setXY_r(geos, seq, static_cast<unsigned>(k), p.first, p.second);
    }
    polygons.push_back(
        GEOSGeom_createPolygon_r(geos, GEOSGeom_createLinearRing_r(geos, seq), nullptr, 0));
  }
  for (auto _ : state) {
    for (GEOSGeometry* g : polygons) {
      GEOSGeometry* b =
          GEOSBufferWithStyle_r(geos, g, 1.0, 8, GEOSBUF_CAP_FLAT, GEOSBUF_JOIN_MITRE, 100.0);
      benchmark::DoNotOptimize(b);
      GEOSGeom_destroy_r(geos, b);
    }
  }
  for (GEOSGeometry* g : polygons) GEOSGeom_destroy_r(geos, g);
  GEOS_finish_r(geos);
}
BENCHMARK(BM_GeosMitredBuffer)->Unit(benchmark::kMillisecond);

// One edge of one piece (with its 19 graded copies) moves out and back in
// turn; the update brings that piece's seam allowance back in step in
// every size. 20 pieces of 12 sides in 20 sizes.
void BM_SeamAllowanceUpdate(benchmark::State& state) {
  constexpr int kPieces = 20, kEntries = 12;
  PatternMake(kPieces, kEntries);
  const int piece = 7, edge = 3;
  seams::SeamAllowanceRecord r;
  seams::SeamRecordRead(pattern.records[piece], r);
  const store::ValueHandle list = geometry::ElementRefValueMake(1, 0, r.seamLine[0], 0, 0);
  if (r.seamLine[0] == 0) state.SkipWithError("the pattern has no seam lines");
  double shift = 0.5;
  for (auto _ : state) {
    state.PauseTiming();
    for (int16_t size = 1; size <= kSizes; ++size) {
      int16_t n = pattern.edges[piece][size - 1][edge];
      const auto [x1, y1] = Corner(piece, edge, kEntries, size);
      const auto [x2, y2] = Corner(piece, edge + 1, kEntries, size);
      store::ElementScratchBuffers sc;
      sc.rec[0] = static_cast<float>(x1 + shift);
      sc.rec[1] = static_cast<float>(y1);
      sc.rec[2] = static_cast<float>(x2 + shift);
      sc.rec[3] = static_cast<float>(y2);
      store::ElementUpdate(store::kUpdateGeometry, 1, 0, &n, 0, sc.rec, sc.aux);
    }
    shift = -shift;
    state.ResumeTiming();
    seams::SeamAllowanceUpdate(seams::kUpdateRecords, list);
  }
  state.counters["elements"] = seams::ElementCountOf(1);
}
BENCHMARK(BM_SeamAllowanceUpdate)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return benchsupport::ProgramDataBenchmarksRun(
      argc, argv, benchsupport::ProgramDataFolderEnter(argv[0], "seams-generate-bench"));
}
