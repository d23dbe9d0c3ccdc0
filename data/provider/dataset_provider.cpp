/*
 * Serves a dataset's rows as engine packets and hands saved changes to a resolver. GetRecords
 * passes any command text and parameters to the source and opens the source when needed. It then
 * has WritePacket copy up to `count` rows from the current position into a writer that is kept
 * between calls. rowsSent_ counts the rows handed out since the last reset. Reset closes a source
 * the provider opened itself, or rewinds one that someone else opened. ApplyUpdates builds a
 * resolver on first use and keeps it until the factory or the ResolveToDataSet mode changes.
 */
#include "data/provider/dataset_provider.h"

#include "base/exceptions.h"

namespace {

constexpr char kSNoCommandText[] = "CommandText changes are not allowed";
constexpr char kSMissingDataSet[] = "Missing DataSet property";
constexpr char kSNoResolver[] = "No resolver is available to apply updates";

}  // namespace

TDataSetProvider::TDataSetProvider(TComponent* owner) : TComponent(owner) {}

TDataSetProvider::~TDataSetProvider() = default;

// A new source starts with openedByProvider_ false, so Reset will not close it unless GetRecords
// opens it later.
void TDataSetProvider::SetSource(std::unique_ptr<ProviderSource> source) {
  dataSet_ = nullptr;
  source_ = std::move(source);
  openedByProvider_ = false;
  rowsSent_ = 0;
}

ProviderSource& TDataSetProvider::RequireSource() {
  if (source_ == nullptr) DatabaseError(kSMissingDataSet);
  return *source_;
}

TPacketData TDataSetProvider::GetRecords(std::int32_t count, std::int32_t& recsOut,
                                         std::int32_t options, std::string_view commandText,
                                         TPacketData& params, TOwnerData& ownerData) {
  recsOut = 0;
  if (!commandText.empty()) {
    // Only the provider's own options_ are checked for poAllowCommandText; the `options` argument
    // carries the per-call grReset and grMetaData flags.
    if ((options_ & poAllowCommandText) == 0) DatabaseError(kSNoCommandText);
    RequireSource().SetCommandText(commandText);
  }
  // An absent or empty params packet leaves the source's parameters as they are.
  if (params && !params->empty()) {
    const auto bytes = params->bytes();
    RequireSource().SetParams(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  }
  if (BeforeGetRecords) BeforeGetRecords(*this, ownerData);
  TPacketData packet;
  try {
    if (options & grReset) {
      Reset();
      // A reset with a count of 0 only rewinds or closes: nothing is opened and no packet is
      // returned.
      if (count == 0) return std::nullopt;
    }
    ProviderSource& source = RequireSource();
    if (!source.Active()) {
      source.Open();
      openedByProvider_ = true;
    }
    // A count of 0 or a metadata request starts the count of sent rows afresh.
    if (count == 0 || (options & grMetaData)) rowsSent_ = 0;
    source.CheckBrowseMode();
    packet = WritePacket(source, count, (options & grMetaData) != 0, recsOut);
    rowsSent_ += recsOut;
    // Example with 5 rows and count 3: rows 1 to 3 are written and the source stays on row 3, so
    // Next moves it to row 4 for the next call. A short batch, or a negative count asking for all
    // rows, means the source ran out, so it is reset.
    if (recsOut != count) {
      Reset();
    } else if (count != 0) {
      source.Next();
    }
    if (AfterGetRecords) AfterGetRecords(*this, ownerData);
    // Parameters the source returns after the fetch replace the caller's params; an empty result
    // leaves them untouched.
    std::vector<std::uint8_t> out = source.GetParams();
    if (!out.empty()) params = engine::DSPacket::FromBytes(out);
  } catch (...) {
    try {
      Reset();
    } catch (...) {
      // The request's own failure is the one worth reporting.
    }
    throw;
  }
  return packet;
}

engine::DSPacket TDataSetProvider::WritePacket(ProviderSource& source, std::int32_t count,
                                               bool withMetaData, std::int32_t& recsOut) {
  // The writer is rebuilt, with its column descriptions and flag attributes, only for a metadata
  // request or the first packet; later packets reuse it and its columns.
  if (withMetaData || writer_ == nullptr) {
    writer_ = engine::CreateDSWriter();
    CheckWrite(*writer_, writer_->DescribeColumns(source.Columns()));
    const std::pair<TProviderOption, const char*> flags[] = {
        {poReadOnly, "READONLY"},
        {poDisableEdits, "DISABLE_EDITS"},
        {poDisableInserts, "DISABLE_INSERTS"},
        {poDisableDeletes, "DISABLE_DELETES"},
        {poNoReset, "NO_RESET_CALL"},
    };
    for (const auto& [option, name] : flags) {
      if (options_ & option) CheckWrite(*writer_, writer_->AddAttribute({name, true}));
    }
    CheckWrite(*writer_, writer_->AddAttribute({"LCID", source.LocaleCode()}));
  }
  std::int32_t written = 0;
  // A negative count writes every remaining row. Next is skipped after the last requested row, so
  // that row stays current and GetRecords can step past it.
  while (!source.Eof() && (count < 0 || written < count)) {
    source.PutRow(*writer_);
    ++written;
    if (count < 0 || written < count) source.Next();
  }
  engine::DSPacket packet;
  CheckWrite(*writer_, writer_->GetPacket(packet));
  recsOut = written;
  return packet;
}

void TDataSetProvider::Reset() {
  rowsSent_ = 0;
  if (source_ == nullptr) return;
  if (openedByProvider_) {
    openedByProvider_ = false;
    source_->Close();
  } else if (source_->Active()) {
    source_->First();
  }
}

void TDataSetProvider::SetResolveToDataSet(bool on) {
  // Switching the mode drops the cached resolver; setting the same value again keeps it.
  if (on != resolveToDataSet_) resolver_.reset();
  resolveToDataSet_ = on;
}

void TDataSetProvider::SetResolverFactory(TResolverFactory factory) {
  resolverFactory_ = std::move(factory);
  resolver_.reset();
}

ResolverPolicy TDataSetProvider::Policy() const {
  ResolverPolicy p;
  p.updateMode = updateMode_;
  p.readOnly = (options_ & poReadOnly) != 0;
  p.disableEdits = (options_ & poDisableEdits) != 0;
  p.disableInserts = (options_ & poDisableInserts) != 0;
  p.disableDeletes = (options_ & poDisableDeletes) != 0;
  p.allowMultiRecordUpdates = (options_ & poAllowMultiRecordUpdates) != 0;
  return p;
}

void TDataSetProvider::UpdateError(TDataSet& delta, EUpdateError& error, TUpdateKind kind,
                                   TResolverResponse& response) {
  // Without an OnUpdateError handler, the response the resolver proposed stands unchanged.
  if (OnUpdateError) OnUpdateError(this, &delta, error, kind, response);
}

TPacketData TDataSetProvider::ApplyUpdates(const engine::DSPacket& delta, std::int32_t maxErrors,
                                           std::int32_t& errorCount, TOwnerData& ownerData) {
  errorCount = 0;
  if (BeforeApplyUpdates) BeforeApplyUpdates(*this, ownerData);
  // A factory takes precedence; otherwise the SQL resolver is built unless ResolveToDataSet is on,
  // which has no resolver here and is reported as an error.
  if (resolver_ == nullptr) {
    if (resolverFactory_) {
      resolver_ = resolverFactory_(*this);
    } else if (!resolveToDataSet_) {
      resolver_ = CreateSQLResolver(*this);
    } else {
      DatabaseError(kSNoResolver, this);
    }
  }
  TPacketData results = resolver_->ApplyUpdates(delta, maxErrors, errorCount);
  // AfterApplyUpdates runs only when the resolver returned without throwing.
  if (AfterApplyUpdates) AfterApplyUpdates(*this, ownerData);
  return results;
}
