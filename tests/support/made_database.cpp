/*
 * Returns the path of a cached database file for a name and a hash of the key, calling the maker
 * only when that file is absent. An exclusive flock on a shared lock file serializes makers across
 * processes. The file is built under a ".making" name and renamed once whole.
 */
#include "tests/support/made_database.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;

std::string MadeDatabase(const std::string& name, const std::string& key,
                         const std::function<void(const std::string& path)>& make) {
  const fs::path cache = TALVORA_TEST_DATABASE_CACHE;
  const fs::path made =
      cache / (name + "-" + std::to_string(std::hash<std::string>{}(key)) + ".fdb");
  // This check runs unlocked; a file with this name is always whole, since only the final rename
  // gives it that name.
  if (fs::exists(made)) return made.string();

  fs::create_directories(cache);
  const fs::path lockPath = cache / "lock";
  const int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock < 0 || ::flock(lock, LOCK_EX) != 0) {
    if (lock >= 0) ::close(lock);
    throw std::runtime_error("cannot lock " + lockPath.string());
  }
  struct Unlock {
    int fd;
    // Closing the descriptor releases the flock, on return and on a throw alike.
    ~Unlock() { ::close(fd); }
  } unlock{lock};
  if (fs::exists(made)) return made.string();  // made by another while this one waited
  const fs::path making = made.string() + ".making";
  // Discards a partial file left by a maker that stopped midway.
  fs::remove(making);
  try {
    make(making.string());
  } catch (...) {
    fs::remove(making);
    throw;
  }
  fs::rename(making, made);
  return made.string();
}
