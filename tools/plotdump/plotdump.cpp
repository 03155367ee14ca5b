// plotdump FILE [JOB]: the header of a plot buffer file (settings, title,
// output name and the jobs that exist with their first records and record
// counts), then the command lines of job JOB (1 when not given), one a
// line, without their length bytes and line ends; bytes outside printable
// ASCII are shown as \xNN. Exit status 1 when the file cannot be read or
// the job does not exist.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "plot/output/plot_buffer.h"
#include "store/files/le_codec.h"

namespace {

std::string Shown(const uint8_t* p, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    const uint8_t c = p[i];
    if (c >= 32 && c < 127 && c != '\\') {
      out.push_back(static_cast<char>(c));
    } else {
      static const char kHex[] = "0123456789abcdef";
      out += "\\x";
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

std::string Trimmed(const uint8_t* p, size_t n) {
  size_t len = 0;
  while (len < n && p[len] != 0) ++len;
  while (len > 0 && p[len - 1] == ' ') --len;
  return Shown(p, len);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: plotdump FILE [JOB]\n");
    return 2;
  }
  const int job = argc == 3 ? std::atoi(argv[2]) : 1;
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), {});
  if (!in && b.empty()) {
    std::fprintf(stderr, "plotdump: %s cannot be read\n", argv[1]);
    return 1;
  }
  if (b.size() < static_cast<size_t>(plot::kPlotBufferHeaderSize)) {
    std::fprintf(stderr, "plotdump: %s is too short for a header\n", argv[1]);
    return 1;
  }
  plot::PlotBufferHeader h;
  plot::PlotBufferHeaderFields(store::LeFieldReader{b.data()}, h);
  std::printf("model %d variant %d paper kind %d scale %g paper %g x %g\n", h.model, h.variant,
              h.paperKind, static_cast<double>(h.plotScale), static_cast<double>(h.paperSize[0]),
              static_cast<double>(h.paperSize[1]));
  std::printf(
      "title \"%s\" output name \"%s\"\n",
      Trimmed(reinterpret_cast<const uint8_t*>(h.title), plot::kPlotTitleSize).c_str(),
      Trimmed(reinterpret_cast<const uint8_t*>(h.outputName), plot::kPlotOutputNameSize).c_str());
  for (int j = 0; j < plot::kPlotJobsMax; ++j)
    if (h.firstRecords[j] != 0 || h.jobFlags[j] != 0)
      std::printf("job %d flag %d first record %d records %d\n", j + 1, h.jobFlags[j],
                  h.firstRecords[j], h.recordCounts[j]);
  if (job < 1 || job > plot::kPlotJobsMax || h.firstRecords[job - 1] <= 0) {
    std::fprintf(stderr, "plotdump: job %d does not exist\n", job);
    return 1;
  }
  std::printf("-- job %d\n", job);
  size_t at = static_cast<size_t>(h.firstRecords[job - 1]) * plot::kPlotBufferRecord;
  while (at < b.size() && b[at] != 0) {
    const size_t n = b[at];
    if (at + 1 + n > b.size()) {
      std::fprintf(stderr, "plotdump: job %d runs past the end of the file\n", job);
      return 1;
    }
    size_t len = n;
    // The line end of a command line is not part of the command; the
    // binary model's commands have none.
    while (h.model != 25 && len > 0 && (b[at + len] == 10 || b[at + len] == 13)) --len;
    std::printf("%s\n", Shown(b.data() + at + 1, len).c_str());
    at += 1 + n;
  }
  return 0;
}
