/*
 * Implements the in-memory dataset used by the field tests. Rows live in the public rows vector,
 * and the Internal overrides move current_ over them for TDataSet's navigation. Edits and inserts
 * go through buffer_, a copy of one row that SetFieldData writes and InternalPost stores back.
 */
#include "tests/db/dataset/memory_dataset.h"

#include <cstring>

TFieldDef FieldDef(std::string name, TFieldType type, std::int32_t size, std::int32_t precision) {
  TFieldDef def;
  def.Name = std::move(name);
  def.DataType = type;
  def.Size = size;
  def.Precision = precision;
  return def;
}

// The bytes are copied in the machine's own byte order, the same way the tests build their
// expected bytes.
TMemoryDataSet::Value TMemoryDataSet::Int(std::int32_t v) {
  std::vector<std::uint8_t> bytes(sizeof v);
  std::memcpy(bytes.data(), &v, sizeof v);
  return bytes;
}

// No terminating zero is added.
TMemoryDataSet::Value TMemoryDataSet::Text(std::string_view text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

TMemoryDataSet::TMemoryDataSet(std::vector<TFieldDef> defs, TComponent* owner)
    : TDataSet(owner), defs_(std::move(defs)) {
  SetName("MemData");
}

// Close runs here so that InternalClose and onClose still fire when the dataset is destroyed open.
TMemoryDataSet::~TMemoryDataSet() {
  Close();
}

void TMemoryDataSet::InternalOpen() {
  // The callback runs before the field definitions are rebuilt, so a throw from it leaves them
  // untouched.
  if (onOpen) onOpen();
  FieldDefs().Clear();
  for (const TFieldDef& def : defs_) FieldDefs().Add(def);
  current_ = 0;
}

void TMemoryDataSet::InternalClose() {
  ++closeCalls;
  buffer_.clear();
  current_ = 0;
  if (onClose) onClose();
}

TGetResult TMemoryDataSet::InternalFirst() {
  current_ = 0;
  return rows.empty() ? TGetResult::grEOF : TGetResult::grOK;
}

TGetResult TMemoryDataSet::InternalNext() {
  // On the last row, current_ stays put and EOF is reported.
  if (current_ + 1 >= static_cast<int>(rows.size())) return TGetResult::grEOF;
  ++current_;
  return TGetResult::grOK;
}

TGetResult TMemoryDataSet::InternalPrior() {
  if (forwardOnly) return TDataSet::InternalPrior();
  if (current_ == 0) return TGetResult::grBOF;
  --current_;
  return TGetResult::grOK;
}

TGetResult TMemoryDataSet::InternalLast() {
  if (rows.empty()) return TGetResult::grEOF;
  current_ = static_cast<int>(rows.size()) - 1;
  return TGetResult::grOK;
}

void TMemoryDataSet::VisitRecords(const std::function<bool()>& visit) {
  // The guard resets visiting_ to -1 even when the visitor throws or stops early, so later reads
  // go back to the current row.
  struct Restore {
    int& visiting;
    ~Restore() { visiting = -1; }
  } restore{visiting_};
  for (visiting_ = 0; visiting_ < static_cast<int>(rows.size()); ++visiting_) {
    if (!visit()) return;
  }
}

bool TMemoryDataSet::GetFieldData(const TField& field, TFieldData& out) const {
  const bool editing = State() == TDataSetState::dsEdit || State() == TDataSetState::dsInsert;
  // With no rows and no edit buffer there is nothing to read, so the field reads as null.
  if (visiting_ < 0 && !editing && rows.empty()) return false;
  // Precedence: the row being visited, then the edit buffer, then the current row. FieldNo is
  // 1-based, and at() throws on a bad index.
  const Row& row = visiting_ >= 0 ? rows[static_cast<std::size_t>(visiting_)]
                   : editing      ? buffer_
                                  : rows[static_cast<std::size_t>(current_)];
  const Value& value = row.at(static_cast<std::size_t>(field.FieldNo() - 1));
  if (!value) return false;
  out.Data = value->data();
  out.Size = static_cast<std::uint32_t>(value->size());
  return true;
}

void TMemoryDataSet::SetFieldData(const TField& field, const void* data, std::uint32_t size) {
  // Only the edit buffer is written; a null data pointer makes the value null.
  Value& value = buffer_.at(static_cast<std::size_t>(field.FieldNo() - 1));
  if (!data) {
    value.reset();
  } else {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    value.emplace(bytes, bytes + size);
  }
}

void TMemoryDataSet::InternalEdit() {
  buffer_ = rows.at(static_cast<std::size_t>(current_));
}

void TMemoryDataSet::InternalInsert(bool append) {
  buffer_.assign(defs_.size(), std::nullopt);
  // An append, or an insert into an empty list, goes to the end; any other insert goes before the
  // current row.
  insertAt_ = append || rows.empty() ? static_cast<int>(rows.size()) : current_;
}

TGetResult TMemoryDataSet::InternalPost() {
  // onPost runs first, so a throw from it leaves rows unchanged.
  if (onPost) onPost();
  if (State() == TDataSetState::dsInsert) {
    rows.insert(rows.begin() + insertAt_, buffer_);
    current_ = insertAt_;
  } else {
    rows[static_cast<std::size_t>(current_)] = buffer_;
  }
  // A row the filter refuses stays stored in hidden and is then removed from rows.
  if (!shows || shows(buffer_)) return TGetResult::grOK;
  hidden.push_back(buffer_);
  return RemoveCurrent();
}

void TMemoryDataSet::InternalCancel() {
  buffer_.clear();
}

TGetResult TMemoryDataSet::InternalDelete() {
  return RemoveCurrent();
}

TGetResult TMemoryDataSet::RemoveCurrent() {
  rows.erase(rows.begin() + current_);
  if (rows.empty()) {
    current_ = 0;
    return TGetResult::grEOF;
  }
  // With 3 rows and current_ at 2, removal leaves 2 rows, so current_ becomes 1.
  if (current_ >= static_cast<int>(rows.size())) current_ = static_cast<int>(rows.size()) - 1;
  return TGetResult::grOK;
}
