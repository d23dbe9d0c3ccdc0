// The peak resident memory of one piece of work, measured in a process of its own so that what
// the benchmark did before (its other side, earlier rounds) does not count: the program runs
// itself with "--open-once ARGUMENT", does the work once and prints "peak_kib N".
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

// VmHWM of this process in KiB, -1 when unknown.
inline long PeakKib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

// Runs this program again with --open-once `argument` and reads the peak it reports; -1 when it
// fails.
inline double MeasurePeakMib(const std::string& argument) {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return -1;
  self[n] = 0;
  const std::string command = std::string("'") + self + "' --open-once '" + argument + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  long kib = -1;
  char line[256];
  while (std::fgets(line, sizeof line, pipe)) {
    if (std::strncmp(line, "peak_kib ", 9) == 0) kib = std::strtol(line + 9, nullptr, 10);
  }
  if (pclose(pipe) != 0) return -1;
  return kib < 0 ? -1 : static_cast<double>(kib) / 1024.0;
}
