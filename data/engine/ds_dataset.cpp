/*
 * Keeps fetched rows inside the packets they arrived in and layers edits over them through a
 * change log keyed by row id. AppendPacket numbers fetched rows consecutively across packets, so a
 * fetched id finds its chunk by binary search, while ids carrying kInsertedId index inserted_
 * directly. Insert, Modify, Delete and Revert edit the log and order_, bumping version_ whenever
 * the order changes other than by appending, which cursors compare to revalidate their positions.
 * Readers go through CurrentSlot, Field and FillRecord; MergeChangeLog folds the log into the
 * rows, and GetDeltaPacket emits it in first-change order.
 */
#include "data/engine/ds_dataset.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "base/text.h"
#include "data/engine/packet_format.h"
#include "data/engine/record_access.h"

namespace engine {

namespace {

// Columns returns a reference, so the empty answer needs static storage that outlives the call.
const std::vector<DSColumn> kNoColumns;

// Fetched row ids stay below the inserted-row bit.
constexpr std::uint32_t kMaxFetched = kInsertedId - 1;

}  // namespace

DSDataset::DSDataset(std::shared_ptr<const RowLayout> layout, std::vector<DSAttr> attrs)
    : layout_(std::move(layout)), attrs_(std::move(attrs)) {}

// Mutable last status and detail let const methods report failures; ErrorText adds the detail only
// when asked about that same status.
DSStatus DSDataset::Fail(DSStatus status, std::string detail) const {
  lastStatus_ = status;
  lastDetail_ = std::move(detail);
  return status;
}

std::string DSDataset::ErrorText(DSStatus status) const {
  std::string text = DSStatusText(status);
  if (status == lastStatus_ && !lastDetail_.empty()) text += ": " + lastDetail_;
  return text;
}

// Row ids continue from fetchedCount_: with 100 rows fetched, a 50-row packet gives ids 100 to 149
// and a chunk with firstId 100. Appending at the end leaves version_ alone, since cursor positions
// stay valid.
DSStatus DSDataset::AppendPacket(DSPacket packet, bool endOfData) {
  ParsedPacket parsed;
  std::string why;
  if (ParsePacket(packet.bytes(), parsed, why) != kDSOk) return Fail(kDSBadPacket, why);
  if (layout_ && !layout_->SameShape(*parsed.layout)) {
    return Fail(kDSLayoutMismatch, "columns differ from the first packet's");
  }
  // Written as a subtraction because fetchedCount_ never exceeds kMaxFetched, so the right side
  // cannot wrap while a sum could.
  if (parsed.rowCount > kMaxFetched - fetchedCount_) {
    return Fail(kDSTooLarge, "more rows than a dataset can hold");
  }
  // The first packet fixes the layout and attributes; attributes of later packets are dropped.
  if (!layout_) {
    layout_ = parsed.layout;
    attrs_ = std::move(parsed.attrs);
  }
  // Geometric growth: many small packets must not re-allocate the order for each one.
  const std::size_t needed = order_.size() + parsed.rowCount;
  if (needed > order_.capacity()) order_.reserve(std::max(needed, order_.capacity() * 2));
  order_.resize(order_.size() + parsed.rowCount);
  std::iota(order_.end() - parsed.rowCount, order_.end(), fetchedCount_);
  // A zero-row packet adds no chunk, which keeps chunk firstIds strictly increasing for
  // ChunkIndex.
  if (parsed.rowCount > 0) {
    chunks_.push_back(Chunk{std::move(packet), parsed.rowsOffset, fetchedCount_, parsed.rowCount,
                            parsed.blobOffset, parsed.blobSize});
    fetchedCount_ += parsed.rowCount;
  }
  endOfData_ = endOfData;
  return kDSOk;
}

const std::vector<DSColumn>& DSDataset::Columns() const {
  return layout_ ? layout_->columns() : kNoColumns;
}

const DSAttr* DSDataset::GetAttribute(std::string_view name) const {
  return FindAttr(attrs_, name);
}

// Replaces the first attribute whose name SameText matches, else appends a new one.
void DSDataset::SetAttribute(DSAttr attr) {
  for (DSAttr& a : attrs_) {
    if (SameText(a.name, attr.name)) {
      a = std::move(attr);
      return;
    }
  }
  attrs_.push_back(std::move(attr));
}

// Rows deleted under logging stay in order_ hidden, so they are subtracted here.
std::uint32_t DSDataset::RowCount() const {
  return static_cast<std::uint32_t>(order_.size()) - deletedCount_;
}

std::uint32_t DSDataset::ChangeCount() const {
  return static_cast<std::uint32_t>(changes_.size());
}

// upper_bound finds the first chunk starting past id; the one before holds it. With firstIds 0,
// 100, 150, id 120 stops at index 2 and answers 1.
std::size_t DSDataset::ChunkIndex(DSBookmark id) const {
  auto it = std::upper_bound(chunks_.begin(), chunks_.end(), id,
                             [](DSBookmark v, const Chunk& c) { return v < c.firstId; });
  return static_cast<std::size_t>(it - chunks_.begin()) - 1;
}

// Non-const because ReplaceValues writes through it. A fetched id 120 in the chunk starting at 100
// lies 20 slot widths past rowsOffset.
std::uint8_t* DSDataset::BaseSlot(DSBookmark id) {
  if (id & kInsertedId) return inserted_[id & ~kInsertedId].get();
  Chunk& c = chunks_[ChunkIndex(id)];
  return c.bytes.data() + c.rowsOffset + std::size_t{id - c.firstId} * layout_->width();
}

// Caches the found chunk's range so SlotFinder::Slot serves later ids in that packet without a
// search; inserted ids leave the cache as it was.
const std::uint8_t* DSDataset::SlotFinder::Find(DSBookmark id) {
  if (id & kInsertedId) return ds_.inserted_[id & ~kInsertedId].get();
  const Chunk& c = ds_.chunks_[ds_.ChunkIndex(id)];
  first_ = c.firstId;
  count_ = c.rowCount;
  rows_ = c.bytes.data() + c.rowsOffset;
  return rows_ + std::size_t{id - first_} * width_;
}

// The const_cast only reaches BaseSlot's lookup; nothing is written here.
const std::uint8_t* DSDataset::OriginalSlot(DSBookmark id) const {
  return const_cast<DSDataset*>(this)->BaseSlot(id);
}

const std::uint8_t* DSDataset::CurrentSlot(DSBookmark id) const {
  SlotFinder originals(*this);
  return CurrentSlot(id, originals);
}

// Only a modified row has its own current slot; inserted and deleted changes fall back to the base
// slot.
const std::uint8_t* DSDataset::ChangedSlot(DSBookmark id, SlotFinder& originals) const {
  auto it = changes_.find(id);
  if (it != changes_.end() && it->second.current) return it->second.current.get();
  return originals.Slot(id);
}

bool DSDataset::DeletedChange(DSBookmark id) const {
  auto it = changes_.find(id);
  return it != changes_.end() && it->second.kind == kRowDeleted;
}

// A logged change's kind wins over the status byte kept at slot offset 0.
std::uint8_t DSDataset::Attribute(DSBookmark id) const {
  auto it = changes_.find(id);
  if (it != changes_.end()) return it->second.kind;
  return OriginalSlot(id)[0];
}

// References with kSideRef index sideBlobs_ and must match the stored length; others are offsets
// into the row's packet blob area, checked with a 64-bit sum so ref + length cannot wrap. Inserted
// rows have side blobs only.
BlobResolver DSDataset::Blobs(DSBookmark id) const {
  return [this, id](std::uint32_t ref, std::uint32_t length) -> const std::uint8_t* {
    if (ref & kSideRef) {
      const std::uint32_t index = ref & ~kSideRef;
      if (index >= sideBlobs_.size() || sideBlobs_[index].size() != length) return nullptr;
      return reinterpret_cast<const std::uint8_t*>(sideBlobs_[index].data());
    }
    if (id & kInsertedId) return nullptr;
    const Chunk& c = chunks_[ChunkIndex(id)];
    if (std::uint64_t{ref} + length > c.blobSize) return nullptr;
    return c.bytes.data() + c.blobOffset + ref;
  };
}

// Only blob fields need a resolver; the rest share one empty resolver.
DSValueView DSDataset::Field(DSBookmark id, const std::uint8_t* slot, std::uint16_t index) const {
  if (layout_->IsBlob(index)) return layout_->Decode(slot, index, Blobs(id));
  // Made once: a filter or a save reads every field of every row.
  static const BlobResolver kNoBlobs;
  return layout_->Decode(slot, index, kNoBlobs);
}

// The record gets its own copy of every blob value, and the field is rewritten to a side reference
// into the record's blob list, so the record points at no dataset bytes. The status byte is
// cleared and the attribute passed separately.
void DSDataset::FillRecord(DSBookmark id, const std::uint8_t* slot, DSRecord& out) const {
  RecordAccess::Shape(out, layout_);
  std::vector<std::uint8_t>& dst = RecordAccess::slot(out);
  std::memcpy(dst.data(), slot, layout_->width());
  dst[0] = 0;
  for (std::uint16_t i = 0; i < layout_->count(); ++i) {
    if (!layout_->IsBlob(i) || RowLayout::GetBlank(slot, i) != DSBlank::kValue) continue;
    const DSValueView v = Field(id, slot, i);
    std::vector<std::string>& blobs = RecordAccess::blobs(out);
    blobs.emplace_back(reinterpret_cast<const char*>(v.data), v.size);
    WriteU32(dst.data() + layout_->offset(i),
             kSideRef | static_cast<std::uint32_t>(blobs.size() - 1));
  }
  RecordAccess::SetRowInfo(out, id, Attribute(id));
}

// Accepts the very layout object or any layout of the same shape.
DSStatus DSDataset::CheckRecord(const DSRecord& record) const {
  const auto& layout = RecordAccess::layout(record);
  if (!layout_ || !layout || (layout != layout_ && !layout->SameShape(*layout_))) {
    return Fail(kDSBadValue, "the record is not shaped for this dataset");
  }
  return kDSOk;
}

// Each blob value is copied into sideBlobs_ and the field rewritten as (side index, length); a
// zero length or unresolved blob stores an empty string with length 0.
std::unique_ptr<std::uint8_t[]> DSDataset::SlotFromRecord(const DSRecord& record) {
  const std::uint32_t width = layout_->width();
  auto slot = std::make_unique<std::uint8_t[]>(width);
  std::memcpy(slot.get(), RecordAccess::slot(record).data(), width);
  slot[0] = 0;
  for (std::uint16_t i = 0; i < layout_->count(); ++i) {
    // A record never carries unchanged markers into the rows.
    if (RowLayout::GetBlank(slot.get(), i) == DSBlank::kUnchanged) {
      RowLayout::SetBlank(slot.get(), i, DSBlank::kNull);
    }
    if (!layout_->IsBlob(i) || RowLayout::GetBlank(slot.get(), i) != DSBlank::kValue) continue;
    std::uint8_t* field = slot.get() + layout_->offset(i);
    const std::uint32_t len = ReadU32(field + 4);
    const std::uint8_t* bytes = len ? RecordAccess::Blob(record, ReadU32(field), len) : nullptr;
    sideBlobs_.push_back(bytes ? std::string(reinterpret_cast<const char*>(bytes), len)
                               : std::string());
    WriteU32(field, kSideRef | static_cast<std::uint32_t>(sideBlobs_.size() - 1));
    WriteU32(field + 4, bytes ? len : 0);
  }
  return slot;
}

// One resolver serves both slots because it resolves packet and side references alike.
bool DSDataset::SameAsOriginal(DSBookmark id, const std::uint8_t* slot) const {
  const std::uint8_t* original = OriginalSlot(id);
  const BlobResolver blobs = Blobs(id);
  for (std::uint16_t i = 0; i < layout_->count(); ++i) {
    if (!layout_->SameValue(original, blobs, slot, blobs, i)) return false;
  }
  return true;
}

// The id's low bits are inserted_'s index before the push; a pos past the end appends.
DSStatus DSDataset::Insert(std::size_t pos, const DSRecord& record, DSBookmark& id) {
  if (DSStatus s = CheckRecord(record); s != kDSOk) return s;
  if (inserted_.size() >= kMaxFetched) return Fail(kDSTooLarge, "too many inserted rows");
  id = kInsertedId | static_cast<DSBookmark>(inserted_.size());
  inserted_.push_back(SlotFromRecord(record));
  order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(std::min(pos, order_.size())), id);
  if (logging_) changes_[id] = Change{kRowInserted, nextSeq_++, nullptr};
  ++version_;
  return kDSOk;
}

// A modified row gets its new values replaced, and its change drops once they equal the original
// again. An unlogged row under logging is logged only if it differs.
DSStatus DSDataset::Modify(DSBookmark id, const DSRecord& record) {
  if (DSStatus s = CheckRecord(record); s != kDSOk) return s;
  if (IsDeleted(id)) return Fail(kDSNotVisible, "the row is deleted");
  auto slot = SlotFromRecord(record);
  auto it = changes_.find(id);
  if (it != changes_.end() && it->second.kind == kRowModified) {
    it->second.current = std::move(slot);
    if (SameAsOriginal(id, it->second.current.get())) changes_.erase(it);
    return kDSOk;
  }
  if (it == changes_.end() && logging_) {
    if (!SameAsOriginal(id, slot.get())) {
      changes_[id] = Change{kRowModified, nextSeq_++, std::move(slot)};
    }
    return kDSOk;
  }
  // An inserted row, or logging off: the values are replaced where they stand.
  ReplaceValues(id, slot.get());
  return kDSOk;
}

// Keeps the base row's status byte so fetched rows keep their status.
void DSDataset::ReplaceValues(DSBookmark id, std::uint8_t* slot) {
  std::uint8_t* base = BaseSlot(id);
  slot[0] = base[0];
  std::memcpy(base, slot, layout_->width());
}

// A logged delete leaves the row in order_, hidden, and counts it; an inserted row or logging off
// removes it from order_. Cursors tell these apart by whether the order's size changed.
DSStatus DSDataset::Delete(DSBookmark id) {
  auto it = changes_.find(id);
  if (it != changes_.end()) {
    switch (it->second.kind) {
      case kRowDeleted:
        return Fail(kDSNotVisible, "the row is deleted already");
      case kRowInserted:
        changes_.erase(it);
        break;  // nothing of it ever reached the fetched rows: it vanishes
      default:
        it->second.kind = kRowDeleted;
        it->second.current.reset();
        ++deletedCount_;
        return kDSOk;
    }
  } else if (logging_) {
    changes_[id] = Change{kRowDeleted, nextSeq_++, nullptr};
    ++deletedCount_;
    return kDSOk;
  }
  RemoveFromOrder({id});
  return kDSOk;
}

// Reverting an insert removes the row; reverting a delete restores the count; reverting a modify
// drops the new values.
DSStatus DSDataset::Revert(DSBookmark id) {
  auto it = changes_.find(id);
  if (it == changes_.end()) return kDSOk;
  std::unordered_set<DSBookmark> removed;
  RevertOne(id, removed);
  RemoveFromOrder(removed);
  return kDSOk;
}

// Inserted slots are freed but their inserted_ entries stay, so inserted_.size() and with it later
// inserted ids never repeat.
void DSDataset::RemoveFromOrder(const std::unordered_set<DSBookmark>& removed) {
  if (removed.empty()) return;
  std::erase_if(order_, [&](DSBookmark id) { return removed.count(id) != 0; });
  for (DSBookmark id : removed) {
    if (id & kInsertedId) inserted_[id & ~kInsertedId].reset();
  }
  ++version_;
}

void DSDataset::MergeOne(DSBookmark id, std::unordered_set<DSBookmark>& removed) {
  auto it = changes_.find(id);
  if (it == changes_.end()) return;
  Fold(id, it->second, removed);
  changes_.erase(it);
}

// Inserted rows need nothing here: they already sit in order_ with their own values.
void DSDataset::Fold(DSBookmark id, Change& c, std::unordered_set<DSBookmark>& removed) {
  if (c.kind == kRowModified) {
    ReplaceValues(id, c.current.get());
  } else if (c.kind == kRowDeleted) {
    --deletedCount_;
    removed.insert(id);
  }
}

void DSDataset::RevertOne(DSBookmark id, std::unordered_set<DSBookmark>& removed) {
  auto it = changes_.find(id);
  if (it == changes_.end()) return;
  if (it->second.kind == kRowInserted) removed.insert(id);
  if (it->second.kind == kRowDeleted) --deletedCount_;
  changes_.erase(it);
}

// version_ is bumped even when no row left, so cursors revalidate after a merge.
DSStatus DSDataset::MergeChangeLog() {
  std::unordered_set<DSBookmark> removed;
  // Every change goes: the log is emptied at once rather than row by row.
  for (auto& [id, change] : changes_) Fold(id, change, removed);
  changes_.clear();
  RemoveFromOrder(removed);
  ++version_;
  return kDSOk;
}

// A modified row takes two delta records, original then new. Changes with seq 1 delete, seq 2
// modify, seq 3 insert get records 1, 2 to 3, and 4.
std::vector<DSDataset::DeltaEntry> DSDataset::DeltaOrder() const {
  std::vector<DeltaEntry> entries;
  entries.reserve(changes_.size());
  for (const auto& [id, change] : changes_) entries.push_back(DeltaEntry{id, 0, 0, &change});
  // No two changes share a sequence number.
  std::sort(entries.begin(), entries.end(),
            [](const DeltaEntry& a, const DeltaEntry& b) { return a.change->seq < b.change->seq; });
  std::uint32_t recNo = 1;
  for (DeltaEntry& e : entries) {
    const std::uint32_t rows = e.change->kind == kRowModified ? 2 : 1;
    e.firstRecNo = recNo;
    e.lastRecNo = recNo + rows - 1;
    recNo += rows;
  }
  return entries;
}

// The LCID attribute is left out of the delta. An inserted row's original slot already holds its
// latest values, since Modify writes them in place.
DSStatus DSDataset::GetDeltaPacket(DSPacket& out) const {
  out = DSPacket();
  if (changes_.empty()) return kDSOk;
  std::vector<DSAttr> attrs;
  for (const DSAttr& a : attrs_) {
    if (!SameText(a.name, "LCID")) attrs.push_back(a);
  }
  PacketBuilder builder;
  builder.Begin(layout_, attrs);
  for (const DeltaEntry& e : DeltaOrder()) {
    const Change& c = *e.change;
    const BlobResolver blobs = Blobs(e.id);
    const std::uint8_t* original = OriginalSlot(e.id);
    DSStatus s = kDSOk;
    if (c.kind == kRowModified) {
      s = builder.CopySlot(original, kRowUnchanged, blobs);
      std::uint8_t* row = nullptr;
      if (s == kDSOk) s = builder.CopySlot(c.current.get(), kRowModified, blobs, &row);
      // Fields equal to the original are marked unchanged in the new-values record.
      for (std::uint16_t i = 0; s == kDSOk && i < layout_->count(); ++i) {
        if (layout_->SameValue(original, blobs, c.current.get(), blobs, i)) {
          RowLayout::SetBlank(row, i, DSBlank::kUnchanged);
        }
      }
    } else {
      s = builder.CopySlot(original, c.kind, blobs);
    }
    if (s != kDSOk) return Fail(s, "a row's blob value is missing");
  }
  if (builder.Finish(out) != kDSOk) return Fail(kDSTooLarge, "the delta exceeds 4 GiB");
  return kDSOk;
}

// The delta is complete and unlogged; with an empty log it holds the columns and no rows.
DSStatus DSDataset::GetDelta(std::unique_ptr<IDSBase>& out) const {
  auto delta = std::make_unique<DSDataset>(layout_, attrs_);
  std::erase_if(delta->attrs_, [](const DSAttr& a) { return SameText(a.name, "LCID"); });
  delta->logging_ = false;
  delta->endOfData_ = true;
  if (!changes_.empty()) {
    DSPacket packet;
    if (DSStatus s = GetDeltaPacket(packet); s != kDSOk) return s;
    if (DSStatus s = delta->AppendPacket(std::move(packet), true); s != kDSOk) {
      return Fail(s, delta->lastDetail_);
    }
  }
  out = std::move(delta);
  return kDSOk;
}

// Writes current values with each row's attribute as status; logged deletions are skipped.
DSStatus DSDataset::StreamPacket(DSPacket& out) const {
  if (!layout_) return Fail(kDSBadColumns, "the dataset has no columns yet");
  PacketBuilder builder;
  builder.Begin(layout_, attrs_);
  for (DSBookmark id : order_) {
    if (IsDeleted(id)) continue;
    if (builder.CopySlot(CurrentSlot(id), Attribute(id), Blobs(id)) != kDSOk) {
      return Fail(kDSBadValue, "a row's blob value is missing");
    }
  }
  if (builder.Finish(out) != kDSOk) return Fail(kDSTooLarge, "the packet exceeds 4 GiB");
  return kDSOk;
}

// Shares the layout and copies the attributes, with no rows.
DSStatus DSDataset::CloneStructure(std::unique_ptr<IDSBase>& out) const {
  if (!layout_) return Fail(kDSBadColumns, "the dataset has no columns yet");
  out = std::make_unique<DSDataset>(layout_, attrs_);
  return kDSOk;
}

// Without columns, the first appended packet supplies the layout.
std::unique_ptr<IDSBase> CreateDSBase() {
  return std::make_unique<DSDataset>();
}

DSStatus CreateDSBase(std::vector<DSColumn> columns, std::vector<DSAttr> attrs,
                      std::unique_ptr<IDSBase>& out) {
  std::shared_ptr<const RowLayout> layout;
  std::string why;
  if (DSStatus s = RowLayout::Make(std::move(columns), layout, why); s != kDSOk) return s;
  out = std::make_unique<DSDataset>(std::move(layout), std::move(attrs));
  return kDSOk;
}

}  // namespace engine
