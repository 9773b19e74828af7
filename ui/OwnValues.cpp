#include "ui/OwnValues.h"

#include <exception>
#include <string>

#include "analysis/Analyze.h"
#include "engine/Notes.h"

namespace ui {

namespace {
QString Where(analysis::Source source) {
  const std::string_view name = analysis::SourceName(source);
  return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// "root A (sound)", or "no root (nothing found)"; `index` as the panel's
// root-note lists count (1 is C).
QString RootText(int index, analysis::Source source) {
  const std::string_view name = engine::NoteName(index - 1);
  const QString note = index > 0 ? QStringLiteral("root %1").arg(QString::fromLatin1(
                                       name.data(), static_cast<qsizetype>(name.size())))
                                 : QStringLiteral("no root");
  return QStringLiteral("%1 (%2)").arg(note, Where(source));
}

OwnValues Untagged(engine::Result result, const std::string& reason) {
  OwnValues own;
  own.untagged = engine::Outcome{result, reason, {}};
  own.text = QString::fromLocal8Bit(reason.data(), static_cast<qsizetype>(reason.size()));
  return own;
}
}  // namespace

OwnValues OwnValuesOf(const QByteArray& path, const analysis::AutoChoice& choice) {
  const std::string file = path.toStdString();
  const analysis::OwnValues values = analysis::OwnValuesOf(file, choice);
  if (!values.panel) {
    const engine::Outcome& untagged = values.untagged;
    if (untagged.result != engine::Result::Failed)
      return Untagged(untagged.result, untagged.reason);
    return Untagged(untagged.result,
                    "its sound cannot be read (" + untagged.reason + "); left untagged");
  }
  const analysis::FileAnalysis& found = values.found;
  try {
    OwnValues own;
    own.panel = values.panel;
    const engine::PanelValues& p = *values.panel;
    if (p.choice == engine::kChoiceLoop) {
      const double tempo = analysis::WrittenLoopTempo(file, p.beats);
      own.text = QStringLiteral("%1 beats (%2) at %3 bpm, %4")
                     .arg(p.beats)
                     .arg(Where(found.beats.source))
                     .arg(QString::number(tempo, 'f', 2))
                     .arg(RootText(p.loopRoot, found.root.source));
    } else {
      own.text = QStringLiteral("%1 bpm (%2), %3")
                     .arg(QString::number(p.tempoThousandths / 1000.0, 'f', 2))
                     .arg(Where(found.tempo.source))
                     .arg(RootText(p.diskRoot, found.root.source));
    }
    return own;
  } catch (const std::exception& e) {
    return Untagged(engine::Result::Failed,
                    std::string("its sound cannot be read (") + e.what() + "); left untagged");
  }
}

}  // namespace ui
