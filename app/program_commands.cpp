#include "app/program_commands.h"

#include <QComboBox>
#include <QLineEdit>

#include "adjust/adjustment_editor.h"
#include "app/posting_form.h"
#include "base/exceptions.h"
#include "config/installation_dir.h"
#include "datamodule/posting_data_module.h"
#include "db/sql/sql_connection.h"
#include "posting/posting_record.h"
#include "posting/posting_run.h"

namespace {

// Appends the window's line for `outcome` to the posting record: "" or why it could not.
std::string RecordWindowPosting(const TPostingForm& window, const PostingOutcome& outcome) {
  const PostingRecordSource source{
      .origin = "ventana",
      .user = window.Talvora().Params().Value("User_Name"),
      .server = window.Servidor()->currentText().toStdString(),
      .company = window.Cia()->text().toStdString(),
  };
  std::string directory;
  try {
    // The window told of missing settings as it opened; the posting is not held up for it.
    directory = diraplicacion([](const std::string&) {});
  } catch (const Exception& e) {
    return e.Message();
  }
  return AppendPostingRecord(directory, PostingRecordLine(source, outcome));
}

class ProgramCommands final : public WindowCommands {
 public:
  explicit ProgramCommands(TPostingForm& window)
      : window_(window),
        adjustments_(window, window.Data().CAjuste(), window.Data().CTarifas(), window.Settings()) {
  }

  void PostingRun() override {
    RunPosting(
        window_, window_.Ui(), window_.Data().CRepArticulos(), window_.Settings(),
        [this](const PostingOutcome& outcome) { return RecordWindowPosting(window_, outcome); });
  }
  void AdjustmentF2PreStep() override { adjustments_.SaveBeforePosting(); }
  void AdjustmentF5() override { adjustments_.F5(); }

 private:
  TPostingForm& window_;
  AdjustmentEditor adjustments_;
};

}  // namespace

std::unique_ptr<WindowCommands> MakeProgramCommands(TPostingForm& window) {
  return std::make_unique<ProgramCommands>(window);
}
