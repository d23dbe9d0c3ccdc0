/*
 * Builds and tears down the posting window, and answers the PostingWindow calls by reading and
 * changing its named controls. The constructor's order carries dependencies. Controls and focus
 * order come first, then the data module, whose busy callback drives the wait cursor. Then come
 * the adjustment editor over that module and the commands, which are handed the module. Last come
 * the scaled size, placement, the application-wide event filter and FormCreate. Named accessors
 * look controls up with at(), so a name missing from controls_ throws std::out_of_range, whereas
 * Control answers null.
 */
#include "app/posting_form.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <memory>
#include <string>

#include "adjust/adjustment_grid.h"
#include "adjust/adjustment_panel.h"
#include "app/bevel_panel.h"
#include "app/password_style.h"
#include "app/posting_form_definition.h"
#include "app/program_commands.h"
#include "app/window_posting_record.h"
#include "datamodule/posting_data_module.h"
#include "errors/default_error_display.h"
#include "errors/error_handler.h"

namespace {

// Keeps only the calendar day: year, month and day are taken from the picker's date.
TDateTime CalendarDate(const QDate& date) {
  return EncodeDate(date.year(), date.month(), date.day());
}

}  // namespace

TPostingForm::TPostingForm(UiServices& ui, const FormatSettings& formatSettings,
                           const CommandsFactory& makeCommands, QWidget* parent)
    : QWidget(parent),
      ui_(ui),
      format_settings_(formatSettings),
      password_style_(std::make_unique<PasswordStyle>()),
      error_handler_(std::make_unique<ErrorHandler>(ui, *this, formatSettings)) {
  const FormDefinition& form = PostingFormDefinition();
  setObjectName(form.name);
  setWindowTitle(QString::fromUtf8(form.caption));
  BuildControls();
  BuildFocusOrder();
  // The wait cursor is pushed when the module reports busy and popped when it reports idle, so the
  // pushes and pops pair up as the module reports them.
  data_ = std::make_unique<TPostingDataModule>(form.name, format_settings_, [this](bool busy) {
    if (busy) {
      ui_.PushWaitCursor();
    } else {
      ui_.PopWaitCursor();
    }
  });
  // Failures the data module reports are shown through the default error display.
  data_->SetShowException(
      [this](const std::exception_ptr& failure) { ShowDefaultError(failure, ui_); });
  // Built after data_, because the editor follows the data module's datasets.
  BuildAdjustmentEditor();
  // A non-empty factory decides the commands. Otherwise the program's own commands are made from
  // the UI services, the data module, the settings and a WindowPostingRecorder of this window.
  commands_ = makeCommands ? makeCommands(*this)
                           : MakeProgramCommands(*this, ui_, *data_, format_settings_,
                                                 WindowPostingRecorder(*this));
  // The definition's client size goes through Scaled before the aligned controls are placed and
  // the window is centred.
  resize(Scaled(form.client_width), Scaled(form.client_height));
  PlaceAlignedControls();
  CentreOnDesktop();
  // Filtering the whole application lets the window see its controls' key presses before they do.
  qApp->installEventFilter(this);
  // FormCreate runs through Run, so a failure in it is shown by the error display.
  Run(&TPostingForm::FormCreate);
}

TPostingForm::~TPostingForm() {
  // Removed first, so that no event reaches a window that is being torn down.
  qApp->removeEventFilter(this);
  // The editor follows the data module's datasets: it goes first.
  delete adjustment_panel_;
  // The password edit outlives this body; it must not keep the style that goes with it.
  TClave()->setStyle(nullptr);
}

TSQLConnection& TPostingForm::Talvora() const {
  return data_->Talvora();
}

TComponent& TPostingForm::Components() const {
  return data_->Components();
}

// Uses find rather than at, so an unknown name gives null instead of throwing.
QWidget* TPostingForm::Control(const std::string& name) const {
  const auto it = controls_.find(name);
  return it == controls_.end() ? nullptr : it->second;
}

// Each static_cast relies on the definition giving the name the kind of control that the accessor
// returns.
QComboBox* TPostingForm::Servidor() const {
  return static_cast<QComboBox*>(controls_.at("Servidor"));
}
QLineEdit* TPostingForm::Tusua() const {
  return static_cast<QLineEdit*>(controls_.at("Tusua"));
}
QLineEdit* TPostingForm::TClave() const {
  return static_cast<QLineEdit*>(controls_.at("TClave"));
}
QLineEdit* TPostingForm::Cia() const {
  return static_cast<QLineEdit*>(controls_.at("Cia"));
}
QLineEdit* TPostingForm::Pref() const {
  return static_cast<QLineEdit*>(controls_.at("Pref"));
}
QDateEdit* TPostingForm::EFecIni() const {
  return static_cast<QDateEdit*>(controls_.at("EFecIni"));
}
QDateEdit* TPostingForm::EFecFin() const {
  return static_cast<QDateEdit*>(controls_.at("EFecFin"));
}
QToolButton* TPostingForm::SpeedButton3() const {
  return static_cast<QToolButton*>(controls_.at("SpeedButton3"));
}
QToolButton* TPostingForm::SpeedButton2() const {
  return static_cast<QToolButton*>(controls_.at("SpeedButton2"));
}
QToolButton* TPostingForm::SpeedButton4() const {
  return static_cast<QToolButton*>(controls_.at("SpeedButton4"));
}
BevelPanel* TPostingForm::Panel5() const {
  return static_cast<BevelPanel*>(controls_.at("Panel5"));
}
BevelPanel* TPostingForm::AdvPanel1() const {
  return static_cast<BevelPanel*>(controls_.at("AdvPanel1"));
}

void TPostingForm::ShowBanner(const std::string& text) {
  SetBannerCaption(text);
  Panel5()->show();
  // Repainted at once, so the banner shows even when work that follows on this thread, such as
  // connecting in CiaExit, keeps the event loop from painting.
  ui_.RepaintNow();
}

void TPostingForm::HideBanner() {
  Panel5()->hide();
}

void TPostingForm::SetBannerCaption(const std::string& text) {
  Panel5()->SetCaption(QString::fromStdString(text));
}

bool TPostingForm::BannerVisible() const {
  return Panel5()->isVisible();
}

std::string TPostingForm::BannerCaption() const {
  return Panel5()->Caption().toStdString();
}

// Read from the picker at each call, so later edits of the date count.
TDateTime TPostingForm::StartDate() const {
  return CalendarDate(EFecIni()->date());
}

TDateTime TPostingForm::EndDate() const {
  return CalendarDate(EFecFin()->date());
}

std::string TPostingForm::Prefix() const {
  return Pref()->text().toStdString();
}

std::string TPostingForm::UserName() const {
  return Tusua()->text().toStdString();
}

void TPostingForm::CloseWindow() {
  close();
}

bool TPostingForm::AdjustmentPanelVisible() const {
  return AdvPanel1()->isVisible();
}

void TPostingForm::ShowAdjustmentPanel() {
  AdvPanel1()->show();
}

void TPostingForm::HideAdjustmentPanel() {
  AdvPanel1()->hide();
}

void TPostingForm::FocusAdjustmentGrid() {
  // Needs BuildAdjustmentEditor to have run, since it sets adjustment_panel_.
  adjustment_panel_->Grid()->setFocus(Qt::OtherFocusReason);
}
