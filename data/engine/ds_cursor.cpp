#include <algorithm>
#include <utility>

#include "data/engine/ds_dataset.h"
#include "data/engine/record_access.h"

namespace engine {

namespace {

// One row of a dataset as filters and predicates see it.
class RowRef final : public DSRowView {
 public:
  RowRef(const DSDataset& ds, DSBookmark id, const std::uint8_t* slot)
      : ds_(ds), id_(id), slot_(slot) {}
  std::uint16_t FieldCount() const override { return ds_.layout()->count(); }
  DSValueView Field(std::uint16_t fieldNo) const override {
    if (fieldNo < 1 || fieldNo > FieldCount()) return DSValueView{};
    return ds_.Field(id_, slot_, fieldNo - 1);
  }
  DSRowSlot Slot() const override { return {slot_, &ds_.layout()}; }

 private:
  const DSDataset& ds_;
  DSBookmark id_;
  const std::uint8_t* slot_;
};

class DSCursor final : public IDSCursor {
 public:
  explicit DSCursor(DSDataset& ds) : ds_(ds), version_(ds.version()) {}

  void MoveToBof() override { at_ = At::kBof; }
  void MoveToEof() override { at_ = At::kEof; }
  bool AtBof() const override { return at_ == At::kBof; }
  bool AtEof() const override { return at_ == At::kEof; }

  DSStatus MoveRelative(std::int32_t n) override {
    if (n == 0) return OnRow() ? kDSOk : kDSNoCurrentRow;
    const std::ptrdiff_t size = static_cast<std::ptrdiff_t>(ds_.order().size());
    std::ptrdiff_t i;
    if (at_ == At::kBof) {
      i = -1;
    } else if (at_ == At::kEof) {
      i = size;
    } else {
      // A row that has left the order leaves pos_ on its successor.
      i = static_cast<std::ptrdiff_t>(pos_);
      if (!Sync() && n > 0) --i;
    }
    const int step = n > 0 ? 1 : -1;
    DSDataset::SlotFinder slots(ds_);
    for (std::int64_t left = n > 0 ? n : -std::int64_t{n}; left > 0; --left) {
      i = NextVisible(i, step, size, slots);
      if (i < 0) {
        at_ = At::kBof;
        return kDSBof;
      }
      if (i >= size) {
        at_ = At::kEof;
        return kDSEof;
      }
    }
    SetRow(static_cast<std::size_t>(i));
    return kDSOk;
  }

  DSStatus GetCurrentRecord(DSRecord& out) const override {
    if (!OnRow()) return NoRow();
    ds_.FillRecord(id_, ds_.CurrentSlot(id_), out);
    return kDSOk;
  }

  DSStatus GetField(std::uint16_t fieldNo, DSValueView& out) const override {
    return ReadField(fieldNo, out, false);
  }

  DSStatus GetFields(std::vector<DSValueView>& out) const override {
    if (!OnRow()) return NoRow();
    const std::uint8_t* slot = ds_.CurrentSlot(id_);
    const std::uint16_t count = ds_.layout()->count();
    out.resize(count);
    for (std::uint16_t i = 0; i < count; ++i) out[i] = ds_.Field(id_, slot, i);
    return kDSOk;
  }

  DSStatus GetOriginalField(std::uint16_t fieldNo, DSValueView& out) const override {
    return ReadField(fieldNo, out, true);
  }

  DSStatus GetRowAttribute(std::uint8_t& out) const override {
    if (!OnRow()) return NoRow();
    out = ds_.Attribute(id_);
    return kDSOk;
  }

  DSStatus GetBookmark(DSBookmark& out) const override {
    if (!OnRow()) return NoRow();
    out = id_;
    return kDSOk;
  }

  DSStatus MoveToBookmark(DSBookmark bookmark) override {
    const auto& order = ds_.order();
    const auto it = std::find(order.begin(), order.end(), bookmark);
    if (it == order.end()) return ds_.Fail(kDSBadBookmark, "no such row");
    const auto pos = static_cast<std::size_t>(it - order.begin());
    if (!Visible(pos)) return ds_.Fail(kDSNotVisible, "the row is deleted or filtered out");
    SetRow(pos);
    return kDSOk;
  }

  DSStatus GetRecordNumber(std::uint32_t& out) const override {
    if (!OnRow()) return NoRow();
    std::uint32_t n = 1;
    DSDataset::SlotFinder slots(ds_);
    for (std::size_t i = 0; i < pos_; ++i) n += Visible(i, slots) ? 1 : 0;
    out = n;
    return kDSOk;
  }

  DSStatus MoveToRecordNumber(std::uint32_t recordNo) override {
    std::uint32_t n = 0;
    DSDataset::SlotFinder slots(ds_);
    for (std::size_t i = 0; recordNo > 0 && i < ds_.order().size(); ++i) {
      if (Visible(i, slots) && ++n == recordNo) {
        SetRow(i);
        return kDSOk;
      }
    }
    return ds_.Fail(kDSBadBookmark, "no row number " + std::to_string(recordNo));
  }

  DSStatus GetRecordCount(std::uint32_t& out) const override {
    if (filters_.empty()) {
      out = ds_.RowCount();
      return kDSOk;
    }
    std::uint32_t n = 0;
    DSDataset::SlotFinder slots(ds_);
    for (std::size_t i = 0; i < ds_.order().size(); ++i) n += Visible(i, slots) ? 1 : 0;
    out = n;
    return kDSOk;
  }

  void InitRecord(DSRecord& out) const override {
    if (ds_.layout()) RecordAccess::Shape(out, ds_.layout());
  }

  DSStatus InsertRecord(const DSRecord& record) override {
    const std::size_t pos = OnRow() ? pos_ : ds_.order().size();
    DSBookmark id = 0;
    if (DSStatus s = ds_.Insert(pos, record, id); s != kDSOk) return s;
    SetRow(pos);
    if (!Visible(pos)) MoveOffHiddenRow(pos + 1);
    return kDSOk;
  }

  DSStatus ModifyRecord(const DSRecord& record) override {
    if (!OnRow()) return NoRow();
    if (!Visible(pos_)) return Hidden();
    if (DSStatus s = ds_.Modify(id_, record); s != kDSOk) return s;
    if (Sync() && !Visible(pos_)) MoveOffHiddenRow(pos_ + 1);
    return kDSOk;
  }

  DSStatus DeleteRecord() override {
    if (!OnRow()) return NoRow();
    if (!Visible(pos_)) return Hidden();
    const std::size_t size = ds_.order().size();
    if (DSStatus s = ds_.Delete(id_); s != kDSOk) return s;
    // The row either stays in the order, hidden, or has left it and pos_ names its successor.
    MoveOffHiddenRow(ds_.order().size() == size ? pos_ + 1 : pos_);
    return kDSOk;
  }

  DSStatus RevertRecord() override {
    if (!OnRow()) return NoRow();
    const std::size_t size = ds_.order().size();
    if (DSStatus s = ds_.Revert(id_); s != kDSOk) return s;
    if (ds_.order().size() != size) {
      // An inserted row disappeared: its successor becomes current.
      version_ = ds_.version();
      at_ = At::kRow;
      if (pos_ < ds_.order().size()) {
        id_ = ds_.order()[pos_];
      } else {
        at_ = At::kEof;
      }
    }
    return kDSOk;
  }

  DSStatus AddFilter(DSRowPredicate filter, DSFilterId& id) override {
    if (!filter) return ds_.Fail(kDSBadFilter, "empty filter");
    Filter f;
    f.row = std::move(filter);
    return Add(std::move(f), id);
  }

  DSStatus AddSlotFilter(DSSlotScan filter, DSFilterId& id) override {
    if (!filter) return ds_.Fail(kDSBadFilter, "empty filter");
    Filter f;
    f.slot = std::move(filter);
    return Add(std::move(f), id);
  }

  const std::shared_ptr<const RowLayout>& Layout() const override { return ds_.layout(); }

  DSStatus DropFilter(DSFilterId id) override {
    const auto it = std::find_if(filters_.begin(), filters_.end(),
                                 [id](const Filter& f) { return f.id == id; });
    if (it == filters_.end()) return ds_.Fail(kDSBadFilter, "unknown filter");
    filters_.erase(it);
    at_ = At::kBof;
    return kDSOk;
  }

  DSStatus FindFirst(const DSRowPredicate& test) override {
    if (!test) return ds_.Fail(kDSBadFilter, "empty search");
    DSDataset::SlotFinder slots(ds_);
    for (std::size_t i = 0; i < ds_.order().size(); ++i) {
      const DSBookmark id = ds_.order()[i];
      if (Visible(i, slots) && test(RowRef(ds_, id, ds_.CurrentSlot(id, slots)))) {
        SetRow(i);
        return kDSOk;
      }
    }
    return kDSNotFound;
  }

 private:
  enum class At { kBof, kRow, kEof };
  // A filter tests either a row view or, cheaper, the row's slot.
  struct Filter {
    DSFilterId id = 0;
    DSRowPredicate row;
    DSSlotScan slot;
  };

  DSStatus Add(Filter filter, DSFilterId& id) {
    filter.id = id = nextFilterId_++;
    filters_.push_back(std::move(filter));
    at_ = At::kBof;
    return kDSOk;
  }

  void SetRow(std::size_t pos) {
    at_ = At::kRow;
    pos_ = pos;
    id_ = ds_.order()[pos];
    version_ = ds_.version();
  }

  // Brings pos_ up to date after rows left or entered the order; false when the row is gone
  // (pos_ then names its successor).
  bool Sync() const {
    if (version_ == ds_.version()) return true;
    const auto& order = ds_.order();
    if (pos_ < order.size() && order[pos_] == id_) {
      version_ = ds_.version();
      return true;
    }
    const auto it = std::find(order.begin(), order.end(), id_);
    if (it == order.end()) {
      pos_ = std::min(pos_, order.size());
      return false;
    }
    pos_ = static_cast<std::size_t>(it - order.begin());
    version_ = ds_.version();
    return true;
  }

  bool OnRow() const { return at_ == At::kRow && Sync() && !ds_.IsDeleted(id_); }

  DSStatus NoRow() const { return ds_.Fail(kDSNoCurrentRow, "the cursor is not on a row"); }
  DSStatus Hidden() const { return ds_.Fail(kDSNotVisible, "the row is filtered out"); }

  // The current row is gone from view: the first visible row from order position `next` on
  // becomes current, else the last visible one before pos_, else the cursor goes to Eof.
  void MoveOffHiddenRow(std::size_t next) {
    const std::size_t size = ds_.order().size();
    DSDataset::SlotFinder slots(ds_);
    for (std::size_t i = next; i < size; ++i) {
      if (Visible(i, slots)) return SetRow(i);
    }
    for (std::size_t i = std::min(pos_, size); i-- > 0;) {
      if (Visible(i, slots)) return SetRow(i);
    }
    at_ = At::kEof;
  }

  // The order position after `i`, `step` at a time, whose row is visible; outside [0, size)
  // when there is none.
  std::ptrdiff_t NextVisible(std::ptrdiff_t i, int step, std::ptrdiff_t size,
                             DSDataset::SlotFinder& slots) const {
    if (ds_.ChangeCount() == 0 && filters_.size() == 1 && filters_.front().slot) {
      // The common filtered walk: no change to look up and one slot test, handed runs of rows
      // that follow one another in one packet. The runs grow from a few rows, so that a row
      // found near the start costs no look at the rows beyond it.
      const DSSlotScan& scan = filters_.front().slot;
      const DSBookmark* order = ds_.order().data();
      const auto stride = step * static_cast<std::ptrdiff_t>(ds_.layout()->width());
      const bool fetchedOnly = ds_.OnlyFetchedRows();
      std::ptrdiff_t most = kFirstRun;
      for (i += step; i >= 0 && i < size; most = std::min(most * 2, size)) {
        const DSBookmark id = order[i];
        const std::uint8_t* first = slots.Slot(id);
        const std::ptrdiff_t room = step > 0 ? size - i : i + 1;
        const std::ptrdiff_t run = FollowingRows(
            order, i, step, std::min({most, room, std::ptrdiff_t{slots.RowsOnward(id, step)}}),
            fetchedOnly);
        const auto passed =
            static_cast<std::ptrdiff_t>(scan(first, static_cast<std::size_t>(run), stride));
        if (passed < run) return i + step * passed;
        i += step * run;
      }
      return i;
    }
    do {
      i += step;
    } while (i >= 0 && i < size && !Visible(static_cast<std::size_t>(i), slots));
    return i;
  }

  static constexpr std::ptrdiff_t kFirstRun = 16;

  // How many of the order positions i, i + step, ... (at most `limit`) hold rows whose ids follow
  // one another.
  static std::ptrdiff_t FollowingRows(const DSBookmark* order, std::ptrdiff_t i, int step,
                                      std::ptrdiff_t limit, bool fetchedOnly) {
    const DSBookmark id = order[i];
    const auto follows = [&](std::ptrdiff_t k) {
      return order[i + step * k] == static_cast<DSBookmark>(id + step * k);
    };
    // Increasing ids follow one another all the way when the last one does.
    if (fetchedOnly && follows(limit - 1)) return limit;
    std::ptrdiff_t run = 1;
    while (run < limit && follows(run)) ++run;
    return run;
  }

  bool Visible(std::size_t pos) const {
    DSDataset::SlotFinder slots(ds_);
    return Visible(pos, slots);
  }
  // A walk over many rows passes one finder, which keeps their packet at hand.
  bool Visible(std::size_t pos, DSDataset::SlotFinder& slots) const {
    const DSBookmark id = ds_.order()[pos];
    if (ds_.IsDeleted(id)) return false;
    if (filters_.empty()) return true;
    const std::uint8_t* slot = ds_.CurrentSlot(id, slots);
    for (const Filter& f : filters_) {
      if (!(f.slot ? f.slot(slot, 1, 0) == 0 : RowPasses(f.row, id, slot))) return false;
    }
    return true;
  }
  // Apart, so that a walk's loop over slot filters stays small enough to be inlined.
  [[gnu::noinline]] bool RowPasses(const DSRowPredicate& test, DSBookmark id,
                                   const std::uint8_t* slot) const {
    return test(RowRef(ds_, id, slot));
  }

  DSStatus ReadField(std::uint16_t fieldNo, DSValueView& out, bool original) const {
    if (!OnRow()) return NoRow();
    if (fieldNo < 1 || fieldNo > ds_.layout()->count()) {
      return ds_.Fail(kDSBadFieldNo, "field " + std::to_string(fieldNo));
    }
    const std::uint8_t* slot = original ? ds_.OriginalSlot(id_) : ds_.CurrentSlot(id_);
    out = ds_.Field(id_, slot, fieldNo - 1);
    return kDSOk;
  }

  DSDataset& ds_;
  At at_ = At::kBof;
  DSBookmark id_ = 0;
  mutable std::size_t pos_ = 0;
  mutable std::uint64_t version_;
  std::vector<Filter> filters_;
  DSFilterId nextFilterId_ = 1;
};

}  // namespace

DSStatus DSDataset::CreateCursor(std::unique_ptr<IDSCursor>& out) {
  if (!layout_) return Fail(kDSBadColumns, "the dataset has no columns yet");
  out = std::make_unique<DSCursor>(*this);
  return kDSOk;
}

}  // namespace engine
