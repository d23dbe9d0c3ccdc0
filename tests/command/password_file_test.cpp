// The password file: its first line, and the files that are refused.
#include "command/password_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// The loop compares these by address, not by content, so they mark the folder and pipe rows apart
// from any real file bytes.
constexpr char kFolder[] = "a folder in its place";
constexpr char kPipe[] = "a named pipe nobody writes to";

TEST(PasswordFile, GivesTheFirstLineOfAFileOnlyItsOwnerReads) {
  struct Case {
    const char* what;
    const char* bytes;  // null: no such file; kFolder, kPipe: no file
    fs::perms perms;
    const char* password;  // "": refused
    std::string error;     // the end of the refusal
  };
  // Only the first line is returned, with its line end (LF or CR LF) removed and other spaces
  // kept. Read permission for group or others refuses the file. An empty first line refuses it
  // even when later lines hold text. An absent file reports the system message for ENOENT, and a
  // folder or a named pipe is refused as not a file.
  const Case cases[] = {
      {"owner only", "s3cr3t o'k\nsegunda\n", fs::perms(0600), "s3cr3t o'k", ""},
      {"CR LF, no other line", "clave\r\n", fs::perms(0400), "clave", ""},
      {"no line end", " clave ", fs::perms(0600), " clave ", ""},
      {"group may read", "clave\n", fs::perms(0640), "",
       ": pueden leerlo el grupo u otros usuarios (chmod 600)"},
      {"others may read", "clave\n", fs::perms(0604), "",
       ": pueden leerlo el grupo u otros usuarios (chmod 600)"},
      {"empty first line", "\nclave\n", fs::perms(0600), "", ": la primera línea está vacía"},
      {"empty file", "", fs::perms(0600), "", ": la primera línea está vacía"},
      {"absent", nullptr, fs::perms(0600), "", ": " + std::generic_category().message(ENOENT)},
      {"folder", kFolder, fs::perms(0700), "", ": no es un archivo"},
      {"named pipe", kPipe, fs::perms(0600), "", ": no es un archivo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row gets a fresh folder, so no file is left over from an earlier row.
    const TempFolder folder("password-file");
    const fs::path path = folder.path() / "clave";
    if (c.bytes == kFolder) {
      fs::create_directory(path);
    } else if (c.bytes == kPipe) {
      // Opening a FIFO for reading normally waits for a writer, and this row expects a refusal
      // instead.
      ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    } else if (c.bytes) {
      std::ofstream(path, std::ios::binary) << c.bytes;
      // The mode is set after writing, so the file ends with exactly the mode the row gives,
      // whatever mode it was created with.
      fs::permissions(path, c.perms);
    }
    const PasswordLookup found = ReadPasswordFile(path.string());
    EXPECT_EQ(found.password, c.password);
    if (!c.error.empty()) {
      // Every refusal starts with "archivo de clave" and the path, then gives the reason.
      EXPECT_EQ(found.error, "archivo de clave " + path.string() + c.error);
    } else {
      EXPECT_EQ(found.error, "");
    }
  }
}

TEST(PasswordFile, WithoutAFileTheEnvironmentGivesIt) {
  // Without a file, the environment value is returned as given.
  EXPECT_EQ(FindPassword(std::nullopt, "de-entorno").password, "de-entorno");
  // An unset variable and an empty one both count as missing.
  for (const std::optional<std::string>& unset : {std::optional<std::string>(), {""}}) {
    EXPECT_EQ(FindPassword(std::nullopt, unset).error,
              "falta la clave: use --clave-archivo o la variable CONTABILIZA_CLAVE");
  }
  // Once a file is named, a failure to read it is not covered by the environment value: the
  // password stays empty.
  EXPECT_EQ(FindPassword("/no/existe", "de-entorno").password, "");
}

}  // namespace
