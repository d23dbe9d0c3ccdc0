// Calendar dates written the ISO 8601 way, "2026-10-01": how the posting record and the posting
// command's table write dates, and how the command reads the dates it is given.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/date_time.h"

// The date part of `value`, "yyyy-MM-dd".
std::string IsoDate(TDateTime value);
// The date a text of exactly that form names; nullopt for any other text or a day the calendar
// does not have ("2026-02-30").
std::optional<TDateTime> ParseIsoDate(std::string_view text);
