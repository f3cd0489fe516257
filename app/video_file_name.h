#pragma once
#include <optional>
#include <string_view>

#include "text/text_value.h"

namespace vq {

// The name under which a download of the address is saved: the last segment of its path (no
// query or fragment), as it stands in the address (nothing decoded). nullopt when that is
// empty, ".", holds "..", or holds a byte that could leave the folder or that a file name cannot
// carry on some system (/ \ : * ? " < > |, control bytes): the name comes from a server.
std::optional<TextValue> VideoFileName(std::string_view address);

}  // namespace vq
