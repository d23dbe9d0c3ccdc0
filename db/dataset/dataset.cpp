/*
 * The base dataset's state machine. It covers open and close, cursor moves, and the edit, insert,
 * post, cancel and delete cycle. Each runs as a fixed order of checks, Before/After events,
 * protected hooks and notifications to data sources. State, Bof/Eof, the modified flag and the
 * fields live here, and subclasses do the record work through the Internal* hooks. Every move goes
 * through CheckBrowseMode, so a pending edit is posted or cancelled before the cursor leaves the
 * record.
 */
#include "db/dataset/dataset.h"

#include <algorithm>
#include <exception>

#include "base/text.h"
#include "db/dataset/data_source.h"
#include "db/dataset/fields.h"

namespace {

constexpr char kSDataSetReadOnly[] = "Cannot modify a read-only dataset";

}  // namespace

TDataSet::TDataSet(TComponent* owner) : TComponent(owner) {}

TDataSet::~TDataSet() {
  // DataSetGone clears each source's pointer to this dataset without touching this list.
  for (TDataSource* source : std::vector<TDataSource*>(data_sources_)) source->DataSetGone();
}

void TDataSet::Fire(const TDataSetNotifyEvent& event, TDataSet& dataSet) {
  if (event) event(dataSet);
}

void TDataSet::TellDataSources(TDataEvent event, TField* field) {
  // A source may be detached while an earlier one hears the event.
  for (TDataSource* source : std::vector<TDataSource*>(data_sources_)) {
    // Checks the live list, so a source detached during the loop is not called.
    if (std::find(data_sources_.begin(), data_sources_.end(), source) != data_sources_.end()) {
      source->DataEvent(event, field);
    }
  }
}

void TDataSet::StateAndRecordsChanged() {
  DataEvent(TDataEvent::deUpdateState);
  DataEvent(TDataEvent::deDataSetChange);
}

// --- State checks ---

void TDataSet::CheckActive() const {
  if (!Active()) DatabaseError("Cannot perform this operation on a closed dataset", this);
}

void TDataSet::CheckInactive() const {
  if (Active()) DatabaseError("Cannot perform this operation on an open dataset", this);
}

bool TDataSet::IsEmpty() const noexcept {
  // Example: opening on no rows leaves Bof and Eof true, so the dataset is empty. An insert in
  // progress counts as a record.
  return !Active() || (bof_ && eof_ && state_ != TDataSetState::dsInsert);
}

// --- Open and close ---

void TDataSet::Open() {
  if (Active()) return;
  Fire(BeforeOpen, *this);
  try {
    InternalOpen();
    // With no persistent fields, one field is created per definition and marked default, to be
    // dropped at close. Otherwise the persistent fields are bound by name.
    if (fields_.empty()) {
      CreateFields();
    } else {
      BindFields();
    }
    state_ = TDataSetState::dsBrowse;
    InternalFieldsReady();
    bof_ = true;
    eof_ = InternalFirst() != TGetResult::grOK;
  } catch (...) {
    // The failure path releases exposed values and closes the source, swallowing close errors so
    // the original exception is the one rethrown. It then drops any fields created during this
    // open.
    ReleaseFieldValues();
    try {
      InternalClose();
    } catch (...) {
      // The open's own failure is the one to report.
    }
    BecomeClosed();
    throw;
  }
  StateAndRecordsChanged();
  Fire(AfterOpen, *this);
}

void TDataSet::Close() {
  if (!Active()) return;
  Fire(BeforeClose, *this);
  // Fields stop reading exposed values before the source that holds them is closed.
  ReleaseFieldValues();
  std::exception_ptr failure;
  try {
    InternalClose();
  } catch (...) {
    failure = std::current_exception();
  }
  // The dataset ends closed and the sources are told even when InternalClose threw. The failure is
  // rethrown after that, so AfterClose is skipped.
  BecomeClosed();
  StateAndRecordsChanged();
  if (failure) std::rethrow_exception(failure);
  Fire(AfterClose, *this);
}

void TDataSet::BecomeClosed() {
  // Only fields created at open are destroyed; persistent ones stay, and the next BindFields
  // renumbers them.
  if (default_fields_) fields_.clear();
  default_fields_ = false;
  state_ = TDataSetState::dsInactive;
  bof_ = eof_ = true;
  modified_ = false;
}

// --- Fields ---

TField& TDataSet::AddField(std::unique_ptr<TField> field) {
  CheckInactive();
  field->data_set_ = this;
  fields_.push_back(std::move(field));
  return *fields_.back();
}

void TDataSet::ExposeFieldValues(const TFieldData* values, std::size_t count) noexcept {
  for (const auto& field : fields_) {
    const auto no = static_cast<std::size_t>(field->field_no_);
    // Example: with count 5, field number 3 reads values[2]. Number 0 or 6 gets null and keeps
    // asking GetFieldData.
    const bool exposed = field->FieldKind() == TFieldKind::fkData && no >= 1 && no <= count;
    field->exposed_value_ = exposed ? &values[no - 1] : nullptr;
  }
}

void TDataSet::ReleaseFieldValues() noexcept {
  for (const auto& field : fields_) field->exposed_value_ = nullptr;
}

TField* TDataSet::FindField(std::string_view fieldName) const {
  for (const auto& field : fields_) {
    if (SameText(field->FieldName(), fieldName)) return field.get();
  }
  return nullptr;
}

TField& TDataSet::FieldByName(std::string_view fieldName) const {
  TField* field = FindField(fieldName);
  if (!field) DatabaseErrorFmt("Field '%s' not found", this, fieldName);
  return *field;
}

void TDataSet::CreateFields() {
  for (const TFieldDef& def : field_defs_) {
    std::unique_ptr<TField> field = CreateField(def, this);
    field->data_set_ = this;
    field->field_no_ = def.FieldNo;
    fields_.push_back(std::move(field));
    default_fields_ = true;
  }
}

namespace {

// Types a persistent field may be bound to besides its own: the text kinds among themselves, an
// auto-increment column to an integer field.
bool CompatibleTypes(TFieldType fieldType, TFieldType defType) {
  if (fieldType == defType) return true;
  if (IsTextType(fieldType) && IsTextType(defType)) return true;
  return fieldType == TFieldType::ftInteger && defType == TFieldType::ftAutoInc;
}

}  // namespace

void TDataSet::BindFields() {
  for (const auto& field : fields_) {
    // Reset first, so a non-data field skipped below keeps number 0 rather than a number from an
    // earlier open.
    field->field_no_ = 0;
    if (field->FieldKind() != TFieldKind::fkData) continue;
    const TFieldDef* def = field_defs_.Find(field->FieldName());
    if (!def) DatabaseErrorFmt("Field '%s' not found", this, field->DisplayName());
    // A mismatch throws out of Open, which then closes the dataset again.
    if (!CompatibleTypes(field->DataType(), def->DataType)) {
      DatabaseErrorFmt("Type mismatch for field '%s', expecting: %s actual: %s", this,
                       field->DisplayName(), FieldTypeName(field->DataType()),
                       FieldTypeName(def->DataType));
    }
    field->field_no_ = def->FieldNo;
  }
}

void TDataSet::WriteField(TField& field, const void* data, std::uint32_t size) {
  if (!Editing()) {
    DatabaseError("Dataset not in edit or insert mode", this);
  }
  if (field.ReadOnly()) {
    DatabaseErrorFmt(kSFieldReadOnly, nullptr, field.DisplayName());
  }
  // Modified is set and the change announced only after the hook succeeds; a throwing hook leaves
  // both untouched.
  SetFieldData(field, data, size);
  modified_ = true;
  DataEvent(TDataEvent::deFieldChange, &field);
}

// --- Moves ---

void TDataSet::First() {
  CheckBrowseMode();
  bof_ = true;
  eof_ = InternalFirst() != TGetResult::grOK;
  DataEvent(TDataEvent::deDataSetScroll);
}

bool TDataSet::StepBackward() {
  // Any backward step clears Eof. A failed step sets Bof and keeps the current record.
  if (bof_) return false;
  eof_ = false;
  if (InternalPrior() == TGetResult::grOK) return true;
  bof_ = true;
  return false;
}

void TDataSet::NextInAnyState() {
  CheckBrowseMode();
  if (eof_) return;
  StepForward();
  DataEvent(TDataEvent::deDataSetScroll);
}

void TDataSet::Prior() {
  CheckBrowseMode();
  if (bof_) return;
  StepBackward();
  DataEvent(TDataEvent::deDataSetScroll);
}

void TDataSet::Last() {
  CheckBrowseMode();
  eof_ = true;
  bof_ = InternalLast() != TGetResult::grOK;
  DataEvent(TDataEvent::deDataSetScroll);
}

int TDataSet::MoveBy(int distance) {
  CheckBrowseMode();
  if (distance == 0) return 0;
  int moved = 0;
  // Example: on record 1 of 3, MoveBy(3) succeeds twice, the third step finds nothing and sets
  // Eof, and 2 is returned.
  for (; distance > 0 && !eof_; --distance) {
    if (StepForward()) ++moved;
  }
  for (; distance < 0 && !bof_; ++distance) {
    if (StepBackward()) --moved;
  }
  // One scroll event is sent for the whole move, even when nothing moved.
  DataEvent(TDataEvent::deDataSetScroll);
  return moved;
}

std::int64_t TDataSet::RecordCount() {
  CheckActive();
  return GetRecordCount();
}

std::int64_t TDataSet::RecNo() const {
  return Active() ? GetRecNo() : 0;
}

void TDataSet::ForEachRecord(const std::function<bool(std::int64_t recNo)>& visit) {
  if (!Active()) return;
  std::int64_t recNo = 0;
  VisitRecords([&] { return visit(++recNo); });
}

TGetResult TDataSet::InternalPrior() {
  DatabaseError("Operation not allowed on a unidirectional dataset", this);
}

TGetResult TDataSet::InternalLast() {
  if (InternalFirst() != TGetResult::grOK) return TGetResult::grEOF;
  // The record of the last successful step stays current, because a failing InternalNext leaves it
  // as it was.
  while (InternalNext() == TGetResult::grOK) {
  }
  return TGetResult::grOK;
}

// --- Editing ---

void TDataSet::RunProtected(const std::function<void()>& step, const TDataSetErrorEvent& event) {
  // Only daRetry loops. daFail rethrows and daAbort calls Abort(); without a handler the action
  // stays daFail.
  for (;;) {
    try {
      step();
      return;
    } catch (EDatabaseError& e) {
      TDataAction action = TDataAction::daFail;
      if (event) event(*this, e, action);
      if (action == TDataAction::daFail) throw;
      if (action == TDataAction::daAbort) Abort();
    }
  }
}

void TDataSet::EndEditing() {
  CheckActive();
  if (!Editing()) return;
  // Controls write their typed text first, which may set Modified. Only then is post or cancel
  // decided.
  DataEvent(TDataEvent::deUpdateRecord);
  if (modified_) {
    Post();
  } else {
    Cancel();
  }
}

void TDataSet::Edit() {
  CheckActive();
  if (Editing()) return;
  if (IsEmpty()) return Insert();
  if (!CanModify()) DatabaseError(kSDataSetReadOnly, this);
  Fire(BeforeEdit, *this);
  // If the hook fails and no retry follows, the exception leaves before the state changes, so the
  // dataset stays browsing.
  RunProtected([this] { InternalEdit(); }, OnEditError);
  state_ = TDataSetState::dsEdit;
  modified_ = false;
  DataEvent(TDataEvent::deUpdateState);
  Fire(AfterEdit, *this);
}

void TDataSet::Insert() {
  StartInsert(false);
}

void TDataSet::Append() {
  StartInsert(true);
}

void TDataSet::StartInsert(bool append) {
  CheckBrowseMode();
  if (!CanModify()) DatabaseError(kSDataSetReadOnly, this);
  Fire(BeforeInsert, *this);
  InternalInsert(append);
  // Bof and Eof are saved before being cleared, so a cancelled insert can restore them.
  insert_bof_ = bof_;
  insert_eof_ = eof_;
  appending_ = append;
  state_ = TDataSetState::dsInsert;
  bof_ = eof_ = false;
  try {
    Fire(OnNewRecord, *this);
  } catch (...) {
    // A throwing OnNewRecord rolls the insert back without events, then rethrows.
    DropEdit();
    throw;
  }
  // Values set by OnNewRecord are defaults: leaving the record untouched still drops it.
  modified_ = false;
  StateAndRecordsChanged();
  Fire(AfterInsert, *this);
}

void TDataSet::Post() {
  CheckActive();
  DataEvent(TDataEvent::deUpdateRecord);
  if (!Editing()) return;
  Fire(BeforePost, *this);
  TGetResult result = TGetResult::grOK;
  RunProtected(
      [this, &result] {
        CheckRequiredFields();
        result = InternalPost();
      },
      OnPostError);
  // grEOF means no record is left to show, so the dataset becomes empty. A posted insert leaves a
  // current record.
  if (result != TGetResult::grOK) {
    bof_ = eof_ = true;
  } else if (state_ == TDataSetState::dsInsert) {
    bof_ = eof_ = false;
  }
  state_ = TDataSetState::dsBrowse;
  modified_ = false;
  StateAndRecordsChanged();
  Fire(AfterPost, *this);
}

void TDataSet::Cancel() {
  if (!Editing()) return;
  Fire(BeforeCancel, *this);
  DropEdit();
  StateAndRecordsChanged();
  Fire(AfterCancel, *this);
}

void TDataSet::DropEdit() {
  InternalCancel();
  // Only an insert changed Bof and Eof; an edit left them as they were.
  if (state_ == TDataSetState::dsInsert) {
    bof_ = insert_bof_;
    eof_ = insert_eof_;
  }
  state_ = TDataSetState::dsBrowse;
  modified_ = false;
}

void TDataSet::Delete() {
  CheckActive();
  if (state_ == TDataSetState::dsInsert) return Cancel();
  if (IsEmpty()) DatabaseError("Cannot perform this operation on an empty dataset", this);
  if (!CanModify()) DatabaseError(kSDataSetReadOnly, this);
  // The record goes anyway: an edit in progress on it has nothing left to apply to.
  Cancel();
  Fire(BeforeDelete, *this);
  TGetResult result = TGetResult::grOK;
  RunProtected([this, &result] { result = InternalDelete(); }, OnDeleteError);
  state_ = TDataSetState::dsBrowse;
  // Both flags are set together when InternalDelete reports that no record is left.
  bof_ = eof_ = result != TGetResult::grOK;
  StateAndRecordsChanged();
  Fire(AfterDelete, *this);
}

void TDataSet::CheckRequiredFields() {
  for (const auto& field : fields_) {
    if (field->Required() && !field->ReadOnly() && field->FieldKind() == TFieldKind::fkData &&
        field->IsNull()) {
      DatabaseErrorFmt("Field '%s' must have a value", nullptr, field->DisplayName());
    }
  }
}

void TDataSet::SetFieldData(const TField&, const void*, std::uint32_t) {
  // The editing hooks refuse by default with the read-only message; InternalCancel alone does
  // nothing by default.
  DatabaseError(kSDataSetReadOnly, this);
}

void TDataSet::InternalEdit() {
  DatabaseError(kSDataSetReadOnly, this);
}

void TDataSet::InternalInsert(bool) {
  DatabaseError(kSDataSetReadOnly, this);
}

TGetResult TDataSet::InternalPost() {
  DatabaseError(kSDataSetReadOnly, this);
}

void TDataSet::InternalCancel() {}

TGetResult TDataSet::InternalDelete() {
  DatabaseError(kSDataSetReadOnly, this);
}
