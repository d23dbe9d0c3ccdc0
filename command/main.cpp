// contabiliza-contado-contabilizar: posts the cash sales of one or more prefixes without the
// window, for a scheduled job.
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <utility>

#include "base/termination_signals.h"
#include "command/command_line.h"
#include "command/posting_command.h"
#include "posting/posting_outcome.h"

namespace {

// The help, with the record's name between its first two parts.
constexpr char kHelpUsage[] =
    R"(Uso: contabiliza-contado-contabilizar --compania CODIGO --usuario USUARIO
         [--clave-archivo RUTA] --prefijo PREFIJO [--prefijo OTRO ...]
         [--servidor ENTRADA] [--desde FECHA] [--hasta FECHA]
         [--formato texto|json]

Contabiliza las ventas de contado de uno o varios prefijos (puntos de venta)
de una compañía, sin ventana, para una tarea programada. Los prefijos se
contabilizan por turno con el procedimiento contado_quelmo_pref, y cada uno
deja una línea en )";
// Continues the sentence kHelpUsage leaves open after the record's name, so the two must be
// printed with kPostingRecordName between them.
constexpr char kHelpOptions[] = R"(, en el directorio de instalación;
un prefijo que falla no detiene los siguientes.

Opciones:
  --compania CODIGO     código de la compañía: su base de datos es
                        ENTRADA/datos/CODIGO/talvora.fdb
  --usuario USUARIO     usuario de la base de datos
  --clave-archivo RUTA  archivo cuya primera línea es la clave; se rechaza
                        si el grupo u otros usuarios pueden leerlo. Sin esta
                        opción, la clave es el valor de la variable de
                        entorno CONTABILIZA_CLAVE
  --prefijo PREFIJO     prefijo a contabilizar; puede repetirse
  --servidor ENTRADA    entrada de SERVIDORES.cfg, tal como está escrita
                        (por omisión, la primera)
  --desde FECHA         primer día: AAAA-MM-DD, hoy o ayer (por omisión, hoy)
  --hasta FECHA         último día: AAAA-MM-DD, hoy o ayer (por omisión, hoy)
  --formato FORMATO     texto (por omisión): por prefijo, las filas
                        contabilizadas en una tabla, o "nada que
                        contabilizar"; json: las líneas del registro
  --help                muestra esta ayuda y termina
  --version             muestra la versión y termina

El directorio de instalación es el valor Directorio de
/etc/xdg/KVN/TalvoraSuite.conf, como para la ventana. Los errores se
escriben en la salida de errores y en ERRORES.TXT del directorio de
instalación.

Estado de salida (el primero que corresponda):
)";

// Each status with its declared value, in the order the command checks them.
std::string StatusHelp() {
  // The numbers come from the CommandStatus enum rather than being written out, so the help shows
  // the values the command really exits with.
  const std::pair<int, std::string> meanings[] = {
      {kStatusUsage,
       "uso incorrecto, archivo de clave ilegible o demasiado abierto, o\n"
       "     entrada de servidor desconocida; no se contabilizó nada"},
      {kStatusFailed,
       "falló la contabilización de algún prefijo (conexión, procedimiento,\n     servidor)"},
      {kStatusNotRecorded,
       std::string("todo se contabilizó, pero no se pudo escribir alguna línea de\n     ") +
           kPostingRecordName},
      {kStatusNothing, "algún prefijo no tenía nada que contabilizar"},
      {kStatusPosted, "todos los prefijos se contabilizaron"},
  };
  std::string help;
  // Each entry is two blanks, the number, two blanks, then the meaning; continuation lines inside
  // a meaning are indented by the "\n     " they carry.
  for (const auto& [status, meaning] : meanings) {
    help += "  " + std::to_string(status) + "  " + meaning + "\n";
  }
  // The signal statuses come from TerminationStatus, the same function RunPostingCommand uses for
  // its exit status, so with the numbers in its header this prints 143 and 130.
  return help + "  " + std::to_string(TerminationStatus(SIGTERM)) + ", " +
         std::to_string(TerminationStatus(SIGINT)) +
         "  se detuvo por SIGTERM o SIGINT: la contabilización en curso\n"
         "     se cortó sin contabilizar nada y quedó en el registro como\n"
         "     interrumpida; no se empezó ningún prefijo más\n\n";
}

constexpr char kHelpExample[] = R"(Ejemplo, las ventas de ayer de dos cajas:
  contabiliza-contado-contabilizar --compania 01 --usuario SYSDBA \
      --clave-archivo /etc/contabiliza-contado/clave \
      --prefijo CAJ1 --prefijo CAJ2 --desde ayer --hasta ayer
)";

}  // namespace

int main(int argc, char* argv[]) {
  // RunPostingCommand requires the termination signals to be blocked beforehand, so this comes
  // ahead of everything else.
  BlockTerminationSignals();
  // System messages (why a file could not be written) in the user's language.
  std::setlocale(LC_MESSAGES, "");
  // argv + 1 drops the program name. Date() is read once here, so hoy and ayer refer to the day
  // the command started.
  const CommandLine line = ParseCommandLine({argv + 1, argv + argc}, Date());
  switch (line.action) {
    case CommandLine::Action::kHelp:
      // The help goes to standard output and exits 0, even when other, invalid arguments were
      // given.
      std::cout << kHelpUsage << kPostingRecordName << kHelpOptions << StatusHelp() << kHelpExample;
      return 0;
    case CommandLine::Action::kVersion:
      std::cout << kCommandName << " " << CONTABILIZA_VERSION << "\n";
      return 0;
    case CommandLine::Action::kUsageError:
      // A usage error exits with kStatusUsage (2), the same status a bad password file or unknown
      // server entry gets later, before anything is posted.
      std::cerr << kCommandName << ": " << line.error << "\n"
                << "Pruebe «" << kCommandName << " --help».\n";
      return kStatusUsage;
    case CommandLine::Action::kPost:
      // Only kPost falls through to the posting.
      break;
  }
  // A null from getenv means the variable is unset and becomes nullopt. A set but empty variable
  // is passed on as an empty string, which FindPassword refuses.
  const char* password = std::getenv("CONTABILIZA_CLAVE");
  return RunPostingCommand(
      line.options, {.password = password ? std::optional<std::string>(password) : std::nullopt,
                     .out = std::cout,
                     .err = std::cerr});
}
