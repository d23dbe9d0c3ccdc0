/*
 * Builds the recorder the posting run calls with each outcome. At call time it reads the
 * connection's user, the selected server entry and the company from the window, finds the
 * installation directory and appends one line there.
 */
#include "app/window_posting_record.h"

#include <QComboBox>
#include <QLineEdit>

#include "app/posting_form.h"
#include "base/exceptions.h"
#include "config/installation_dir.h"
#include "db/sql/sql_connection.h"
#include "posting/posting_record.h"

PostingRecorder WindowPostingRecorder(const TPostingForm& window) {
  return [&window](const PostingOutcome& outcome) -> std::string {
    const PostingRecordSource source{
        .origin = kWindowOrigin,
        .user = window.Talvora().Params().Value("User_Name"),
        .server = window.Servidor()->currentText().toStdString(),
        .company = window.Cia()->text().toStdString(),
    };
    std::string directory;
    try {
      // The window told of missing settings as it opened; the posting is not held up for it.
      directory = diraplicacion([](const std::string&) {});
    } catch (const Exception& e) {
      // A directory failure becomes the recorder's answer as a message instead of an exception.
      return e.Message();
    }
    return AppendPostingRecord(directory, PostingRecordLine(source, outcome));
  };
}
