// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/HeldTagText.h"

#include <QLocale>
#include <QStringList>

#include "engine/AcidMode.h"
#include "engine/Notes.h"

namespace ui {

QString BeatsText(int32_t beats) {
  return beats == 1 ? QStringLiteral("1 beat") : QStringLiteral("%1 beats").arg(beats);
}

QString HeldTagText(const std::optional<engine::clsAcidSettings>& held) {
  if (!held) return QStringLiteral("no acid tag, only sampler data");
  const int32_t mode = held->Mode();
  const engine::AcidKind kind = engine::KindOf(mode);
  const QLocale locale;
  QStringList parts;
  switch (kind) {
    case engine::AcidKind::kOneShot:
      parts << QStringLiteral("one-shot");
      break;
    case engine::AcidKind::kLoop:
      parts << QStringLiteral("loop")
            << (held->LoopBeats() == 1
                    ? QStringLiteral("1 beat")
                    : QStringLiteral("%1 beats").arg(locale.toString(held->LoopBeats())));
      break;
    case engine::AcidKind::kDiskBased:
      parts << QStringLiteral("disk-based");
      break;
  }
  if (mode & engine::kModeBitRootNote) {
    const std::string_view note = engine::NoteName(held->MidiBase());
    parts << QStringLiteral("root ") +
                 QString::fromLatin1(note.data(), static_cast<qsizetype>(note.size()));
  } else {
    parts << QStringLiteral("no root note");
  }
  if (kind != engine::AcidKind::kOneShot) {
    parts << locale.toString(static_cast<double>(held->Tempo()), 'f', 3) + QStringLiteral(" BPM");
  }
  return parts.join(QStringLiteral(", "));
}

}  // namespace ui
