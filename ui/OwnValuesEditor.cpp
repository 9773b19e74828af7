// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/OwnValuesEditor.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QSpinBox>
#include <cmath>

#include "engine/Notes.h"

namespace ui {

namespace {
// The editor's parts; the panel values it was opened with ride along.
struct Parts {
  // Edits one row's beats or tempo and its root inside the cell. createEditor builds the widgets
  // and the other methods find them again by object name, so the delegate keeps no state per
  // editor. Each change emits commitData, on which the view calls setModelData, and that hands the
  // whole panel to the set callback. When the row then changes, setEditorData writes back only
  // what differs, with signals blocked, so a change does not circle round.
  QSpinBox* beats = nullptr;
  QDoubleSpinBox* tempo = nullptr;
  QComboBox* root = nullptr;
};

// An editor has either beats or tempo, so one of the two is null and callers test each pointer.
// The names must match those given in createEditor.
Parts PartsOf(QWidget* editor) {
  return {editor->findChild<QSpinBox*>(QStringLiteral("editBeats")),
          editor->findChild<QDoubleSpinBox*>(QStringLiteral("editTempo")),
          editor->findChild<QComboBox*>(QStringLiteral("editRoot"))};
}
}  // namespace

OwnValuesDelegate::OwnValuesDelegate(Values values, Set set, Opened opened, QObject* parent)
    : QStyledItemDelegate(parent),
      values_(std::move(values)),
      set_(std::move(set)),
      opened_(std::move(opened)) {}

QWidget* OwnValuesDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                         const QModelIndex& index) const {
  const std::optional<engine::PanelValues> values = values_(index);
  // Without an editor widget the view opens nothing, so the row cannot be edited.
  if (!values) return nullptr;
  auto* editor = new QWidget(parent);
  // Told before any signal is connected, so the listener sees the row as it was before the first
  // commit.
  if (opened_) opened_(index, editor);
  // Signals are sent from a const call: Qt's delegates are used that way.
  auto* self = const_cast<OwnValuesDelegate*>(this);
  auto commit = [self, editor] { emit self->commitData(editor); };
  editor->setObjectName(QStringLiteral("ownValuesEditor"));
  editor->setAutoFillBackground(true);
  auto* row = new QHBoxLayout(editor);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  QWidget* first = nullptr;
  if (values->choice == engine::kChoiceLoop) {
    auto* beats = new QSpinBox(editor);
    beats->setObjectName(QStringLiteral("editBeats"));
    beats->setRange(engine::kBeatsMin, engine::kBeatsMax);
    beats->setSuffix(QStringLiteral(" beats"));
    beats->setAccessibleName(QStringLiteral("Beats"));
    row->addWidget(beats);
    // Connected after setRange, which can move the value from its initial 0 to the minimum; that
    // move would otherwise be committed as the user's.
    connect(beats, &QSpinBox::valueChanged, self, commit);
    first = beats;
  } else {
    auto* tempo = new QDoubleSpinBox(editor);
    tempo->setObjectName(QStringLiteral("editTempo"));
    // Three decimals match the thousandths stored. Set before the range, since the spin box rounds
    // its limits to the decimals in force.
    tempo->setDecimals(3);
    tempo->setRange(engine::kTempoMinThousandths / 1000.0, engine::kTempoMaxThousandths / 1000.0);
    tempo->setSuffix(QStringLiteral(" bpm"));
    tempo->setAccessibleName(QStringLiteral("Tempo"));
    row->addWidget(tempo);
    connect(tempo, &QDoubleSpinBox::valueChanged, self, commit);
    first = tempo;
  }
  auto* root = new QComboBox(editor);
  root->setObjectName(QStringLiteral("editRoot"));
  root->setAccessibleName(QStringLiteral("Root note"));
  // Placed first so that a list position equals the panel's root index: 0 is no root, 1 the first
  // note.
  root->addItem(QStringLiteral("no root"));
  for (const std::string_view note : engine::kNoteNames) {
    root->addItem(QString::fromLatin1(note.data(), static_cast<qsizetype>(note.size())));
  }
  row->addWidget(root);
  // Connected after the items are in: the first item added moves the current index from -1 to 0,
  // which would be committed as "no root".
  connect(root, &QComboBox::currentIndexChanged, self, commit);
  // The view gives focus to the editor as a whole; the proxy passes it on, so typing goes straight
  // into the number.
  editor->setFocusProxy(first);
  return editor;
}

// Called again when the row changes while it is edited: only what differs
// is set, so that the user's typing is not disturbed.
void OwnValuesDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  const std::optional<engine::PanelValues> values = values_(index);
  if (!values) return;
  const Parts parts = PartsOf(editor);
  const bool loop = values->choice == engine::kChoiceLoop;
  const QSignalBlocker quiet(editor);
  if (parts.beats && parts.beats->value() != values->beats) {
    // Blocking the editor does not silence its children, so each part needs its own blocker;
    // without it setValue would commit again.
    const QSignalBlocker b(parts.beats);
    parts.beats->setValue(values->beats);
  }
  // Compared in whole thousandths, because a double from the box need not equal the quotient
  // exactly: 97.25 gives 97250.
  if (parts.tempo && std::lround(parts.tempo->value() * 1000.0) != values->tempoThousandths) {
    const QSignalBlocker b(parts.tempo);
    parts.tempo->setValue(values->tempoThousandths / 1000.0);
  }
  const int root = loop ? values->loopRoot : values->diskRoot;
  if (parts.root && parts.root->currentIndex() != root) {
    const QSignalBlocker b(parts.root);
    parts.root->setCurrentIndex(root);
  }
}

void OwnValuesDelegate::setModelData(QWidget* editor, QAbstractItemModel*,
                                     const QModelIndex& index) const {
  // Starts from the row's current values, so fields without a widget here are handed on unchanged.
  std::optional<engine::PanelValues> values = values_(index);
  if (!values) return;
  const Parts parts = PartsOf(editor);
  if (parts.beats) values->beats = parts.beats->value();
  if (parts.tempo) {
    // Rounded, not cut: a product a hair under 97300 would otherwise become 97299.
    values->tempoThousandths = static_cast<int32_t>(std::lround(parts.tempo->value() * 1000.0));
    values->tempoTicked = 1;
  }
  if (parts.root) {
    (values->choice == engine::kChoiceLoop ? values->loopRoot : values->diskRoot) =
        parts.root->currentIndex();
  }
  // The values leave through the callback only; the model passed in is not touched.
  set_(index, *values);
}

void OwnValuesDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                             const QModelIndex&) const {
  // Wide enough for both parts, even in a narrow column.
  QRect r = option.rect;
  // Only ever widened: a cell larger than the editor's size hint keeps its own size.
  r.setWidth(std::max(r.width(), editor->sizeHint().width()));
  r.setHeight(std::max(r.height(), editor->sizeHint().height()));
  editor->setGeometry(r);
}

}  // namespace ui
