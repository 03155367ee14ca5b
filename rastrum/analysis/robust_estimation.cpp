// Robust homography and fundamental-matrix estimation: random sample
// consensus over the matches of an image pair.  Both models run one loop
// with their own sample size, seed, estimator and agreement test.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "rastrum/analysis/corresponding_point.h"
#include "shape/plane_lines.h"

namespace {

// Fits a homography or a fundamental matrix to the matches of an image pair although some of them
// may be wrong. Both public entries go through EstimateForPair, which collects the matches, has
// RunConsensus search for the best model and copies out the winning sample. When a model has won,
// FileAgreeing applies the agreement test used for scoring to the whole set and files the matches
// that pass as one record. Throughout, first[i] and second[i] form one match, so the two arrays
// must stay in step.
const std::string kRansacStage = "Ransac";
constexpr double kAgreement = 5.0;  // pixels
constexpr std::uint32_t kHomographySeed = 20001220;
// A homography has eight degrees of freedom and each match gives two equations, so four matches
// fix it. A match gives only one linear equation for a fundamental matrix, hence eight.
constexpr int kHomographySample = 4;
constexpr int kFundamentalSample = 8;

// The classic 15-bit linear congruential generator: integers 0..32767, the
// same sequence for the same seed on every platform.
class CSampleRandom {
 public:
  explicit CSampleRandom(std::uint32_t seed) : m_state(seed) {}
  int Next() {
    // The generator relies on unsigned arithmetic wrapping modulo 2^32. The division drops the low
    // 16 bits, which repeat with short periods, and the remainder keeps the next 15.
    m_state = m_state * 1103515245u + 12345u;
    return static_cast<int>((m_state / 65536u) % 32768u);
  }

 private:
  std::uint32_t m_state;
};

// Draws size distinct indexes below n (n >= size): (r * n) / 32767 in 64
// bits, drawing again on n or on an index already in the sample.
void DrawSample(CSampleRandom& random, int n, int size, int* index) {
  for (int k = 0; k < size; ++k) {
    for (;;) {
      // With n = 10, a draw of 16384 gives 163840 / 32767 = 5, and only the top draw 32767 gives
      // 10, one past the last index, which is drawn again. The product is formed in 64 bits
      // because n = 100000 can take it beyond 3.2 billion.
      const int v = static_cast<int>((static_cast<std::int64_t>(random.Next()) * n) / 32767);
      if (v == n) continue;
      bool repeated = false;
      for (int m = 0; m < k; ++m) repeated = repeated || index[m] == v;
      if (!repeated) {
        index[k] = v;
        break;
      }
    }
  }
}

// H p2 lies below 5 px from p1.  The mapping of CHomographyMatrix::Apply,
// written out for the consensus loop: p2 must carry the model's frame and
// must not map to infinity.
inline bool HomographyAgrees(const CHomographyMatrix& H, const C2DCoordinate& p1,
                             const C2DCoordinate& p2) {
  if (p2.GetCoordinateSystem() != H.GetCoordinateSystem()) return false;
  const double* m = H.GetMatrix();
  const double x = p2.GetData(0), y = p2.GetData(1);
  const double w = m[6] * x + m[7] * y + m[8];
  if (w == 0.0) return false;
  const double dx = (m[0] * x + m[1] * y + m[2]) / w - p1.GetData(0);
  const double dy = (m[3] * x + m[4] * y + m[5]) / w - p1.GetData(1);
  // The comparison is strict, and a distance that is not a number compares false, so such a match
  // counts as disagreeing.
  return std::sqrt(dx * dx + dy * dy) < kAgreement;
}

// Distance of p1 from the line F p2 plus that of p2 from the line F^T p1;
// a line without direction contributes -1, as the line reports it.
bool FundamentalAgrees(const CFundamentalMatrix& F, const CFundamentalMatrix& Ft,
                       const C2DCoordinate& p1, const C2DCoordinate& p2) {
  // F p2 is a line in the first image and F^T p1 one in the second, so each point is measured in
  // its own image. The limit applies to the sum: 2.0 and 2.9 pixels agree, 2.0 and 3.0 do not.
  CEpipolarLine line;
  line.Create(F, p2);
  const double d1 = line.GetDistance(p1);
  line.Create(Ft, p1);
  const double d2 = line.GetDistance(p2);
  return d1 + d2 < kAgreement;
}

// Sample members are left out of the score because the model was fitted to them and their
// agreement says little about it.
bool InSample(int i, const int* sample, int size) {
  for (int k = 0; k < size; ++k) {
    if (sample[k] == i) return true;
  }
  return false;
}

// The consensus loop: 100 n hypotheses from minimal samples, each fitted
// with Model::Create (mean residual below 5 px) and scored by cost; the
// best strictly higher score wins.
template <class Model, int kSize, class Cost>
bool RunConsensus(const C1DArray<C2DCoordinate>& first, const C1DArray<C2DCoordinate>& second,
                  C2DCoordinate* const bestFirst, C2DCoordinate* const bestSecond, C33Matrix& model,
                  std::uint32_t seed, ProgressCallback progress, const Cost& cost) {
  const int n = first.GetSize();
  // DrawSample needs kSize distinct indexes and would loop for ever with fewer matches. This test
  // also keeps iterations - 1, the divisor of the progress value, above zero.
  if (second.GetSize() != n || n < kSize) return false;
  const std::int64_t iterations = 100 * static_cast<std::int64_t>(n);
  CSampleRandom random(seed);
  C1DArray<C2DCoordinate> sample1, sample2;
  if (!sample1.SetSize(kSize) || !sample2.SetSize(kSize)) return false;
  int index[kSize];
  int bestScore = 0;
  for (std::int64_t t = 0; t < iterations; ++t) {
    // A callback that returns false ends the search with false. The model and the best points may
    // by then hold an earlier candidate, so a caller must not use them after a false result.
    if (progress != nullptr &&
        !progress(kRansacStage,
                  static_cast<double>(t) / static_cast<double>(iterations - 1) * 100.0))
      return false;
    DrawSample(random, n, kSize, index);
    for (int k = 0; k < kSize; ++k) {
      sample1[k] = first[index[k]];
      sample2[k] = second[index[k]];
    }
    Model fitted;
    double residual = 0.0;
    // Writing the test as a negated "less than" also rejects a residual that is not a number. A
    // rejected sample still uses up one of the 100 n rounds.
    if (!fitted.Create(sample1, sample2, residual) || !(residual < kAgreement)) continue;
    const int score = cost(fitted, index);
    // On a tie the earlier model stays. As bestScore starts at 0, a model needs at least one
    // agreeing match outside its sample; with exactly kSize matches there is none, and the result
    // is false.
    if (score > bestScore) {
      bestScore = score;
      model = fitted;
      for (int k = 0; k < kSize; ++k) {
        bestFirst[k] = sample1[k];
        bestSecond[k] = sample2[k];
      }
    }
  }
  return bestScore > 0;
}

// The agreeing indices are gathered first so that the record can be sized once. The list grows
// only after that has succeeded; with no agreeing match, or when sizing fails, it stays as it was.
template <class Agrees>
bool FileAgreeing(std::vector<SImageCnv>& list, int firstID, int secondID,
                  const C1DArray<C2DCoordinate>& first, const C1DArray<C2DCoordinate>& second,
                  const Agrees& agrees) {
  const int n = std::min(first.GetSize(), second.GetSize());
  std::vector<int> kept;
  for (int i = 0; i < n; ++i) {
    if (agrees(first[i], second[i])) kept.push_back(i);
  }
  if (kept.empty()) return false;
  SImageCnv record;
  record.firstImageID = firstID;
  record.secondImageID = secondID;
  if (!record.points.SetSize(static_cast<int>(kept.size()))) return false;
  for (size_t k = 0; k < kept.size(); ++k)
    record.points[static_cast<int>(k)].SetData(firstID, first[kept[k]], secondID, second[kept[k]],
                                               4.0);
  list.push_back(std::move(record));
  return true;
}

}  // namespace

// Despite the name, a higher value is better: it counts the agreeing matches outside the sample.
// With 20 matches of which 12 of the 16 unsampled ones agree, the score is 12.
int CCorrespondingPointGroup::GetHomographyCost(const C1DArray<C2DCoordinate>& first,
                                                const C1DArray<C2DCoordinate>& second,
                                                const CHomographyMatrix& model,
                                                int* const sample) const {
  const int n = std::min(first.GetSize(), second.GetSize());
  int count = 0;
  for (int i = 0; i < n; ++i) {
    if (!InSample(i, sample, kHomographySample) && HomographyAgrees(model, first[i], second[i]))
      ++count;
  }
  return count;
}

int CCorrespondingPointGroup::GetFundamentalCost(const C1DArray<C2DCoordinate>& first,
                                                 const C1DArray<C2DCoordinate>& second,
                                                 const CFundamentalMatrix& model,
                                                 int* const sample) const {
  // The transpose is the same for every match, so it is built once before the loop.
  const CFundamentalMatrix transposed(model.GetTransposedMatrix());
  const int n = std::min(first.GetSize(), second.GetSize());
  int count = 0;
  for (int i = 0; i < n; ++i) {
    if (!InSample(i, sample, kFundamentalSample) &&
        FundamentalAgrees(model, transposed, first[i], second[i]))
      ++count;
  }
  return count;
}

bool CCorrespondingPointGroup::GetHomographyByRANSAC(const C1DArray<C2DCoordinate>& first,
                                                     const C1DArray<C2DCoordinate>& second,
                                                     C2DCoordinate* const bestFirst,
                                                     C2DCoordinate* const bestSecond,
                                                     C33Matrix& model) const {
  // The constant seed makes every call draw the same samples for the same number of matches, so
  // equal input gives an equal result.
  return RunConsensus<CHomographyMatrix, kHomographySample>(
      first, second, bestFirst, bestSecond, model, kHomographySeed, m_progress,
      [&](const CHomographyMatrix& H, int* sample) {
        return GetHomographyCost(first, second, H, sample);
      });
}

bool CCorrespondingPointGroup::GetFundamentalByRANSAC(const C1DArray<C2DCoordinate>& first,
                                                      const C1DArray<C2DCoordinate>& second,
                                                      C2DCoordinate* const bestFirst,
                                                      C2DCoordinate* const bestSecond,
                                                      C33Matrix& model) const {
  // A new seed every two seconds: runs differ from one another.
  const std::time_t now = m_seedClock != nullptr ? m_seedClock() : std::time(nullptr);
  // Clock values 1000 and 1001 both give seed 500, so two calls within one such step draw the same
  // samples. Setting m_seedClock to a function that returns a constant makes runs repeatable.
  const auto seed = static_cast<std::uint32_t>(now / 2);
  return RunConsensus<CFundamentalMatrix, kFundamentalSample>(
      first, second, bestFirst, bestSecond, model, seed, m_progress,
      [&](const CFundamentalMatrix& F, int* sample) {
        return GetFundamentalCost(first, second, F, sample);
      });
}

bool CCorrespondingPointGroup::CreatePointsAfterRANSAC_H(int firstID, int secondID,
                                                         const C1DArray<C2DCoordinate>& first,
                                                         const C1DArray<C2DCoordinate>& second,
                                                         const CHomographyMatrix& model) {
  // Unlike the score, this pass does not skip the sample, so the matches the model was fitted to
  // are filed too if they agree.
  return FileAgreeing(m_ransacH, firstID, secondID, first, second,
                      [&](const C2DCoordinate& p1, const C2DCoordinate& p2) {
                        return HomographyAgrees(model, p1, p2);
                      });
}

bool CCorrespondingPointGroup::CreatePointsAfterRANSAC_F(int firstID, int secondID,
                                                         const C1DArray<C2DCoordinate>& first,
                                                         const C1DArray<C2DCoordinate>& second,
                                                         const CFundamentalMatrix& model) {
  // The lambda holds this matrix by reference, which is sound because FileAgreeing uses it only
  // during the call.
  const CFundamentalMatrix transposed(model.GetTransposedMatrix());
  return FileAgreeing(m_ransacF, firstID, secondID, first, second,
                      [&](const C2DCoordinate& p1, const C2DCoordinate& p2) {
                        return FundamentalAgrees(model, transposed, p1, p2);
                      });
}

template <int kSize, class Estimate>
bool CCorrespondingPointGroup::EstimateForPair(int firstID, int secondID, int fallbackBelow,
                                               CCorrespondingPoint* const sample,
                                               const Estimate& estimate) {
  C1DArray<C2DCoordinate> first, second;
  if (!CollectPairPoints(firstID, secondID, fallbackBelow, first, second)) return false;
  // The collected set is checked again here, so no estimate starts with fewer matches than one
  // sample needs.
  if (first.GetSize() < kSize) return false;
  C2DCoordinate best1[kSize], best2[kSize];
  // The estimate files the agreeing pairs; whether any agree, the pair was
  // estimated.
  if (!estimate(first, second, best1, best2)) return false;
  // The caller's array must have room for kSize entries. It is written only after a successful
  // estimate, so a false result leaves it untouched.
  for (int k = 0; k < kSize; ++k) sample[k].SetData(firstID, best1[k], secondID, best2[k], 4.0);
  return true;
}

bool CCorrespondingPointGroup::RANSAC_For_HomographyMatrix(int firstID, int secondID,
                                                           C33Matrix& model,
                                                           CCorrespondingPoint* const sample) {
  return EstimateForPair<kHomographySample>(
      firstID, secondID, 5, sample, [&](const auto& first, const auto& second, auto* b1, auto* b2) {
        if (!GetHomographyByRANSAC(first, second, b1, b2, model)) return false;
        // This has to follow the search, which fills model only when a candidate wins. The
        // homography is rebuilt from the plain 3 x 3 matrix that the search hands back.
        CreatePointsAfterRANSAC_H(firstID, secondID, first, second, CHomographyMatrix(model));
        return true;
      });
}

bool CCorrespondingPointGroup::RANSAC_For_FundamentalMatrix(int firstID, int secondID,
                                                            C33Matrix& model,
                                                            CCorrespondingPoint* const sample) {
  // The flow is that of the homography, but sample must hold eight entries here instead of four.
  return EstimateForPair<kFundamentalSample>(
      firstID, secondID, 9, sample, [&](const auto& first, const auto& second, auto* b1, auto* b2) {
        if (!GetFundamentalByRANSAC(first, second, b1, b2, model)) return false;
        CreatePointsAfterRANSAC_F(firstID, secondID, first, second, CFundamentalMatrix(model));
        return true;
      });
}
