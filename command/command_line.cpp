/*
 * Turns the argument list into a CommandLine in two passes: the first lets --help or --version
 * anywhere win, and the second walks the options in order, filling CommandOptions and stopping at
 * the first usage error with a Spanish message. Dates go through ParseCommandDate, which resolves
 * hoy and ayer against the caller's today before trying an ISO date. The required options and the
 * order of the dates are checked only after every argument has been read.
 */
#include "command/command_line.h"

#include <algorithm>

#include "base/iso_date.h"

namespace {

CommandLine UsageError(std::string error) {
  return {.action = CommandLine::Action::kUsageError, .error = std::move(error)};
}

}  // namespace

std::optional<TDateTime> ParseCommandDate(const std::string& text, TDateTime today) {
  if (text == "hoy") return DateOf(today);
  if (text == "ayer") return DateOf(today) - 1;
  return ParseIsoDate(text);
}

CommandLine ParseCommandLine(const std::vector<std::string>& args, TDateTime today) {
  // This pass runs before any option is checked, so "--bogus --help" still answers help, not a
  // usage error.
  for (const std::string& arg : args) {
    if (arg == "--help") return {.action = CommandLine::Action::kHelp};
    if (arg == "--version") return {.action = CommandLine::Action::kVersion};
  }
  CommandLine line{.action = CommandLine::Action::kPost};
  CommandOptions& o = line.options;
  // With neither --desde nor --hasta, the period is the single day of today.
  o.start_date = o.end_date = DateOf(today);
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> value;
    // Only an argument starting with "--" is split, at its first '=': "--prefijo=CAJ1" gives
    // "--prefijo" and "CAJ1", and "--prefijo=" an empty value. A bare "a=b" stays whole and is
    // rejected below as unknown.
    if (const std::size_t equals = name.find('='); name.starts_with("--") && equals != name.npos) {
      value = name.substr(equals + 1);
      name.resize(equals);
    }
    static constexpr const char* kWithValue[] = {"--compania", "--usuario",  "--clave-archivo",
                                                 "--prefijo",  "--servidor", "--desde",
                                                 "--hasta",    "--formato"};
    // --help and --version are absent from the list because the first pass has already returned
    // for them.
    if (std::find(std::begin(kWithValue), std::end(kWithValue), name) == std::end(kWithValue)) {
      return UsageError("opción desconocida: " + args[i]);
    }
    if (!value) {
      if (i + 1 == args.size()) return UsageError("falta el valor de " + name);
      // The next argument is taken whatever it looks like, so "--usuario --prefijo" makes the user
      // "--prefijo".
      value = args[++i];
    }
    if (name == "--compania") {
      o.company = *value;
    } else if (name == "--usuario") {
      o.user = *value;
    } else if (name == "--clave-archivo") {
      o.password_file = *value;
    } else if (name == "--prefijo") {
      // Neither could be meant: an empty prefix posts nothing ever, and a repeated one nothing
      // the second time.
      if (value->empty()) return UsageError("--prefijo vacío");
      if (std::find(o.prefixes.begin(), o.prefixes.end(), *value) != o.prefixes.end()) {
        return UsageError("--prefijo repetido: " + *value);
      }
      o.prefixes.push_back(*value);
    } else if (name == "--servidor") {
      o.server = *value;
    } else if (name == "--formato") {
      if (*value != "texto" && *value != "json") {
        return UsageError("formato desconocido: " + *value + " (texto o json)");
      }
      o.format = *value == "json" ? OutputFormat::kJson : OutputFormat::kText;
    } else {
      // Only --desde and --hasta reach this branch. A repeated option overwrites the earlier
      // value, except --prefijo, which accumulates.
      const std::optional<TDateTime> date = ParseCommandDate(*value, today);
      if (!date) return UsageError("fecha no válida en " + name + ": " + *value);
      (name == "--desde" ? o.start_date : o.end_date) = *date;
    }
  }
  if (o.company.empty()) return UsageError("falta --compania");
  if (o.user.empty()) return UsageError("falta --usuario");
  if (o.prefixes.empty()) return UsageError("falta --prefijo");
  // A period that ends before it starts holds no day to post.
  if (o.start_date > o.end_date) return UsageError("--desde es posterior a --hasta");
  return line;
}
