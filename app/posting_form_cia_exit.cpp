// CiaExit: connecting the window to the company database typed in by the user.
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QToolButton>

#include "app/posting_form.h"
#include "datamodule/company_connection.h"

void TPostingForm::CiaExit() {
  const std::string company = Cia()->text().toStdString();
  if (company.empty()) return;
  const std::string user = Tusua()->text().toStdString();
  if (user.empty()) return;
  const std::string password = TClave()->text().toStdString();
  if (password.empty()) return;

  ShowBanner("Conectando a la base de datos " + company + " ...");
  // A failure leaves here: the banner stays up, dates, focus and the F2 button stay as they were.
  ConnectCompany(Talvora(), Servidor()->currentText().toStdString(), company, user, password);

  const QDate today = QDate::currentDate();
  EFecIni()->setDate(today);
  EFecFin()->setDate(today);
  HideBanner();
  EFecIni()->setFocus(Qt::OtherFocusReason);
  SpeedButton3()->setEnabled(true);
}
