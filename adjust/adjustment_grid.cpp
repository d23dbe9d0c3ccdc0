#include "adjust/adjustment_grid.h"

#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <string>
#include <vector>

#include "adjust/cell_delegate.h"
#include "adjust/grid_headers.h"
#include "adjust/records_model.h"
#include "db/dataset/data_source.h"
#include "errors/default_error_display.h"
#include "ui/ui_services.h"

AdjustmentGrid::AdjustmentGrid(UiServices& ui, const FormatSettings& settings, QWidget* parent)
    : QTableView(parent),
      ui_(ui),
      model_(new RecordsModel(
          std::vector<std::string>(AdjustmentGridFields().begin(), AdjustmentGridFields().end()),
          this)),
      search_(*this, *model_,
              {
                  .move_to_row = [this](int row) { MoveToRow(row); },
                  .move_to_cell =
                      [this](int row, int column) {
                        return RunHandler(ui_, [&] {
                          MoveToRow(row);
                          SetColumn(column);
                        });
                      },
                  .changed =
                      [this] {
                        model_->SetIndicator(CurrentGlyph());
                        viewport()->update();
                      },
              }) {
  model_->SetHooks({
      // Another record may stand in the current row afterwards: the cell is left.
      .rows_about_to_change = [this] { CloseEditor(); },
      .rows_changed =
          [this] {
            StopSearchUnlessMoving();
            SyncCurrentIndex();
          },
      .active_row_moved = [this] { SyncCurrentIndex(); },
      .state_changed = [this] { StateChanged(); },
      .update_data = [this] { WriteEditorText(); },
  });

  auto* titles = new TitleHeader(this);
  titles->on_press = [this] { setFocus(Qt::MouseFocusReason); };
  setHorizontalHeader(titles);
  auto* indicator = new IndicatorHeader(this);
  indicator->on_press = [this](int row) {
    setFocus(Qt::MouseFocusReason);
    if (row >= 0) RunHandler(ui_, [&] { MoveToRow(row); });
  };
  setVerticalHeader(indicator);
  setModel(model_);

  setItemDelegate(new CellDelegate(
      *this, settings,
      {
          .highlighted = [this](const QModelIndex& index) { return Highlighted(index); },
          .search_matched =
              [this](const QModelIndex& index) {
                const bool current = index.row() == ActiveRow() && index.column() == column_;
                return search_.Active() && current ? static_cast<int>(search_.Text().size()) : 0;
              },
      },
      this));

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
  indicator->setDefaultSectionSize(RowHeight());
  indicator->setMinimumSectionSize(RowHeight());
  titles->setFixedHeight(RowHeight());

  connect(qApp, &QApplication::focusChanged, this, &AdjustmentGrid::FocusChanged);
}

AdjustmentGrid::~AdjustmentGrid() {
  disconnect(qApp, &QApplication::focusChanged, this, nullptr);
  model_->SetHooks({});
  model_->SetDataSource(nullptr);
}

void AdjustmentGrid::SetDataSource(TDataSource* source) {
  model_->SetDataSource(source);
  // The columns of a new source are the grid's to size.
  fitted_widths_ = ColumnWidths();
  FitColumnsToView();
  SyncCurrentIndex();
}

void AdjustmentGrid::FitColumnsToView() {
  if (ColumnWidths() != fitted_widths_) return;
  // Cells and titles are drawn 2 pixels in from each side, and the column line takes one more.
  constexpr int kAroundText = 2 + 2 + 1;
  const QFontMetrics metrics = fontMetrics();
  std::vector<ColumnFit> columns;
  for (int c = 0; c < model_->columnCount(); ++c) {
    const ColumnTraits& traits = model_->Traits(c);
    int text = metrics.horizontalAdvance(traits.title);
    for (int r = 0; r < model_->rowCount(); ++r) {
      text = qMax(text, metrics.horizontalAdvance(model_->Text(r, c)));
    }
    columns.push_back({.width = DefaultColumnWidth(metrics, traits.width_chars),
                       .least = text + kAroundText,
                       .may_narrow = traits.may_narrow});
  }
  fitted_widths_ = FitColumnWidths(columns, ColumnRoom());
  for (int c = 0; c < model_->columnCount(); ++c) {
    setColumnWidth(c, fitted_widths_[static_cast<std::size_t>(c)]);
  }
}

int AdjustmentGrid::ColumnRoom() {
  // The frame, the title row and the indicator column as they will be laid out.
  updateGeometries();
  const QSize room = maximumViewportSize();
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
  TDataSet* data = model_->DataSet();
  return data && data->Active() ? data : nullptr;
}

int AdjustmentGrid::ActiveRow() const {
  return model_->Link().ActiveRow();
}

Glyph AdjustmentGrid::CurrentGlyph() const {
  const TDataSet* data = Data();
  if (!data || ActiveRow() < 0) return Glyph::kNone;
  if (search_.Active()) return Glyph::kSearch;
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
  if (!Data()) {
    CloseEditor();
    search_.Stop();
  }
  model_->SetIndicator(CurrentGlyph());
  viewport()->update();
}

void AdjustmentGrid::SyncCurrentIndex() {
  const int row = ActiveRow();
  if (editor_ && editor_row_ != row) CloseEditor();
  const QModelIndex target = row >= 0 ? model_->index(row, column_) : QModelIndex();
  if (target != currentIndex()) {
    StopSearchUnlessMoving();
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
  }
  if (target.isValid()) scrollTo(target);
  model_->SetIndicator(CurrentGlyph());
  viewport()->update();
}

bool AdjustmentGrid::Highlighted(const QModelIndex& index) const {
  if (index.row() != ActiveRow() || index.column() != column_) return false;
  const QWidget* focus = QApplication::focusWidget();
  return focus == this || isAncestorOf(focus);
}

// ---- moving the current cell ---------------------------------------------------------------

void AdjustmentGrid::MoveToRow(int row) {
  TDataSet* data = Data();
  if (!data || row == ActiveRow()) return;
  const int rowsBefore = model_->rowCount();
  const int activeBefore = ActiveRow();
  // Posting or dropping the pending row may take it out of the rows: those after it move up.
  data->CheckBrowseMode();
  if (model_->rowCount() < rowsBefore && activeBefore >= 0 && row > activeBefore) --row;
  if (row != ActiveRow()) data->MoveBy(row - ActiveRow());
}

void AdjustmentGrid::MoveRowsBy(int distance) {
  if (TDataSet* data = Data()) data->MoveBy(distance);
}

void AdjustmentGrid::SetColumn(int column) {
  if (column == column_ || column < 0 || column >= model_->columnCount()) return;
  WriteEditorText();
  CloseEditor();
  column_ = column;
  StopSearchUnlessMoving();
  SyncCurrentIndex();
}

int AdjustmentGrid::BottomVisibleRow() const {
  const int last = model_->rowCount() - 1;
  int row = rowAt(viewport()->height() - 1);
  if (row < 0) return last;
  // Only a row shown whole counts.
  if (rowViewportPosition(row) + rowHeight(row) > viewport()->height() && row > TopVisibleRow()) {
    --row;
  }
  return row;
}

// ---- the cell editor -------------------------------------------------------------------------

bool AdjustmentGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  if (!QTableView::edit(index, trigger, event)) return false;
  editor_ = qobject_cast<QLineEdit*>(indexWidget(index));
  editor_row_ = index.row();
  return true;
}

void AdjustmentGrid::OpenEditor() {
  const int row = ActiveRow();
  if (row < 0) return;
  if (!editor_) {
    SyncCurrentIndex();
    edit(model_->index(row, column_), QAbstractItemView::AllEditTriggers, nullptr);
  }
  if (auto* editor = qobject_cast<CellEditor*>(editor_.data())) {
    editor->setFocus(Qt::OtherFocusReason);
    editor->SelectWhole();
  }
}

void AdjustmentGrid::CloseEditor() {
  if (editor_) closeEditor(editor_, QAbstractItemDelegate::NoHint);
}

void AdjustmentGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  if (editor == editor_) {
    editor_ = nullptr;
    editor_row_ = -1;
  }
  QTableView::closeEditor(editor, hint);
}

void AdjustmentGrid::WriteEditorText() {
  if (!editor_) return;
  commitData(editor_);
  if (std::exception_ptr failure = model_->TakeWriteFailure()) std::rethrow_exception(failure);
}

bool AdjustmentGrid::UntouchedNewRow() const {
  const TDataSet* data = Data();
  const bool typed = editor_ && editor_->isModified();
  return data->State() == TDataSetState::dsInsert && !data->Modified() && !typed;
}

bool AdjustmentGrid::TextEdited() {
  TDataSet* data = Data();
  if (!data) return false;
  if (!RunHandler(ui_, [data] { data->Edit(); })) return false;
  return data->State() == TDataSetState::dsEdit || data->State() == TDataSetState::dsInsert;
}

void AdjustmentGrid::CharacterRefused() {
  ui_.Beep();
}

// ---- focus -----------------------------------------------------------------------------------

void AdjustmentGrid::FocusChanged(QWidget* old, QWidget* now) {
  const bool wasInside = old == this || isAncestorOf(old);
  const bool isInside = now == this || isAncestorOf(now);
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
  if (!done && isVisible()) setFocus(Qt::OtherFocusReason);
}

// ---- painting and visibility -----------------------------------------------------------------

void AdjustmentGrid::paintEvent(QPaintEvent* event) {
  QTableView::paintEvent(event);
  // The column lines go on below the last row, down to the bottom of the grid.
  const int rows = model_->rowCount();
  const int top = rows > 0 ? rowViewportPosition(rows - 1) + rowHeight(rows - 1) : 0;
  if (top >= viewport()->height()) return;
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  const auto color =
      static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this));
  QPainter painter(viewport());
  painter.setPen(QColor::fromRgba(color));
  for (int visual = 0; visual < model_->columnCount(); ++visual) {
    const int column = ColumnAt(visual);
    const int x = columnViewportPosition(column) + columnWidth(column) - 1;
    painter.drawLine(x, top, x, viewport()->height());
  }
}

void AdjustmentGrid::showEvent(QShowEvent* event) {
  QTableView::showEvent(event);
  search_.Stop();
  FitColumnsToView();
  SyncCurrentIndex();
}

void AdjustmentGrid::hideEvent(QHideEvent* event) {
  search_.Stop();
  QTableView::hideEvent(event);
}
