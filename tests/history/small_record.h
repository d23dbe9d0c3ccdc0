// A small hand-written posting record for the history's tests: two companies, a posted run with
// two rows (columns not in alphabetical order, a null, decimals of two scales), a run with
// nothing to post, a failed run, an unreadable line and an older posted run of another company.
#pragma once

#include <filesystem>
#include <fstream>

#include "base/format_settings.h"

inline constexpr char kSmallRecord[] =
    R"({"compania":"01","desde":"2026-10-01","fecha":"2026-10-02T20:15:00-05:00","filas":[)"
    R"({"ASIENTO":7,"FECHA":"2026-10-01","BASE":"1000.50","IVA":"190.10","NOTA":null},)"
    R"({"ASIENTO":8,"FECHA":"2026-10-01","BASE":"2000.25","IVA":"95.0100","NOTA":"caja; \"norte\""}],)"
    R"("hasta":"2026-10-01","origen":"ventana","prefijo":"CAJ1","resultado":"contabilizado",)"
    R"("servidor":"srv1","usuario":"ANA"})"
    "\n"
    R"({"compania":"01","desde":"2026-10-02","fecha":"2026-10-03T21:00:00-05:00","filas":[],)"
    R"("hasta":"2026-10-02","origen":"comando","prefijo":"CAJ2","resultado":"nada",)"
    R"("servidor":"srv1","usuario":"SYSDBA"})"
    "\n"
    R"({"compania":"02","desde":"2026-10-03","error":"Unable to complete network request to host \"erp\".",)"
    R"("fecha":"2026-10-04T06:00:00-05:00","filas":[],"hasta":"2026-10-03","origen":"comando",)"
    R"("prefijo":"DOM","resultado":"error","servidor":"erp:/srv/02","usuario":"SYSDBA"})"
    "\n"
    R"({"compania":"01", oops)"
    "\n"
    R"({"compania":"02","desde":"2026-09-30","fecha":"2026-10-01T07:00:00-05:00","filas":[)"
    R"({"ASIENTO":1,"BASE":"5.00"}],"hasta":"2026-09-30","origen":"ventana","prefijo":"CAJ1",)"
    R"("resultado":"contabilizado","servidor":"srv1","usuario":"LUIS"})"
    "\n";

// Writes the record into `folder` as CONTABILIZACIONES.jsonl.
inline void WriteSmallRecord(const std::filesystem::path& folder) {
  std::ofstream(folder / "CONTABILIZACIONES.jsonl", std::ios::binary) << kSmallRecord;
}

// Day-first dates, decimal comma: what the demo runs under.
inline FormatSettings CommaSettings() {
  FormatSettings fs;
  fs.ShortDateFormat = "dd/MM/yyyy";
  fs.DecimalSeparator = ',';
  return fs;
}
