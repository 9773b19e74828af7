#pragma once
// Each file's own values as the window writes them and shows them before a
// batch: the panel values found for the file, or why it is left untagged.

#include <QByteArray>
#include <QString>
#include <optional>

#include "analysis/PerFileValues.h"
#include "engine/Outcome.h"
#include "engine/PanelValues.h"

namespace ui {

struct OwnValues {
  std::optional<engine::PanelValues> panel;  // nothing: the file is left untagged
  engine::Outcome untagged;                  // then: its outcome (no message box)
  QString text;                              // the "To write" column
};

// Analyses the file at `path` for `choice`. Beats or a tempo found nowhere,
// or audio that cannot be read, leave the file untagged with the reason.
[[nodiscard]] OwnValues OwnValuesOf(const QByteArray& path, const analysis::AutoChoice& choice);

}  // namespace ui
