// Building the window's widgets from its definition: kinds, fonts, bounds scaled to the
// screen, the focus order, and the placing of the aligned panels.
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QToolButton>
#include <algorithm>
#include <string>
#include <vector>

#include "adjust/adjustment_grid.h"
#include "adjust/adjustment_panel.h"
#include "adjust/scaled_pixels.h"
#include "app/bevel_panel.h"
#include "app/button_pictures.h"
#include "app/date_picker.h"
#include "app/posting_form.h"
#include "app/posting_form_definition.h"
#include "config/system_format_settings.h"
#include "datamodule/posting_data_module.h"

namespace {

// Window and banner roles share one sans family list and the narrow role uses condensed faces. The
// banner is 13 pixels high and the others 11; both are pixels at 96 dpi, scaled through
// ScaledPixels for this window's screen. The banner's navy colour is not set here; CreateControl
// sets it on the panel's palette.
QFont FontFor(ControlFont role, const QWidget& screen) {
  QFont font;
  switch (role) {
    case ControlFont::kWindow:
    case ControlFont::kBanner:
      font.setFamilies({"Liberation Sans", "DejaVu Sans"});
      break;
    case ControlFont::kNarrow:
      font.setFamilies({"Liberation Sans Narrow", "DejaVu Sans Condensed"});
      break;
  }
  const int pixels = role == ControlFont::kBanner ? 13 : 11;
  font.setPixelSize(ScaledPixels(screen, pixels));
  return font;
}

// kNone and kCancel both fall through to CancelPicture, so a button whose row names no picture
// still shows the cancel picture.
QPixmap PictureFor(ButtonPicture picture) {
  switch (picture) {
    case ButtonPicture::kRun:
      return RunPicture();
    case ButtonPicture::kHistory:
      return HistoryPicture();
    case ButtonPicture::kNone:
    case ButtonPicture::kCancel:
      break;
  }
  return CancelPicture();
}

}  // namespace

// Converts a 96-dpi pixel count from the definition to this window's screen; every bound, offset
// and picture size below goes through it.
int TPostingForm::Scaled(int pixels) const {
  return ScaledPixels(*this, pixels);
}

// Rows come in creation order, so a parent's widget is already in controls_ when its children are
// built; controls_.at throws if a parent name is not an earlier row. Only unaligned rows are
// placed here; aligned ones wait for PlaceAlignedControls. definitions_ maps each widget back to
// its row, which is how the event filter finds its key, leave and click handlers.
void TPostingForm::BuildControls() {
  setFont(FontFor(ControlFont::kWindow, *this));
  for (const ControlDefinition& definition : PostingFormControls()) {
    QWidget* parent = definition.parent ? controls_.at(definition.parent) : this;
    QWidget* control = CreateControl(definition, parent);
    control->setObjectName(definition.name);
    control->setFont(FontFor(definition.font, *this));
    if (definition.align == ControlAlign::kNone) {
      control->move(Scaled(definition.left), Scaled(definition.top));
      // A zero width or height (labels) lets the control fit itself to its text through
      // adjustSize.
      if (definition.width > 0 && definition.height > 0) {
        control->resize(Scaled(definition.width), Scaled(definition.height));
      } else {
        control->adjustSize();
      }
    }
    if (definition.flags & kDisabled) control->setEnabled(false);
    if (definition.flags & kHidden) control->hide();
    controls_[definition.name] = control;
    definitions_[control] = &definition;
  }
  // Runs only after every row exists, since a label may name an input defined after it. The buddy
  // gives the label's mnemonic its focus target and lets a screen reader announce the control by
  // the label. The cast assumes the label row built a QLabel.
  for (const LabelledControl& pair : PostingFormLabels()) {
    static_cast<QLabel*>(controls_.at(pair.label))->setBuddy(controls_.at(pair.control));
  }
}

// kPanel and kCaptionedPanel build the same BevelPanel; the banner adds the lowered inner bevel
// and navy text (0, 0, 128) through its palette. A kind not handled here falls through to a plain
// QWidget.
QWidget* TPostingForm::CreateControl(const ControlDefinition& d, QWidget* parent) {
  const QString text = QString::fromUtf8(d.text);
  switch (d.kind) {
    case ControlKind::kPanel:
    case ControlKind::kCaptionedPanel: {
      auto* panel = new BevelPanel(parent);
      panel->SetCaption(text);
      return panel;
    }
    case ControlKind::kBannerPanel: {
      auto* panel = new BevelPanel(parent);
      panel->SetCaption(text);
      panel->SetLoweredInnerBevel(true);
      QPalette palette = panel->palette();
      palette.setColor(QPalette::WindowText, QColor(0, 0, 128));
      panel->setPalette(palette);
      return panel;
    }
    case ControlKind::kLabel: {
      auto* label = new QLabel(text, parent);
      label->setWordWrap(d.flags & kWordWrap);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      return label;
    }
    case ControlKind::kGroupBox: {
      // An etched frame whose top line runs through the middle of the caption, the caption
      // set in from the left; the controls keep their places measured from the box's top.
      auto* box = new QGroupBox(text, parent);
      // margin-top leaves 6 px (scaled) above the groove for the caption, and the title sits 7 px
      // (scaled) from the left edge of the margin.
      box->setStyleSheet(QString("QGroupBox { border: 2px groove palette(mid); margin-top: %1px; }"
                                 "QGroupBox::title { subcontrol-origin: margin; left: %2px;"
                                 " padding: 0px 1px; }")
                             .arg(Scaled(6))
                             .arg(Scaled(7)));
      return box;
    }
    case ControlKind::kDropDownList: {
      auto* list = new QComboBox(parent);
      list->setEditable(false);
      return list;
    }
    case ControlKind::kEdit:
    case ControlKind::kPasswordEdit: {
      auto* edit = new QLineEdit(text, parent);
      edit->setFrame(!(d.flags & kFlat));
      if (d.kind == ControlKind::kPasswordEdit) {
        // Qt's setStyle does not take ownership, so the window keeps the style in password_style_
        // and it must outlive the edit.
        edit->setStyle(password_style_.get());
        edit->setEchoMode(QLineEdit::Password);
      }
      return edit;
    }
    case ControlKind::kDatePicker: {
      const FormDefinition& form = PostingFormDefinition();
      auto* picker = new DatePicker(parent);
      picker->setCalendarPopup(true);
      // Every picker starts at the same date from the form definition, shown in the system's short
      // date format.
      picker->setDisplayFormat(QtShortDateFormat(format_settings_));
      picker->setDate(QDate(form.initial_year, form.initial_month, form.initial_day));
      return picker;
    }
    case ControlKind::kSpeedButton: {
      auto* button = new QToolButton(parent);
      button->setText(text);
      button->setAccessibleName(text);
      button->setIcon(QIcon(PictureFor(d.picture)));
      button->setIconSize(QSize(Scaled(kButtonPictureWidth), Scaled(kButtonPictureHeight)));
      button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
      button->setAutoRaise(true);
      // With NoFocus, BuildFocusOrder's TabFocus test leaves the button out of the chain. Clicking
      // it also leaves the focus on the field being edited, so no leave handler fires.
      button->setFocusPolicy(Qt::NoFocus);
      const Handler handler = d.on_click;
      // The handler is captured by value and runs through RunBound; a row bound to kNone does
      // nothing when clicked.
      connect(button, &QToolButton::clicked, this, [this, handler] { RunBound(handler); });
      return button;
    }
  }
  return new QWidget(parent);
}

// The tab order of the definition, depth first: siblings by their tab order, a container's
// controls where the container stands.
void TPostingForm::BuildFocusOrder() {
  // visit takes itself as a parameter so the lambda can recurse. Rows with tab_order -1 are
  // skipped together with everything under them. A container without TabFocus, such as a panel, is
  // left out itself, but its children are still visited.
  std::vector<QWidget*> chain;
  auto visit = [&](auto& self, const char* parent) -> void {
    std::vector<const ControlDefinition*> children;
    for (const ControlDefinition& d : PostingFormControls()) {
      const bool same_parent =
          parent ? (d.parent && std::string(d.parent) == parent) : d.parent == nullptr;
      if (same_parent && d.tab_order >= 0) children.push_back(&d);
    }
    // stable_sort keeps definition order among equal tab orders; siblings with orders 2, 0, 1
    // enter the chain as the rows numbered 0, 1, 2.
    std::stable_sort(children.begin(), children.end(),
                     [](auto* a, auto* b) { return a->tab_order < b->tab_order; });
    for (const ControlDefinition* d : children) {
      QWidget* w = controls_.at(d->name);
      if (w->focusPolicy() & Qt::TabFocus) chain.push_back(w);
      self(self, d->name);
    }
  };
  visit(visit, nullptr);
  // Links the chain pairwise into one sequence; with fewer than two widgets nothing changes.
  for (std::size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void TPostingForm::BuildAdjustmentEditor() {
  adjustment_panel_ = new AdjustmentPanel(data_->DAjuste(), AdjustmentGridColumns(), ui_,
                                          format_settings_, AdvPanel1());
  // Places the grid right after Pref, which is the move from the prefix into the editor that the
  // window's leave handling expects.
  QWidget::setTabOrder(Pref(), adjustment_panel_->Grid());
}

// Top-aligned controls stack from the top in definition order, bottom-aligned ones from the
// bottom, and a client-aligned one fills what is left.
void TPostingForm::PlaceAlignedControls() {
  // Only window-level rows are placed. The second loop is needed because the client area needs the
  // final top and bottom. Example at 96 dpi: top rows of 40 and 30 and a bottom row of 50 in a
  // 400-high window leave the client row 0..width by 70..350, height 280. std::max keeps that
  // height at 0 when the aligned rows overrun the window.
  int top = 0;
  int bottom = height();
  for (const ControlDefinition& d : PostingFormControls()) {
    if (d.parent != nullptr) continue;
    QWidget* w = controls_.at(d.name);
    if (d.align == ControlAlign::kTop) {
      w->setGeometry(0, top, width(), Scaled(d.height));
      top += Scaled(d.height);
    } else if (d.align == ControlAlign::kBottom) {
      bottom -= Scaled(d.height);
      w->setGeometry(0, bottom, width(), Scaled(d.height));
    }
  }
  for (const ControlDefinition& d : PostingFormControls()) {
    if (d.parent == nullptr && d.align == ControlAlign::kClient) {
      controls_.at(d.name)->setGeometry(0, top, width(), std::max(0, bottom - top));
    }
  }
}

// Centres on the primary screen's full geometry using the definition's outer size (frame
// included), not the window's actual frame. Example at 96 dpi: a 1920-wide screen and an outer
// width of 600 give x = 660. Without a primary screen the window is not moved.
void TPostingForm::CentreOnDesktop() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const FormDefinition& form = PostingFormDefinition();
  const QRect desktop = screen->geometry();
  move(desktop.x() + (desktop.width() - Scaled(form.outer_width)) / 2,
       desktop.y() + (desktop.height() - Scaled(form.outer_height)) / 2);
}
