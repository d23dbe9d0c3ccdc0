/*
 * Builds a company's database location from a server entry and a company code, then reconnects a
 * connection to it with the given user and password.
 */
#include "datamodule/company_connection.h"

#include "db/sql/sql_connection.h"

std::string CompanyDatabaseLocation(const std::string& server, const std::string& company) {
  return server + "/datos/" + company + "/talvora.fdb";
}

void ConnectCompany(TSQLConnection& connection, const std::string& server,
                    const std::string& company, const std::string& user,
                    const std::string& password) {
  connection.Close();
  connection.Params().SetValue("Database", CompanyDatabaseLocation(server, company));
  connection.Params().SetValue("User_Name", user);
  connection.Params().SetValue("password", password);
  connection.Open();
}
