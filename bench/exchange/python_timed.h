// The ezdxf side of the exchange benchmarks: a python3 command that prints
// the seconds its own work took, run once per iteration, its figure the
// iteration's time.
#pragma once

#include <benchmark/benchmark.h>
#include <stdio.h>

#include <string>

namespace exchangebench {

inline void PythonTimed(benchmark::State& state, const std::string& command) {
  for (auto _ : state) {
    FILE* pipe = popen(command.c_str(), "r");
    double seconds = 0;
    if (pipe == nullptr || fscanf(pipe, "%lf", &seconds) != 1) state.SkipWithError("no python3");
    if (pipe != nullptr) pclose(pipe);
    state.SetIterationTime(seconds);
  }
}

// The command that times ezdxf's readfile of the file.
inline std::string EzdxfReadfileCommand(const std::string& file) {
  return std::string("/usr/bin/python3 -c \"import ezdxf,time,sys\n") +
         "t=time.perf_counter()\nezdxf.readfile('" + file + "')\nprint(time.perf_counter()-t)\"";
}

}  // namespace exchangebench
