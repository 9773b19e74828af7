// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/SelectedRows.h"

#include <QItemSelectionModel>
#include <algorithm>

namespace ui {

QList<int> SelectedRowNumbers(const QItemSelectionModel& selection) {
  QList<int> rows;
  const QAbstractItemModel* model = selection.model();
  const QItemSelection ranges = selection.selection();
  for (const QItemSelectionRange& range : ranges) {
    if (!range.isValid()) continue;
    for (int row = range.top(); row <= range.bottom(); ++row) {
      // A row that cannot be selected (the empty list's hint) is not, even
      // when a click put it in a range.
      if (model->flags(model->index(row, 0, range.parent())) & Qt::ItemIsSelectable) {
        rows.append(row);
      }
    }
  }
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

}  // namespace ui
