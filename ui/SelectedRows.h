// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The selected rows of a flat list, read from the selection's ranges.
// QItemSelectionModel::selectedRows asks every row of every range against
// every range: with 50,000 rows picked one by one that takes a minute.

#include <QList>

class QItemSelectionModel;

namespace ui {

// The selectable rows with a selected cell, each once, in ascending order.
[[nodiscard]] QList<int> SelectedRowNumbers(const QItemSelectionModel& selection);

}  // namespace ui
