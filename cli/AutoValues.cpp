#include "cli/AutoValues.h"

#include <algorithm>
#include <exception>
#include <thread>
#include <utility>

#include "analysis/Analyze.h"

namespace cli {

OwnValues OwnValuesOf(const std::string& path, const analysis::AutoChoice& choice) {
  try {
    const analysis::FileValues values =
        analysis::ValuesFor(choice, analysis::AnalyzeFile(path, analysis::RequestFor(choice)));
    if (values.panel) return *values.panel;
    return engine::Outcome{engine::Result::LeftUntagged,
                           values.missing + " in its name or its sound; left untagged",
                           {}};
  } catch (const std::exception& e) {
    return engine::Outcome{engine::Result::Failed, e.what(), {}};
  }
}

AutoValues::AutoValues(analysis::AutoChoice choice, const std::vector<std::string>& files)
    : choice_(std::move(choice)),
      files_(files),
      ahead_(std::max(2u, std::thread::hardware_concurrency())) {
  StartMore();
}

AutoValues::~AutoValues() {
  // A future from std::async waits for its analysis when it goes.
  running_.clear();
}

OwnValues AutoValues::Next() {
  if (running_.empty()) StartMore();
  OwnValues values = running_.front().get();
  running_.pop_front();
  StartMore();
  return values;
}

void AutoValues::StartMore() {
  while (running_.size() < ahead_ && started_ < files_.size()) {
    const std::string& path = files_[started_++];
    // Either policy: where no thread can be started the analysis runs on
    // the caller's thread when its values are asked for.
    running_.push_back(std::async(std::launch::async | std::launch::deferred,
                                  [this, &path] { return OwnValuesOf(path, choice_); }));
  }
}

}  // namespace cli
