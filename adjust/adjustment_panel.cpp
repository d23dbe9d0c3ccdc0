/*
 * Builds the adjustment editor's contents: a caption label in highlight colours, the grid over the
 * given source, and a navigator driving the grid's actions, stacked in a margin-free column. The
 * grid takes all stretch. The panel then places itself into its parent through a new layout with
 * one-pixel margins.
 */
#include "adjust/adjustment_panel.h"

#include <QLabel>
#include <QVBoxLayout>

#include "adjust/adjustment_grid.h"
#include "adjust/record_navigator.h"
#include "adjust/scaled_pixels.h"

AdjustmentPanel::AdjustmentPanel(TDataSource& source, std::span<const char* const> fields,
                                 UiServices& ui, const FormatSettings& settings, QWidget* parent)
    : QWidget(parent) {
  setObjectName("AdjustmentPanel");
  caption_ = new QLabel("Tarifas", this);
  caption_->setObjectName("Caption");
  caption_->setAutoFillBackground(true);
  caption_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  caption_->setIndent(4);
  // Caption colours are taken from the current palette's highlight pair, so they follow the
  // platform style.
  QPalette palette = caption_->palette();
  palette.setColor(QPalette::Window, palette.color(QPalette::Highlight));
  palette.setColor(QPalette::WindowText, palette.color(QPalette::HighlightedText));
  caption_->setPalette(palette);

  grid_ = new AdjustmentGrid(fields, ui, settings, this);
  grid_->setObjectName("DBGridEh2");
  // A table takes no name from a label: a screen reader announces it by the caption's text.
  grid_->setAccessibleName(caption_->text());
  grid_->SetDataSource(&source);
  navigator_ = new RecordNavigator(grid_->Actions(), this);
  navigator_->setObjectName("DBNavigator1");

  // Fixed heights are given at 96 dpi and scaled for the screen; the grid absorbs what remains.
  caption_->setFixedHeight(ScaledPixels(*this, kCaptionHeight));
  navigator_->setFixedHeight(ScaledPixels(*this, RecordNavigator::kHeight));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->setSizeConstraint(QLayout::SetNoConstraint);
  column->addWidget(caption_);
  column->addWidget(grid_, 1);
  column->addWidget(navigator_);

  // The panel fills its parent inside the parent's one-pixel bevel, whatever its children would
  // like.
  auto* inside = new QVBoxLayout(parent);
  inside->setContentsMargins(1, 1, 1, 1);
  inside->setSizeConstraint(QLayout::SetNoConstraint);
  inside->addWidget(this);
}
