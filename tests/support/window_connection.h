// The window's company connection `Talvora`, set up as the window stores it, to a test database.
#pragma once

#include <memory>
#include <string>

#include "db/sql/sql_connection.h"
#include "tests/support/test_database.h"

// `Talvora` to the database at `location` (a file, or a location on the test server), as `user`
// with `password`; not yet connected.
std::unique_ptr<TSQLConnection> WindowConnection(
    const std::string& location, const std::string& user = test_server::kUser,
    const std::string& password = test_server::kPassword);
