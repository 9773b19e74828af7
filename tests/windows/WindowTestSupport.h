#pragma once
// What the window suites share: the recording user-interface host, tiny WAVE
// files, drops of real paths and a reader for the acid chunk on disk.

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/UiHost.h"
#include "platform/trap.h"
#include "support/RecordingUiHost.h"
#include "support/WaveFixtures.h"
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
