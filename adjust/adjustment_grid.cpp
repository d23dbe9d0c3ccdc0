/*
 * Keeps a table view's current cell tied to the dataset's current record, which RecordsModel
 * exposes as rows. Every move goes to the dataset (MoveToRow, MoveRowsBy, the dataset's own
 * calls). The model's recordsChanged and activeRowMoved signals then bring the view back through
 * SyncCurrentIndex and ShowCurrentCell. Editor text reaches a field only through commitData; a
 * conversion failure is parked in the model and rethrown by WriteEditorText, so the step that
 * asked for it stops inside RunHandler. Column widths are fitted only while they still equal the
 * last fitted set in fitted_widths_. An application-wide focus signal drives Exit when the grid
 * loses the focus.
 */
#include "adjust/adjustment_grid.h"

#include <QAction>
#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <string>
#include <vector>

#include "adjust/cell_delegate.h"
#include "adjust/cell_editor.h"
#include "adjust/grid_actions.h"
#include "adjust/grid_headers.h"
#include "adjust/records_model.h"
#include "db/dataset/data_source.h"
#include "errors/default_error_display.h"
#include "ui/ui_services.h"

AdjustmentGrid::AdjustmentGrid(std::span<const char* const> fields, UiServices& ui,
                               const FormatSettings& settings, QWidget* parent)
    : QTableView(parent),
      ui_(ui),
      model_(new RecordsModel(std::vector<std::string>(fields.begin(), fields.end()), this)),
      actions_(new GridActions(ui, *this)),
      search_(new GridSearch(*this, *model_)) {
  // Another record may stand in the current row afterwards: the cell is left.
  connect(model_, &RecordsModel::recordsAboutToChange, this, &AdjustmentGrid::CloseEditor);
  // A search survives a record change only when the search itself caused it by moving to a found
  // cell; the current index is then put back on the current record.
  connect(model_, &RecordsModel::recordsChanged, this, [this] {
    StopSearchUnlessMoving();
    SyncCurrentIndex();
  });
  connect(model_, &RecordsModel::activeRowMoved, this, &AdjustmentGrid::SyncCurrentIndex);
  connect(model_, &RecordsModel::stateChanged, this, &AdjustmentGrid::StateChanged);
  // When the model asks for the pending editor text, the open editor's text is committed into the
  // field through the delegate.
  connect(model_, &RecordsModel::editedTextWanted, this, [this] {
    if (QLineEdit* editor = Editor()) commitData(editor);
  });
  connect(search_, &GridSearch::changed, this, &AdjustmentGrid::ShowIndicator);
  // A found cell is reached through the dataset like any other move; a failure goes to the error
  // display and leaves the current cell where it was.
  connect(search_, &GridSearch::cellFound, this, [this](int row, int column) {
    RunHandler(ui_, [&] {
      MoveToRow(row);
      SetColumn(column);
    });
  });
  connect(actions_->At(GridActions::kSearch), &QAction::triggered, this,
          [this] { RunHandler(ui_, [this] { Search(); }); });
  connect(actions_->At(GridActions::kCopyFromAbove), &QAction::triggered, this,
          [this] { RunHandler(ui_, [this] { CopyFromRowAbove(); }); });

  auto* titles = new TitleHeader(this);
  connect(titles, &TitleHeader::pressed, this, [this] { setFocus(Qt::MouseFocusReason); });
  setHorizontalHeader(titles);
  auto* indicator = new IndicatorHeader(this);
  // A press that yields a negative row still focuses the grid but moves nothing.
  connect(indicator, &IndicatorHeader::rowPressed, this, [this](int row) {
    setFocus(Qt::MouseFocusReason);
    if (row >= 0) RunHandler(ui_, [&] { MoveToRow(row); });
  });
  setVerticalHeader(indicator);
  setModel(model_);

  auto* delegate = new CellDelegate(settings, this);
  connect(delegate, &CellDelegate::textEdited, this, &AdjustmentGrid::EditorTextEdited);
  connect(delegate, &CellDelegate::characterRefused, this, [this] { ui_.Beep(); });
  setItemDelegate(delegate);

  // No selection is kept: the only highlighted cell is the current one.
  setSelectionMode(QAbstractItemView::NoSelection);
  // Typing opens the cell editor; a click on the current cell does too (see the mouse).
  setEditTriggers(QAbstractItemView::AnyKeyPressed);
  // Tab and Shift+Tab move between the cells; they never take the focus out of the grid.
  setTabKeyNavigation(true);
  setCornerButtonEnabled(false);
  setWordWrap(false);
  setTextElideMode(Qt::ElideNone);
  setAutoScroll(false);
  setFocusPolicy(Qt::StrongFocus);
  setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
  setContextMenuPolicy(Qt::NoContextMenu);
  // Indicator rows and the title row take the same height as the data rows.
  indicator->setDefaultSectionSize(RowHeight());
  indicator->setMinimumSectionSize(RowHeight());
  titles->setFixedHeight(RowHeight());

  // The signal is application-wide because the focus may sit in the cell editor, a child of the
  // grid, rather than in the grid itself.
  connect(qApp, &QApplication::focusChanged, this, &AdjustmentGrid::FocusChanged);
}

// Cuts the focus and model signals first, so that neither reaches a grid being torn down;
// detaching the sources lets go of the dataset.
AdjustmentGrid::~AdjustmentGrid() {
  disconnect(qApp, &QApplication::focusChanged, this, nullptr);
  model_->disconnect(this);
  model_->SetDataSource(nullptr);
  actions_->SetDataSource(nullptr);
}

void AdjustmentGrid::SetDataSource(TDataSource* source) {
  model_->SetDataSource(source);
  actions_->SetDataSource(source);
  // The columns of a new source are the grid's to size.
  fitted_widths_ = ColumnWidths();
  FitColumnsToView();
  SyncCurrentIndex();
}

// Any width that differs from the last fitted set means the user resized a column, and then
// nothing is changed. SetDataSource makes the check pass by recording the current widths first.
void AdjustmentGrid::FitColumnsToView() {
  if (ColumnWidths() != fitted_widths_) return;
  // Cells and titles are drawn 2 pixels in from each side, and the column line takes one more.
  constexpr int kAroundText = 2 + 2 + 1;
  const QFontMetrics metrics = fontMetrics();
  std::vector<ColumnFit> columns;
  for (int c = 0; c < model_->columnCount(); ++c) {
    const ColumnTraits& traits = model_->Traits(c);
    // The least width is the widest of the title and every row's text, plus the 5 pixels around
    // it: text 40 pixels wide gives 45.
    int text = metrics.horizontalAdvance(traits.title);
    for (int r = 0; r < model_->rowCount(); ++r) {
      text = qMax(text, metrics.horizontalAdvance(model_->Text(r, c)));
    }
    columns.push_back({.width = DefaultColumnWidth(metrics, traits.width_chars),
                       .least = text + kAroundText,
                       .may_narrow = traits.may_narrow});
  }
  // The chosen widths are recorded, so the next call recognises them as the grid's own.
  fitted_widths_ = FitColumnWidths(columns, ColumnRoom());
  for (int c = 0; c < model_->columnCount(); ++c) {
    setColumnWidth(c, fitted_widths_[static_cast<std::size_t>(c)]);
  }
}

int AdjustmentGrid::ColumnRoom() {
  // The frame, the title row and the indicator column as they will be laid out.
  updateGeometries();
  const QSize room = maximumViewportSize();
  // The header's length is the summed row heights. When it exceeds the viewport (10 rows of 20
  // pixels, 200 > 180), a vertical scroll bar will appear and its width is taken off.
  const int rows = verticalHeader()->length();
  if (rows <= room.height()) return room.width();
  return room.width() - verticalScrollBar()->sizeHint().width();
}

std::vector<int> AdjustmentGrid::ColumnWidths() const {
  std::vector<int> widths;
  for (int c = 0; c < model_->columnCount(); ++c) widths.push_back(columnWidth(c));
  return widths;
}

// ---- following the dataset ---------------------------------------------------------------

TDataSet* AdjustmentGrid::Data() const {
  // Null both without a dataset and with a closed one, so callers need a single test.
  TDataSet* data = model_->DataSet();
  return data && data->Active() ? data : nullptr;
}

int AdjustmentGrid::ActiveRow() const {
  return model_->Link().ActiveRow();
}

Glyph AdjustmentGrid::CurrentGlyph() const {
  const TDataSet* data = Data();
  // No current row takes precedence; a running search shows over the dataset's state.
  if (!data || ActiveRow() < 0) return Glyph::kNone;
  if (search_->Active()) return Glyph::kSearch;
  switch (data->State()) {
    case TDataSetState::dsEdit:
      return Glyph::kEdit;
    case TDataSetState::dsInsert:
      return Glyph::kInsert;
    default:
      return Glyph::kBrowse;
  }
}

void AdjustmentGrid::StateChanged() {
  // A closed or missing dataset ends editing and searching, since neither has a record left.
  if (!Data()) {
    CloseEditor();
    search_->Stop();
  }
  ShowIndicator();
}

void AdjustmentGrid::ShowIndicator() {
  model_->SetIndicator(CurrentGlyph());
  viewport()->update();
}

void AdjustmentGrid::ShowCurrentCell(int column) {
  const int row = ActiveRow();
  // Without a current record the target is the invalid index, which leaves the view with no
  // current cell.
  const QModelIndex target = row >= 0 ? model_->index(row, column) : QModelIndex();
  // The editor closes and the search stops only when the cell really changes; NoUpdate keeps the
  // selection empty.
  if (target != currentIndex()) {
    CloseEditor();
    StopSearchUnlessMoving();
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
  }
  if (target.isValid()) scrollTo(target);
  ShowIndicator();
}

// ---- moving the current cell ---------------------------------------------------------------

void AdjustmentGrid::MoveToRow(int row) {
  TDataSet* data = Data();
  if (!data || row == ActiveRow()) return;
  const int rowsBefore = model_->rowCount();
  const int activeBefore = ActiveRow();
  // Posting or dropping the pending row may take it out of the rows: those after it move up.
  data->CheckBrowseMode();
  // Example: the active row is 2 and the target is 5. If the row at 2 was an inserted row and is
  // dropped, the rows shrink by one and the wanted record now stands at 4.
  if (model_->rowCount() < rowsBefore && activeBefore >= 0 && row > activeBefore) --row;
  // MoveBy is relative, so the distance is taken from the row current after the check.
  if (row != ActiveRow()) data->MoveBy(row - ActiveRow());
}

void AdjustmentGrid::MoveRowsBy(int distance) {
  if (TDataSet* data = Data()) data->MoveBy(distance);
}

void AdjustmentGrid::SetColumn(int column) {
  // Out-of-range columns are ignored. A failing write throws before the cell changes, so the user
  // stays on the cell with the text.
  if (column == CurrentColumn() || column < 0 || column >= model_->columnCount()) return;
  WriteEditorText();
  ShowCurrentCell(column);
}

int AdjustmentGrid::BottomVisibleRow() const {
  const int last = model_->rowCount() - 1;
  // rowAt gives -1 when the viewport's bottom lies below the last row; the last row then counts,
  // or -1 without rows.
  int row = rowAt(viewport()->height() - 1);
  if (row < 0) return last;
  // Only a row shown whole counts.
  if (rowViewportPosition(row) + rowHeight(row) > viewport()->height() && row > TopVisibleRow()) {
    --row;
  }
  return row;
}

// ---- the cell editor -------------------------------------------------------------------------

QLineEdit* AdjustmentGrid::Editor() const {
  // Only a QLineEdit standing on the current index counts as the editor.
  return qobject_cast<QLineEdit*>(indexWidget(currentIndex()));
}

void AdjustmentGrid::OpenEditor() {
  if (ActiveRow() < 0) return;
  SyncCurrentIndex();
  // AllEditTriggers opens the editor regardless of the view's own trigger setting.
  if (!Editor()) edit(currentIndex(), QAbstractItemView::AllEditTriggers, nullptr);
  if (auto* editor = qobject_cast<CellEditor*>(Editor())) {
    editor->setFocus(Qt::OtherFocusReason);
    editor->SelectWhole();
  }
}

void AdjustmentGrid::CloseEditor() {
  if (QLineEdit* editor = Editor()) closeEditor(editor, QAbstractItemDelegate::NoHint);
}

// commitData goes through the delegate into the model, which keeps a conversion failure rather
// than throwing through Qt; rethrowing it here stops the caller's step.
void AdjustmentGrid::WriteEditorText() {
  QLineEdit* editor = Editor();
  if (!editor) return;
  commitData(editor);
  if (std::exception_ptr failure = model_->TakeWriteFailure()) std::rethrow_exception(failure);
}

bool AdjustmentGrid::UntouchedNewRow() const {
  const TDataSet* data = Data();
  const QLineEdit* editor = Editor();
  const bool typed = editor && editor->isModified();
  // Callers must have an active dataset: Data() is dereferenced unchecked.
  return data->State() == TDataSetState::dsInsert && !data->Modified() && !typed;
}

void AdjustmentGrid::EditorTextEdited(QLineEdit* editor) {
  TDataSet* data = Data();
  // If Edit fails or the dataset still is not editing (a record that cannot be changed), the
  // keystroke is undone.
  const bool editing = data && RunHandler(ui_, [data] { data->Edit(); }) && data->Editing();
  if (!editing) editor->undo();
}

// ---- focus -----------------------------------------------------------------------------------

void AdjustmentGrid::FocusChanged(QWidget* old, QWidget* now) {
  const bool wasInside = old == this || isAncestorOf(old);
  const bool isInside = now == this || isAncestorOf(now);
  // The current cell's highlight depends on the focus, so it is repainted whenever the focus
  // crosses the grid's edge.
  if (wasInside != isInside) viewport()->update();
  if (!wasInside || isInside) return;
  // Leaving counts when another control of the window takes the focus, or when the grid is
  // hidden inside a window that stays; not when the window itself goes or loses activation.
  const bool leaving = now ? now->window() == window() : !isVisible() && window()->isVisible();
  if (leaving) Exit();
}

void AdjustmentGrid::Exit() {
  const bool done = RunHandler(ui_, [this] {
    TDataSet* data = Data();
    if (!data) return;
    if (UntouchedNewRow()) {
      data->Cancel();
    } else {
      WriteEditorText();
    }
  });
  // When the drop or the write failed, the focus returns so that the editor, still holding its
  // text, is in front of the user.
  if (!done && isVisible()) setFocus(Qt::OtherFocusReason);
}

// ---- painting and visibility -----------------------------------------------------------------

void AdjustmentGrid::paintEvent(QPaintEvent* event) {
  QTableView::paintEvent(event);
  // The column lines go on below the last row, down to the bottom of the grid.
  const int rows = model_->rowCount();
  // Lines start at the bottom of the last row, or at the top without rows.
  const int top = rows > 0 ? rowViewportPosition(rows - 1) + rowHeight(rows - 1) : 0;
  if (top >= viewport()->height()) return;
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  const auto color =
      static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this));
  QPainter painter(viewport());
  painter.setPen(QColor::fromRgba(color));
  // Walking screen places makes the lines follow moved columns; each line sits on a column's last
  // pixel.
  for (int visual = 0; visual < model_->columnCount(); ++visual) {
    const int column = ColumnAt(visual);
    const int x = columnViewportPosition(column) + columnWidth(column) - 1;
    painter.drawLine(x, top, x, viewport()->height());
  }
}

void AdjustmentGrid::showEvent(QShowEvent* event) {
  QTableView::showEvent(event);
  search_->Stop();
  // The viewport has its size once shown, so widths are fitted and the current cell is scrolled
  // into view.
  FitColumnsToView();
  SyncCurrentIndex();
}

void AdjustmentGrid::hideEvent(QHideEvent* event) {
  search_->Stop();
  QTableView::hideEvent(event);
}
