// The command line: dates, the options and their defaults, and what is a usage error.
#include "command/command_line.h"

#include <gtest/gtest.h>

namespace {

// This is 18:00 on 1 January 2026, the reference time for "hoy", "ayer" and the default dates, so
// results do not depend on the clock; the 0.75 shows that the time of day is dropped.
const TDateTime kNewYear = EncodeDate(2026, 1, 1) + 0.75;  // 18:00

TEST(CommandDate, ReadsIsoDatesTodayAndYesterday) {
  struct Case {
    const char* text;
    int year, month, day;  // year 0: refused
  };
  // Only "hoy", "ayer" and yyyy-mm-dd with two-digit month and day are read. The words must be in
  // lower case, and trailing spaces, other layouts and impossible dates such as 29 February 2026
  // are refused.
  const Case cases[] = {
      {"hoy", 2026, 1, 1},     {"ayer", 2025, 12, 31},  {"2024-02-29", 2024, 2, 29},
      {"2026-02-29", 0, 0, 0}, {"2026-13-01", 0, 0, 0}, {"2026-1-05", 0, 0, 0},
      {"26-10-01", 0, 0, 0},   {"01/10/2026", 0, 0, 0}, {"2026-10-01 ", 0, 0, 0},
      {"HOY", 0, 0, 0},        {"", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<TDateTime> date = ParseCommandDate(c.text, kNewYear);
    ASSERT_EQ(date.has_value(), c.year != 0);
    if (date) {
      EXPECT_EQ(*date, EncodeDate(c.year, c.month, c.day));
    }
  }
}

TEST(CommandLine, ReadsTheOptionsAndRefusesWhatIsWrong) {
  using Action = CommandLine::Action;
  struct Case {
    std::vector<std::string> args;
    Action action;
    const char* error;  // kUsageError
  };
  const std::vector<std::string> required = {"--compania", "01",        "--usuario",
                                             "SYSDBA",     "--prefijo", "CAJ1"};
  // The helper puts the required options first, then the extras.
  auto with = [&](std::vector<std::string> more) {
    more.insert(more.begin(), required.begin(), required.end());
    return more;
  };
  // Values follow the option either as the next word or after '='. "--version" gives kVersion even
  // with an unknown option after it and none of the required ones. A bare word counts as an
  // unknown option, and an option at the end lacks its value. The errors for a bad format or date
  // name the bad value.
  const Case cases[] = {
      {required, Action::kPost, ""},
      {with({"--prefijo=CAJ2", "--formato=json", "--desde", "ayer"}), Action::kPost, ""},
      {with({"--help"}), Action::kHelp, ""},
      {{"--version", "--nada"}, Action::kVersion, ""},
      {{"--compania", "01", "--usuario", "SYSDBA"}, Action::kUsageError, "falta --prefijo"},
      {{"--usuario", "SYSDBA", "--prefijo", "X"}, Action::kUsageError, "falta --compania"},
      {{"--compania", "01", "--prefijo", "X"}, Action::kUsageError, "falta --usuario"},
      {with({"--clave", "secreta"}), Action::kUsageError, "opción desconocida: --clave"},
      {with({"CAJ2"}), Action::kUsageError, "opción desconocida: CAJ2"},
      {with({"--servidor"}), Action::kUsageError, "falta el valor de --servidor"},
      {with({"--formato", "xml"}), Action::kUsageError, "formato desconocido: xml (texto o json)"},
      {with({"--hasta", "31/10/2026"}), Action::kUsageError,
       "fecha no válida en --hasta: 31/10/2026"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const CommandLine line = ParseCommandLine(c.args, kNewYear);
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.error, c.error);
  }

  // Without "--desde" or "--hasta", both dates are the reference day without its time. The format
  // is text, and the server and password file stay unset.
  const CommandOptions defaults = ParseCommandLine(required, kNewYear).options;
  EXPECT_EQ(defaults.start_date, EncodeDate(2026, 1, 1));
  EXPECT_EQ(defaults.end_date, EncodeDate(2026, 1, 1));
  EXPECT_EQ(defaults.format, OutputFormat::kText);
  EXPECT_FALSE(defaults.server || defaults.password_file);

  const CommandOptions all =
      ParseCommandLine(with({"--prefijo=CAJ2", "--servidor", "db:/srv", "--clave-archivo", "/etc/c",
                             "--desde", "ayer", "--hasta=2026-01-02", "--formato", "json"}),
                       kNewYear)
          .options;
  // "--prefijo" may be given more than once, and its values are kept in order.
  EXPECT_EQ(all.prefixes, (std::vector<std::string>{"CAJ1", "CAJ2"}));
  EXPECT_EQ(all.server, "db:/srv");
  EXPECT_EQ(all.password_file, "/etc/c");
  EXPECT_EQ(all.start_date, EncodeDate(2025, 12, 31));
  EXPECT_EQ(all.end_date, EncodeDate(2026, 1, 2));
  EXPECT_EQ(all.format, OutputFormat::kJson);
}

}  // namespace
