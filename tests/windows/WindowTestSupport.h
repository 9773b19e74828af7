#pragma once
// What the window suites share: a recording user-interface host, tiny WAVE
// files, drops of real paths and a reader for the acid chunk on disk.

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/UiHost.h"
#include "platform/trap.h"
#include "windows/frmMain.h"

namespace window_tests {

struct Message {
  std::string text;
  platform::MsgIcon icon;
  std::string caption;
};

// What the recording host saw; the test keeps it, the host writes to it.
struct UiLog {
  std::vector<Message> messages;
  std::vector<std::string> questions;
  std::deque<int32_t> answers;  // answered in order; No once they run out
  int doEvents = 0;
  std::function<void()> onDoEvents;
  std::function<void(const Message&)> onMessage;
};

class RecordingUiHost final : public platform::UiHost {
 public:
  explicit RecordingUiHost(std::shared_ptr<UiLog> log) : log_(std::move(log)) {}
  void MsgBox(const std::string& text, platform::MsgIcon icon,
              const std::string& caption) override {
    log_->messages.push_back({text, icon, caption});
    if (log_->onMessage) log_->onMessage(log_->messages.back());
  }
  int32_t Confirm(const std::string& title, const std::string& message) override {
    log_->questions.push_back(title + ": " + message);
    if (log_->answers.empty()) return platform::kConfirmNo;
    const int32_t answer = log_->answers.front();
    log_->answers.pop_front();
    return answer;
  }
  void DoEvents() override {
    ++log_->doEvents;
    if (log_->onDoEvents) log_->onDoEvents();
  }

 private:
  std::shared_ptr<UiLog> log_;
};

// Installs a fresh recording host and returns its log.
inline std::shared_ptr<UiLog> RecordUi() {
  auto log = std::make_shared<UiLog>();
  platform::InstallUiHost(std::make_unique<RecordingUiHost>(log));
  return log;
}

using Bytes = std::vector<uint8_t>;

inline void PutLe(Bytes& b, uint32_t v, int width) {
  for (int i = 0; i < width; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A plain PCM WAVE file: "fmt " (16 bytes) and "data" of `dataBytes` bytes.
inline Bytes Wave(uint16_t channels = 1, uint32_t rate = 8000, uint16_t bits = 8,
                  uint32_t dataBytes = 16000) {
  Bytes b;
  b.reserve(44 + dataBytes + 1);
  auto id = [&](const char* s) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(s[i]));
  };
  id("RIFF");
  PutLe(b, 4 + 8 + 16 + 8 + dataBytes + (dataBytes % 2), 4);
  id("WAVE");
  id("fmt ");
  PutLe(b, 16, 4);
  PutLe(b, 1, 2);
  PutLe(b, channels, 2);
  PutLe(b, rate, 4);
  PutLe(b, rate * channels * bits / 8, 4);
  PutLe(b, channels * bits / 8, 2);
  PutLe(b, bits, 2);
  id("data");
  PutLe(b, dataBytes, 4);
  b.insert(b.end(), dataBytes + (dataBytes % 2), 0x80);
  return b;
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

// Drops `paths` (local files and folders) onto the list, as a file manager does.
inline void Drop(windows::frmMain& w, const QStringList& paths) {
  QMimeData data;
  QList<QUrl> urls;
  for (const QString& p : paths) urls.append(QUrl::fromLocalFile(p));
  data.setUrls(urls);
  QWidget* target = w.lvwFiles->viewport();
  const QPointF at(target->width() / 2.0, target->height() / 2.0);
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
}

// The texts of the list's entries, in list order.
inline QStringList Entries(const windows::frmMain& w) {
  QStringList texts;
  for (int row = 0; row < w.lvwFilesItems->Count(); ++row) {
    texts.append(w.lvwFilesItems->At(row).text);
  }
  return texts;
}

// A loaded main window whose start-up sends nothing and whose close ends no
// process.
inline std::unique_ptr<windows::frmMain> LoadedWindow(int* closes = nullptr) {
  auto w = std::make_unique<windows::frmMain>();
  w->SetUsagePing([] {});
  w->SetEndProgram([closes] {
    if (closes) ++*closes;
  });
  w->Load();
  return w;
}

}  // namespace window_tests
