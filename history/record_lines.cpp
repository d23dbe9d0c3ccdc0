/*
 * Splits a device's bytes into lines through one buffer. Next looks for a newline in the unread
 * window; when there is none, it calls Fill, which moves the unread tail to the front, doubles the
 * buffer when it is full, and reads more. buffer_offset_ tracks where buffer_[0] sits in the file,
 * so each line's offset stays right after a move.
 */
#include "history/record_lines.h"

#include <cstring>

namespace {

constexpr qsizetype kBlockSize = 1 << 20;

}  // namespace

RecordLines::RecordLines(QIODevice& device) : device_(device), buffer_(kBlockSize, '\0') {}

bool RecordLines::Next(QByteArrayView& line) {
  for (;;) {
    const char* start = buffer_.constData() + begin_;
    const void* newline = std::memchr(start, '\n', static_cast<std::size_t>(end_ - begin_));
    // At the device's end, unread bytes with no newline form the last line, while an empty
    // remainder ends the walk.
    if (newline != nullptr || (at_end_ && begin_ < end_)) {
      const qsizetype length = newline ? static_cast<const char*>(newline) - start : end_ - begin_;
      line = QByteArrayView(start, length);
      line_offset_ = buffer_offset_ + begin_;
      ++number_;
      begin_ += length + (newline ? 1 : 0);
      return true;
    }
    if (at_end_ || !Fill()) return false;
  }
}

// Moves the unread bytes to the front and reads more after them.
bool RecordLines::Fill() {
  const qsizetype unread = end_ - begin_;
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.constData() + begin_, static_cast<std::size_t>(unread));
    buffer_offset_ += begin_;
    begin_ = 0;
    end_ = unread;
  }
  if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);
  const qint64 read = device_.read(buffer_.data() + end_, buffer_.size() - end_);
  if (read < 0) {
    failed_ = true;
    return false;
  }
  if (read == 0) at_end_ = true;
  end_ += static_cast<qsizetype>(read);
  return true;
}
