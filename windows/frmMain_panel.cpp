// The acid property panel of the main window.
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "platform/trap.h"
#include "windows/NumberText.h"
#include "windows/Twips.h"
#include "windows/UpDown.h"
#include "windows/frmMain.h"

namespace windows {

namespace {
constexpr const char* kModule = "main";
constexpr int32_t kBeatsMin = 1;
constexpr int32_t kBeatsMax = 10000;
// Tempo is held as whole thousandths of a beat per minute, so 60000 is 60 bpm and 240000 is 240
// bpm.
constexpr int32_t kTempoMin = 60000;
constexpr int32_t kTempoMax = 240000;

// The position in this table is the value: Acidize passes the list's current index on as the root,
// so 0 means no transposing, 1 is C and 12 is B. Reordering the names would change what gets
// written for a choice.
const char* const kRootNotes[] = {
    "Don't transpose", "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

// Returns the widget with its own type, so creating, naming and placing it fit in one assignment.
// The position is in twips, relative to the widget's parent.
template <class W>
W* Place(W* widget, const char* name, int left, int top, int width, int height) {
  widget->setObjectName(QString::fromLatin1(name));
  widget->setGeometry(twips::Rect(left, top, width, height));
  return widget;
}
}  // namespace

void frmMain::CreatePanel() {
  Frame1 =
      Place(new QGroupBox(QStringLiteral("Acid Properties"), this), "Frame1", 360, 360, 5220, 2895);
  QWidget* f = Frame1;
  const char* optCaptions[] = {"&One-Shot", "&Loop", "&Disk-Based"};
  const int optTops[] = {240, 600, 1680};
  for (int i = 0; i < 3; ++i) {
    auto* opt = new QRadioButton(QString::fromLatin1(optCaptions[i]), f);
    Place(opt, "optAcidProp", 120, optTops[i], 1815, 270);
    // Replaces the name set by Place with an indexed one, such as "optAcidProp(1)".
    opt->setObjectName(QStringLiteral("optAcidProp(%1)").arg(i));
    // A change of choice toggles two buttons, the old one off and the new one on; only the one
    // turned on counts as a click.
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
  updBeats->SetRange(kBeatsMin, kBeatsMax);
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
  updTempo->SetRange(kTempoMin, kTempoMax);
  // Set before Change is connected, so this first value does not reach updTempo_Change. The
  // literal "120" in the box therefore has to agree with it: 120000 / 1000 = 120.
  updTempo->SetValue(120000);
  connect(updTempo, &UpDown::Change, this, [this] { updTempo_Change(); });

  // eventFilter watches these boxes for the loss of focus, which commits the typed text.
  txtBeats->installEventFilter(this);
  txtTempo->installEventFilter(this);

  // Tab order: the panel from top to bottom.
  setTabOrder(optAcidProp[0], optAcidProp[1]);
  setTabOrder(optAcidProp[1], txtBeats);
  setTabOrder(txtBeats, cboRoot[0]);
  setTabOrder(cboRoot[0], optAcidProp[2]);
  setTabOrder(optAcidProp[2], chkTempo);
  setTabOrder(chkTempo, txtTempo);
  setTabOrder(txtTempo, cboRoot[1]);
}

// Runs once, from Form_Load. The names are appended, so a second run would list them twice and
// break the match between index and note. Selecting the option last puts the enabling rules in
// force from the start.
void frmMain::PanelStartUp() {
  for (const char* note : kRootNotes) {
    cboRoot[0]->addItem(QString::fromLatin1(note));
    cboRoot[1]->addItem(QString::fromLatin1(note));
  }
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
    // The toggled signal leads to optAcidProp_Click. On a button that is already checked
    // setChecked emits nothing, hence the direct call above.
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
    // The second root list needs both the disk choice and a ticked tempo box. With index 2 and no
    // tick, the tempo box is enabled and the list is not; index 0 disables both groups.
    lblroot[1]->setEnabled(disk && chkTempo->isChecked());
    cboRoot[1]->setEnabled(disk && chkTempo->isChecked());
    txtTempo->setEnabled(disk);
    updTempo->setEnabled(disk);
  });
}

// Not traced: errors here pass to the caller.
void frmMain::chkTempo_Click() {
  // The choice is not tested here, because the user can only click the check box while the disk
  // choice has it enabled.
  const bool ticked = chkTempo->isChecked();
  cboRoot[1]->setEnabled(ticked);
  lblroot[1]->setEnabled(ticked);
}

void frmMain::txtBeats_LostFocus() {
  // Counted before anything can fail: cmdACIDize_Click compares the count to learn whether moving
  // the focus has already committed the box, and calls this method itself if not.
  ++commits_;
  platform::trap::Traced(kModule, "Sub txtBeats_LostFocus", [&] {
    const double leading = number::LeadingNumber(txtBeats->text());
    // Out-of-range input is dropped and the last accepted value is shown again: with 4 held,
    // typing 0 brings back "4".
    if (leading < kBeatsMin || leading > kBeatsMax) {
      txtBeats->setText(QString::number(updBeats->Value()));
      return;
    }
    // Halves round to the even neighbour, so 2.5 becomes 2 and 3.5 becomes 4.
    updBeats->SetValue(number::RoundHalfEvenToInt32(
        number::WholeTextValue(txtBeats->text(), number::UserDecimalSeparator())));
  });
}

void frmMain::txtTempo_LostFocus() {
  ++commits_;
  platform::trap::Traced(kModule, "Sub txtTempo_LostFocus", [&] {
    const double leading = number::LeadingNumber(txtTempo->text());
    // The limits are brought back to bpm to compare with the typed text: 59 is below 60000 /
    // 1000.0, so the held tempo is shown again.
    if (leading < kTempoMin / 1000.0 || leading > kTempoMax / 1000.0) {
      ShowTempo();
      return;
    }
    const double value = number::WholeTextValue(txtTempo->text(), number::UserDecimalSeparator());
    const int32_t thousandths = number::RoundHalfEvenToInt32(value * 1000);
    // Compared before SetValue overwrites the held value. Typing 120.5 gives 120500 thousandths.
    const bool unchanged = thousandths == updTempo->Value();
    updTempo->SetValue(thousandths);
    // A commit that keeps the value still shows it the way the up-down does.
    if (unchanged) ShowTempo();
  });
}

void frmMain::updTempo_Change() {
  platform::trap::Traced(kModule, "Sub updTempo_Change", [&] { ShowTempo(); });
}

void frmMain::ShowTempo() {
  // Dividing by 1000.0 keeps the fraction: 120500 gives 120.5, where integer division would give
  // 120.
  txtTempo->setText(
      number::GeneralNumber(updTempo->Value() / 1000.0, number::UserDecimalSeparator()));
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
  // "&Loop" shares its access key with "C&lose": Qt then only moves the
  // focus between the two, and a choice reached by its access key is selected.
  if (event->type() == QEvent::FocusIn &&
      static_cast<QFocusEvent*>(event)->reason() == Qt::ShortcutFocusReason) {
    for (QRadioButton* opt : optAcidProp) {
      // Checking the button emits toggled, so the enabling rules run just as for a mouse click.
      if (watched == opt && !opt->isChecked()) opt->setChecked(true);
    }
  }
  if (event->type() == QEvent::FocusOut && (watched == txtBeats || watched == txtTempo)) {
    // Switching to another program or opening a pop-up is no focus-leave.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // Text left in the box in these cases stays uncommitted until the focus really moves on or
    // cmdACIDize_Click commits it.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
      if (watched == txtBeats) {
        txtBeats_LostFocus();
      } else {
        txtTempo_LostFocus();
      }
    }
  }
  // The events are only observed, not consumed, so the widgets still do their own focus handling.
  return QWidget::eventFilter(watched, event);
}

}  // namespace windows
