// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The file dialog of "Add Files..." and "Add Folder...", giving back the
// chosen paths as bytes. Qt's dialog lists no name that is not valid UTF-8
// (its directory listing skips them), so below its own list this one lists
// such names of the folder shown, decoded as the file list decodes them.
// Where several of them look alike, the dialog cannot tell which one was
// meant: those are handed back as ambiguous instead of guessed.

#include <QByteArray>
#include <QFileDialog>
#include <QList>
#include <QStringList>

class QLabel;
class QListWidget;

namespace ui {

class PathsDialog : public QFileDialog {
  Q_OBJECT

 public:
  PathsDialog(QWidget* parent, const QString& caption);

  // Adds the list of names Qt's own list leaves out: WAVE files, or folders
  // for a folder dialog. Call it once the file mode is set.
  void ListOddNames();

  // After the dialog was accepted: the chosen paths it could tell apart, as
  // bytes, and the names it could not (as they were shown).
  [[nodiscard]] const QList<QByteArray>& ChosenPaths() const { return chosen_; }
  [[nodiscard]] const QStringList& Ambiguous() const { return ambiguous_; }

 public slots:
  void accept() override;

 private:
  void FillOddNames(const QString& folder);

  QLabel* oddLabel_ = nullptr;
  QListWidget* oddNames_ = nullptr;
  QList<QByteArray> chosen_;
  QStringList ambiguous_;
};

}  // namespace ui
