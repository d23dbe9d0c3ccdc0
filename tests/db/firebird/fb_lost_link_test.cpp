// Which failure statuses of the client library say that the link to the server is gone.
#include "db/firebird/fb_lost_link.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The cases put lost-link codes in argument and warning slots as well as in code slots, so
// SaysLinkLost must walk the vector by its argument tags and not just search it for a matching
// value.
TEST(FirebirdLostLink, ReadsTheErrorCodesOfTheStatusNotItsArgumentsOrWarnings) {
  static const char kHost[] = "dbserver";
  // A string argument in a status vector is a pointer stored as an ISC_STATUS, so the walker has
  // to step over it as one opaque slot.
  const auto text = reinterpret_cast<ISC_STATUS>(kHost);
  struct Case {
    const char* what;
    std::vector<ISC_STATUS> status;
    bool lost;
  };
  // In the counted-text case, isc_arg_cstring takes two slots (the length 8, then the pointer),
  // and the lost code only comes in a second isc_arg_gds after it and before a Unix error number.
  const Case cases[] = {
      {"read", {isc_arg_gds, isc_net_read_err, isc_arg_end}, true},
      {"write", {isc_arg_gds, isc_net_write_err, isc_arg_end}, true},
      {"network", {isc_arg_gds, isc_network_error, isc_arg_string, text, isc_arg_end}, true},
      {"lost", {isc_arg_gds, isc_lost_db_connection, isc_arg_end}, true},
      {"pipe", {isc_arg_gds, isc_conn_lost, isc_arg_end}, true},
      {"shut down", {isc_arg_gds, isc_att_shutdown, isc_arg_end}, true},
      {"second code, after a counted text",
       {isc_arg_gds, isc_io_error, isc_arg_cstring, 8, text, isc_arg_gds, isc_net_read_err,
        isc_arg_unix, 104, isc_arg_end},
       true},
      {"a key violation",
       {isc_arg_gds, isc_unique_key_violation, isc_arg_string, text, isc_arg_end},
       false},
      {"a number equal to a code",
       {isc_arg_gds, isc_random, isc_arg_number, isc_net_read_err, isc_arg_end},
       false},
      {"a warning",
       {isc_arg_gds, isc_deadlock, isc_arg_warning, isc_net_read_err, isc_arg_end},
       false},
      {"nothing", {isc_arg_end}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<ISC_STATUS> status = c.status;
    // Padding with isc_arg_end gives every case a full ISC_STATUS_LENGTH array, the size the
    // client library's status vectors have, whatever the case's literal length.
    status.resize(ISC_STATUS_LENGTH, isc_arg_end);
    EXPECT_EQ(SaysLinkLost(status.data()), c.lost);
  }
}

}  // namespace
