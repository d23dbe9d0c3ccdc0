// PostingHistoryDialog: "Historial de contabilizaciones", the history of postings of an
// installation. Above, the filters (company, prefix, result, run dates); then the list of runs,
// newest first, which follows the filters as they are typed; below it the selected run's rows
// with their totals. "Exportar…" writes the runs in view or the selected run's rows as CSV;
// "Imprimir…" prints the selected run's report through the print dialog (or to a PDF file).
//
// It reads the record of the installation directory once, when it is made, and never writes to
// it. Keyboard only: Tab through the controls, Enter on a run moves to its rows, Esc closes.
// Boxes go through `ui`, which must outlive the dialog.
#pragma once

#include <QDialog>

#include "base/format_settings.h"
#include "ui/ui_services.h"

class PostingHistoryFilter;
class PostingHistoryModel;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class RunRowsModel;
struct HistoryRun;

class PostingHistoryDialog : public QDialog {
  Q_OBJECT

 public:
  // The history of the record in `directory`; the company filter starts at `company` (all
  // companies when empty).
  PostingHistoryDialog(UiServices& ui, const QString& directory, const QString& company,
                       const FormatSettings& fs, QWidget* parent = nullptr);
  ~PostingHistoryDialog() override;

  // The selected run, null when none (or an unreadable line) is selected.
  const HistoryRun* SelectedRun() const;

  // The two exports and the printing, to a file named by the caller (the buttons ask for one);
  // "" when written, else the reason.
  QString ExportRuns(const QString& path) const;
  QString ExportRows(const QString& path) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildFilters(const QString& company);
  void BuildViews();
  void BuildButtons();
  void ShowStatus();
  void ApplyDateRange();
  void ShowSelectedRun();
  void AskExportRuns();
  void AskExportRows();
  // Asks for a file named like `suggested` and writes it with `write`; a failure is shown.
  void AskAndExport(const QString& title, const QString& suggested,
                    QString (PostingHistoryDialog::*write)(const QString&) const);
  void Print();

  UiServices& ui_;
  FormatSettings format_settings_;
  QString directory_;
  PostingHistoryModel* runs_ = nullptr;  // children of the dialog
  PostingHistoryFilter* filter_ = nullptr;
  RunRowsModel* rows_ = nullptr;
  QLabel* status_ = nullptr;
  QComboBox* company_ = nullptr;
  QLineEdit* prefix_ = nullptr;
  QComboBox* result_ = nullptr;
  QDateEdit* from_ = nullptr;
  QDateEdit* to_ = nullptr;
  QTableView* runs_view_ = nullptr;
  QLabel* detail_ = nullptr;
  QTableView* rows_view_ = nullptr;
  QPushButton* export_ = nullptr;
  QPushButton* print_ = nullptr;
  QPushButton* close_ = nullptr;
  const HistoryRun* shown_ = nullptr;  // the run whose rows show; null: none
  bool shown_valid_ = false;           // whether shown_ has been set at all
};
