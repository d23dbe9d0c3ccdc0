#include "db/firebird/fb_lost_link.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<ISC_STATUS, 6> kLinkLostCodes = {
    isc_network_error,       // "Unable to complete network request to host"
    isc_net_read_err,        // "Error reading data from the connection."
    isc_net_write_err,       // "Error writing data to the connection."
    isc_lost_db_connection,  // "connection lost to database"
    isc_conn_lost,           // "Connection lost to pipe server"
    isc_att_shutdown,        // "connection shutdown"
};

// Entries an argument of `type` takes in the vector, its type included.
int ArgumentSize(ISC_STATUS type) {
  return type == isc_arg_cstring ? 3 : 2;
}

}  // namespace

bool SaysLinkLost(const ISC_STATUS* status) {
  for (int i = 0; i + 1 < ISC_STATUS_LENGTH;) {
    const ISC_STATUS type = status[i];
    if (type == isc_arg_end || type == isc_arg_warning) return false;
    if (type == isc_arg_gds && std::find(kLinkLostCodes.begin(), kLinkLostCodes.end(),
                                         status[i + 1]) != kLinkLostCodes.end()) {
      return true;
    }
    i += ArgumentSize(type);
  }
  return false;
}
