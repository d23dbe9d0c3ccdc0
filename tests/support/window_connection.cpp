/*
 * Builds a TSQLConnection configured by SetUpAsTalvora, then points it at a test database with the
 * given login, returning it unconnected.
 */
#include "tests/support/window_connection.h"

#include "datamodule/talvora_connection.h"

std::unique_ptr<TSQLConnection> WindowConnection(const std::string& location,
                                                 const std::string& user,
                                                 const std::string& password) {
  auto connection = std::make_unique<TSQLConnection>();
  SetUpAsTalvora(*connection);
  // Set after SetUpAsTalvora, so the test location and login are the last values written to these
  // keys.
  connection->Params().SetValue("Database", location);
  connection->Params().SetValue("User_Name", user);
  connection->Params().SetValue("Password", password);
  return connection;
}
