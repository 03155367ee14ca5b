// Synthetic photographs of the reference sheet for the tests: rendered by
// render_photo.py (Debian's python3 with OpenCV and numpy) from fixed seeds,
// each with its truth.  Renders are cached per test run in a temporary folder.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// Runs an external Python renderer to make test photographs and loads the truth text written
// beside each one. SyntheticRender builds the command, has SyntheticTruthRead parse the result,
// and keeps the photo in a cache that lasts as long as the process. The files go into one folder
// per process, created on first use by SyntheticDir and removed by a gtest environment that
// registers itself during static initialization.
struct SyntheticTruth {
  double f = 0, k1 = 0, k2 = 0;
  std::array<double, 9> R{};
  std::array<double, 3> t{};
  int width = 0, height = 0;
  struct Point {
    int i, j;
    double u, v;
    bool band, visible;
  };
  std::vector<Point> points;                               // every lattice point, row after row
  std::vector<std::vector<std::array<double, 3>>> pieces;  // x, y in mm; 1 = clear of squares

  // Rows are 17 points wide, so At(2, 3) is points[2 * 17 + 3] = points[37]. This relies on the
  // order of the point lines in the truth file, and neither index is checked.
  const Point& At(int i, int j) const { return points[static_cast<size_t>(i) * 17 + j]; }
};

struct SyntheticPhoto {
  std::string image;
  SyntheticTruth truth;
};

// Set when the folder is created, so that a run without renders does not create it at teardown
// just to delete it.
inline bool g_syntheticUsed = false;

// The renders of one run are removed when the run ends.
class SyntheticCleanup : public testing::Environment {
 public:
  void TearDown() override;
};

inline std::filesystem::path SyntheticDir() {
  static std::filesystem::path dir = [] {
    // The process id keeps test programs running at the same time out of each other's folders.
    auto d = std::filesystem::temp_directory_path() /
             ("photrace_synth_" + std::to_string(static_cast<long>(::getpid())));
    std::filesystem::create_directories(d);
    g_syntheticUsed = true;
    return d;
  }();
  return dir;
}

inline void SyntheticCleanup::TearDown() {
  if (g_syntheticUsed) {
    std::error_code ignored;
    std::filesystem::remove_all(SyntheticDir(), ignored);
  }
}

// The comma expression registers the environment before main runs, and gtest takes ownership of
// the object. Being an inline variable, it registers once however many sources include this
// header.
inline const bool g_syntheticCleanupRegistered =
    (testing::AddGlobalTestEnvironment(new SyntheticCleanup), true);

inline bool SyntheticTruthRead(const std::string& path, SyntheticTruth& t) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string key;
    s >> key;
    if (key == "camera") {
      s >> t.f >> t.k1 >> t.k2;
      for (double& v : t.R) s >> v;
      for (double& v : t.t) s >> v;
    } else if (key == "size") {
      s >> t.width >> t.height;
    } else if (key == "point") {
      SyntheticTruth::Point p;
      int band, visible;
      s >> p.i >> p.j >> p.u >> p.v >> band >> visible;
      p.band = band != 0;
      p.visible = visible != 0;
      t.points.push_back(p);
    } else if (key == "piece") {
      int n;
      s >> n;
      std::vector<std::array<double, 3>> piece(n);
      for (auto& v : piece) s >> v[0] >> v[1] >> v[2];
      t.pieces.push_back(piece);
    }
  }
  // A full lattice is 16 rows of 17 points, 272 in all; a file cut short before that fails here.
  return t.points.size() == 17 * 16 && t.width > 0;
}

// Renders (once per run) the photograph described by the key=value options.
inline SyntheticPhoto SyntheticRender(const std::string& name, const std::string& options,
                                      const std::string& extension = "png") {
  // The key is the name alone, so each name must stand for one set of options and one extension.
  static std::map<std::string, SyntheticPhoto> cache;
  auto it = cache.find(name);
  if (it != cache.end()) return it->second;
  SyntheticPhoto photo;
  auto dir = SyntheticDir();
  photo.image = (dir / (name + "." + extension)).string();
  std::string truth = (dir / (name + ".txt")).string();
  std::string command = std::string("/usr/bin/python3 ") + PHOTRACE_TEST_DIR + "/render_photo.py " +
                        PHOTRACE_SHEET + " " + photo.image + " " + truth + " " + options;
  // A failed render leaves image empty, which is how callers can tell. It is cached too, so the
  // same name is not tried again.
  if (std::system(command.c_str()) != 0 || !SyntheticTruthRead(truth, photo.truth))
    photo.image.clear();
  cache[name] = photo;
  return photo;
}

// The photographs of the detection and conversion tests.
struct SyntheticVariant {
  // Serves as cache key and file stem when passed to SyntheticRender, so it must be unique.
  const char* name;
  const char* options;
  bool degraded;
  const char* extension = "png";
};

inline const SyntheticVariant kSyntheticVariants[] = {
    {"upright", "seed=1", false},
    {"turned_in_plane", "seed=2 angle=8", false},
    {"quarter_turn", "seed=3 angle=90 width=1600 height=2000 pieces=2", false},
    {"tilted_30", "seed=4 tilt=30 tiltaxis=20", false},
    {"barrel", "seed=5 k1=-0.25 angle=-4", false},
    {"pincushion", "seed=6 k1=0.1 tilt=15", false},
    {"width_1999", "seed=7 width=1999 height=1500 angle=3", false},
    {"width_5000", "seed=8 width=5000 height=1240 angle=-2", false},
    {"degraded_blur_noise", "seed=9 blur=1.5 noise=6 angle=5", true},
    {"degraded_jpeg_tilt", "seed=10 tilt=25 tiltaxis=-60 k1=-0.1 quality=75 noise=3", true, "jpg"},
};
