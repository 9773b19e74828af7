// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/HeldTagText.h"

#include <QLocale>

#include "engine/HeldTagWords.h"

namespace ui {

QString BeatsText(int32_t beats) {
  return beats == 1 ? QStringLiteral("1 beat") : QStringLiteral("%1 beats").arg(beats);
}

// The wording comes from the engine, which gets the locale through two callbacks: whole numbers
// follow the locale's own format, and tempos keep three decimals, so 120 reads "120.000" where the
// decimal sign is a period.
QString HeldTagText(const std::optional<engine::clsAcidSettings>& held) {
  const QLocale locale;
  const engine::NumberWords inLocale{
      [&](int32_t n) { return locale.toString(n).toStdString(); },
      [&](double bpm) { return locale.toString(bpm, 'f', 3).toStdString(); }};
  return QString::fromStdString(engine::HeldTagWords(held, inLocale));
}

}  // namespace ui
