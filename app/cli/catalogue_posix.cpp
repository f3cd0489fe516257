// SPDX-License-Identifier: MIT
#include <clocale>
#include <cstdlib>

#include "app/cli/catalogue.h"

namespace vq::cli {

Language UserLanguage() {
  // The locale the C library settled on: a locale that is not installed leaves it at "C".
  const char* locale = std::setlocale(LC_MESSAGES, nullptr);
  const char* list = std::getenv("LANGUAGE");
  return LanguageFor(locale != nullptr ? locale : "C", list != nullptr ? list : "");
}

}  // namespace vq::cli
