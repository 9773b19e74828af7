// SPDX-License-Identifier: GPL-3.0-or-later
// A batch of small WAVE files through the main window, from "&Acidize" to
// the closing message, against quorvane-tag tagging the same files; each run
// on fresh untagged copies. Offscreen unless a display is set (run it under
// xvfb-run to count the X server's share too).
// Usage: window_batch_bench [FILES] [RUNS]   (default 2000 files, 5 runs;
// goal: the window within 1.5x quorvane-tag)
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QPushButton>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/WaveHeader.h"
#include "platform/Shell.h"
#include "platform/Sound.h"
#include "platform/UiHost.h"
#include "ui/FileList.h"
#include "ui/frmMain.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Half a second of 16-bit stereo at 44.1 kHz: a short one-shot sample.
std::string SmallWave() {
  const uint32_t audio = 44100 * 4 / 2;
  const auto header = bench::WaveHeader(audio);
  std::string w(header.begin(), header.end());
  w.append(audio, '\0');
  return w;
}

void Fill(const fs::path& folder, int files) {
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string wave = SmallWave();
  for (int i = 0; i < files; ++i) {
    std::ofstream(folder / ("sample" + std::to_string(i) + ".wav"), std::ios::binary) << wave;
  }
  ::sync();
}

// Messages are noted, not shown; pending events run as in the program.
class BenchHost final : public platform::UiHost {
 public:
  Clock::time_point lastMessage;
  int messages = 0;
  void MsgBox(const std::string&, platform::MsgIcon, const std::string&) override {
    lastMessage = Clock::now();
    ++messages;
  }
  int32_t Confirm(const std::string&, const std::string&) override { return 0; }
  void DoEvents() override { QCoreApplication::processEvents(); }
};

double TagCommand(const fs::path& folder) {
  const auto start = Clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execl(QUORVANE_TAG_PROGRAM, "quorvane-tag", "--one-shot", "--yes", folder.c_str(), nullptr);
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::fprintf(stderr, "quorvane-tag failed\n");
  return seconds;
}

double WindowBatch(const fs::path& folder) {
  BenchHost ui;
  platform::SilentPlayer sound;
  platform::NoShell shell;
  ui::frmMain w({ui, sound, shell, {}, [] {}, {}});
  w.Show();
  w.OpenPaths({QByteArray::fromStdString(folder.string())});
  // The columns fill in the background; let them, so only the batch is timed.
  const auto* list = qobject_cast<ui::FileListModel*>(
      w.findChild<ui::FileListView*>(QStringLiteral("lvwFiles"))->model());
  while (w.Listing() || list->Unread() > 0) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  QCoreApplication::processEvents();
  auto* acidize = w.findChild<QPushButton*>(QStringLiteral("cmdACIDize"));
  const auto start = Clock::now();
  acidize->click();
  if (ui.messages != 1) std::fprintf(stderr, "the batch showed %d messages\n", ui.messages);
  return std::chrono::duration<double>(ui.lastMessage - start).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int files = argc > 1 ? std::atoi(argv[1]) : 2000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY")) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  const fs::path root =
      fs::temp_directory_path() / ("quorvane-window-bench-" + std::to_string(::getpid()));

  std::vector<double> command;
  std::vector<double> window;
  for (int run = 0; run < runs; ++run) {
    Fill(root / "cli", files);
    command.push_back(TagCommand(root / "cli"));
    Fill(root / "window", files);
    window.push_back(WindowBatch(root / "window"));
  }
  fs::remove_all(root);

  const double c = Median(command);
  const double wdw = Median(window);
  std::printf("files %d, runs %d, platform %s\n", files, runs,
              qPrintable(QGuiApplication::platformName()));
  std::printf("quorvane-tag   median %.3f s (best %.3f s)\n", c,
              *std::min_element(command.begin(), command.end()));
  std::printf("window batch   median %.3f s (best %.3f s)\n", wdw,
              *std::min_element(window.begin(), window.end()));
  std::printf("ratio          %.2fx (goal: at most 1.5x)\n", wdw / c);
  return 0;
}
