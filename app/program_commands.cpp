/*
 * Binds the window's command interface to the program's workflows. A posting run goes to
 * RunPosting over CRepArticulos, with the format settings and the recorder. The two adjustment
 * commands go to an AdjustmentEditor built over CAjuste and CTarifas. The commands object holds
 * references to the window, services, data and settings, and it owns the recorder and the editor.
 */
#include "app/program_commands.h"

#include "adjust/adjustment_editor.h"
#include "datamodule/posting_data_module.h"
#include "posting/posting_run.h"

namespace {

class ProgramCommands final : public WindowCommands {
 public:
  ProgramCommands(PostingWindow& window, UiServices& ui, TPostingDataModule& data,
                  const FormatSettings& settings, PostingRecorder record)
      : window_(window),
        ui_(ui),
        data_(data),
        settings_(settings),
        record_(std::move(record)),
        adjustments_(window, data.CAjuste(), data.CTarifas(), settings) {}

  void PostingRun() override {
    RunPosting(window_, ui_, data_.CRepArticulos(), settings_, record_);
  }
  void SaveAdjustmentsBeforePosting() override { adjustments_.SaveBeforePosting(); }
  void OpenOrSaveAdjustments() override { adjustments_.F5(); }

 private:
  PostingWindow& window_;
  UiServices& ui_;
  TPostingDataModule& data_;
  const FormatSettings& settings_;
  PostingRecorder record_;
  // Declared last, so it is constructed after the other members. Its initializer reads the
  // constructor's arguments, not the members.
  AdjustmentEditor adjustments_;
};

}  // namespace

std::unique_ptr<WindowCommands> MakeProgramCommands(PostingWindow& window, UiServices& ui,
                                                    TPostingDataModule& data,
                                                    const FormatSettings& settings,
                                                    PostingRecorder record) {
  return std::make_unique<ProgramCommands>(window, ui, data, settings, std::move(record));
}
