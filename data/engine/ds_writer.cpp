/*
 * Implements IDSWriter over a PacketBuilder. DescribeColumns builds the RowLayout. The first row,
 * or GetPacket, begins the builder with that layout and the attributes gathered so far. Each row
 * is a slot from AddRow, filled column by column as tracked by row_ and next_, and blob values
 * reach the builder's blob area through blobSink_. Every failure goes through Fail, which keeps
 * the status and detail for ErrorText, and a failed column leaves its row open at that column.
 */
#include "data/engine/ds_writer.h"

#include <utility>

#include "base/text.h"
#include "data/engine/packet_format.h"

namespace engine {

namespace {

class DSWriter final : public IDSWriter {
 public:
  DSWriter() = default;
  DSWriter(const DSWriter&) = delete;  // blobSink_ points back at this object
  DSWriter& operator=(const DSWriter&) = delete;

  // Starts over: the builder is reset, which drops rows not yet handed back. columnCount_ is
  // zeroed before Make, so after a failure layout_ stays null and no row counts as open. attrs_ is
  // kept.
  DSStatus DescribeColumns(std::vector<DSColumn> columns) override {
    builder_ = PacketBuilder();
    row_ = nullptr;
    layout_.reset();
    std::string why;
    columnCount_ = 0;
    if (RowLayout::Make(std::move(columns), layout_, why) != kDSOk) return Fail(kDSBadColumns, why);
    columnCount_ = layout_->count();
    return kDSOk;
  }

  DSStatus AddAttribute(DSAttr attr) override {
    // started() is false again after GetPacket, so attributes may change between packets, but not
    // once a packet's preamble is written.
    if (builder_.started()) return Fail(kDSWriterState, "attributes must precede the rows");
    for (DSAttr& a : attrs_) {
      if (SameText(a.name, attr.name)) {
        a = std::move(attr);
        return kDSOk;
      }
    }
    attrs_.push_back(std::move(attr));
    return kDSOk;
  }

  DSStatus PutRowAttribute(std::uint8_t attribute) override {
    // One test for the common case; the failures are told apart out of the way.
    if (!layout_ || RowIncomplete() || !KnownRowAttribute(attribute)) {
      return RowAttributeFailure();
    }
    // Begin writes the preamble with the current attrs_, which is why attributes must come before
    // the rows.
    if (!builder_.started()) builder_.Begin(layout_, attrs_);
    row_ = builder_.AddRow();
    // The slot's first byte holds the row attribute; the values are then given in column order
    // from next_ = 0.
    row_[0] = attribute;
    next_ = 0;
    return kDSOk;
  }

  DSStatus PutField(const void* data, std::uint32_t size) override {
    if (!RowIncomplete()) return Fail(kDSWriterState, "no row expects a value");
    const DSStatus s = layout_->Encode(row_, next_, data, size, blobSink_);
    // ColumnFailure keeps next_ at this column, so the value can be put again.
    if (s != kDSOk) return ColumnFailure(s, next_);
    ++next_;
    return kDSOk;
  }

  DSStatus PutNull() override { return PutBlank(DSBlank::kNull); }

  DSStatus PutValues(std::span<const DSFieldBytes> values) override {
    // next_ must be 0, so the whole row is given right after PutRowAttribute; a column already put
    // by PutField rules this call out.
    if (!RowIncomplete() || next_ != 0) return Fail(kDSWriterState, "no row expects its values");
    if (values.size() != columnCount_) return Fail(kDSBadValue, "one value per column");
    return FillRow([&](std::uint16_t& failed) {
      return layout_->EncodeRow(row_, values.data(), failed, blobSink_);
    });
  }

  DSStatus PutRow(std::uint8_t attribute, std::span<const DSFieldBytes> values) override {
    // If the values fail, the row stays started and open, and RowCount leaves it out.
    if (const DSStatus s = PutRowAttribute(attribute); s != kDSOk) return s;
    return PutValues(values);
  }

  DSStatus PutRow(std::uint8_t attribute, const DSRowFiller& filler) override {
    if (const DSStatus s = PutRowAttribute(attribute); s != kDSOk) return s;
    return FillRow(
        [&](std::uint16_t& failed) { return filler.Fill(*layout_, row_, failed, blobSink_); });
  }

  DSStatus PutUnchanged() override {
    // The attribute is checked only while a row is open; with none open, PutBlank reports the
    // state error.
    if (RowIncomplete() && row_[0] != kRowModified) {
      return Fail(kDSBadValue, "only a modified row has unchanged fields");
    }
    return PutBlank(DSBlank::kUnchanged);
  }

  std::uint32_t RowCount() const override {
    // The builder counts an open row from its AddRow; e.g. three finished rows and one started
    // give 4 - 1 = 3.
    return builder_.rowCount() - (RowIncomplete() ? 1 : 0);
  }

  DSStatus GetPacket(DSPacket& out) override {
    if (!layout_) return Fail(kDSWriterState, "no columns described");
    if (RowIncomplete()) return Fail(kDSWriterState, "the last row is incomplete");
    // Beginning here lets a packet with no rows still carry its header, columns and attributes.
    if (!builder_.started()) builder_.Begin(layout_, attrs_);
    // Finish releases the slot bytes, so row_ must not keep pointing into them.
    row_ = nullptr;
    if (builder_.Finish(out) != kDSOk) return Fail(kDSTooLarge, "more than 4 GiB");
    return kDSOk;
  }

  std::string ErrorText(DSStatus status) const override {
    std::string text = DSStatusText(status);
    if (status == lastStatus_ && !lastDetail_.empty()) text += ": " + lastDetail_;
    return text;
  }

 private:
  bool RowIncomplete() const { return row_ != nullptr && next_ < columnCount_; }
  static bool KnownRowAttribute(std::uint8_t a) {
    return a == kRowUnchanged || a == kRowDeleted || a == kRowInserted || a == kRowModified;
  }

  // Repeats the tests of PutRowAttribute in the same order, to pick the message for the first one
  // that failed.
  [[gnu::noinline]] DSStatus RowAttributeFailure() {
    if (!layout_) return Fail(kDSWriterState, "no columns described");
    if (RowIncomplete()) return Fail(kDSWriterState, "the previous row is incomplete");
    return Fail(kDSBadValue, "unknown row attribute");
  }

  // Completes the row just started with every value `encode` writes into its slot.
  template <class Encode>
  DSStatus FillRow(const Encode& encode) {
    std::uint16_t failed = 0;
    if (const DSStatus s = encode(failed); s != kDSOk) return ColumnFailure(s, failed);
    next_ = columnCount_;
    return kDSOk;
  }

  // Leaves the row open at column `failed`; apart, so that a row's path builds no text.
  [[gnu::noinline]] DSStatus ColumnFailure(DSStatus status, std::uint16_t failed) {
    // Columns before `failed` keep their encoded values; next_ points at the failed one, so
    // filling resumes there.
    next_ = failed;
    return Fail(status, "column '" + layout_->columns()[failed].name + "'");
  }

  DSStatus PutBlank(DSBlank blank) {
    if (!RowIncomplete()) return Fail(kDSWriterState, "no row expects a value");
    RowLayout::SetBlank(row_, next_, blank);
    ++next_;
    return kDSOk;
  }

  DSStatus Fail(DSStatus status, std::string detail) {
    lastStatus_ = status;
    lastDetail_ = std::move(detail);
    return status;
  }

  std::shared_ptr<const RowLayout> layout_;
  std::vector<DSAttr> attrs_;
  PacketBuilder builder_;
  // Made once: a row of values must not pay for building it per field.
  const BlobSink blobSink_ = [this](std::string_view b) { return builder_.AddBlob(b); };
  std::uint8_t* row_ = nullptr;    // the slot being filled, inside the builder's bytes
  std::uint16_t next_ = 0;         // next column of row_
  std::uint16_t columnCount_ = 0;  // the layout's, kept at hand for the checks of every row
  DSStatus lastStatus_ = kDSOk;
  std::string lastDetail_;
};

}  // namespace

std::unique_ptr<IDSWriter> CreateDSWriter() {
  return std::make_unique<DSWriter>();
}

}  // namespace engine
