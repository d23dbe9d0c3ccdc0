// Program start: the application title, the regional settings, the one window, the event loop.
#include <QApplication>
#include <QMetaObject>
#include <cstdlib>

#include "app/app_title.h"
#include "app/posting_form.h"
#include "app/qt_ui_services.h"
#include "base/termination_signals.h"
#include "config/system_format_settings.h"
#include "db/sql/sql_connection.h"

int main(int argc, char* argv[]) {
  BlockTerminationSignals();
  QApplication application(argc, argv);
  QApplication::setApplicationName(QString::fromUtf8(kApplicationTitle));
  QtUiServices ui;
  TPostingForm window(ui, ReadSystemFormatSettings());
  // On a termination signal, once the user-interface thread is free, the connection is closed (the
  // database rolls back a transaction under way) and the program ends at once: nothing further
  // runs, so nothing further is saved. A posting under way is ended first, so that it fails at
  // once and is recorded as interrupted before that.
  const TerminationWatch watch([&window, &application](int signal) {
    QMetaObject::invokeMethod(
        &application,
        [&window, signal]() noexcept {
          try {
            window.Talvora().Close();
          } catch (...) {
            // Ending anyway: the database discards what was not committed.
          }
          std::_Exit(TerminationStatus(signal));
        },
        Qt::QueuedConnection);
    window.Talvora().InterruptStatement();
  });
  window.show();
  return QApplication::exec();
}
