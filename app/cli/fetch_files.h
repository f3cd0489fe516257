#pragma once
// File access for the fetch command. Names arrive in the platform's native form; "-" is
// standard input or output.
#include <cstdio>
#include <optional>
#include <string>

#include "text/byte_buffer.h"

namespace vq::cli {

// The whole content of the file, or nullopt with error set to a short reason.
std::optional<ByteBuffer> ReadWholeFile(const std::string& name, std::string& error);
// Opened for binary writing, or null with error set.
std::FILE* OpenForWriting(const std::string& name, std::string& error);
// Standard input and output carry bytes unchanged.
void UseBinaryStandardStreams();
// fopen for a native name (UTF-8 on Windows).
std::FILE* OpenNativeFile(const std::string& name, const char* mode);

}  // namespace vq::cli
