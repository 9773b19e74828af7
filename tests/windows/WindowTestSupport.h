#pragma once
// What the window suites share: the recording hosts, tiny WAVE files, drops
// of real paths and a reader for the acid chunk on disk.

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/Shell.h"
#include "platform/Sound.h"
#include "platform/UiHost.h"
#include "platform/trap.h"
#include "support/RecordingUiHost.h"
#include "support/WaveFixtures.h"
#include "windows/UriList.h"
#include "windows/frmMain.h"

namespace window_tests {

using testing_support::RecordUi;
using testing_support::Shown;
using testing_support::UiLog;

using fixtures::Bytes;

// A plain PCM WAVE file: "fmt " (16 bytes) and "data" of `dataBytes` bytes.
inline Bytes Wave(uint16_t channels = 1, uint32_t rate = 8000, uint16_t bits = 8,
                  uint32_t dataBytes = 16000) {
  return fixtures::Wave().Fmt(channels, rate, bits).Data(dataBytes, 0x80).Get();
}

struct AcidFields {
  bool found = false;
  int32_t mode = 0;
  int16_t midiBase = 0;
  int32_t loopBeats = 0;
  float tempo = 0;
};

// The fields of the first "acid" chunk below the WAVE form of `bytes`.
inline AcidFields ReadAcid(const Bytes& bytes) {
  AcidFields f;
  auto le32 = [&](size_t at) {
    return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
           uint32_t{bytes[at + 3]} << 24;
  };
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const uint32_t size = le32(at + 4);
    if (std::memcmp(&bytes[at], "acid", 4) == 0 && size == 24 && at + 32 <= bytes.size()) {
      f.found = true;
      f.mode = static_cast<int32_t>(le32(at + 8));
      f.midiBase = static_cast<int16_t>(bytes[at + 12] | bytes[at + 13] << 8);
      f.loopBeats = static_cast<int32_t>(le32(at + 20));
      const uint32_t raw = le32(at + 28);
      std::memcpy(&f.tempo, &raw, 4);
      return f;
    }
    at += 8 + size + (size % 2);
  }
  return f;
}

// What the preview was asked to play, and what it answers.
struct Played {
  std::vector<std::string> paths;
  platform::PlayResult result = platform::PlayResult::Failed;
};
class FakePlayer final : public platform::SoundPlayer {
 public:
  explicit FakePlayer(std::shared_ptr<Played> log) : log_(std::move(log)) {}
  platform::PlayResult PlayAsync(const std::string& path) override {
    log_->paths.push_back(path);
    return log_->result;
  }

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
  windows::MainWindowHosts Get() {
    return {ui, player, shell, [] {}, [this] { ++closes; }};
  }
};

// A text/uri-list naming `paths` (bytes), as a file manager sends it.
inline QByteArray UriList(const QList<QByteArray>& paths) {
  QByteArray list;
  for (const QByteArray& p : paths) list += windows::FileUri(p) + "\r\n";
  return list;
}

// Drops `paths` (bytes: local files and folders) onto the list, as a file
// manager does.
inline void DropBytes(windows::frmMain& w, const QList<QByteArray>& paths) {
  QMimeData data;
  data.setData(QStringLiteral("text/uri-list"), UriList(paths));
  QWidget* target = w.lvwFiles->viewport();
  const QPointF at(target->width() / 2.0, target->height() / 2.0);
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
}

// Drops `paths` (valid UTF-8 names) onto the list.
inline void Drop(windows::frmMain& w, const QStringList& paths) {
  QList<QByteArray> bytes;
  for (const QString& p : paths) bytes.append(p.toUtf8());
  DropBytes(w, bytes);
}

// The texts of the list's entries, in list order.
inline QStringList Entries(const windows::frmMain& w) {
  QStringList texts;
  for (int row = 0; row < w.lvwFilesItems->Count(); ++row) {
    texts.append(w.lvwFilesItems->Text(row));
  }
  return texts;
}

// The keys (path bytes) of the list's entries, in list order.
inline QList<QByteArray> Keys(const windows::frmMain& w) {
  QList<QByteArray> keys;
  for (int row = 0; row < w.lvwFilesItems->Count(); ++row) {
    keys.append(w.lvwFilesItems->Key(row));
  }
  return keys;
}

// A loaded main window whose start-up sends nothing and whose close ends no
// process.
inline std::unique_ptr<windows::frmMain> LoadedWindow(TestHosts& hosts) {
  auto w = std::make_unique<windows::frmMain>(hosts.Get());
  w->Load();
  return w;
}

}  // namespace window_tests
