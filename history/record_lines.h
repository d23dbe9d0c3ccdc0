// The lines of a record file read a block at a time, so that a record of any size is walked
// with one buffer of about a mebibyte (a longer line grows it to that line's size).
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>

class RecordLines {
 public:
  // REQUIRES: `device` is open for reading and outlives this reader.
  explicit RecordLines(QIODevice& device);

  // The next line without its "\n" (a last line without one included); false at the end or
  // when reading fails (see Failed). The view lasts until the next call.
  bool Next(QByteArrayView& line);
  // Where the line Next last answered starts in the file, and its number from 1.
  qint64 Offset() const { return line_offset_; }
  int Number() const { return number_; }
  // Reading stopped on an error of the device; its errorString() tells why.
  bool Failed() const { return failed_; }

 private:
  bool Fill();

  QIODevice& device_;
  QByteArray buffer_;
  qsizetype begin_ = 0;  // unread bytes are [begin_, end_)
  qsizetype end_ = 0;
  qint64 buffer_offset_ = 0;  // of buffer_[0] in the file
  qint64 line_offset_ = 0;
  int number_ = 0;
  bool at_end_ = false;
  bool failed_ = false;
};
