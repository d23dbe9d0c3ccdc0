/*
 * Turns the command line into a BenchTarget and derives file names and client locations from it.
 * Options may stand anywhere; the first plain argument is the folder and the second the row count.
 */
#include "bench/common/bench_target.h"

#include <stdexcept>
#include <string_view>

std::string BenchTarget::Path(const std::string& name) const {
  // Folder /tmp/b and name a.fdb give /tmp/b/server-a.fdb with a server and /tmp/b/a.fdb without
  // one.
  return folder + "/" + (server.empty() ? "" : "server-") + name;
}

std::string BenchTarget::Location(const std::string& name) const {
  // With a server this gives "host/port:/tmp/b/server-a.fdb".
  return server.empty() ? Path(name) : server + ":" + Path(name);
}

BenchTarget ParseBenchArguments(int argc, char** argv, const std::string& defaultFolder,
                                std::int64_t defaultRows) {
  BenchTarget target{defaultFolder, defaultRows, {}};
  int positional = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--server") {
      target.server = "127.0.0.1/3051";
    } else if (arg.starts_with("--server=")) {
      target.server = arg.substr(9);
      if (target.server.empty()) throw std::invalid_argument("--server= names no server");
    } else if (arg.starts_with("--")) {
      throw std::invalid_argument("unknown option " + std::string(arg));
    } else if (positional == 0) {
      target.folder = arg;
      ++positional;
    } else if (positional == 1) {
      // std::stoll throws on text that does not start with a number and on overflow; trailing text
      // such as "10x" reads as 10.
      target.rows = std::stoll(std::string(arg));
      ++positional;
    } else {
      throw std::invalid_argument("too many arguments");
    }
  }
  return target;
}
