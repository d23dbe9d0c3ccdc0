/*
 * Copies the stored `Talvora` definition onto a live connection: its name, driver and library
 * settings, switches, and each parameter line in definition order.
 */
#include "datamodule/talvora_connection.h"

#include "datamodule/posting_data_definition.h"
#include "db/sql/sql_connection.h"

void SetUpAsTalvora(TSQLConnection& connection) {
  const ConnectionDefinition& d = TalvoraDefinition();
  connection.SetName(d.name);
  connection.ConnectionName = d.name;
  connection.DriverName = d.driver_name;
  connection.LibraryName = d.library_name;
  connection.GetDriverFunc = d.get_driver_func;
  connection.VendorLib = d.vendor_lib;
  connection.LoginPrompt = d.login_prompt;
  connection.KeepConnection = d.keep_connection;
  // Lines are appended, not replaced, which is why the parameter list must start empty.
  for (const char* line : d.params) connection.Params().Add(line);
}
