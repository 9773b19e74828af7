// SPDX-License-Identifier: GPL-3.0-or-later
// The acid property panel of the main window.
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/Notes.h"
#include "platform/trap.h"
#include "ui/NumberText.h"
#include "ui/OwnValuesReader.h"
#include "ui/Twips.h"
#include "ui/UpDown.h"
#include "ui/frmMain.h"

namespace ui {

namespace {
constexpr const char* kModule = "main";

// Where a group box's frame leaves room for its contents, below the title
// and the frame's top line, in the style in use.
int FrameContentsTop(QGroupBox* box) {
  QStyleOptionGroupBox option;
  option.initFrom(box);
  option.text = box->title();
  option.lineWidth = 1;
  option.midLineWidth = 0;
  option.textAlignment = box->alignment();
  option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
  const QRect frame =
      box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, box);
  const QRect contents =
      box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents, box);
  return std::max(frame.top() + 2, contents.top());
}

template <class W>
W* Place(W* widget, const char* name, int left, int top, int width, int height) {
  widget->setObjectName(QString::fromLatin1(name));
  widget->setGeometry(twips::Rect(left, top, width, height));
  return widget;
}
}  // namespace

void frmMain::CreatePanel() {
  ownReader_ = new OwnValuesReader(this, hosts_.analyse);
  connect(ownReader_, &OwnValuesReader::Analysed, this,
          [this](const QByteArray& path, const OwnValues& values) { TakeOwnValues(path, values); });
  lblAnalysis = new QLabel(this);
  lblAnalysis->setObjectName(QStringLiteral("lblAnalysis"));
  Frame1 =
      Place(new QGroupBox(QStringLiteral("Acid Properties"), this), "Frame1", 360, 360, 5220, 2895);
  QWidget* f = Frame1;
  const char* optCaptions[] = {"&One-Shot", "&Loop", "&Disk-Based"};
  const int optTops[] = {240, 600, 1680};
  for (int i = 0; i < 3; ++i) {
    auto* opt = new QRadioButton(QString::fromLatin1(optCaptions[i]), f);
    Place(opt, "optAcidProp", 120, optTops[i], 1815, 270);
    opt->setObjectName(QStringLiteral("optAcidProp(%1)").arg(i));
    connect(opt, &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) optAcidProp_Click(i);
    });
    opt->installEventFilter(this);
    optAcidProp[static_cast<size_t>(i)] = opt;
  }

  lblbeats = Place(new QLabel(QStringLiteral("Number of Beats (1 to 10,000):"), f), "lblbeats", 375,
                   960, 2295, 255);
  txtBeats = Place(new QLineEdit(QStringLiteral("4"), f), "txtBeats", 2640, 930, 735, 285);
  updBeats = Place(new UpDown(f), "updBeats", 3360, 930, 240, 285);
  updBeats->SetRange(engine::kBeatsMin, engine::kBeatsMax);
  updBeats->SetValue(4);
  updBeats->SetBuddy(txtBeats, [](int32_t v) { return QString::number(v); });

  const int rootTops[] = {1320, 2400};
  const int labelLefts[] = {375, 360};
  const int listLefts[] = {2640, 2625};
  for (int i = 0; i < 2; ++i) {
    auto* label = new QLabel(QStringLiteral("Root Note for transposing:"), f);
    Place(label, "lblroot", labelLefts[i], rootTops[i], 2175, 375);
    label->setObjectName(QStringLiteral("lblroot(%1)").arg(i));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblroot[static_cast<size_t>(i)] = label;
    auto* list = new QComboBox(f);
    Place(list, "cboRoot", listLefts[i], rootTops[i], 1575, 315);
    list->setObjectName(QStringLiteral("cboRoot(%1)").arg(i));
    cboRoot[static_cast<size_t>(i)] = list;
  }
  lblroot[0]->setBuddy(cboRoot[0]);
  lblroot[1]->setBuddy(cboRoot[1]);

  chkTempo = Place(new QCheckBox(QStringLiteral("Tempo (60 to 240 bpm):"), f), "chkTempo", 360,
                   2040, 2055, 255);
  connect(chkTempo, &QCheckBox::toggled, this, [this] { chkTempo_Click(); });
  txtTempo = Place(new QLineEdit(QStringLiteral("120"), f), "txtTempo", 2640, 2040, 735, 285);
  updTempo = Place(new UpDown(f), "updTempo", 3360, 2040, 240, 255);
  updTempo->SetRange(engine::kTempoMinThousandths, engine::kTempoMaxThousandths);
  updTempo->SetValue(120000);
  connect(updTempo, &UpDown::Change, this, [this] { updTempo_Change(); });

  // In the choices' own rows: a loop's beats and root, a track's tempo and root.
  const char* ownCaptions[] = {"O&wn beats and root", "Own t&empo and root"};
  const char* ownTips[] = {
      "Each file's own number of beats and root note, from its name or else its sound",
      "Each file's own tempo and root note, from its name or else its sound"};
  for (int i = 0; i < 2; ++i) {
    auto* own = new QCheckBox(QString::fromLatin1(ownCaptions[i]), f);
    Place(own, "chkOwn", 2640, optTops[i + 1], 2400, 270);
    own->setObjectName(QStringLiteral("chkOwn(%1)").arg(i));
    own->setToolTip(QString::fromLatin1(ownTips[i]));
    connect(own, &QCheckBox::toggled, this, [this] { chkOwn_Click(); });
    chkOwn[static_cast<size_t>(i)] = own;
  }

  // Off by default: samplers read the smpl chunk, loop-based hosts only the acid one.
  chkSmpl = Place(new QCheckBox(QStringLiteral("Also write &sampler root and loop"), f), "chkSmpl",
                  120, 2760, 3600, 270);
  chkSmpl->setToolTip(QStringLiteral(
      "Also write the smpl chunk that samplers read: the root note, and for a loop or a "
      "disk-based track one loop over the whole file. Remove Acid Tag then removes it too."));

  txtBeats->installEventFilter(this);
  txtTempo->installEventFilter(this);

  // Tab order: the panel from top to bottom.
  setTabOrder(optAcidProp[0], optAcidProp[1]);
  setTabOrder(optAcidProp[1], chkOwn[0]);
  setTabOrder(chkOwn[0], txtBeats);
  setTabOrder(txtBeats, cboRoot[0]);
  setTabOrder(cboRoot[0], optAcidProp[2]);
  setTabOrder(optAcidProp[2], chkOwn[1]);
  setTabOrder(chkOwn[1], chkTempo);
  setTabOrder(chkTempo, txtTempo);
  setTabOrder(txtTempo, cboRoot[1]);
  setTabOrder(cboRoot[1], chkSmpl);
}

void frmMain::PanelStartUp() {
  // Index 0 keeps the note as it is; 1 to 12 are C to B.
  QStringList notes{QStringLiteral("Don't transpose")};
  for (const std::string_view note : engine::kNoteNames) {
    notes.append(QString::fromLatin1(note.data(), static_cast<qsizetype>(note.size())));
  }
  cboRoot[0]->addItems(notes);
  cboRoot[1]->addItems(notes);
  cboRoot[0]->setCurrentIndex(0);
  cboRoot[1]->setCurrentIndex(0);
  SelectOption(0);
}

void frmMain::SelectOption(int index) {
  QRadioButton* opt = optAcidProp[static_cast<size_t>(index)];
  // Selecting a choice always raises its click, even when it was selected.
  if (opt->isChecked()) {
    optAcidProp_Click(index);
  } else {
    opt->setChecked(true);
  }
}

void frmMain::optAcidProp_Click(int index) {
  platform::trap::Traced(kModule, "Sub optAcidProp_Click", [&] {
    const bool loop = index == 1;
    const bool disk = index == 2;
    for (QWidget* w :
         std::initializer_list<QWidget*>{lblbeats, lblroot[0], txtBeats, updBeats, cboRoot[0]}) {
      w->setEnabled(loop);
    }
    chkTempo->setEnabled(disk);
    lblroot[1]->setEnabled(disk && chkTempo->isChecked());
    cboRoot[1]->setEnabled(disk && chkTempo->isChecked());
    txtTempo->setEnabled(disk);
    updTempo->setEnabled(disk);
    chkOwn[0]->setEnabled(loop);
    chkOwn[1]->setEnabled(disk);
    EnableOwnControls();
    RestartAnalysis();
  });
}

void frmMain::chkOwn_Click() {
  platform::trap::Traced(kModule, "Sub chkOwn_Click", [&] {
    EnableOwnControls();
    RestartAnalysis();
  });
}

// A value each file brings itself is not taken from its box or list.
void frmMain::EnableOwnControls() {
  const bool loop = optAcidProp[1]->isChecked();
  const bool disk = optAcidProp[2]->isChecked();
  const bool ownLoop = loop && chkOwn[0]->isChecked();
  const bool ownDisk = disk && chkOwn[1]->isChecked();
  if (loop) {
    for (QWidget* w :
         std::initializer_list<QWidget*>{lblbeats, lblroot[0], txtBeats, updBeats, cboRoot[0]}) {
      w->setEnabled(!ownLoop);
    }
  }
  if (disk) {
    for (QWidget* w : std::initializer_list<QWidget*>{chkTempo, txtTempo, updTempo}) {
      w->setEnabled(!ownDisk);
    }
    lblroot[1]->setEnabled(!ownDisk && chkTempo->isChecked());
    cboRoot[1]->setEnabled(!ownDisk && chkTempo->isChecked());
  }
}

// Not traced: errors here pass to the caller.
void frmMain::chkTempo_Click() {
  const bool ticked = chkTempo->isChecked();
  cboRoot[1]->setEnabled(ticked);
  lblroot[1]->setEnabled(ticked);
  EnableOwnControls();
}

namespace {
// The value a box's text commits, when the whole text is a number in range
// (digit grouping as the labels write it is fine); nothing otherwise.
std::optional<int32_t> Committed(const QString& text, double scale, int32_t min, int32_t max) {
  const double leading = number::LeadingNumber(text);
  if (leading < min / scale || leading > max / scale) return std::nullopt;
  const auto value = number::GroupedWholeTextValue(text, number::UserDecimalSeparator(),
                                                   number::UserGroupSeparator());
  if (!value) return std::nullopt;
  const double scaled = std::nearbyint(*value * scale);
  if (!(scaled >= min && scaled <= max)) return std::nullopt;
  return number::RoundHalfEvenToInt32(*value * scale);
}
}  // namespace

// A text that is refused is replaced by the value that stays: the box never
// shows one value while another is written.
void frmMain::txtBeats_LostFocus() {
  ++commits_;
  platform::trap::Traced(kModule, "Sub txtBeats_LostFocus", [&] {
    const auto beats = Committed(txtBeats->text(), 1, engine::kBeatsMin, engine::kBeatsMax);
    if (!beats) {
      SayWhyRefused(txtBeats, QStringLiteral("The number of beats is a whole number from %1 to %2: "
                                             "%3 is kept.")
                                  .arg(QLocale().toString(engine::kBeatsMin),
                                       QLocale().toString(engine::kBeatsMax),
                                       QLocale().toString(updBeats->Value())));
    }
    updBeats->SetValue(beats.value_or(updBeats->Value()));
  });
}

void frmMain::txtTempo_LostFocus() {
  ++commits_;
  platform::trap::Traced(kModule, "Sub txtTempo_LostFocus", [&] {
    const auto thousandths = Committed(txtTempo->text(), 1000, engine::kTempoMinThousandths,
                                       engine::kTempoMaxThousandths);
    if (!thousandths) {
      const QChar point = number::UserDecimalSeparator();
      SayWhyRefused(txtTempo,
                    QStringLiteral("The tempo is a number from %1 to %2 bpm: %3 is kept.")
                        .arg(number::GeneralNumber(engine::kTempoMinThousandths / 1000.0, point),
                             number::GeneralNumber(engine::kTempoMaxThousandths / 1000.0, point),
                             number::GeneralNumber(updTempo->Value() / 1000.0, point)));
    }
    const bool unchanged = thousandths.value_or(updTempo->Value()) == updTempo->Value();
    updTempo->SetValue(thousandths.value_or(updTempo->Value()));
    // A commit that keeps the value still shows it the way the up-down does.
    if (unchanged) ShowTempo();
  });
}

// A box that snaps back says why, beside itself, without a box to click away.
void frmMain::SayWhyRefused(QLineEdit* box, const QString& why) {
  QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())), why, box);
}

void frmMain::updTempo_Change() {
  platform::trap::Traced(kModule, "Sub updTempo_Change", [&] { ShowTempo(); });
}

void frmMain::ShowTempo() {
  txtTempo->setText(
      number::GeneralNumber(updTempo->Value() / 1000.0, number::UserDecimalSeparator()));
}

// The twips places are the design; the captions decide. Every caption gets
// the width its text needs in the font in use, the boxes move right of the
// longest one, and the rows move down below the frame's title: nothing is
// clipped and nothing touches, at any DPI.
void frmMain::LayOutPanel() {
  const int gap = std::max(4, twips::ToPixelsX(60));
  auto fitWidth = [](QWidget* w) {
    w->resize(std::max(w->width(), w->sizeHint().width()), w->height());
  };

  // Rows: below the title. A caption is as tall as its text (the design
  // makes the root-note labels reach into the next row); a box at least as
  // tall as it asks to be, both centred on their design rows, except the
  // top-aligned labels, which keep their tops.
  const int titleBottom = FrameContentsTop(Frame1) + gap / 2;
  const int dy = std::max(0, titleBottom - optAcidProp[0]->y());
  const int rowPitch = twips::ToPixelsY(360);
  for (QWidget* w : Frame1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    const bool caption = qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w);
    const int height = caption ? w->sizeHint().height()
                               : std::max(w->height(), std::min(w->sizeHint().height(), rowPitch));
    const int top =
        qobject_cast<QLabel*>(w) ? w->y() + dy : w->y() + w->height() / 2 + dy - height / 2;
    w->setGeometry(w->x(), top, w->width(), height);
  }

  // Columns: captions at their width; boxes and lists right of the longest.
  int captionsRight = 0;
  for (QWidget* w : std::initializer_list<QWidget*>{lblbeats, lblroot[0], lblroot[1], chkTempo}) {
    fitWidth(w);
    captionsRight = std::max(captionsRight, w->x() + w->width());
  }
  for (QRadioButton* opt : optAcidProp) fitWidth(opt);
  for (QCheckBox* own : chkOwn) fitWidth(own);
  fitWidth(chkSmpl);
  const int boxesLeft = std::max(txtBeats->x(), captionsRight + gap);
  int right = 0;
  for (QWidget* box : std::initializer_list<QWidget*>{txtBeats, txtTempo, cboRoot[0], cboRoot[1],
                                                      chkOwn[0], chkOwn[1]}) {
    box->move(boxesLeft, box->y());
    right = std::max(right, box->x() + box->width());
  }
  updBeats->move(txtBeats->x() + txtBeats->width(), updBeats->y());
  updTempo->move(txtTempo->x() + txtTempo->width(), updTempo->y());
  for (QWidget* w : Frame1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    right = std::max(right, w->x() + w->width());
  }

  int bottom = 0;
  for (QWidget* w : Frame1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    bottom = std::max(bottom, w->y() + w->height());
  }
  Frame1->resize(std::max(Frame1->width(), right + gap), std::max(Frame1->height(), bottom + gap));
  listTop_ = Frame1->y() + Frame1->height() + twips::ToPixelsY(105);
  designHeight_ = listTop_ + twips::ToPixelsY(3615 + 360);
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
  if (PressFocusedButton(watched, event)) return true;
  // Should two controls ever share an access key, Qt only moves the focus
  // between them: a choice reached that way is still selected.
  if (event->type() == QEvent::FocusIn &&
      static_cast<QFocusEvent*>(event)->reason() == Qt::ShortcutFocusReason) {
    for (QRadioButton* opt : optAcidProp) {
      if (watched == opt && !opt->isChecked()) opt->setChecked(true);
    }
  }
  if (event->type() == QEvent::FocusOut && (watched == txtBeats || watched == txtTempo)) {
    // Switching to another program or opening a pop-up is no focus-leave.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
      if (watched == txtBeats) {
        txtBeats_LostFocus();
      } else {
        txtTempo_LostFocus();
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace ui
