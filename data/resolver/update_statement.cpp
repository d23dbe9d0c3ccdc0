/*
 * Turns a delta's column descriptions into ResolveColumn entries, then builds the text and
 * parameters of an insert, update, delete or key select for one changed row at a time. Each build
 * first works out a shape string for the row and reads its values into old_ and new_. It always
 * refills the parameters, but rewrites the text only when the shape differs from the one the
 * SQLText already holds, so rows that are alike share both the text and the parameter slots. The
 * mutable shape_, old_ and new_ are scratch space shared by the const builders, so one builder
 * handles one row at a time.
 */
#include "data/resolver/update_statement.h"

#include "base/exceptions.h"
#include "base/text.h"
#include "data/fields/packet_field_types.h"
#include "db/sql/sql_params.h"

using engine::DSBlank;
using engine::DSType;
using engine::DSValueView;

namespace {

// The double space is part of the message text, which the header quotes exactly.
constexpr char kSNoKey[] = "Unable to find record.  No key specified";
constexpr char kLineEnd[] = "\r\n";
// Values this large are not compared in a where clause.
constexpr std::uint32_t kLargestWhereValue = 8192;

// Bytes a value of the column takes, which InWhere compares with kLargestWhereValue: a text column
// of size 8191 gives 8192 and is left out of the where clause, while one of size 8190 gives 8191
// and stays in. Blob and memo columns are already excluded by their field type.
std::uint32_t DataSizeOf(const engine::DSColumn& c) {
  switch (c.type) {
    case DSType::kText:
      return c.size + 1;  // the characters and their terminating zero
    case DSType::kBytes:
      return c.size;
    case DSType::kBlob:
    case DSType::kMemo:
      return 0;
    default:
      return engine::FixedTypeSize(c.type);
  }
}

// Sets the next parameter of `out`, the `n`th; a save reuses the parameters (and their buffers)
// of the statement before.
void AddParam(SQLText& out, std::size_t& n, const ResolveColumn& c, const DSValueView& v) {
  // Grows the vector by one slot only when the index reaches its end, so slots and their buffers
  // from the previous row's statement are overwritten in place.
  if (n == out.params.size()) out.params.emplace_back();
  // Any blank state other than a value, whether null or the unchanged marker, is passed as no data
  // with size 0.
  const bool value = v.blank == DSBlank::kValue;
  AssignNativeParam(out.params[n++], c.fieldType, value ? v.data : nullptr, value ? v.size : 0);
}

// Drops the last `n` characters of `text` when it ends with `tail`.
void DropTail(std::string& text, std::string_view tail) {
  if (text.ends_with(tail)) text.resize(text.size() - tail.size());
}

}  // namespace

std::vector<ResolveColumn> ResolveColumnsOf(const std::vector<engine::DSColumn>& columns) {
  std::vector<ResolveColumn> out;
  out.reserve(columns.size());
  for (const engine::DSColumn& column : columns) {
    ResolveColumn c;
    c.name = column.name;
    // An origin "AJUSTE.CODIGO" gives the name "CODIGO"; rfind takes the text after the last dot,
    // so "A.B.C" gives "C". An empty origin keeps the column's own name.
    if (const engine::DSAttr* origin = engine::FindAttr(column.items, "ORIGIN")) {
      if (const auto* text = std::get_if<std::string>(&origin->value); text && !text->empty()) {
        const std::size_t dot = text->rfind('.');
        c.name = dot == std::string::npos ? *text : text->substr(dot + 1);
      }
    }
    c.fieldType = FieldTypeOfColumn(column);
    c.dataSize = DataSizeOf(column);
    if (const engine::DSAttr* flags = engine::FindAttr(column.items, "PROVFLAGS")) {
      if (const auto* n = std::get_if<std::int64_t>(&flags->value)) {
        // A PROVFLAGS item replaces the default pfInUpdate | pfInWhere entirely, so it must list
        // every flag the column needs.
        c.flags = static_cast<TProviderFlags>(*n);
      }
    }
    // This is applied after PROVFLAGS, so a hidden column stays pfHidden whatever the item says.
    if (column.attrs & engine::kColHidden) c.flags |= pfHidden;
    c.readOnly = (column.attrs & engine::kColReadOnly) != 0;
    if (const engine::DSAttr* calc = engine::FindAttr(column.items, "SERVER_CALC")) {
      const auto* on = std::get_if<bool>(&calc->value);
      // A SERVER_CALC item that holds no bool counts as on; only an explicit false leaves the
      // column writable.
      c.serverCalc = on == nullptr || *on;
    }
    out.push_back(std::move(c));
  }
  return out;
}

StatementBuilder::StatementBuilder(std::vector<ResolveColumn> columns, std::string quote,
                                   std::string quotedTable, TUpdateMode mode)
    : columns_(std::move(columns)),
      quote_(std::move(quote)),
      table_(std::move(quotedTable)),
      mode_(mode) {}

void StatementBuilder::MarkKeys(const std::vector<std::string>& keys) {
  for (const ResolveColumn& c : columns_) {
    // Keys already marked, for example by PROVFLAGS, win over the `keys` list. Marking is an OR,
    // so a key named twice does no harm.
    if (c.flags & pfInKey) return;
  }
  for (ResolveColumn& c : columns_) {
    for (const std::string& key : keys) {
      if (SameText(c.name, key)) c.flags |= pfInKey;
    }
  }
}

bool StatementBuilder::InSetList(const ResolveColumn& c, const DSValueView& newValue) const {
  return (c.flags & pfInUpdate) && (c.flags & pfHidden) == 0 && !c.readOnly && !c.serverCalc &&
         c.fieldType != TFieldType::ftUnknown && c.fieldType != TFieldType::ftAutoInc &&
         newValue.blank != DSBlank::kUnchanged;
}

bool StatementBuilder::InWhere(const ResolveColumn& c, const DSValueView& newValue,
                               TUpdateMode mode) const {
  if (c.serverCalc || c.fieldType == TFieldType::ftUnknown || c.fieldType == TFieldType::ftBlob ||
      c.fieldType == TFieldType::ftMemo || c.dataSize >= kLargestWhereValue) {
    return false;
  }
  switch (mode) {
    case TUpdateMode::upWhereAll:
      return (c.flags & pfInWhere) != 0;
    case TUpdateMode::upWhereChanged:
      return (c.flags & pfInKey) ||
             ((c.flags & pfInWhere) && newValue.blank != DSBlank::kUnchanged);
    case TUpdateMode::upWhereKeyOnly:
      return (c.flags & pfInKey) != 0;
  }
  return false;
}

void StatementBuilder::AppendName(std::string& line, const ResolveColumn& c) const {
  line.append(quote_).append(c.name).append(quote_);
}

// A shape is the statement's kind, then two characters per column: 'L' when the column is in the
// column, set or select list ('-' otherwise), and '=' when the where clause compares it with a
// value, 'N' when with null ('-' when it is not there). Reads the row's values into old_ and new_,
// once each: a save builds a statement for every row.
void StatementBuilder::Shape(char kind, const RowValues& row, std::string& shape) const {
  // The example "U-=L-" is an update of two columns: the first is compared with a value in the
  // where clause only, and the second is only in the set list.
  shape.resize(1 + 2 * columns_.size());
  shape[0] = kind;
  old_.resize(columns_.size());
  new_.resize(columns_.size());
  for (std::uint16_t i = 0; i < ColumnCount(); ++i) {
    const ResolveColumn& c = columns_[i];
    const DSValueView& changedTo = new_[i] = row.New(i);
    bool listed = false;
    TUpdateMode whereMode = mode_;
    switch (kind) {
      case kInsert:
      case kUpdate:
        listed = InSetList(c, changedTo);
        break;
      // A select lists the columns the save's mode would compare, but matches the row by its key
      // columns alone.
      case kSelect:
        listed = InWhere(c, changedTo, mode_);
        whereMode = TUpdateMode::upWhereKeyOnly;
        break;
      default:
        break;
    }
    char where = '-';
    // Only these columns read Old, so old_ entries for other columns may still hold an earlier
    // row's views; they are never used because their shape character is '-'.
    if (kind != kInsert && InWhere(c, changedTo, whereMode)) {
      old_[i] = row.Old(i);
      where = old_[i].blank == DSBlank::kNull ? 'N' : '=';
    }
    shape[1 + 2 * i] = listed ? 'L' : '-';
    shape[2 + 2 * i] = where;
  }
}

void StatementBuilder::Build(char kind, const RowValues& row, SQLText& out) const {
  Shape(kind, row, shape_);
  const std::size_t columns = columns_.size();
  bool listed = false, where = false;
  for (std::size_t i = 0; i < columns; ++i) {
    listed = listed || shape_[1 + 2 * i] == 'L';
    where = where || shape_[2 + 2 * i] != '-';
  }
  // A row that gives nothing to write: no statement.
  if (kind == kUpdate && !listed) {
    // The shape is still stored, so the next row with nothing to write takes this path again.
    out.text.clear();
    out.params.clear();
    out.shape = shape_;
    return;
  }
  // Every kind except insert needs at least one where column; that check also guarantees
  // AppendWhere below has a trailing " and" to drop.
  if (kind != kInsert && !where) DatabaseError(kSNoKey);
  if (kind == kSelect && !listed) DatabaseError(kSNoKey);
  // Parameters: the listed columns' new values, then the old values compared in the where clause.
  std::size_t n = 0;
  for (std::uint16_t i = 0; i < columns; ++i) {
    // A select's listed columns are output columns, not parameters, so only the where values
    // become parameters for it.
    if (shape_[1 + 2 * i] == 'L' && kind != kSelect) AddParam(out, n, columns_[i], new_[i]);
  }
  for (std::uint16_t i = 0; i < columns; ++i) {
    if (shape_[2 + 2 * i] == '=') AddParam(out, n, columns_[i], old_[i]);
  }
  // Trims slots left over from a longer previous statement, so the count matches the "?" marks.
  out.params.resize(n);
  // Rows of one shape share their text: most rows of a save are alike.
  if (out.shape == shape_) return;
  out.shape = shape_;
  out.text.clear();
  switch (kind) {
    case kInsert:
      AppendInsert(out.text);
      return;
    case kUpdate:
      out.text.append("update ").append(table_).append("  set").append(kLineEnd);
      for (std::uint16_t i = 0; i < columns; ++i) {
        if (shape_[1 + 2 * i] != 'L') continue;
        out.text += ' ';
        AppendName(out.text, columns_[i]);
        out.text.append(" = ?,").append(kLineEnd);
      }
      // At least one column is listed here, because the update with nothing to write returned
      // above.
      out.text.resize(out.text.size() - 3);  // the last "," and its line end
      out.text.append(kLineEnd);
      break;
    case kDelete:
      out.text.append("delete from ").append(table_).append(" ").append(kLineEnd);
      break;
    case kSelect:
      out.text.append("select ");
      for (std::uint16_t i = 0; i < columns; ++i) {
        if (shape_[1 + 2 * i] != 'L') continue;
        AppendName(out.text, columns_[i]);
        out.text.append(", ");
      }
      DropTail(out.text, ", ");
      out.text.append(" from ").append(table_).append(kLineEnd);
      break;
  }
  // Insert returned earlier, so only update, delete and select get a where clause.
  AppendWhere(out.text);
}

void StatementBuilder::AppendInsert(std::string& text) const {
  std::string names = "  (";
  std::string marks = "  (";
  for (std::uint16_t i = 0; i < ColumnCount(); ++i) {
    // An insert's shape has '-' in every where position, so only the list characters matter here.
    if (shape_[1 + 2 * i] != 'L') continue;
    AppendName(names, columns_[i]);
    names.append(", ");
    marks.append("?, ");
  }
  DropTail(names, ", ");
  DropTail(marks, ", ");
  text.append("insert into ").append(table_).append(kLineEnd);
  text.append(names).append(")").append(kLineEnd);
  text.append("values").append(kLineEnd);
  text.append(marks).append(")").append(kLineEnd);
}

void StatementBuilder::AppendWhere(std::string& text) const {
  text.append("where").append(kLineEnd);
  for (std::uint16_t i = 0; i < ColumnCount(); ++i) {
    const char where = shape_[2 + 2 * i];
    if (where == '-') continue;
    text += ' ';
    AppendName(text, columns_[i]);
    text.append(where == 'N' ? " is null and" : " = ? and").append(kLineEnd);
  }
  // Removes the final CR LF so that the last " and" is at the end, where DropTail can strip it.
  text.resize(text.size() - 2);
  DropTail(text, " and");
  text.append(kLineEnd);
}

void StatementBuilder::Insert(const RowValues& row, SQLText& out) const {
  Build(kInsert, row, out);
}

void StatementBuilder::Update(const RowValues& row, SQLText& out) const {
  Build(kUpdate, row, out);
}

void StatementBuilder::Delete(const RowValues& row, SQLText& out) const {
  Build(kDelete, row, out);
}

void StatementBuilder::SelectCurrent(const RowValues& row, SQLText& out,
                                     std::vector<std::uint16_t>& selected) const {
  Build(kSelect, row, out);
  selected.clear();
  // Indices follow the select list's order, so selected[k] is the column of the k-th value the
  // select returns.
  for (std::uint16_t i = 0; i < ColumnCount(); ++i) {
    if (shape_[1 + 2 * i] == 'L') selected.push_back(i);
  }
}
