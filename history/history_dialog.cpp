/*
 * A dialog that reads the posting record of a directory, lists its runs through a filter proxy,
 * and shows the rows of the selected run below. The constructor's order matters: BuildFilters
 * needs the runs model and the filter, and BuildViews lays out the filter widgets. BuildButtons
 * adds to the layout BuildViews created and then calls ShowSelectedRun, which uses the views, the
 * detail label and the print button. ShowSelectedRun is called on changes of selection and of
 * filter layout. It remembers the run it last showed, so it rereads rows only when that run
 * changes. Export and print act on the filtered runs or on the selected run's rows already loaded.
 */
#include "history/history_dialog.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QTextDocument>
#include <QVBoxLayout>
#include <set>

#include "config/system_format_settings.h"
#include "history/history_csv.h"
#include "history/history_filter.h"
#include "history/history_model.h"
#include "history/posting_report.h"
#include "history/run_rows_model.h"
#include "posting/posting_record.h"

namespace {

// DecodeDate splits the TDateTime into year, month and day, which QDate takes as they are.
QDate CalendarDate(TDateTime day) {
  int year = 0, month = 0, dayOfMonth = 0;
  DecodeDate(day, year, month, dayOfMonth);
  return {year, month, dayOfMonth};
}

// A label that names `control` for the keyboard (Alt+letter) and for a screen reader.
QLabel* LabelFor(const QString& text, QWidget* control) {
  auto* label = new QLabel(text);
  label->setBuddy(control);
  // Strips the mnemonic "&" and the colon, so "&Compañía:" is announced as "Compañía".
  control->setAccessibleName(QString(text).remove(u'&').remove(u':'));
  return label;
}

QTableView* TableView(const QString& name, QAbstractItemModel* model) {
  auto* view = new QTableView;
  view->setObjectName(name);
  view->setAccessibleName(name);
  view->setModel(model);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab leaves the table instead of moving between its cells, so the tab order set in BuildButtons
  // reaches every control.
  view->setTabKeyNavigation(false);
  view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Rows are one line of text plus 6 pixels high and are never resized.
  view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
  return view;
}

QPushButton* Button(const QString& text, const char* name) {
  auto* button = new QPushButton(text);
  button->setObjectName(name);
  // Strips "&" and the ellipsis, so "&Exportar…" is announced as "Exportar".
  button->setAccessibleName(QString(text).remove(u'&').remove(u'…'));
  // Enter belongs to the list of runs and the filters, never to a button.
  button->setAutoDefault(false);
  return button;
}

QString SuggestedName(const QString& what) {
  // The prefix, then today's date in yyyy-MM-dd form, then ".csv".
  return what + QDate::currentDate().toString(Qt::ISODate) + QStringLiteral(".csv");
}

}  // namespace

PostingHistoryDialog::PostingHistoryDialog(UiServices& ui, const QString& directory,
                                           const QString& company, const FormatSettings& fs,
                                           QWidget* parent)
    : QDialog(parent), ui_(ui), format_settings_(fs), directory_(directory) {
  setObjectName(QStringLiteral("PostingHistoryDialog"));
  setWindowTitle(QStringLiteral("Historial de contabilizaciones"));
  setSizeGripEnabled(true);
  const QString path = QString::fromStdString(PostingRecordPath(directory.toStdString()));
  // The model takes the history read from the record's path. Being parented to the dialog, it goes
  // with it.
  runs_ = new PostingHistoryModel(ReadPostingHistory(path), fs, this);
  filter_ = new PostingHistoryFilter(this);
  filter_->setSourceModel(runs_);
  rows_ = new RunRowsModel(fs, this);
  // This order is required: see how each Build step relies on the ones before it.
  BuildFilters(company);
  BuildViews();
  BuildButtons();
  ShowStatus();
  resize(960, 620);
  // Sized to the first rows the view shows, not to the whole record.
  runs_view_->resizeColumnsToContents();
  // Selecting the first row raises currentRowChanged, which fills the rows of that run.
  if (filter_->rowCount() > 0) runs_view_->selectRow(0);
  runs_view_->setFocus(Qt::OtherFocusReason);
}

PostingHistoryDialog::~PostingHistoryDialog() = default;

void PostingHistoryDialog::BuildFilters(const QString& company) {
  company_ = new QComboBox;
  company_->setObjectName(QStringLiteral("company"));
  company_->addItem(QStringLiteral("(todas)"), QString());
  std::set<QString> companies;
  // 0 means no run has been seen yet.
  TDateTime first = 0, last = 0;
  for (const HistoryRun& run : runs_->History().runs) {
    if (run.result == RunResult::kUnreadable) continue;
    companies.insert(run.company);
    // first ends as the earliest start and last as the latest. Unreadable lines are skipped, since
    // they have no start.
    if (first == 0 || run.started < first) first = run.started;
    last = std::max(last, run.started);
  }
  // The company passed in is offered even without runs of its own, so it can be preselected.
  if (!company.isEmpty()) companies.insert(company);
  for (const QString& c : companies) company_->addItem(c, c);
  // findData gives -1 when the company is not listed, and that is raised to 0, the "(todas)"
  // entry.
  company_->setCurrentIndex(std::max(0, company_->findData(company)));

  prefix_ = new QLineEdit;
  prefix_->setObjectName(QStringLiteral("prefix"));
  prefix_->setClearButtonEnabled(true);

  result_ = new QComboBox;
  result_->setObjectName(QStringLiteral("result"));
  // -1 stands for no result filter and becomes nullopt in the handler below.
  result_->addItem(QStringLiteral("(todos)"), -1);
  for (RunResult r :
       {RunResult::kPosted, RunResult::kNothing, RunResult::kFailed, RunResult::kUnreadable}) {
    result_->addItem(ResultText(r), static_cast<int>(r));
  }

  const QString dateFormat = QtShortDateFormat(format_settings_);
  const QDate today = QDate::currentDate();
  // The date range starts out spanning every readable run, or today alone when there is none.
  from_ = new QDateEdit(first > 0 ? CalendarDate(first) : today);
  to_ = new QDateEdit(last > 0 ? CalendarDate(last) : today);
  for (QDateEdit* date : {from_, to_}) {
    date->setDisplayFormat(dateFormat);
    date->setCalendarPopup(true);
  }
  from_->setObjectName(QStringLiteral("from"));
  to_->setObjectName(QStringLiteral("to"));

  // The filter is set here directly, because the connections below are made only after the widgets
  // got their starting values.
  filter_->SetCompany(company_->currentData().toString());
  ApplyDateRange();
  connect(company_, &QComboBox::currentIndexChanged, this,
          [this] { filter_->SetCompany(company_->currentData().toString()); });
  connect(prefix_, &QLineEdit::textChanged, filter_, &PostingHistoryFilter::SetPrefix);
  connect(result_, &QComboBox::currentIndexChanged, this, [this] {
    const int r = result_->currentData().toInt();
    filter_->SetResult(r < 0 ? std::nullopt : std::optional(static_cast<RunResult>(r)));
  });
  connect(from_, &QDateEdit::dateChanged, this, &PostingHistoryDialog::ApplyDateRange);
  connect(to_, &QDateEdit::dateChanged, this, &PostingHistoryDialog::ApplyDateRange);
}

void PostingHistoryDialog::ApplyDateRange() {
  filter_->SetDateRange(from_->date(), to_->date());
}

void PostingHistoryDialog::BuildViews() {
  runs_view_ = TableView(QStringLiteral("Contabilizaciones"), filter_);
  runs_view_->setSortingEnabled(false);
  runs_view_->horizontalHeader()->setStretchLastSection(true);
  // The rows in view are not the record's lines; unreadable ones carry their number themselves.
  runs_view_->verticalHeader()->hide();
  // eventFilter takes the Enter key on the list of runs.
  runs_view_->installEventFilter(this);
  detail_ = new QLabel;
  detail_->setObjectName(QStringLiteral("detail"));
  detail_->setWordWrap(true);
  detail_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  rows_view_ = TableView(QStringLiteral("Filas de la contabilización"), rows_);
  // The selection model exists only after TableView has called setModel.
  connect(runs_view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &PostingHistoryDialog::ShowSelectedRun);
  // Filtering anew is a change of layout, after which the current run may be hidden: the view
  // does not report that as a change of the current row.
  connect(filter_, &QAbstractItemModel::layoutChanged, this,
          &PostingHistoryDialog::ShowSelectedRun);

  status_ = new QLabel;
  status_->setObjectName(QStringLiteral("status"));
  status_->setWordWrap(true);

  auto* filters = new QHBoxLayout;
  filters->addWidget(LabelFor(QStringLiteral("&Compañía:"), company_));
  filters->addWidget(company_);
  filters->addWidget(LabelFor(QStringLiteral("&Prefijo:"), prefix_));
  filters->addWidget(prefix_);
  filters->addWidget(LabelFor(QStringLiteral("&Resultado:"), result_));
  filters->addWidget(result_);
  filters->addWidget(LabelFor(QStringLiteral("&Desde:"), from_));
  filters->addWidget(from_);
  filters->addWidget(LabelFor(QStringLiteral("&Hasta:"), to_));
  filters->addWidget(to_);
  filters->addStretch();

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(status_);
  layout->addLayout(filters);
  // The list of runs and the list of rows share the extra height 3 to 2.
  layout->addWidget(runs_view_, 3);
  layout->addWidget(detail_);
  layout->addWidget(rows_view_, 2);
}

void PostingHistoryDialog::BuildButtons() {
  export_ = Button(QStringLiteral("&Exportar…"), "export");
  auto* menu = new QMenu(export_);
  menu->addAction(QStringLiteral("Contabilizaciones en vista…"), this,
                  &PostingHistoryDialog::AskExportRuns);
  menu->addAction(QStringLiteral("Filas de la contabilización seleccionada…"), this,
                  &PostingHistoryDialog::AskExportRows);
  export_->setMenu(menu);
  print_ = Button(QStringLiteral("&Imprimir…"), "print");
  close_ = Button(QStringLiteral("Cerrar"), "close");
  connect(print_, &QPushButton::clicked, this, &PostingHistoryDialog::Print);
  connect(close_, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(export_);
  buttons->addWidget(print_);
  buttons->addStretch();
  buttons->addWidget(close_);
  // The cast relies on BuildViews having run first: it made the dialog's QVBoxLayout.
  static_cast<QVBoxLayout*>(layout())->addLayout(buttons);
  QWidget* const order[] = {company_,   prefix_,    result_, from_,  to_,
                            runs_view_, rows_view_, export_, print_, close_};
  // Each control is chained to the next, from the company filter down to Close.
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
  // Fills the rows, the detail and the print state once the print button exists, even before any
  // row is current.
  ShowSelectedRun();
}

void PostingHistoryDialog::ShowStatus() {
  const PostingHistory& history = runs_->History();
  const int runs = static_cast<int>(
      std::count_if(history.runs.begin(), history.runs.end(),
                    [](const HistoryRun& r) { return r.result != RunResult::kUnreadable; }));
  // Every line of the history that is not a run counts as unreadable.
  const int unreadable = static_cast<int>(history.runs.size()) - runs;
  QString text;
  switch (history.state) {
    case PostingHistory::State::kAbsent:
      text = QStringLiteral("No hay contabilizaciones: no se encontró %1.").arg(history.path);
      break;
    case PostingHistory::State::kUnreadable:
      text = QStringLiteral("No se pudo leer %1: %2.").arg(history.path, history.problem);
      break;
    case PostingHistory::State::kRead:
      text = runs == 1 ? QStringLiteral("1 contabilización en %1.").arg(history.path)
                       : QStringLiteral("%1 contabilizaciones en %2.").arg(runs).arg(history.path);
      if (unreadable == 1) text += QStringLiteral(" 1 línea ilegible.");
      if (unreadable > 1) text += QStringLiteral(" %1 líneas ilegibles.").arg(unreadable);
      break;
  }
  status_->setText(text);
}

const HistoryRun* PostingHistoryDialog::SelectedRun() const {
  const QModelIndex current = runs_view_->currentIndex();
  if (!current.isValid()) return nullptr;
  // RunAt maps the row in view through the filter to the run of the history.
  const HistoryRun& run = filter_->RunAt(current.row());
  // An unreadable line is not treated as a selected run, so Print and the export of rows refuse
  // it.
  return run.result == RunResult::kUnreadable ? nullptr : &run;
}

void PostingHistoryDialog::ShowSelectedRun() {
  const QModelIndex current = runs_view_->currentIndex();
  const HistoryRun* selected = current.isValid() ? &filter_->RunAt(current.row()) : nullptr;
  // Each key typed into a filter asks again; the rows are read only when the run changed.
  if (shown_valid_ && selected == shown_) return;
  shown_ = selected;
  shown_valid_ = true;
  RunRows rows;
  QString detail;
  if (selected != nullptr) {
    const HistoryRun& run = *selected;
    if (run.result == RunResult::kUnreadable) {
      detail = MessageText(run);
    } else {
      // The rows are read again from the record's file for this run.
      rows = ReadRunRows(runs_->History().path, run);
      if (run.result == RunResult::kFailed) detail = QStringLiteral("Error: ") + run.message;
      // A newline separates the problem only when a failure message is already there.
      if (!rows.problem.isEmpty()) detail += (detail.isEmpty() ? "" : "\n") + rows.problem;
    }
  }
  rows_->SetRows(std::move(rows));
  rows_view_->resizeColumnsToContents();
  detail_->setText(detail);
  detail_->setVisible(!detail.isEmpty());
  // Print is enabled only while a readable run is current.
  print_->setEnabled(SelectedRun() != nullptr);
}

bool PostingHistoryDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == runs_view_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        key->modifiers() == Qt::NoModifier) {
      // Enter moves into the first row of the run's rows when there are any. The key is consumed
      // either way, so it goes no further.
      if (rows_->rowCount() > 0) {
        rows_view_->setFocus(Qt::TabFocusReason);
        rows_view_->setCurrentIndex(rows_->index(0, 0));
      }
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

QString PostingHistoryDialog::ExportRuns(const QString& path) const {
  std::vector<const HistoryRun*> runs;
  // Exports the runs in view order, as filtered, unreadable lines included.
  for (int row = 0; row < filter_->rowCount(); ++row) runs.push_back(&filter_->RunAt(row));
  return WriteCsvFile(path, RunsCsv(runs, format_settings_));
}

QString PostingHistoryDialog::ExportRows(const QString& path) const {
  // The rows already loaded for the current run, so nothing is read again.
  return WriteCsvFile(path, RowsCsv(rows_->Rows(), format_settings_));
}

void PostingHistoryDialog::AskExportRuns() {
  AskAndExport(QStringLiteral("Exportar contabilizaciones"), SuggestedName("contabilizaciones-"),
               &PostingHistoryDialog::ExportRuns);
}

void PostingHistoryDialog::AskExportRows() {
  const HistoryRun* run = SelectedRun();
  // Exporting rows needs a readable run to be current. Without one the user is told and nothing is
  // asked.
  if (run == nullptr) {
    ui_.ShowInformation("Seleccione una contabilización.");
    return;
  }
  AskAndExport(QStringLiteral("Exportar filas"),
               SuggestedName(QStringLiteral("%1-%2-").arg(run->company, run->prefix)),
               &PostingHistoryDialog::ExportRows);
}

// `write` is ExportRuns or ExportRows. Both give "" on success, else the reason.
void PostingHistoryDialog::AskAndExport(const QString& title, const QString& suggested,
                                        QString (PostingHistoryDialog::*write)(const QString&)
                                            const) {
  const QString path =
      QFileDialog::getSaveFileName(this, title, suggested, QStringLiteral("CSV (*.csv)"));
  // An empty path means the user cancelled the file dialog.
  if (path.isEmpty()) return;
  const QString failure = (this->*write)(path);
  if (!failure.isEmpty()) ui_.ShowErrorDialog("No se pudo exportar: " + failure.toStdString());
}

void PostingHistoryDialog::Print() {
  const HistoryRun* run = SelectedRun();
  if (run == nullptr) return;
  // The report is built from the rows already loaded for the run.
  const std::unique_ptr<QTextDocument> report =
      PostingReport(directory_, *run, rows_->Rows(), format_settings_);
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, this);
  dialog.setWindowTitle(QStringLiteral("Imprimir contabilización"));
  // The report is printed only if the user accepts the print dialog.
  if (dialog.exec() == QDialog::Accepted) report->print(&printer);
}
