// Connecting the company connection `Talvora` to one company's database: the window does it
// when the user leaves the company or prefix field, the command before it posts.
#pragma once

#include <string>

class TSQLConnection;

// The server entry, "/datos/", the company code and "/talvora.fdb", all as given (not trimmed).
std::string CompanyDatabaseLocation(const std::string& server, const std::string& company);

// Closes `connection`, sets its Database, User_Name and password parameters (user and password
// as given, blanks included) and opens it. A failure leaves here with the connection closed and
// holding the new parameters.
void ConnectCompany(TSQLConnection& connection, const std::string& server,
                    const std::string& company, const std::string& user,
                    const std::string& password);
