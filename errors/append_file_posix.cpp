// POSIX variant: O_APPEND makes every write land at the current end of the file, and the entry
// goes out in a single write() call, so concurrent writers never split each other's entries.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/file_handle.h"
#include "errors/append_file.h"

namespace {

std::error_code LastError() {
  return {errno, std::generic_category()};
}

// A folder that a group shares (setgid and writable by the group, as the installation helper
// makes it) gets files its whole group may append to, whatever the umask of the member who
// happened to create them; elsewhere the umask decides as usual.
void ShareWithFolderGroup(int file, const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  struct stat folderStatus {};
  struct stat fileStatus {};
  if (::stat(folder.c_str(), &folderStatus) != 0 || ::fstat(file, &fileStatus) != 0) return;
  if ((folderStatus.st_mode & S_ISGID) == 0 || (folderStatus.st_mode & S_IWGRP) == 0) return;
  // Best effort: the entry is appended all the same, only later members would be refused.
  static_cast<void>(::fchmod(file, (fileStatus.st_mode & 07777) | S_IRGRP | S_IWGRP));
}

// The file at `path` opened for appending, created when absent; -1 with errno set on failure.
int OpenForAppending(const std::string& path) {
  constexpr int kAppending = O_WRONLY | O_APPEND | O_CLOEXEC;
  const int created = ::open(path.c_str(), kAppending | O_CREAT | O_EXCL, 0666);
  if (created >= 0) {
    ShareWithFolderGroup(created, path);
    return created;
  }
  if (errno != EEXIST) return -1;
  // O_CREAT again: another writer may have removed it meanwhile.
  return ::open(path.c_str(), kAppending | O_CREAT, 0666);
}

}  // namespace

std::error_code AppendToFileReporting(const std::string& path, std::string_view bytes) noexcept {
  const FileHandle file(OpenForAppending(path));
  if (!file.valid()) return LastError();
  // A shared lock: writers of the log share the file, but one who holds it exclusively (opened
  // without sharing) keeps it to itself and the entry is lost.
  if (::flock(file.get(), LOCK_SH | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) return std::make_error_code(std::errc::device_or_resource_busy);
    return LastError();
  }
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(file.get(), data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return LastError();
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  return {};
}
