// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a disk may hold after a power cut, built from the shim's ordered log of
// writes, truncates and syncs (QV_SHIM_LOG).
//
// At any moment of the log: every write or truncate that a completed sync
// covers is on disk; of those after it, any subset is, each one whole, applied
// in their order. A write past the end of what survived leaves zeros before it.

#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace durability {

using Bytes = std::vector<uint8_t>;

struct FileOp {
  long line = 0;
  bool truncate = false;
  uint64_t offset = 0;  // where a write starts, or a truncate's length
  Bytes bytes;
};

struct FileLog {
  std::string path;
  std::vector<FileOp> ops;  // in log order
  // (line of the completed sync, it covers this file's ops before this line)
  std::vector<std::pair<long, long>> syncs;
};

struct PowerLog {
  std::map<unsigned long, FileLog> files;  // by inode
  std::vector<std::pair<long, long>> globalSyncs;
  std::vector<std::string> unmodelled;
  long lines = 0;
};

inline PowerLog ParsePowerLog(const std::string& file) {
  PowerLog log;
  std::ifstream in(file);
  for (std::string text; std::getline(in, text); ++log.lines) {
    std::istringstream words(text);
    char what = 0;
    words >> what;
    unsigned long inode = 0;
    if (what == 'O') {
      words >> inode;
      std::string path;
      std::getline(words >> std::ws, path);
      if (log.files[inode].path.empty()) log.files[inode].path = path;
    } else if (what == 'W' || what == 'T') {
      FileOp op;
      op.line = log.lines;
      op.truncate = what == 'T';
      words >> inode >> op.offset;
      if (what == 'W') {
        std::string hex;
        words >> hex;
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
          op.bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        }
      }
      log.files[inode].ops.push_back(op);
    } else if (what == 'S') {
      long since = 0;
      words >> inode >> since;
      log.files[inode].syncs.emplace_back(log.lines, since);
    } else if (what == 'G') {
      long since = 0;
      words >> since;
      log.globalSyncs.emplace_back(log.lines, since);
    } else {
      log.unmodelled.push_back(text);
    }
  }
  return log;
}

inline void Apply(Bytes& file, const FileOp& op) {
  if (op.truncate) {
    file.resize(op.offset, 0);
    return;
  }
  if (file.size() < op.offset + op.bytes.size()) file.resize(op.offset + op.bytes.size(), 0);
  std::copy(op.bytes.begin(), op.bytes.end(), file.begin() + static_cast<long>(op.offset));
}

// How many of the file's ops the syncs completed by line `at` cover.
inline std::size_t CoveredBy(const PowerLog& log, const FileLog& file, long at) {
  long since = 0;
  for (const auto* syncs : {&file.syncs, &log.globalSyncs}) {
    for (const auto& [line, covers] : *syncs) {
      if (line <= at) since = std::max(since, covers);
    }
  }
  std::size_t n = 0;
  while (n < file.ops.size() && file.ops[n].line < since) ++n;
  return n;
}

struct DiskState {
  Bytes bytes;
  std::string how;  // which writes survived, for a failure message
};

// Every distinct state the file may be found in after a cut at any moment of
// the log. Refuses (returns nothing, sets `tooMany`) beyond 2^maxPending.
inline std::vector<DiskState> PossibleStates(const PowerLog& log, const FileLog& file,
                                             const Bytes& original, bool& tooMany,
                                             std::size_t maxPending = 14) {
  // The file's picture changes only at its own ops and at syncs.
  std::set<long> moments = {-1, log.lines};
  for (const auto& op : file.ops) moments.insert(op.line);
  for (const auto* syncs : {&file.syncs, &log.globalSyncs}) {
    for (const auto& sync : *syncs) moments.insert(sync.first);
  }
  std::set<std::pair<std::size_t, std::size_t>> windows;  // (durable, happened)
  std::size_t happened = 0;
  for (long at : moments) {
    while (happened < file.ops.size() && file.ops[happened].line <= at) ++happened;
    windows.emplace(CoveredBy(log, file, at), happened);
  }
  std::vector<DiskState> states;
  std::set<Bytes> seen;
  tooMany = false;
  for (const auto& [durable, done] : windows) {
    const std::size_t pending = done - durable;
    if (pending > maxPending) {
      tooMany = true;
      return {};
    }
    for (uint64_t kept = 0; kept < (uint64_t{1} << pending); ++kept) {
      DiskState state{original, ""};
      for (std::size_t i = 0; i < done; ++i) {
        const bool survives = i < durable || (kept >> (i - durable) & 1);
        const FileOp& op = file.ops[i];
        if (survives) Apply(state.bytes, op);
        state.how += std::string(i < durable ? " synced "
                                 : survives  ? " kept "
                                             : " lost ") +
                     (op.truncate ? "truncate to " : "write at ") + std::to_string(op.offset) +
                     (op.truncate ? "" : " (" + std::to_string(op.bytes.size()) + " bytes)") + ";";
      }
      if (seen.insert(state.bytes).second) states.push_back(std::move(state));
    }
  }
  return states;
}

// The file's writes and truncates that no sync covers when the log ends.
inline std::vector<FileOp> Unsynced(const PowerLog& log, const FileLog& file) {
  const std::size_t covered = CoveredBy(log, file, log.lines);
  return {file.ops.begin() + static_cast<long>(covered), file.ops.end()};
}

}  // namespace durability
