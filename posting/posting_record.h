// The posting record CONTABILIZACIONES.jsonl in the installation directory, beside the error
// log: one line per prefix of every posting run, from the window or from the command, each one
// JSON object (UTF-8, no line break inside) ending in "\n".
//
// Keys: "fecha" (the run's start, ISO 8601 with the local offset, "2026-12-13T02:05:09-05:00"),
// "origen", "usuario", "servidor", "compania", "prefijo", "desde" and "hasta" (ISO dates),
// "resultado" ("contabilizado", "nada" or "error"), "error" (the message, with "error" only) and
// "filas" (the rows returned, each an object from column name to value: integers as numbers,
// decimals as strings in their column's scale, dates ISO, text as strings, null as null).
//
// Lines are appended as the error log's entries are (one appending write, under the same
// shared lock), so the window and several commands appending at once never tear or interleave a
// line; the file is never emptied or rewritten, and is created when absent as the log is.
#pragma once

#include <string>
#include <string_view>

#include "posting/posting_outcome.h"

// The words of the line's "origen": posted from the window, or by the posting command.
inline constexpr char kWindowOrigin[] = "ventana";
inline constexpr char kCommandOrigin[] = "comando";

// Who posted, from where: the line's fields beyond the outcome.
struct PostingRecordSource {
  std::string origin;   // kWindowOrigin or kCommandOrigin
  std::string user;     // the database user
  std::string server;   // the server entry as listed
  std::string company;  // the company code
};

// `directory` + "/CONTABILIZACIONES.jsonl"; an empty directory gives "/CONTABILIZACIONES.jsonl".
std::string PostingRecordPath(std::string_view directory);

// The line for `outcome`, "\n" included. The start time is written in the local time zone.
std::string PostingRecordLine(const PostingRecordSource& source, const PostingOutcome& outcome);

// Appends `line` to the record of `directory`: "" when appended, otherwise the reason (the
// system's message).
std::string AppendPostingRecord(std::string_view directory, std::string_view line);
