// POSIX only, like the command: the file's mode bits say who may read it.
#include "command/password_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "base/file_handle.h"

namespace {

PasswordLookup Refused(const std::string& path, const std::string& why) {
  return {.error = "archivo de clave " + path + ": " + why};
}

}  // namespace

PasswordLookup ReadPasswordFile(const std::string& path) {
  // The checks look at the file opened, not at a name that may be replaced meanwhile. Without
  // O_NONBLOCK a named pipe nobody writes to would hold the open, and the job, forever; on a
  // regular file it changes nothing.
  const FileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!file.valid()) return Refused(path, std::generic_category().message(errno));
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) {
    return Refused(path, std::generic_category().message(errno));
  }
  if (!S_ISREG(status.st_mode)) return Refused(path, "no es un archivo");
  if (status.st_mode & (S_IRGRP | S_IROTH)) {
    return Refused(path, "pueden leerlo el grupo u otros usuarios (chmod 600)");
  }
  std::string line;
  char buffer[256];
  for (;;) {
    const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Refused(path, std::generic_category().message(errno));
    if (got == 0) break;
    line.append(buffer, static_cast<std::size_t>(got));
    if (line.find('\n') != std::string::npos) break;
  }
  line.resize(std::min(line.find('\n'), line.size()));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.empty()) return Refused(path, "la primera línea está vacía");
  return {.password = line};
}

PasswordLookup FindPassword(const std::optional<std::string>& passwordFile,
                            const std::optional<std::string>& environment) {
  if (passwordFile) return ReadPasswordFile(*passwordFile);
  if (!environment || environment->empty()) {
    return {.error = "falta la clave: use --clave-archivo o la variable CONTABILIZA_CLAVE"};
  }
  return {.password = *environment};
}
