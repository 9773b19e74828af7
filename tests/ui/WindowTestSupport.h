// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the window suites share: the recording hosts, tiny WAVE files, the
// main window's controls found by name, drops of real paths and the acid
// chunk read back from disk.

#include <QApplication>
#include <QDeadlineTimer>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "MainWindowControls.h"
#include "engine/acidize.h"
#include "platform/Shell.h"
#include "platform/Sound.h"
#include "platform/UiHost.h"
#include "platform/trap.h"
#include "support/RecordingUiHost.h"
#include "support/WaveFixtures.h"
#include "ui/UriList.h"
#include "ui/frmMain.h"

namespace window_tests {

using testing_support::RecordUi;
using testing_support::Shown;
using testing_support::UiLog;

using fixtures::Bytes;

// The list's entry while it holds no file.
inline const QString kPlaceholderText = QStringLiteral("Drag and drop files/folders here.");
inline const QByteArray kPlaceholderKey = QByteArrayLiteral("dummy");

// A plain PCM WAVE file: "fmt " (16 bytes) and "data" of `dataBytes` bytes.
inline Bytes Wave(uint16_t channels = 1, uint32_t rate = 8000, uint16_t bits = 8,
                  uint32_t dataBytes = 16000) {
  return fixtures::Wave().Fmt(channels, rate, bits).Data(dataBytes, 0x80).Get();
}

// What the preview was asked to play, and what it answers.
struct Played {
  std::vector<std::string> paths;
  platform::PlayResult result = platform::PlayResult::Failed;
  bool playing = false;  // until stopped or played to its end
  int stops = 0;
};
class FakePlayer final : public platform::SoundPlayer {
 public:
  explicit FakePlayer(std::shared_ptr<Played> log) : log_(std::move(log)) {}
  platform::PlayResult PlayAsync(const std::string& path) override {
    log_->paths.push_back(path);
    log_->playing = log_->result == platform::PlayResult::Playing;
    return log_->result;
  }
  void Stop() override {
    if (log_->playing) ++log_->stops;
    log_->playing = false;
  }
  bool IsPlaying() const override { return log_->playing; }

 private:
  std::shared_ptr<Played> log_;
};

// What the shell was asked to open; with `noViewer` it reports that nothing
// opened, as a desktop without a browser does.
struct Opened {
  std::vector<std::vector<std::string>> calls;
  bool noViewer = false;
};
class FakeShell final : public platform::Shell {
 public:
  explicit FakeShell(std::shared_ptr<Opened> log) : log_(std::move(log)) {}
  void Execute(const std::string& verb, const std::string& file, const std::string& parameters,
               const std::string& folder, std::function<void()> notOpened) override {
    log_->calls.push_back({verb, file, parameters, folder});
    if (log_->noViewer && notOpened) notOpened();
  }

 private:
  std::shared_ptr<Opened> log_;
};

// The hosts a test window is given: a recording user-interface host on
// `log` (installed process-wide as well, where the tagging engine asks), and
// a player and a shell that record. Must outlive the window.
struct TestHosts {
  explicit TestHosts(std::shared_ptr<UiLog> log) : ui(std::move(log)) {}
  testing_support::RecordingUiHost ui;
  std::shared_ptr<Played> played = std::make_shared<Played>();
  std::shared_ptr<Opened> opened = std::make_shared<Opened>();
  FakePlayer player{played};
  FakeShell shell{opened};
  int closes = 0;  // how often the window ended the program

  // No usage ping; closing counts instead of ending the process.
  ui::MainWindowHosts Get() {
    return {ui, player, shell, [] {}, [this] { ++closes; }, {}};
  }
};

// A text/uri-list naming `paths` (bytes), as a file manager sends it.
// Takes every write permission off `path`.
inline void MakeReadOnly(const std::string& path) {
  std::filesystem::permissions(path,
                               std::filesystem::perms::owner_write |
                                   std::filesystem::perms::group_write |
                                   std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
}

inline QByteArray UriList(const QList<QByteArray>& paths) {
  QByteArray list;
  for (const QByteArray& p : paths) list += ui::FileUri(p) + "\r\n";
  return list;
}

// Runs the window's events until what was dropped or opened is listed.
inline void WaitForListing(const ui::frmMain& w) {
  QDeadlineTimer deadline(60000);
  while (w.Listing() && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  if (w.Listing()) qFatal("the dropped paths were not listed within a minute");
}

// Drops `paths` (bytes: local files and folders) onto the list, as a file
// manager does, and returns when the drop does: its files are still being
// looked for.
inline void DropBytesNoWait(ui::frmMain& w, const QList<QByteArray>& paths) {
  QMimeData data;
  data.setData(QStringLiteral("text/uri-list"), UriList(paths));
  QWidget* target = MainWindowControls::ListView(w)->viewport();
  const QPointF at(target->width() / 2.0, target->height() / 2.0);
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
}

// Drops `paths` and waits until their files are listed.
inline void DropBytes(ui::frmMain& w, const QList<QByteArray>& paths) {
  DropBytesNoWait(w, paths);
  WaitForListing(w);
}

// Drops `paths` (valid UTF-8 names) onto the list.
inline void Drop(ui::frmMain& w, const QStringList& paths) {
  QList<QByteArray> bytes;
  for (const QString& p : paths) bytes.append(p.toUtf8());
  DropBytes(w, bytes);
}

// The texts of the list's entries, in list order.
inline QStringList Entries(const ui::frmMain& w) {
  const ui::FileListModel* list = MainWindowControls::List(w);
  QStringList texts;
  for (int row = 0; row < list->Count(); ++row) texts.append(list->Text(row));
  return texts;
}

// The keys (path bytes) of the list's entries, in list order.
inline QList<QByteArray> Keys(const ui::frmMain& w) {
  const ui::FileListModel* list = MainWindowControls::List(w);
  QList<QByteArray> keys;
  for (int row = 0; row < list->Count(); ++row) keys.append(list->Key(row));
  return keys;
}

// A loaded main window whose start-up sends nothing and whose close ends no
// process.
inline std::unique_ptr<ui::frmMain> LoadedWindow(TestHosts& hosts) {
  auto w = std::make_unique<ui::frmMain>(hosts.Get());
  w->Load();
  return w;
}

}  // namespace window_tests
