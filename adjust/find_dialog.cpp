/*
 * Builds the Find text dialog from fixed 96-dpi sizes scaled by ScaledPixels, and turns its
 * controls into FindRequest values. Open refills the column choice at every opening and resets the
 * continue-down state. Find next adds the text to the history, builds the request, emits it and
 * remembers the direction sent. Found, called after a hit, switches later All searches to Down,
 * and a change to the text, column or direction switches them back. An event filter on the button
 * records Ctrl on a mouse click, and the click handler reads it once.
 */
#include "adjust/find_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <span>

#include "adjust/scaled_pixels.h"

namespace {

// The order matches MatchKind, since Request casts the chosen index straight to it.
constexpr const char* kMatchKinds[] = {"From any part of field", "Whole field",
                                       "From beging of field"};
// The order matches SearchDirection, both for the default set in Build and for the cast in
// Request.
constexpr const char* kDirections[] = {"Up", "Down", "All"};
constexpr const char* kTreeChoices[] = {"In all nodes", "In expanded nodes", "In current level",
                                        "In current node"};

// Pixels at 96 dpi: the rows of controls, 21 high and 28 apart, with their labels 64 wide in
// front; a label is 16 high, 3 below its row's top; the check boxes stand 18 right of the choices
// and 2 below their rows' tops; the buttons are 20 right of the text box and 5 apart.
constexpr int kMargin = 8;
constexpr int kRowHeight = 21;
constexpr int kRowGap = 7;
constexpr int kLabelWidth = 64;
constexpr int kLabelHeight = 16;
constexpr int kLabelDrop = 3;
constexpr int kTextWidth = 320;
constexpr int kChoiceWidth = 150;
constexpr int kCheckIndent = 18;
constexpr int kCheckDrop = 2;
constexpr int kCheckWidth = 150;
constexpr int kCheckHeight = 18;
constexpr int kButtonsGap = 20;
constexpr int kButtonWidth = 85;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 5;

}  // namespace

FindTextDialog::FindTextDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Find text");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setWindowModality(Qt::ApplicationModal);
  QFont small = font();
  // Every control inherits this 10-pixel font, scaled like the other sizes.
  small.setPixelSize(ScaledPixels(*this, 10));
  setFont(small);
  Build();
}

void FindTextDialog::Build() {
  auto px = [this](int v) { return ScaledPixels(*this, v); };
  // A widget of a fixed size, `left` and `top` pixels into its cell.
  auto inset = [&](QWidget* widget, int left, int top, int width, int height) {
    widget->setFixedSize(px(width), px(height));
    auto* cell = new QVBoxLayout;
    cell->setContentsMargins(px(left), px(top), 0, 0);
    cell->addWidget(widget, 0, Qt::AlignLeft | Qt::AlignTop);
    return cell;
  };
  // A row's label; its mnemonic moves to the control it names.
  auto label = [&](const char* text, QWidget* control, QWidget* parent) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setBuddy(control);
    return inset(label, 0, kLabelDrop, kLabelWidth, kLabelHeight);
  };
  auto choice = [&](std::span<const char* const> items, QWidget* parent) {
    auto* box = new QComboBox(parent);
    for (const char* item : items) box->addItem(QString::fromUtf8(item));
    box->setFixedSize(px(kChoiceWidth), px(kRowHeight));
    return box;
  };
  auto check = [&](QCheckBox* box) {
    return inset(box, kCheckIndent, kCheckDrop, kCheckWidth, kCheckHeight);
  };

  text_ = new QComboBox(this);
  text_->setEditable(true);
  // The combo box adds nothing by itself; FindNext adds each text once.
  text_->setInsertPolicy(QComboBox::NoInsert);
  text_->setFixedSize(px(kTextWidth), px(kRowHeight));
  columns_ = choice({}, this);
  match_ = choice(kMatchKinds, this);
  direction_ = choice(kDirections, this);
  direction_->setCurrentIndex(static_cast<int>(SearchDirection::kAll));
  match_case_ = new QCheckBox("Match &Case", this);
  match_format_ = new QCheckBox("Match F&ormat", this);
  match_format_->setChecked(true);
  // Enter anywhere in the dialog presses the default button, Find next; Esc rejects.
  find_next_ = new QPushButton("&Find next", this);
  find_next_->setDefault(true);
  close_ = new QPushButton("Close", this);
  // Without auto-default, focusing Close does not make it the Enter button, so Enter still means
  // Find next.
  close_->setAutoDefault(false);
  auto* buttons = new QVBoxLayout;
  buttons->setSpacing(px(kButtonGap));
  for (QPushButton* button : {find_next_, close_}) {
    button->setFixedSize(px(kButtonWidth), px(kButtonHeight));
    buttons->addWidget(button);
  }
  buttons->addStretch();

  // The row "Find in Tree:" is hidden, so the rows take no room for it.
  tree_row_ = new QWidget(this);
  auto* tree = choice(kTreeChoices, tree_row_);
  auto* treeRow = new QHBoxLayout(tree_row_);
  treeRow->setContentsMargins(0, 0, 0, 0);
  treeRow->setSpacing(0);
  treeRow->addLayout(label("Find in Tree:", tree, tree_row_));
  treeRow->addWidget(tree);
  tree_row_->hide();

  // Columns: labels, choices, check boxes (making up the rest of the text box's width), the gap
  // before the buttons, the buttons.
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(px(kMargin), px(kMargin), px(kMargin), 0);
  grid->setHorizontalSpacing(0);
  grid->setVerticalSpacing(px(kRowGap));
  // With no horizontal spacing, the choice column and this one add up to the text box's width: 320
  // minus 150 leaves 170, and the text box spans both columns.
  grid->setColumnMinimumWidth(2, px(kTextWidth) - px(kChoiceWidth));
  grid->setColumnMinimumWidth(3, px(kButtonsGap));
  grid->addLayout(label("Fi&nd What:", text_, this), 0, 0);
  grid->addWidget(text_, 0, 1, 1, 2);
  grid->addLayout(label("Find &in:", columns_, this), 1, 0);
  grid->addWidget(columns_, 1, 1);
  grid->addLayout(check(match_case_), 1, 2);
  grid->addLayout(label("Matc&h:", match_, this), 2, 0);
  grid->addWidget(match_, 2, 1);
  grid->addLayout(check(match_format_), 2, 2);
  grid->addLayout(label("Sea&rch:", direction_, this), 3, 0);
  grid->addWidget(direction_, 3, 1);
  grid->addWidget(tree_row_, 4, 0, 1, 3);
  // The button column spans all five rows, and the stretch inside it keeps the buttons at the top.
  grid->addLayout(buttons, 0, 4, 5, 1);
  // The empty row below takes any spare height, so the rows stay packed at the top.
  grid->setRowStretch(5, 1);

  setFixedSize(px(kWidth), px(kHeight));

  connect(find_next_, &QPushButton::clicked, this, [this] {
    // The modifiers are cleared after each use, so a later Enter is not reversed by an earlier
    // Ctrl+click.
    const bool reversed = click_modifiers_ & Qt::ControlModifier;
    click_modifiers_ = Qt::NoModifier;
    FindNext(reversed);
  });
  connect(close_, &QPushButton::clicked, this, &QDialog::reject);
  // The match kind and the check boxes are not connected, so changing them keeps the Down
  // continuation.
  auto changed = [this] { continue_down_ = false; };
  connect(text_, &QComboBox::editTextChanged, this, changed);
  connect(columns_, &QComboBox::currentIndexChanged, this, changed);
  connect(direction_, &QComboBox::currentIndexChanged, this, changed);
  find_next_->installEventFilter(this);
}

void FindTextDialog::Open(const QString& text, const QStringList& titles, int current) {
  // Blocked so that refilling the list does not count as a column change.
  const QSignalBlocker quiet(columns_);
  columns_->clear();
  columns_->addItems(titles);
  columns_->addItem("<All>");
  // For example, titles A and B give the items A, B, <All>; current 1 chooses B and 2 chooses
  // <All>.
  columns_->setCurrentIndex(current);
  text_->setEditText(text);
  continue_down_ = false;
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect desktop = screen->availableGeometry();
    // The dialog is centred on the primary screen's available area at every opening.
    move(desktop.center() - QPoint(width() / 2, height() / 2));
  }
  show();
  raise();
  activateWindow();
  text_->setFocus(Qt::OtherFocusReason);
}

FindRequest FindTextDialog::Request(bool reversed) const {
  FindRequest request;
  request.text = text_->currentText();
  // The last choice is "<All>".
  const int chosen = columns_->currentIndex();
  const int titles = columns_->count() - 1;
  // A negative index (no current item) and the <All> item both search every title, in order.
  if (chosen >= 0 && chosen < titles) {
    request.columns = {chosen};
  } else {
    for (int c = 0; c < titles; ++c) request.columns.push_back(c);
  }
  request.match = static_cast<MatchKind>(match_->currentIndex());
  request.match_case = match_case_->isChecked();
  // Continuing down replaces All before any reversal, so Ctrl after a hit with All searches Up.
  request.direction = continue_down_ ? SearchDirection::kDown
                                     : static_cast<SearchDirection>(direction_->currentIndex());
  if (reversed) {
    request.direction =
        request.direction == SearchDirection::kUp ? SearchDirection::kDown : SearchDirection::kUp;
  }
  return request;
}

void FindTextDialog::FindNext(bool reversed) {
  const QString text = text_->currentText();
  // An exact, case-sensitive lookup keeps texts that differ only in case as separate entries.
  if (text_->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
    // Blocked so that adding the item, which may change the edit text, does not end the Down
    // continuation; the typed text is then put back.
    const QSignalBlocker quiet(text_);
    text_->addItem(text);
    text_->setEditText(text);
  }
  const FindRequest request = Request(reversed);
  // The direction actually sent, after any reversal, decides what Found does.
  last_direction_ = request.direction;
  emit findRequested(request);
}

void FindTextDialog::Found() {
  if (last_direction_ == SearchDirection::kAll) continue_down_ = true;
}

bool FindTextDialog::eventFilter(QObject* watched, QEvent* event) {
  // Ctrl held during the click reverses the search.
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
    // Both press and release record the modifiers, so the value is the one held when the click
    // completes.
    click_modifiers_ = static_cast<QMouseEvent*>(event)->modifiers();
  }
  return QDialog::eventFilter(watched, event);
}
