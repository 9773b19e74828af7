// SPDX-License-Identifier: GPL-3.0-or-later
// --analyze's records for scripts (JSON Lines, CSV) and --accept-unsure, on
// real files; special and sparse files never hold the analysis.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/Analyze.h"
#include "analysis/PerFileValues.h"
#include "cli/RecordFormat.h"
#include "cli/TagCommand.h"
#include "support/TempDir.h"
#include "tests/analysis/SyntheticAudio.h"

namespace {

struct TagRun {
  int status;
  std::string out, err;
};

// Runs the command in-process on string streams and returns its status with both outputs, so a
// test can check what went to each.
TagRun Tag(std::vector<std::string> args) {
  args.insert(args.begin(), "quorvane-tag");
  std::vector<char*> argv;
  // The pointers lead into the strings of `args`, so they are taken after the program name is
  // inserted, and `args` must not change until the command returns.
  for (auto& a : args) argv.push_back(a.data());
  std::istringstream in;
  std::ostringstream out, err;
  const int status =
      cli::RunTagCommand(static_cast<int>(argv.size()), argv.data(), in, out, err, false);
  return {status, out.str(), err.str()};
}

TEST(RecordFormat, JsonKeepsUtf8AndEscapesEverythingElse) {
  struct Case {
    std::string bytes, json;
  };
  const Case cases[] = {
      {"plain.wav", "\"plain.wav\""},
      {"a \"quoted\" \\ name", "\"a \\\"quoted\\\" \\\\ name\""},
      {"line\nbreak\ttab\x1b[0m", "\"line\\nbreak\\ttab\\u001b[0m\""},
      {"Caf\xc3\xa9 \xe2\x99\xaf.wav", "\"Caf\xc3\xa9 \xe2\x99\xaf.wav\""},  // valid UTF-8 kept
      {"Latin1 \xe9.wav", "\"Latin1 \\udce9.wav\""},                         // a lone byte
      {"cut \xe2\x99", "\"cut \\udce2\\udc99\""},                            // a sequence cut short
      {"overlong \xc0\xaf", "\"overlong \\udcc0\\udcaf\""},
      {"surrogate \xed\xa0\x80", "\"surrogate \\udced\\udca0\\udc80\""},
  };
  for (const Case& c : cases) EXPECT_EQ(cli::JsonText(c.bytes), c.json) << c.bytes;
}

TEST(RecordFormat, CsvQuotesOnlyWhatNeedsIt) {
  struct Case {
    std::string bytes, csv;
  };
  // A comma, a quote, a line break or a space at the edge calls for quotes, and a quote inside is
  // doubled. Unlike JSON, the encoding plays no part.
  const Case cases[] = {
      {"plain.wav", "plain.wav"},
      {"a,b.wav", "\"a,b.wav\""},
      {"say \"hi\".wav", "\"say \"\"hi\"\".wav\""},
      {"two\nlines.wav", "\"two\nlines.wav\""},
      {" padded ", "\" padded \""},
      {"Latin1 \xe9.wav", "Latin1 \xe9.wav"},  // bytes stay bytes
  };
  for (const Case& c : cases) EXPECT_EQ(cli::CsvField(c.bytes), c.csv) << c.bytes;
}

TEST(AnalyzeRecords, JsonLinesAndCsvCarryEachValueWithItsSourceAndConfidence) {
  testing_support::TempDir dir;
  const std::string named = dir / "Bass Am 120bpm.wav";
  synthetic::WriteWave(named, synthetic::HeldNote(45, 2.0, 1, 22050), 2);
  // The comma and quotes need care in CSV, the quotes and the lone 0xe9 byte in JSON, so one file
  // name tries both formats.
  const std::string odd = dir / "odd, \"name\" \xe9.wav";
  synthetic::WriteWave(odd, synthetic::WhiteNoise(2.0, 22050, 9));
  const std::string broken = dir.Write("broken.wav", {'n', 'o', 'p', 'e'});

  const TagRun json = Tag({"--analyze", "--format", "json", named, odd, broken});
  // The broken file sets the status to 1 but still gets its record, hence three lines for three
  // files.
  EXPECT_EQ(json.status, 1);
  std::vector<std::string> lines;
  std::istringstream text(json.out);
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 3u) << json.out;
  // rfind with position 0 matches at the start of the line alone, so this checks a prefix. It
  // stops before the confidence, leaving that number open.
  EXPECT_EQ(lines[0].rfind("{\"path\": " + cli::JsonText(named) +
                               ", \"beats\": {\"value\": 4, "
                               "\"source\": \"name\", \"confidence\": ",
                           0),
            0u)
      << lines[0];
  for (const char* part :
       {"\"root\": {\"value\": \"A\", \"mode\": \"minor\", \"midi\": null, \"source\": \"name\"",
        "\"tempo\": {\"value\": 120.000, \"source\": \"name\"",
        "\"loop_chunk\": {\"mode\": 22, \"root\": \"A\", \"beats\": 4, \"tempo\": 120.000}",
        "\"untagged\": null}"}) {
    EXPECT_NE(lines[0].find(part), std::string::npos) << part << "\n" << lines[0];
  }
  // The folder's path is put in unescaped, which holds as long as it has no character that
  // JsonText would change.
  EXPECT_NE(lines[1].find("{\"path\": \"" + dir.Path() + "/odd, \\\"name\\\" \\udce9.wav\""),
            std::string::npos)
      << lines[1];
  EXPECT_NE(lines[1].find("\"beats\": {\"value\": null, \"source\": \"nothing found\""),
            std::string::npos)
      << lines[1];
  EXPECT_NE(lines[1].find("\"loop_chunk\": null, \"untagged\": \"no beats found\"}"),
            std::string::npos)
      << lines[1];
  // A file that fails has an error right after its path, where the others have their beats.
  EXPECT_EQ(lines[2].rfind("{\"path\": " + cli::JsonText(broken) + ", \"error\": \"", 0), 0u)
      << lines[2];

  const TagRun csv = Tag({"--analyze", "--format", "csv", named, odd});
  // Without the broken file the status is 0: leaving the noise untagged is a normal outcome, not a
  // failure.
  EXPECT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(csv.out.rfind("path,beats,beats_source,beats_confidence,beats_runner_up,root,"
                          "root_mode,root_source,root_confidence,tempo,tempo_source,"
                          "tempo_confidence,unsure,root_midi\n",
                          0),
            0u)
      << csv.out;
  // The empty field after the beats' 1.000 is their missing runner-up, and the comma that ends the
  // row leaves root_midi empty.
  EXPECT_NE(
      csv.out.find("\n" + named + ",4,name,1.000,,A,minor,name,1.000,120.000,name,1.000,no,\n"),
      std::string::npos)
      << csv.out;
  EXPECT_NE(csv.out.find("\n\"" + dir.Path() + "/odd, \"\"name\"\" \xe9.wav\",,nothing found,"),
            std::string::npos)
      << csv.out;

  // Status 2 marks a command line that is refused, apart from the 1 of a file that fails.
  EXPECT_EQ(Tag({"--analyze", "--format", "yaml", named}).status, 2);
  EXPECT_EQ(Tag({"--format", "csv", named}).status, 2);  // a format for nothing to print
}

TEST(AnalyzeRecords, AnUnsureValueLeavesTheFileUntaggedUnlessAccepted) {
  analysis::AutoChoice loop;
  loop.panel.choice = 1;
  loop.beats = true;
  analysis::FileAnalysis found;
  // Confidence 0.2 with 32 as runner-up makes the 16 beats a guess. The same finding is used for
  // both calls below, so acceptUnsure alone decides between refusal and panel.
  found.beats = {16, analysis::Source::kSound, 0.2, 32};
  const auto refused = analysis::ValuesFor(loop, found);
  EXPECT_FALSE(refused.panel);
  EXPECT_TRUE(refused.unsure);
  EXPECT_EQ(refused.missing, "unsure of its beats (16 heard, 32 also fits)");
  loop.acceptUnsure = true;
  const auto accepted = analysis::ValuesFor(loop, found);
  ASSERT_TRUE(accepted.panel);
  EXPECT_EQ(accepted.panel->beats, 16);
}

TEST(SpecialFiles, AFifoNamedLikeASoundIsRefusedAtOnce) {
  testing_support::TempDir dir;
  const std::string fifo = dir / "pipe.wav";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO to read waits until a writer comes, and none does here, so the call runs on its
  // own thread where the test can stop waiting for it.
  auto analysing = std::async(std::launch::async, [&] {
    try {
      (void)analysis::AnalyzeFile(fifo, {.beats = true, .root = true, .tempo = true});
    } catch (const analysis::AnalysisError& e) {
      // The message is returned as text, so that one comparison below tells a refusal from
      // "analysed". Another type of exception would be thrown again by get().
      return std::string(e.what());
    }
    return std::string("analysed");
  });
  if (analysing.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    // Unblock the open so that the test can end, then fail.
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    // Closing the writer gives the reader an end of file. That matters because the future from
    // std::async waits for its thread when destroyed, so leaving the test through FAIL would
    // otherwise hang.
    if (writer >= 0) ::close(writer);
    FAIL() << "the analysis waits on a FIFO";
  }
  EXPECT_EQ(analysing.get(), "cannot read the audio: not a regular file");

  const TagRun run = Tag({"--analyze", fifo});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("not a regular file"), std::string::npos) << run.err;
}

// A WAVE header claiming two hours of 16-bit mono at 22,050 Hz, the first
// seconds a drum loop, the rest a hole in the file (read as silence).
std::string SparseTwoHours(const testing_support::TempDir& dir) {
  const std::string path = dir / "Mix sparse.wav";
  constexpr uint32_t kRate = 22050;
  // Two hours at two bytes a sample come to 317,520,000 bytes, which fits the 32-bit sizes of a
  // WAVE header.
  constexpr uint32_t kData = 2u * 3600u * kRate * 2u;
  // Appends the lowest `bytes` bytes of `v`, low byte first as WAVE wants them: 22050 is 0x5622
  // and goes in as 22 56.
  auto le = [](std::string& s, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  std::string header = "RIFF";
  // The RIFF size leaves out its own first 8 bytes, so it is the 44-byte header less 8, plus the
  // data.
  le(header, 36 + kData, 4);
  header += "WAVEfmt ";
  le(header, 16, 4);
  le(header, 1, 2);
  le(header, 1, 2);
  le(header, kRate, 4);
  le(header, kRate * 2, 4);
  le(header, 2, 2);
  le(header, 16, 2);
  header += "data";
  le(header, kData, 4);
  synthetic::Audio loop = synthetic::DrumLoop(120, 8, 0, kRate, 5);
  for (float s : loop.samples) {
    // Clamping first and scaling by 32000 keeps the sample inside the 16-bit range, whatever peaks
    // the loop has.
    const auto v = static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32000.0f));
    le(header, static_cast<uint16_t>(v), 2);
  }
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // These are EXPECT checks because ASSERT returns without a value and this function must return
  // the path.
  EXPECT_GE(fd, 0);
  EXPECT_EQ(::write(fd, header.data(), header.size()), static_cast<ssize_t>(header.size()));
  // Extending the file to the full claimed length makes its size agree with the header; the part
  // after the loop takes no written data.
  EXPECT_EQ(::ftruncate(fd, 44 + static_cast<off_t>(kData)), 0);
  ::close(fd);
  return path;
}

TEST(SpecialFiles, ASparseFileIsHeardFromItsStartAndTooManyBeatsAreNotWritten) {
  testing_support::TempDir dir;
  const std::string path = SparseTwoHours(dir);
  auto analysing = std::async(std::launch::async, [&] {
    analysis::AutoChoice loop;
    loop.panel.choice = 1;
    loop.beats = true;
    // With unsure values accepted, doubt about the count cannot be why the file is refused, which
    // leaves the limit on beats.
    loop.acceptUnsure = true;
    return analysis::OwnValuesOf(path, loop);
  });
  // Not a timing goal: only a guard against reading the whole claimed length.
  ASSERT_EQ(analysing.wait_for(std::chrono::seconds(120)), std::future_status::ready);
  const analysis::OwnValues own = analysing.get();
  ASSERT_TRUE(own.found.beats.value);
  // At the loop's 120 BPM two hours hold 14,400 beats. The check asks just for more than the
  // limit, so the exact tempo heard is left open.
  EXPECT_GT(*own.found.beats.value, 10000);
  EXPECT_FALSE(own.panel);
  EXPECT_NE(own.untagged.reason.find("more than a loop may hold (10000)"), std::string::npos)
      << own.untagged.reason;
}

}  // namespace
