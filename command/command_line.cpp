#include "command/command_line.h"

#include <algorithm>
#include <cctype>

namespace {

bool AllDigits(const std::string& text, std::size_t from, std::size_t count) {
  return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(from),
                     text.begin() + static_cast<std::ptrdiff_t>(from + count),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

CommandLine UsageError(std::string error) {
  return {.action = CommandLine::Action::kUsageError, .error = std::move(error)};
}

}  // namespace

std::optional<TDateTime> ParseCommandDate(const std::string& text, TDateTime today) {
  if (text == "hoy") return DateOf(today);
  if (text == "ayer") return DateOf(today) - 1;
  if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !AllDigits(text, 0, 4) ||
      !AllDigits(text, 5, 2) || !AllDigits(text, 8, 2))
    return std::nullopt;
  TDateTime date = 0;
  if (!TryEncodeDate(std::stoi(text.substr(0, 4)), std::stoi(text.substr(5, 2)),
                     std::stoi(text.substr(8, 2)), date))
    return std::nullopt;
  return date;
}

CommandLine ParseCommandLine(const std::vector<std::string>& args, TDateTime today) {
  for (const std::string& arg : args) {
    if (arg == "--help") return {.action = CommandLine::Action::kHelp};
    if (arg == "--version") return {.action = CommandLine::Action::kVersion};
  }
  CommandLine line{.action = CommandLine::Action::kPost};
  CommandOptions& o = line.options;
  o.start_date = o.end_date = DateOf(today);
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> value;
    if (const std::size_t equals = name.find('='); name.starts_with("--") && equals != name.npos) {
      value = name.substr(equals + 1);
      name.resize(equals);
    }
    static constexpr const char* kWithValue[] = {"--compania", "--usuario",  "--clave-archivo",
                                                 "--prefijo",  "--servidor", "--desde",
                                                 "--hasta",    "--formato"};
    if (std::find(std::begin(kWithValue), std::end(kWithValue), name) == std::end(kWithValue)) {
      return UsageError("opción desconocida: " + args[i]);
    }
    if (!value) {
      if (i + 1 == args.size()) return UsageError("falta el valor de " + name);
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
