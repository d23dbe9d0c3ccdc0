// The company connection `Talvora` as the window stores it: name, driver, libraries, switches
// and parameter lines, before any connect fills in the database, the user and the password.
// The window's data module sets its connection up with it, and so do tests and benchmarks that
// connect as the window does.
#pragma once

class TSQLConnection;

// Sets `connection` up as `Talvora`. REQUIRES: its parameter list is empty.
void SetUpAsTalvora(TSQLConnection& connection);
