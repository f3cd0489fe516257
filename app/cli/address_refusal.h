// SPDX-License-Identifier: MIT
#pragma once
// Why the command line sends no request for an address, in words and as an exit status.
#include "app/cli/exit_status.h"
#include "app/cli/message.h"
#include "app/wire_address.h"

namespace vq::cli {

// " (ftp:// is not supported: only http:// and https://)" and the like.
Message RefusalNote(const WireAddress& refused);
ExitStatus RefusalStatus(AddressRefusal refusal);

}  // namespace vq::cli
