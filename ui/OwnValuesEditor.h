// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Editing what will be written to one file, in its "To write" cell: the
// beats (a loop) or the tempo (a disk-based track), and the root note.
// Every change is applied at once, so that the waveform's grid follows it;
// Enter or leaving the editor keeps it, Escape puts the row back (the window
// does that on the delegate's closeEditor with RevertModelCache).

#include <QStyledItemDelegate>
#include <functional>
#include <optional>

#include "engine/PanelValues.h"

namespace ui {

class OwnValuesDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  // `values` gives the values a row's file will be written with (nothing:
  // not known yet, so not editable); `set` takes what the user set;
  // `opened` is told of each editor opened, before anything is set.
  using Values = std::function<std::optional<engine::PanelValues>(const QModelIndex&)>;
  using Set = std::function<void(const QModelIndex&, const engine::PanelValues&)>;
  using Opened = std::function<void(const QModelIndex&, QWidget* editor)>;
  OwnValuesDelegate(Values values, Set set, Opened opened, QObject* parent = nullptr);

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;

 private:
  Values values_;
  Set set_;
  Opened opened_;
};

}  // namespace ui
