// The connection over a server that goes away under it: killed while the connection sits idle
// and while a posting runs, then started again. The failure keeps the client library's text; the
// next command connects anew and does its work exactly once.
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "base/exceptions.h"
#include "db/dataset/fields.h"
#include "db/sql/sql_dataset.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_database.h"
#include "tests/support/window_connection.h"

namespace {

constexpr const char* kReadFailed = "SQL Server Error: Error reading data from the connection.";

// A Firebird server of this test alone (scripts/fbserver.sh on a port and root folder of its
// own), which the test kills and starts again.
class KillableServer {
 public:
  KillableServer() { Start(); }
  ~KillableServer() { Run("stop"); }

  void Start() const { ASSERT_TRUE(Run("start")) << "the private server did not start"; }
  // Kills the server at once, as a crash would, and returns when it is gone.
  void Kill() const {
    std::ifstream pidFile(root_.path() / "server" / "pid");
    pid_t pid = 0;
    pidFile >> pid;
    ASSERT_GT(pid, 0);
    ::kill(pid, SIGKILL);
    while (Running(pid)) std::this_thread::yield();
  }
  std::string Location(const std::string& path) const {
    return std::string("127.0.0.1/") + LOST_SERVER_PORT + ":" + path;
  }

 private:
  bool Run(const char* command) const {
    const std::string line = "TALVORA_FBSERVER_ROOT='" + (root_.path() / "server").string() + "' " +
                             FBSERVER_SCRIPT + " " + command + " " + LOST_SERVER_PORT +
                             " >/dev/null";
    return std::system(line.c_str()) == 0;
  }
  // Neither gone nor a zombie.
  static bool Running(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string fields;
    if (!std::getline(stat, fields)) return false;
    const std::size_t end = fields.rfind(')');
    return end != std::string::npos && fields.substr(end + 2, 1) != "Z";
  }

  TempFolder root_{"lost-server"};
};

std::unique_ptr<TSQLConnection> Connection(const std::string& location) {
  return WindowConnection(location);
}

int Count(TSQLConnection& connection, const std::string& select) {
  TSQLQuery query;
  query.SetSQLConnection(&connection);
  query.SetSQL(select);
  query.Open();
  return query.Fields(0).AsInteger();
}

// The rows a posting of `prefix` wrote: one per journal entry it returns.
int Post(TSQLConnection& connection, const std::string& prefix) {
  TSQLQuery posting;
  posting.SetSQLConnection(&connection);
  posting.SetSQL("select * from contado_quelmo_pref('01/10/2026', '30/11/2026', '" + prefix + "')");
  int entries = 0;
  for (posting.Open(); !posting.Eof(); posting.Next()) ++entries;
  return entries;
}

// Kills `server` once a statement containing `text` runs there on another attachment than the
// watcher's own; the test has made that statement wait for a lock it never gets. Gives up when
// the statement is `over` first.
void KillWhenRunning(const KillableServer& server, const std::string& location,
                     const std::string& text, const std::atomic<bool>& over) {
  auto watcher = Connection(location);
  const std::string running =
      "select count(*) from mon$statements where mon$state = 1 and mon$sql_text containing '" +
      text + "' and mon$attachment_id <> current_connection";
  while (!over) {
    if (Count(*watcher, running) > 0) return server.Kill();
  }
}

TEST(SqlLostServer, TheNextCommandAfterTheServerIsBackConnectsAnewAndWritesOnce) {
  struct Case {
    const char* what;
    const char* prefix;  // each case posts a prefix of its own
    // Run and kept uncommitted on another attachment, so that the posting waits; none: the
    // server is killed while the connection is idle.
    const char* blocker;
  };
  const Case cases[] = {
      {"idle", "CAJ1", nullptr},
      {"posting", "CAJ2",
       "update FACTURA set FACT_CLIENTE = FACT_CLIENTE where FACT_PREFIJO = 'CAJ2' and "
       "FACT_FORMA_PAGO = 'CO' and FACT_CONTABILIZADA = 0"},
  };
  KillableServer server;
  const TestDatabase db(TestDatabase::Contents::kDemo);
  const std::string location = server.Location(db.Path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string written =
        std::string("select count(*) from ASIENTO where ASIE_PREFIJO = '") + c.prefix + "'";
    auto connection = Connection(location);
    connection->Open();
    std::unique_ptr<TSQLConnection> blocker;
    std::atomic<bool> over = false;
    std::thread killer;
    if (c.blocker) {
      blocker = Connection(location);
      blocker->StartTransaction();
      blocker->ExecuteDirect(c.blocker);
      killer = std::thread(KillWhenRunning, std::cref(server), location, "contado_quelmo_pref",
                           std::cref(over));
    } else {
      server.Kill();
      server.Start();
    }
    std::string failure;
    try {
      Post(*connection, c.prefix);
    } catch (const EDatabaseError& e) {
      failure = e.what();
    }
    over = true;
    if (killer.joinable()) {
      killer.join();
      server.Start();
    }
    EXPECT_EQ(failure, kReadFailed);
    EXPECT_FALSE(connection->Connected());
    blocker.reset();

    auto reader = Connection(location);
    EXPECT_EQ(Count(*reader, written), 0);
    const int entries = Post(*connection, c.prefix);
    EXPECT_GT(entries, 0);
    EXPECT_EQ(Count(*reader, written), entries);
  }
}

}  // namespace
