// Program start: the application title, the regional settings, the one window, the event loop.
#include <QApplication>
#include <QEvent>
#include <atomic>
#include <cstdlib>

#include "app/app_title.h"
#include "app/posting_form.h"
#include "app/qt_ui_services.h"
#include "base/termination_signals.h"
#include "config/system_format_settings.h"
#include "db/sql/sql_connection.h"

namespace {

// Ends the program on the user-interface thread once that thread is free: closes the connection
// (the database rolls back a transaction under way) and ends at once, so nothing further runs
// and nothing further is saved.
class ProgramEnd : public QObject {
 public:
  explicit ProgramEnd(TSQLConnection& connection) : connection_(connection) {}

  // Any thread may ask.
  void Request(int status) {
    status_ = status;
    QCoreApplication::postEvent(this, new QEvent(QEvent::User));
  }

 protected:
  bool event(QEvent* event) override {
    if (event->type() != QEvent::User) return QObject::event(event);
    try {
      connection_.Close();
    } catch (...) {
      // Ending anyway: the database discards what was not committed.
    }
    std::_Exit(status_);
  }

 private:
  TSQLConnection& connection_;
  std::atomic<int> status_{0};
};

}  // namespace

int main(int argc, char* argv[]) {
  BlockTerminationSignals();
  QApplication application(argc, argv);
  QApplication::setApplicationName(QString::fromUtf8(kApplicationTitle));
  QtUiServices ui;
  TPostingForm window(ui, ReadSystemFormatSettings());
  ProgramEnd end(window.Talvora());
  // A posting under way is ended too, so that it fails at once and is recorded as interrupted
  // before the program ends.
  const TerminationWatch watch([&end, &window](int signal) {
    end.Request(TerminationStatus(signal));
    window.Talvora().InterruptStatement();
  });
  window.show();
  return QApplication::exec();
}
