// The program contabiliza-contado-contabilizar as a scheduled job runs it, on throw-away company
// databases: embedded, and through the test run's Firebird server. What it posts, prints, records
// and logs, and its exit status.
#include "command/posting_command.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "base/termination_signals.h"
#include "tests/support/file_bytes.h"
#include "tests/support/json_lines.h"
#include "tests/support/suite_settings.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_database.h"

namespace {

namespace fs = std::filesystem;

// Outcome of one run: the exit status read back from the .status file, and the text written to
// standard output and standard error.
struct Ran {
  int status = -1;
  std::string out, err;
};

// Counts unposted cash ("CO") invoices dated in October 2026. The string ends with "FACT_PREFIJO =
// ", so callers append a quoted literal such as "'CAJ1'".
constexpr char kPendingOctober[] =
    "SELECT COUNT(*) FROM FACTURA WHERE FACT_CONTABILIZADA = 0 AND FACT_FORMA_PAGO = 'CO' AND "
    "FACT_FECHA BETWEEN '2026-10-01' AND '2026-10-31' AND FACT_PREFIJO = ";
// The total of posted invoices, taken before and after a run to tell whether that run posted
// anything.
constexpr char kPosted[] = "SELECT COUNT(*) FROM FACTURA WHERE FACT_CONTABILIZADA = 1";

// Each test gets a copy of the demo database, and the folder holding that database serves as the
// install folder, with its server list and a password file.
class PostingCommandTest : public testing::Test {
 protected:
  // The first server entry names the database's folder: embedded, or through the server.
  explicit PostingCommandTest(bool throughServer = false)
      : database_(TestDatabase::Contents::kDemo), install_(database_.Folder()) {
    // The install folder is also where the test later reads CONTABILIZACIONES.jsonl and
    // ERRORES.TXT.
    settings_.SetDirectorio(install_.string());
    // Entries are separated by CRLF. The first is the database folder (embedded) or its server
    // location, and the second, "otro:/srv", is an extra entry. "nada:/srv", used by the
    // unknown-server case, is not in the file.
    std::ofstream(install_ / "SERVIDORES.cfg")
        << (throughServer ? test_server::Location(install_.string()) : install_.string())
        << "\r\notro:/srv\r\n";
    // The password ends in a newline and the file is readable only by its owner (0600). Through
    // the server it is the server's password, and embedded it is "demo".
    WritePasswordFile(throughServer ? std::string(test_server::kPassword) + "\n" : "demo\n",
                      fs::perms(0600));
  }

  // The bytes are written in binary mode so they land exactly as given, trailing newline included.
  // The permissions are set afterwards, and the server test calls this again to swap in a refused
  // password.
  void WritePasswordFile(const std::string& bytes, fs::perms perms) const {
    std::ofstream(password_file_, std::ios::binary) << bytes;
    fs::permissions(password_file_, perms);
  }

  // The shell text that runs the program with `args` and `env` (assignments), its output and
  // status into files named after `name`.
  std::string CommandText(const std::string& args, const std::string& env,
                          const std::string& name) const {
    // With name "run" this gives run.out, run.err and run.status in the output folder. Tests that
    // use different names, such as "a" and "b", can run at once without clashing.
    const fs::path base = output_.path() / name;
    // "env -u CONTABILIZA_CLAVE" drops any inherited password variable, so only an assignment in
    // `env` can set it. The program's status is saved by "echo $?", which makes the shell's own
    // status that of the echo.
    return "env -u CONTABILIZA_CLAVE " + env + " " + PROGRAM + " " + args + " >" + base.string() +
           ".out 2>" + base.string() + ".err; echo $? >" + base.string() + ".status";
  }
  // std::stoi stops at the newline that echo writes after the status.
  Ran Result(const std::string& name) const {
    const fs::path base = output_.path() / name;
    return {std::stoi(FileBytes(base.string() + ".status")), FileBytes(base.string() + ".out"),
            FileBytes(base.string() + ".err")};
  }
  // Runs the program to its end. Usual options first, so that `args` may add to them; without
  // `env` the password is in the password file.
  Ran Command(const std::string& args, const std::string& env = "") const {
    // `args` comes after the usual options, so a case can append a second --compania or --prefijo.
    // The password file option is given only when `env` is empty; with an env, the password (or
    // its absence) comes from the environment.
    const std::string all = "--compania 01 --usuario SYSDBA " +
                            (env.empty() ? "--clave-archivo " + password_file_.string() : "") +
                            " " + args;
    // std::system returns the status of the final echo, so it is 0 even when the program fails.
    // The program's own status is read back by Result.
    EXPECT_EQ(std::system(CommandText(all, env, "run").c_str()), 0);
    return Result("run");
  }

  std::vector<QJsonObject> Record() const {
    return JsonLines(FileBytes(install_ / "CONTABILIZACIONES.jsonl"));
  }

  // Declaration order matters: install_ is initialized from database_, and password_file_ from
  // output_. Both must therefore follow the members they use.
  TestDatabase database_;
  fs::path install_;
  SuiteSettings settings_;
  TempFolder output_{"command-output"};
  fs::path password_file_ = output_.path() / "clave";
};

// The cases run in order on one shared database, so each one sees what the earlier ones left: "one
// prefix" posts CAJ1 for October, "nothing left" then finds CAJ1 empty, and "two prefixes" can
// post only CAJ2.
TEST_F(PostingCommandTest, ExitStatusesAndWhatEachRunLeaves) {
  struct Case {
    const char* what;
    std::string args;
    std::string env;
    bool record_is_a_folder;  // so that no record line can be written
    int status;
    const char* out;  // in the output
    const char* err;  // in the failure output
    int recorded;     // record lines added
    bool posts;
  };
  // The leading space lets this be appended straight after a prefix option.
  const std::string october = " --desde 2026-10-01 --hasta 2026-10-31";
  // "record not written" posts DOM from October 2 on, which leaves October 1 for the
  // environment-password case. "two prefixes, one with nothing" ends with kStatusNothing even
  // though CAJ2 posts. "unknown company" adds one failed record line for each of its two prefixes.
  const Case cases[] = {
      {"usage error", "--prefijo CAJ1 --formato xml", "", false, kStatusUsage, "",
       "formato desconocido: xml", 0, false},
      {"empty prefix", "--prefijo CAJ1 --prefijo ''" + october, "", false, kStatusUsage, "",
       "--prefijo vacío", 0, false},
      {"prefix twice", "--prefijo CAJ1 --prefijo=CAJ1" + october, "", false, kStatusUsage, "",
       "--prefijo repetido: CAJ1", 0, false},
      {"period backwards", "--prefijo CAJ1 --desde 2026-10-05 --hasta 2026-10-01", "", false,
       kStatusUsage, "", "--desde es posterior a --hasta", 0, false},
      {"no password", "--prefijo CAJ1" + october, "CONTABILIZA_CLAVE=", false, kStatusUsage, "",
       "falta la clave", 0, false},
      {"unknown server", "--prefijo CAJ1 --servidor nada:/srv", "", false, kStatusUsage, "",
       "la entrada de servidor \"nada:/srv\" no está en", 0, false},
      {"record not written", "--prefijo DOM --desde 2026-10-02 --hasta 2026-10-31", "", true,
       kStatusNotRecorded, "Prefijo DOM:\nASIENTO",
       "prefijo DOM: Las facturas se contabilizaron, pero no se pudo escribir "
       "CONTABILIZACIONES.jsonl: ",
       0, true},
      {"one prefix", "--prefijo CAJ1" + october, "", false, kStatusPosted,
       "Prefijo CAJ1:\nASIENTO  FECHA       PREFIJO_VENTA  PORC_IVA  FACTOR     VENTAS", "", 1,
       true},
      {"nothing left", "--prefijo CAJ1" + october, "", false, kStatusNothing,
       "Prefijo CAJ1: nada que contabilizar\n", "", 1, false},
      {"two prefixes, one with nothing", "--prefijo CAJ1 --prefijo CAJ2" + october, "", false,
       kStatusNothing, "Prefijo CAJ2:\nASIENTO", "", 2, true},
      {"password from the environment", "--prefijo DOM --desde 2026-10-01 --hasta 2026-10-01",
       "CONTABILIZA_CLAVE=demo", false, kStatusPosted, "Prefijo DOM:", "", 1, true},
      {"unknown company", "--compania 99 --prefijo DOM --prefijo CAJ1", "", false, kStatusFailed,
       "", "contabiliza-contado-contabilizar: prefijo DOM: dbExpress Error", 2, false},
  };
  // Making a folder at this path means the program cannot write its record file.
  const fs::path record = install_ / "CONTABILIZACIONES.jsonl";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Snapshots taken before each run, so every case checks only what its own run added or
    // changed.
    const std::string posted = database_.QueryOne(kPosted);
    const std::size_t lines = Record().size();
    if (c.record_is_a_folder) fs::create_directory(record);
    const Ran run = Command(c.args, c.env);
    // The folder is removed straight after the run, so later cases can write the record. It is
    // still empty because the write failed.
    if (c.record_is_a_folder) fs::remove(record);
    EXPECT_EQ(run.status, c.status) << run.err;
    // An empty expected text always matches, since find("") returns 0; that is how cases with
    // nothing to check on one stream pass.
    EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    EXPECT_EQ(Record().size(), lines + static_cast<std::size_t>(c.recorded));
    // Compares whether the posted count moved with whether the case expects a posting.
    EXPECT_EQ(database_.QueryOne(kPosted) != posted, c.posts);
  }
  // After all the cases, no October cash invoice of CAJ1 is left unposted.
  EXPECT_EQ(database_.QueryOne(std::string(kPendingOctober) + "'CAJ1'"), "0");
  // Failures are in the error log too, in its own line format, by the database user.
  const std::string log = FileBytes(install_ / "ERRORES.TXT");
  // Log lines carry the database user between commas before the message. The CAJ1 entry comes from
  // the unknown-company case.
  EXPECT_NE(log.find(",SYSDBA,contabiliza-contado-contabilizar: prefijo CAJ1: dbExpress Error"),
            std::string::npos)
      << log;
  // A usage error, here the unknown server entry, is logged as well.
  EXPECT_NE(log.find(",SYSDBA,contabiliza-contado-contabilizar: la entrada de servidor"),
            std::string::npos)
      << log;
}

// The three cases share the database in order: the first posts October 1–2 of CAJ1, the second
// then finds nothing, and the third fails because --compania 99 comes after the usual 01.
TEST_F(PostingCommandTest, RecordLinesOfAPostingOfNothingPostedAndOfAFailure) {
  struct Case {
    std::string args;
    const char* resultado;
    bool rows;
  };
  const Case cases[] = {
      {"--prefijo CAJ1 --desde 2026-10-01 --hasta 2026-10-02", "contabilizado", true},
      {"--prefijo CAJ1 --desde 2026-10-01 --hasta 2026-10-02", "nada", false},
      {"--prefijo CAJ1 --desde 2026-10-01 --hasta 2026-10-02 --compania 99", "error", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resultado);
    // With --formato json the program prints one JSON line for the single prefix.
    const Ran run = Command(c.args + " --formato json");
    const std::vector<QJsonObject> lines = JsonLines(run.out);
    ASSERT_EQ(lines.size(), 1u) << run.out;
    EXPECT_EQ(lines[0], Record().back());  // what is printed is what is recorded
    const QJsonObject& o = lines[0];
    // QJsonObject::keys returns its keys sorted, so the expected list is sorted too, after "error"
    // is added for the failed case.
    QStringList keys = {"compania", "desde",   "fecha",     "filas",    "hasta",
                        "origen",   "prefijo", "resultado", "servidor", "usuario"};
    if (std::string(c.resultado) == "error") keys << "error";
    keys.sort();
    EXPECT_EQ(o.keys(), keys);
    EXPECT_TRUE(QDateTime::fromString(o["fecha"].toString(), Qt::ISODate).isValid());
    EXPECT_EQ(o["origen"].toString(), "comando");
    // The first server entry, which in the embedded fixture is the install folder path itself.
    EXPECT_EQ(o["servidor"].toString().toStdString(), install_.string());
    EXPECT_EQ(o["desde"].toString(), "2026-10-01");
    EXPECT_EQ(o["hasta"].toString(), "2026-10-02");
    EXPECT_EQ(o["resultado"].toString(), c.resultado);
    const QJsonArray rows = o["filas"].toArray();
    EXPECT_EQ(!rows.isEmpty(), c.rows);
    if (!c.rows) continue;
    // The posting's row count must equal every ASIENTO row in the database.
    EXPECT_EQ(std::to_string(rows.size()), database_.QueryOne("SELECT COUNT(*) FROM ASIENTO"));
    // The first row is October 1 of CAJ1, the start of the period.
    const QJsonObject row = rows.first().toObject();
    EXPECT_EQ(row.keys(), (QStringList{"ASIENTO", "BASE", "FACTOR", "FACTURAS", "FECHA", "IVA",
                                       "PORC_IVA", "PREFIJO_VENTA", "TOTAL", "VENTAS"}));
    EXPECT_EQ(row["FECHA"].toString(), "2026-10-01");
    EXPECT_EQ(row["PREFIJO_VENTA"].toString(), "CAJ1");
    EXPECT_TRUE(row["ASIENTO"].isDouble() && row["FACTURAS"].toInteger() > 0);
    // Rate and factor come as four-decimal strings, not as JSON numbers.
    EXPECT_EQ(row["PORC_IVA"].toString(), "0.0000");
    EXPECT_EQ(row["FACTOR"].toString(), "1.0000");
    const std::string sold = row["VENTAS"].toString().toStdString();
    // The recorded sales text must equal the column value exactly as the database returns it.
    EXPECT_EQ(database_.QueryOne("SELECT ASIE_VENTAS FROM ASIENTO WHERE ASIE_ID = " +
                                 std::to_string(row["ASIENTO"].toInteger())),
              sold);
    // For "32900.00" the size is 8 and the '.' is at 5, so 8 − 5 = 3: two decimals plus the point.
    EXPECT_EQ(sold.size() - sold.find('.'), 3u) << sold;  // the column's two decimals
  }
}

// "ayer" and "hoy" must resolve to yesterday and today by the local calendar. Two DOM invoices are
// moved onto those dates so there is something to post on them.
TEST_F(PostingCommandTest, YesterdayAndTodayAreTheLocalDays) {
  const std::string yesterday =
      QDate::currentDate().addDays(-1).toString(Qt::ISODate).toStdString();
  const std::string today = QDate::currentDate().toString(Qt::ISODate).toStdString();
  // Both updates are sent in one Execute, separated by ';'.
  database_.Execute("UPDATE FACTURA SET FACT_FECHA = '" + today +
                    "' WHERE FACT_PREFIJO = 'DOM' AND FACT_FECHA = '2026-11-02';"
                    "UPDATE FACTURA SET FACT_FECHA = '" +
                    yesterday + "' WHERE FACT_PREFIJO = 'DOM' AND FACT_FECHA = '2026-11-03';");
  const std::string pending =
      "SELECT COUNT(*) FROM FACTURA WHERE FACT_CONTABILIZADA = 0 AND FACT_FORMA_PAGO = 'CO' AND "
      "FACT_PREFIJO = 'DOM' AND FACT_FECHA IN ('" +
      yesterday + "', '" + today + "')";
  // Precondition: at least one of the moved invoices is pending, or the run would prove nothing.
  ASSERT_NE(database_.QueryOne(pending), "0");

  const Ran run = Command("--prefijo DOM --desde ayer --hasta hoy --formato json");
  EXPECT_EQ(run.status, kStatusPosted) << run.err;
  EXPECT_EQ(database_.QueryOne(pending), "0");
  // No invoice outside those two DOM days got posted, so the period was not widened.
  EXPECT_EQ(database_.QueryOne("SELECT COUNT(*) FROM FACTURA WHERE FACT_CONTABILIZADA = 1 AND "
                               "NOT (FACT_PREFIJO = 'DOM' AND FACT_FECHA IN ('" +
                               yesterday + "', '" + today + "'))"),
            "0");
  // The record holds the resolved ISO dates, not the words "ayer" and "hoy".
  EXPECT_EQ(Record().back()["desde"].toString().toStdString(), yesterday);
  EXPECT_EQ(Record().back()["hasta"].toString().toStdString(), today);
}

// Through the server, where the password counts and several commands run at once.
class PostingCommandServerTest : public PostingCommandTest {
 protected:
  // true makes the first server entry the server location and puts test_server::kPassword in the
  // password file.
  PostingCommandServerTest() : PostingCommandTest(true) {}
};

TEST_F(PostingCommandServerTest, TwoCommandsPostingTheSamePrefixPostEveryInvoiceOnce) {
  const std::string args = "--compania 01 --usuario SYSDBA --clave-archivo " +
                           password_file_.string() +
                           " --prefijo CAJ1 --prefijo DOM --desde 2026-10-01 --hasta 2026-10-31 "
                           "--formato json";
  // Each run is in its own subshell in the background with its own output names, and `wait` holds
  // the line until both have ended.
  const std::string both =
      "(" + CommandText(args, "", "a") + ") & (" + CommandText(args, "", "b") + ") & wait";
  ASSERT_EQ(std::system(("bash -c '" + both + "'").c_str()), 0);
  // The exit statuses of both runs are read only after the combined command has returned.
  const Ran a = Result("a"), b = Result("b");
  // Which run posts which prefix is a race: each prefix is posted by one run, and the other is
  // told that nothing was left.
  for (const Ran& run : {a, b})
    EXPECT_TRUE(run.status == kStatusPosted || run.status == kStatusNothing) << run.err;
  // Counts the successful postings of each prefix over the whole record, across both runs.
  std::map<std::string, int> postings;
  for (const QJsonObject& line : Record()) {
    if (line["resultado"] == "contabilizado") ++postings[line["prefijo"].toString().toStdString()];
  }
  // Exactly one posting per prefix, whichever run made it.
  EXPECT_EQ(postings, (std::map<std::string, int>{{"CAJ1", 1}, {"DOM", 1}}));
  // Every October cash invoice of both prefixes posted, each day of a prefix by one run only, and
  // every entry in the record once.
  EXPECT_EQ(database_.QueryOne(std::string(kPendingOctober) + "'CAJ1'"), "0");
  EXPECT_EQ(database_.QueryOne(std::string(kPendingOctober) + "'DOM'"), "0");
  // Totals the entries and invoices reported in every record line, to compare with the ASIENTO
  // table.
  long long recordedEntries = 0, recordedInvoices = 0;
  for (const QJsonObject& line : Record()) {
    for (const QJsonValue& row : line["filas"].toArray()) {
      ++recordedEntries;
      recordedInvoices += row["FACTURAS"].toInteger();
    }
  }
  // Two runs times two prefixes gives four record lines, one per prefix per run.
  EXPECT_EQ(Record().size(), 4u);
  EXPECT_EQ(std::to_string(recordedEntries), database_.QueryOne("SELECT COUNT(*) FROM ASIENTO"));
  EXPECT_EQ(std::to_string(recordedInvoices),
            database_.QueryOne("SELECT SUM(ASIE_FACTURAS) FROM ASIENTO"));
  // Every posted invoice has an entry with its batch (lote) and date.
  EXPECT_EQ(database_.QueryOne(
                "SELECT COUNT(*) FROM FACTURA F WHERE F.FACT_CONTABILIZADA = 1 AND NOT EXISTS "
                "(SELECT 1 FROM ASIENTO A WHERE A.ASIE_LOTE = F.FACT_LOTE AND "
                "A.ASIE_FECHA = F.FACT_FECHA)"),
            "0");
  // No invoice's date and prefix have entries from more than one batch, so no day of a prefix was
  // posted by both runs.
  EXPECT_EQ(database_.QueryOne("SELECT COUNT(*) FROM FACTURA F WHERE (SELECT COUNT(DISTINCT "
                               "A.ASIE_LOTE) FROM ASIENTO A WHERE A.ASIE_FECHA = F.FACT_FECHA AND "
                               "A.ASIE_PREFIJO = F.FACT_PREFIJO) > 1"),
            "0");

  // A password the server refuses: each prefix fails, nothing is posted.
  WritePasswordFile("otra\n", fs::perms(0600));
  // CAJ2 still has pending October invoices here, so a failure cannot be mistaken for "nothing
  // left".
  const Ran refused = Command("--prefijo CAJ2 --desde 2026-10-01 --hasta 2026-10-31");
  EXPECT_EQ(refused.status, kStatusFailed);
  EXPECT_NE(refused.err.find("prefijo CAJ2: "), std::string::npos) << refused.err;
  // A failure with the refused password still adds a record line, with result "error".
  EXPECT_EQ(Record().back()["resultado"].toString(), "error");
}

// 1000000 + 20000 = 1020000 is the last CAJ1 invoice inserted, the row the script's isql-fb
// session locks.
TEST_F(PostingCommandServerTest, ATerminationSignalEndsThePostingUnderWayAndStartsNoOther) {
  // 20,000 pending cash invoices of each prefix on one day, the last CAJ1 one held by another
  // caller, so that the CAJ1 posting is sure to be under way when the signal comes.
  database_.Execute(
      "SET TERM ^ ;\nEXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 20000) DO BEGIN "
      "INSERT INTO FACTURA VALUES (1000000 + :I, 'CAJ1', 1000000 + :I, '2027-01-05', 'CO', 'x', "
      "0, NULL); INSERT INTO FACTURA VALUES (2000000 + :I, 'CAJ2', 2000000 + :I, '2027-01-05', "
      "'CO', 'x', 0, NULL); INSERT INTO FACTURA_DETALLE SELECT FACT_ID, FACT_ID, 1, 1, 100, 0 "
      "FROM FACTURA WHERE FACT_ID IN (1000000 + :I, 2000000 + :I); I = I + 1; END END^\n"
      "SET TERM ; ^\n");
  // Through the server, which may still be rolling back the posting it was told to end.
  const auto pending = [this](int posted) {
    // Counts that day's invoices with the given posted flag (0 or 1) through isql-fb on the
    // server. SET HEADING OFF leaves only the number in the output.
    const fs::path sql = output_.path() / "pending.sql";
    std::ofstream(sql) << "SET HEADING OFF;\nSELECT COUNT(*) FROM FACTURA WHERE FACT_FECHA = "
                          "'2027-01-05' AND FACT_CONTABILIZADA = "
                       << posted << ";\n";
    const std::string out = (output_.path() / "pending.out").string();
    EXPECT_EQ(std::system(("isql-fb -q -user SYSDBA -password masterkey -i " + sql.string() + " " +
                           test_server::Location(database_.Path()) + " >" + out)
                              .c_str()),
              0);
    std::string count = FileBytes(out);
    // Whitespace and newlines around the number are stripped, so callers compare plain digits such
    // as "0".
    std::erase_if(count, [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
    return count;
  };
  // Both prefixes over only the day of the inserted invoices.
  const std::string args = "--compania 01 --usuario SYSDBA --clave-archivo " +
                           password_file_.string() +
                           " --prefijo CAJ1 --prefijo CAJ2 --desde 2027-01-05 --hasta 2027-01-05";
  // The script holds the lock: isql-fb updates invoice 1020000 and keeps the transaction open
  // through a 4-second SHELL sleep before rolling back. The program starts 1 s later and gets the
  // signal named by $1 1.5 s after that. The time from kill to exit is written in milliseconds.
  const fs::path base = output_.path() / "run", script = output_.path() / "interrupt.sh";
  // Job control, so that the program started in the background keeps SIGINT.
  std::ofstream(script) << "set -m\n"
                        << "printf \"UPDATE FACTURA SET FACT_CLIENTE = 'y' WHERE FACT_ID = "
                           "1020000;\\nSHELL sleep 4;\\nROLLBACK;\\n\" | isql-fb -q -user SYSDBA "
                           "-password masterkey "
                        << test_server::Location(database_.Path()) << " &\nsleep 1\n"
                        << PROGRAM << " " << args << " >" << base.string() << ".out 2>"
                        << base.string() << ".err &\npid=$!\nsleep 1.5\n"
                        << "start=$(date +%s%3N)\nkill -s $1 $pid\nwait $pid\necho $? >"
                        << base.string() << ".status\necho $(($(date +%s%3N) - start)) >"
                        << base.string() << ".ms\nwait\n";
  // The same script runs for each signal. The first run leaves nothing posted, so the second
  // starts from the same state.
  for (const char* signal : {"TERM", "INT"}) {
    SCOPED_TRACE(signal);
    const std::size_t lines = Record().size();
    ASSERT_EQ(std::system(("bash " + script.string() + " " + signal).c_str()), 0);
    const Ran run = Result("run");
    // The exit status is the one TerminationStatus gives for the signal that was sent.
    EXPECT_EQ(run.status, TerminationStatus(std::string(signal) == "TERM" ? SIGTERM : SIGINT))
        << run.err;
    // The program must end within 2 s of the signal, while the lock it is waiting on is still
    // held.
    EXPECT_LT(std::stoi(FileBytes(base.string() + ".ms")), 2000);
    // Nothing on that day ends up posted: the CAJ1 posting was rolled back and CAJ2 never began.
    EXPECT_EQ(pending(1), "0");
    const std::string interrupted = std::string("interrumpido por la señal SIG") + signal;
    // Exactly one record line: the interrupted CAJ1. No line is added for CAJ2, which was never
    // started.
    ASSERT_EQ(Record().size(), lines + 1);
    EXPECT_EQ(Record().back()["prefijo"].toString(), "CAJ1");
    EXPECT_EQ(Record().back()["resultado"].toString(), "error");
    EXPECT_EQ(Record().back()["error"].toString().toStdString(), interrupted);
    EXPECT_NE(FileBytes(install_ / "ERRORES.TXT").find("prefijo CAJ1: " + interrupted),
              std::string::npos);
  }
  // The substring from "--prefijo" drops the options that Command adds again. With no lock held,
  // the run posts both prefixes.
  const Ran again = Command(args.substr(args.find("--prefijo")));
  EXPECT_EQ(again.status, kStatusPosted) << again.err;
  EXPECT_EQ(pending(0), "0");
  // 20,000 invoices for each of two prefixes gives 40,000.
  EXPECT_EQ(pending(1), "40000");
}

}  // namespace
