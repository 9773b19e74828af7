// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the shim wrote to QV_SHIM_OUT: calls per kind, and each fault it injected.

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace durability {

struct FiredFault {
  std::string kind;
  long index = 0;
  bool afterWrite = false;  // the descriptor had been written to
  std::string path;
};

struct ShimReport {
  std::map<std::string, long> counts;
  std::vector<FiredFault> fired;
  bool complete = false;  // the counts arrive at exit: missing after a crash

  static ShimReport Read(const std::string& file) {
    ShimReport report;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      std::string what;
      words >> what;
      if (what == "count") {
        std::string kind;
        long n = 0;
        words >> kind >> n;
        report.counts[kind] = n;
        report.complete = true;
      } else if (what == "fired") {
        FiredFault f;
        int written = 0;
        words >> f.kind >> f.index >> written;
        f.afterWrite = written != 0;
        std::getline(words >> std::ws, f.path);
        report.fired.push_back(f);
      }
    }
    return report;
  }
};

}  // namespace durability
