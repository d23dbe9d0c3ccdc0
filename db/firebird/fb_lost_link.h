// Which failures of the client library mean that the link to the server is gone: the server went
// away or the network failed under an attachment, or the attachment was shut down. Such an
// attachment is of no further use, and the transaction it had under way went with it.
#pragma once

#include <ibase.h>

// Whether an error code of the failure status `status` (a vector of ISC_STATUS_LENGTH entries,
// ended by isc_arg_end) says so. Warnings after the errors are not read.
bool SaysLinkLost(const ISC_STATUS* status);
