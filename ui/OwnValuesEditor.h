// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Editing what will be written to one file, in its "To write" cell: the
// beats (a loop) or the tempo (a disk-based track), and the root note.
// Every change is applied at once: closing the editor in any way keeps it.

#include <QStyledItemDelegate>
#include <functional>
#include <optional>

#include "engine/PanelValues.h"

namespace ui {

class OwnValuesDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  // `values` gives the values a row's file will be written with (nothing:
  // not known yet, so not editable); `set` takes what the user set.
  using Values = std::function<std::optional<engine::PanelValues>(const QModelIndex&)>;
  using Set = std::function<void(const QModelIndex&, const engine::PanelValues&)>;
  OwnValuesDelegate(Values values, Set set, QObject* parent = nullptr);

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
};

}  // namespace ui
