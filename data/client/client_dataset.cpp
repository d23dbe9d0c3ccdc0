/*
 * Keeps a dataset's rows in memory over the engine's fetched rows and a single cursor, with
 * buffer_ holding the current, edited or inserted row and hasRow_ telling whether the cursor stood
 * on a row at the last read. Opening asks the provider link for the first packet, with metadata
 * and the command parameters, and hands it to FetchedRows, whose callbacks request further packets
 * when needed. Moves, edits and counts then work through rows_ and its cursor. Filter and Locate
 * compile expression text into engine filters. ApplyUpdates sends the change log as a delta and
 * then merges or reconciles the log by what the provider answers.
 */
#include "data/client/client_dataset.h"

#include "base/text.h"
#include "data/client/field_mapping.h"
#include "data/client/locate_expression.h"
#include "data/expr/expr_parser.h"
#include "data/fields/packet_field_types.h"
#include "data/provider/param_packet.h"
#include "data/provider/provider_options.h"
#include "data/resolver/update_types.h"

namespace {

// Booleans count as numbers here; any type that is not text, number, boolean or date-time yields
// kUnsupported.
LocateTerm::Kind LocateKindOf(TFieldType type) {
  if (IsTextType(type)) return LocateTerm::Kind::kText;
  const bool number = IsWholeNumberType(type) || IsDecimalType(type);
  if (number || type == TFieldType::ftBoolean) return LocateTerm::Kind::kNumber;
  if (IsDateTimeType(type)) return LocateTerm::Kind::kDate;
  return LocateTerm::Kind::kUnsupported;
}

// A located value as the regional settings write it for a field of `type`.
std::string LocateValueText(const TLocateValue& v, TFieldType type, const FormatSettings& fs) {
  // The variant's alternative picks the conversion; the field type only chooses date text over
  // date-time text for a TLocateDate. Callers must not pass std::monostate, which std::get would
  // reject; Locate turns it into IsNull first.
  if (const auto* n = std::get_if<std::int64_t>(&v)) return IntToStr(*n);
  if (const auto* d = std::get_if<double>(&v)) return FloatToStr(*d, fs);
  if (const auto* c = std::get_if<Currency>(&v)) return CurrToStr(*c, fs);
  if (const auto* dt = std::get_if<TLocateDate>(&v)) {
    return type == TFieldType::ftDate ? DateToStr(dt->Value, fs) : DateTimeToStr(dt->Value, fs);
  }
  return std::get<std::string>(v);
}

}  // namespace

TClientDataSet::TClientDataSet(TComponent* owner) : TDataSet(owner), link_(*this, this) {}

TClientDataSet::~TClientDataSet() {
  // Set before Close so that InternalClose sends no reset request to the provider.
  destroying_ = true;
  try {
    Close();
  } catch (...) {
    // Nothing can be reported while the window goes.
  }
}

void TClientDataSet::SetCommandText(std::string text) {
  commandText_ = std::move(text);
  params_.ParseSQL(commandText_, true);
}

// False on a closed dataset or an absent attribute; a bool reads as itself, an integer as
// non-zero, and any other value type as true just by being present.
bool TClientDataSet::Attribute(const char* name) const {
  if (rows_ == nullptr) return false;
  const engine::DSAttr* a = rows_->Base().GetAttribute(name);
  if (a == nullptr) return false;
  if (const bool* b = std::get_if<bool>(&a->value)) return *b;
  if (const std::int64_t* n = std::get_if<std::int64_t>(&a->value)) return *n != 0;
  return true;
}

bool TClientDataSet::CanModify() const {
  return Active() && !Attribute("READONLY");
}

// Parameters travel only when asked for and when there are any; otherwise an empty TPacketData
// goes. Each call uses a fresh, discarded TOwnerData.
TPacketData TClientDataSet::Request(std::int32_t count, std::int32_t& recsOut, std::int32_t options,
                                    std::string_view commandText, bool withParams) {
  TPacketData params;
  if (withParams && params_.Count() > 0) params = engine::DSPacket::FromBytes(PackParams(params_));
  TOwnerData ownerData;
  return link_.GetRecords(count, recsOut, options, commandText, params, ownerData);
}

std::int64_t TClientDataSet::RowsInMemory() const {
  return rows_ == nullptr ? 0 : rows_->Base().RowCount();
}

std::int64_t TClientDataSet::ChangeCount() const {
  return rows_ == nullptr ? 0 : rows_->Base().ChangeCount();
}

// ---- open and close ------------------------------------------------------------------------

void TClientDataSet::InternalOpen() {
  link_.AppServer(ProviderName);
  std::int32_t recsOut = 0;
  // The first request carries grMetaData and the parameters, so the packet brings the columns that
  // the field defs are built from.
  TPacketData packet = Request(PacketRecords, recsOut, grMetaData, commandText_, true);
  // Fewer rows than asked means the provider has none left: asking 50 and getting 30 marks the end
  // of data.
  const bool endOfData = recsOut != PacketRecords;
  if (!packet) DatabaseError(kSNoDataProvider, this);
  // Later requests send no command text and no parameters. The settings lambda reads PacketRecords
  // and FetchOnDemand on each call, so changes made while open take effect on the next fetch.
  rows_ = std::make_unique<FetchedRows>(
      std::move(*packet), endOfData,
      [this](std::int32_t count, std::int32_t& out) { return Request(count, out, 0, {}); },
      [this] {
        return FetchedRows::Settings{PacketRecords, FetchOnDemand};
      });
  ReadFieldDefs(rows_->Base().Columns(), FieldDefs());
}

void TClientDataSet::InternalFieldsReady() {
  // Runs once the fields exist, because Compile reads them; every row is fetched before the filter
  // is installed.
  if (filtered_ && !filter_.empty()) {
    rows_->FetchAll();
    InstallFilter();
  }
}

void TClientDataSet::InternalClose() {
  hasRow_ = false;
  appending_ = false;
  // Decided before rows_ is moved away, since Attribute reads rows_.
  const bool reset = link_.Connected() && !destroying_ && !Attribute("NO_RESET_CALL");
  // Rows, change log and link go whatever the reset request does.
  std::unique_ptr<FetchedRows> rows = std::move(rows_);
  struct ReleaseLink {
    ProviderLink& link;
    ~ReleaseLink() { link.Release(); }
  } release{link_};
  if (reset) {
    std::int32_t recsOut = 0;
    Request(0, recsOut, grReset, {});
  }
}

// ---- moves -----------------------------------------------------------------------------------

bool TClientDataSet::ReadCurrent() {
  // Any status but kDSOk, such as kDSNoCurrentRow at Bof or Eof, clears hasRow_.
  hasRow_ = rows_->Cursor().GetCurrentRecord(buffer_) == engine::kDSOk;
  return hasRow_;
}

TGetResult TClientDataSet::InternalFirst() {
  rows_->MoveFirst();
  return ReadCurrent() ? TGetResult::grOK : TGetResult::grEOF;
}

TGetResult TClientDataSet::Step(bool forward) {
  // Saved because a failed move leaves the cursor at Eof or Bof.
  const engine::DSBookmark mark = buffer_.bookmark();
  if (forward ? rows_->MoveNext() : rows_->MovePrior()) {
    ReadCurrent();
    return TGetResult::grOK;
  }
  // The current row stays current.
  if (hasRow_ && rows_->Cursor().MoveToBookmark(mark) != engine::kDSOk) hasRow_ = false;
  return forward ? TGetResult::grEOF : TGetResult::grBOF;
}

TGetResult TClientDataSet::InternalNext() {
  return Step(true);
}

TGetResult TClientDataSet::InternalPrior() {
  return Step(false);
}

TGetResult TClientDataSet::InternalLast() {
  rows_->MoveLast();
  return ReadCurrent() ? TGetResult::grOK : TGetResult::grEOF;
}

std::int64_t TClientDataSet::GetRecNo() const {
  if (rows_ == nullptr || !hasRow_) return 0;
  std::uint32_t n = 0;
  // The engine numbers visible rows from 1, so 0 is free to mean no row.
  return rows_->Cursor().GetRecordNumber(n) == engine::kDSOk ? n : 0;
}

void TClientDataSet::VisitRecords(const std::function<bool()>& visit) {
  if (rows_ == nullptr) return;
  engine::IDSCursor& cursor = rows_->Cursor();
  engine::DSBookmark mark = 0;
  // The position to restore: a bookmarked row, else Bof, else Eof.
  const bool onRow = cursor.GetBookmark(mark) == engine::kDSOk;
  const bool atBof = cursor.AtBof();
  // The cursor goes back to its row (or end) and the fields to the active row, however the
  // visit ends.
  struct Restore {
    TClientDataSet& self;
    engine::IDSCursor& cursor;
    bool onRow, atBof;
    engine::DSBookmark mark;
    ~Restore() {
      self.visiting_ = false;
      if (onRow && cursor.MoveToBookmark(mark) == engine::kDSOk) return;
      if (atBof) {
        cursor.MoveToBof();
      } else {
        cursor.MoveToEof();
      }
    }
  } restore{*this, cursor, onRow, atBof, mark};
  visiting_ = true;
  // Rows go into visited_, not buffer_, so a pending edit stays untouched; GetFieldData reads
  // visited_ while visiting_ is set. MoveNext may fetch further packets.
  for (bool more = rows_->MoveFirst(); more; more = rows_->MoveNext()) {
    rows_->Check(cursor.GetCurrentRecord(visited_));
    if (!visit()) return;
  }
}

std::int64_t TClientDataSet::GetRecordCount() {
  // Counting visible rows needs every row, so every remaining packet is pulled first.
  rows_->FetchAll();
  std::uint32_t n = 0;
  rows_->Check(rows_->Cursor().GetRecordCount(n));
  return n;
}

// ---- values ----------------------------------------------------------------------------------

bool TClientDataSet::GetFieldData(const TField& field, TFieldData& out) const {
  // Fields numbered 0 or below have no column in the rows and read as absent.
  if (rows_ == nullptr || field.FieldNo() <= 0) return false;
  if (visiting_) {
    fieldView_ = visited_.Field(static_cast<std::uint16_t>(field.FieldNo()));
  } else {
    // While inserting, buffer_ holds the new row even though the cursor may stand on none.
    if (!hasRow_ && State() != TDataSetState::dsInsert) return false;
    fieldView_ = buffer_.Field(static_cast<std::uint16_t>(field.FieldNo()));
  }
  // Null and unchanged markers read as absent. out points into fieldView_ and stays valid until
  // the next call.
  if (fieldView_.blank != engine::DSBlank::kValue || fieldView_.data == nullptr) return false;
  out = {fieldView_.data, fieldView_.size};
  return true;
}

void TClientDataSet::SetFieldData(const TField& field, const void* data, std::uint32_t size) {
  if (field.FieldNo() <= 0) {
    DatabaseErrorFmt(kSFieldReadOnly, nullptr, field.DisplayName());
  }
  const auto fieldNo = static_cast<std::uint16_t>(field.FieldNo());
  // A null data pointer writes a null field, not an empty value.
  const engine::DSStatus status =
      data == nullptr ? buffer_.PutNull(fieldNo) : buffer_.PutField(fieldNo, data, size);
  if (status != engine::kDSOk) throw EDBClient(engine::DSStatusText(status), status);
}

// ---- filter and locate --------------------------------------------------------------------

std::vector<std::uint8_t> TClientDataSet::Compile(const std::string& text, TFilterOptions options,
                                                  bool extended) const {
  // extended is true for the filter and false for Locate; the regional Settings govern how values
  // in the text are read.
  return TExprParser(ExprFieldsOf(*this), text, options, extended, Settings).FilterData();
}

void TClientDataSet::InstallFilter() {
  // An empty text drops the installed filter instead of compiling nothing.
  if (filter_.empty()) {
    rows_->DropFilter();
    return;
  }
  rows_->SetFilter(Compile(filter_, FilterOptions, true));
}

void TClientDataSet::RefilterOpen() {
  // A pending edit is settled first. Adding or dropping a filter leaves the cursor at Bof, so
  // First() makes the first visible row current.
  CheckBrowseMode();
  if (filtered_) {
    rows_->FetchAll();
    InstallFilter();
  } else {
    rows_->DropFilter();
  }
  First();
  DataEvent(TDataEvent::deDataSetChange);
}

void TClientDataSet::SetFilter(std::string text) {
  filter_ = std::move(text);
  if (Active() && filtered_) RefilterOpen();
}

void TClientDataSet::SetFiltered(bool on) {
  // An unchanged flag does nothing; turning it off drops the installed filter.
  if (on == filtered_) return;
  filtered_ = on;
  if (Active()) RefilterOpen();
}

bool TClientDataSet::Locate(std::string_view keyFields, const std::vector<TLocateValue>& values,
                            std::uint32_t options) {
  CheckBrowseMode();
  rows_->FetchAll();
  const std::vector<std::string> names = SplitKeyFields(std::string(keyFields));
  std::vector<LocateTerm> terms;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const TField& field = FieldByName(names[i]);
    LocateTerm term{field.FieldName(), LocateKindOf(field.DataType()), false, {}};
    // A missing value searches for null: keys "A;B" with one value look for B being null.
    const TLocateValue& v = i < values.size() ? values[i] : TLocateValue{};
    if (std::holds_alternative<std::monostate>(v)) {
      term.IsNull = true;
    } else {
      term.ValueText = LocateValueText(v, field.DataType(), Settings);
    }
    terms.push_back(std::move(term));
  }
  const bool partial = (options & static_cast<std::uint32_t>(TLocateOption::loPartialKey)) != 0;
  // Without loPartialKey, foNoPartialCompare forbids partial matches.
  TFilterOptions filterOptions = partial ? 0 : foNoPartialCompare;
  if (options & static_cast<std::uint32_t>(TLocateOption::loCaseInsensitive)) {
    filterOptions |= foCaseInsensitive;
  }
  const std::string text = BuildLocateExpression(terms, partial);
  // On no match FindFirst leaves the cursor where it was, so the current row is kept.
  if (!rows_->FindFirst(Compile(text, filterOptions, false))) return false;
  ReadCurrent();
  SetBofEof(false, false);
  DataEvent(TDataEvent::deDataSetScroll);
  return true;
}

// ---- editing ---------------------------------------------------------------------------------

void TClientDataSet::InternalEdit() {
  if (Attribute("DISABLE_EDITS")) DatabaseError(kSNoEdits, this);
}

void TClientDataSet::InternalInsert(bool append) {
  if (Attribute("DISABLE_INSERTS")) DatabaseError(kSNoInserts, this);
  // buffer_ becomes a blank record; append decides where InternalPost places it.
  rows_->Cursor().InitRecord(buffer_);
  appending_ = append;
}

TGetResult TClientDataSet::InternalPost() {
  engine::IDSCursor& cursor = rows_->Cursor();
  if (State() == TDataSetState::dsInsert) {
    // An append fetches every row and goes to Eof so that InsertRecord adds after the last row;
    // otherwise the row goes before the current one.
    if (appending_) {
      rows_->FetchAll();
      cursor.MoveToEof();
    }
    rows_->Check(cursor.InsertRecord(buffer_));
    appending_ = false;
  } else {
    rows_->Check(cursor.ModifyRecord(buffer_));
  }
  // A row written outside the filter has left the view; the cursor stands on the visible row that
  // took its place, or on none.
  return ReadCurrent() ? TGetResult::grOK : TGetResult::grEOF;
}

void TClientDataSet::InternalCancel() {
  appending_ = false;
  // Rereading the cursor's row discards the values edited in buffer_.
  ReadCurrent();
}

TGetResult TClientDataSet::InternalDelete() {
  if (Attribute("DISABLE_DELETES")) DatabaseError(kSNoDeletes, this);
  engine::IDSCursor& cursor = rows_->Cursor();
  // The row after the deleted one becomes current, so it has to be fetched when the deleted row
  // is the last one fetched so far.
  const engine::DSBookmark mark = buffer_.bookmark();
  rows_->MoveNext();
  rows_->Check(cursor.MoveToBookmark(mark));
  // The engine then makes the next visible row current, else the previous one, else Eof.
  rows_->Check(cursor.DeleteRecord());
  return ReadCurrent() ? TGetResult::grOK : TGetResult::grEOF;
}

engine::DSPacket TClientDataSet::Delta() const {
  CheckActive();
  engine::DSPacket delta;
  rows_->Check(rows_->Base().GetDeltaPacket(delta));
  return delta;
}

std::int32_t TClientDataSet::ApplyUpdates(std::int32_t maxErrors) {
  CheckBrowseMode();
  // An empty log returns 0 without contacting the provider.
  if (rows_->Base().ChangeCount() == 0) return 0;
  const engine::DSPacket delta = Delta();
  link_.AppServer(ProviderName);
  std::int32_t errorCount = 0;
  TOwnerData ownerData;
  TPacketData results = link_.ApplyUpdates(delta, maxErrors, errorCount, ownerData);
  // No results packet means every change was written, so the whole log is merged; otherwise each
  // failed row is settled through OnReconcileError.
  if (!results) {
    rows_->Check(rows_->Base().MergeChangeLog());
  } else {
    ReconcileChanges(rows_->Base(), *results, *this, OnReconcileError, ShowException);
  }
  // The current row may have left with a change that was undone.
  if (!ReadCurrent()) SetBofEof(true, InternalFirst() != TGetResult::grOK);
  DataEvent(TDataEvent::deDataSetChange);
  return errorCount;
}
