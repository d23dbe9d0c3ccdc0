// IDSWriter: builds one data packet at a time. Describe the columns once, add dataset
// attributes, then put rows: a row attribute followed by one value per column in column order.
// GetPacket hands the packet back and starts the next one with the same columns and attributes.
// Rows are written straight into the packet's bytes; writing n rows costs O(n) amortised.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "data/engine/ds_packet.h"
#include "data/engine/ds_types.h"
#include "data/engine/row_layout.h"

namespace engine {

// Writes one row's values into its slot: a reader of whole rows implements it over its own
// buffers, usually with RowLayout::EncodeRow, so that the values go from where they were read
// into the packet in one step, with no list of them built per row.
class DSRowFiller {
 public:
  // Every column's value of `layout` into `slot`, as RowLayout::EncodeRow writes them (blob bytes
  // to `sink`); on failure `failed` names the column.
  virtual DSStatus Fill(const RowLayout& layout, std::uint8_t* slot, std::uint16_t& failed,
                        const BlobSink& sink) const = 0;

 protected:
  ~DSRowFiller() = default;
};

class IDSWriter {
 public:
  virtual ~IDSWriter() = default;

  // Fixes the columns (kDSBadColumns when unusable: no column, empty or duplicate names, a size
  // unfit for the type, more than 65535 columns). Discards rows not yet handed back.
  virtual DSStatus DescribeColumns(std::vector<DSColumn> columns) = 0;
  // Adds or replaces a dataset attribute.
  virtual DSStatus AddAttribute(DSAttr attr) = 0;
  // Starts a row with attribute bits (kRowUnchanged for a data packet).
  virtual DSStatus PutRowAttribute(std::uint8_t attribute) = 0;
  // The next column's value in native bytes (see DSType); the value rules of DSRecord::PutField.
  virtual DSStatus PutField(const void* data, std::uint32_t size) = 0;
  virtual DSStatus PutNull() = 0;
  // Every value of the row just started, one per column in column order, in one call: what a
  // reader of whole rows uses instead of PutField and PutNull. On failure the row stays
  // incomplete at the column named in ErrorText.
  virtual DSStatus PutValues(std::span<const DSFieldBytes> values) = 0;
  // PutRowAttribute and PutValues in one call.
  virtual DSStatus PutRow(std::uint8_t attribute, std::span<const DSFieldBytes> values) = 0;
  // PutRowAttribute and the values `filler` writes, in one call. On failure the row stays
  // incomplete at the column named in ErrorText.
  virtual DSStatus PutRow(std::uint8_t attribute, const DSRowFiller& filler) = 0;
  // Only in a row with attribute kRowModified.
  virtual DSStatus PutUnchanged() = 0;
  // Rows completed so far in this packet.
  virtual std::uint32_t RowCount() const = 0;
  // Hands back the packet (kDSWriterState while a row is incomplete or before DescribeColumns).
  virtual DSStatus GetPacket(DSPacket& out) = 0;
  virtual std::string ErrorText(DSStatus status) const = 0;
};

std::unique_ptr<IDSWriter> CreateDSWriter();

}  // namespace engine
