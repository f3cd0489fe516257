#pragma once
// The compiled-in message catalogue and the choice of language.

namespace vq::cli {

// The translation of an English pattern into the language in use (UTF-8), or the pattern
// itself when there is none.
const char* Translated(const char* english);

}  // namespace vq::cli
