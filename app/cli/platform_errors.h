#pragma once
#include <cstdint>
#include <string>

namespace vq::cli {

// A few words for a platform error code that a user may meet (12029: "cannot connect"); null
// for the others.
const char* DescribePlatformError(std::uint32_t code);
// " (cannot connect, error 12029)", " (error 123)", or "" for no code.
std::string ErrorNote(std::uint32_t code);

}  // namespace vq::cli
