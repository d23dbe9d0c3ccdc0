// MadeDatabase: a Firebird database file made once per build tree (under build/test-databases)
// and then only copied. Making a database with the interactive SQL tool takes seconds, copying
// one a moment; tests copy the made file into a folder of their own, so none sees another's
// changes. Safe for several test programs at once: one makes, the others wait and then find it.
#pragma once

#include <functional>
#include <string>

// The path of the database `name` made by `make` for `key`, made now when there is none yet.
// `key` holds everything the database depends on (its scripts, its character set): a different
// key makes another. `make` creates a database at the path it is given, or throws; the made file
// is named only once whole, so a half-made one is never found.
std::string MadeDatabase(const std::string& name, const std::string& key,
                         const std::function<void(const std::string& path)>& make);
