// SPDX-License-Identifier: MIT
#include "app/cli/catalogue.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

namespace vq::cli {
namespace {

bool IsCLocale(std::string_view name) {
  // Cuts the codeset, so "C.UTF-8" counts as the C locale too. With no dot, find gives npos and
  // the whole name is kept.
  const std::string_view base = name.substr(0, name.find('.'));
  return base == "C" || base == "POSIX";
}

// -1 until chosen.
std::atomic<int> languageInUse{-1};

}  // namespace

std::optional<Language> LanguageNamed(std::string_view name) {
  // language[_territory][.codeset][@modifier]
  name = name.substr(0, name.find('@'));
  if (name.empty()) return std::nullopt;
  if (IsCLocale(name)) return Language::kEnglish;
  name = name.substr(0, name.find('.'));
  // "zh_CN.UTF-8" is by now "zh_CN" and splits into "zh" and "CN"; a plain "zh" has an empty
  // territory, which also means simplified Chinese.
  const std::string_view language = name.substr(0, name.find('_'));
  const std::string_view territory =
      name.size() > language.size() ? name.substr(language.size() + 1) : std::string_view();
  if (language == "en") return Language::kEnglish;
  // Simplified characters are written in mainland China and Singapore; Taiwan, Hong Kong and
  // Macao write traditional ones, which the program has no messages in.
  if (language == "zh" && (territory.empty() || territory == "CN" || territory == "SG")) {
    return Language::kSimplifiedChinese;
  }
  return std::nullopt;
}

Language LanguageFor(std::string_view messagesLocale, std::string_view languageList) {
  // The modifier is cut here because IsCLocale removes only the codeset.
  if (IsCLocale(messagesLocale.substr(0, messagesLocale.find('@')))) return Language::kEnglish;
  if (!languageList.empty()) {
    while (!languageList.empty()) {
      // For the last entry find gives npos, which is brought down to the list's size. "fr:zh_CN"
      // first tries "fr", which has no messages, drops three characters and then finds "zh_CN".
      // Empty entries name no language and are passed over.
      const std::size_t colon = std::min(languageList.find(':'), languageList.size());
      if (const std::optional<Language> named = LanguageNamed(languageList.substr(0, colon))) {
        return *named;
      }
      languageList.remove_prefix(std::min(languageList.size(), colon + 1));
    }
    // A list that names no known language ends in English; the locale is not consulted after it.
    return Language::kEnglish;
  }
  return LanguageNamed(messagesLocale).value_or(Language::kEnglish);
}

Language LanguageInUse() {
  // The choice is made at the first use and then kept, so a later change of the environment or
  // locale has no effect, while UseLanguage still does.
  int chosen = languageInUse.load(std::memory_order_acquire);
  if (chosen < 0) {
    chosen = static_cast<int>(UserLanguage());
    languageInUse.store(chosen, std::memory_order_release);
  }
  return static_cast<Language>(chosen);
}

void UseLanguage(Language language) {
  languageInUse.store(static_cast<int>(language), std::memory_order_release);
}

const char* Translated(const char* english) { return Translated(english, LanguageInUse()); }

const char* TranslatedIn(const char* context, const char* english) {
  const std::string key = std::string(context) + '\4' + english;
  const char* translated = Translated(key.c_str(), LanguageInUse());
  // Translated returns the very pointer it was given when it finds nothing. That pointer leads
  // into key, which dies on return and carries the context, so the plain pattern is returned
  // instead.
  return translated == key.c_str() ? english : translated;
}

const char* Translated(const char* english, Language language) {
  if (language != Language::kSimplifiedChinese || english == nullptr) return english;
  const CatalogueEntry* begin = generated::kSimplifiedChinese;
  const CatalogueEntry* end = begin + generated::kSimplifiedChineseSize;
  // The binary search needs the table in strcmp order. It gives the first entry not less than the
  // pattern, which may be a different one or the end, hence the check for equality.
  const CatalogueEntry* found =
      std::lower_bound(begin, end, english, [](const CatalogueEntry& entry, const char* key) {
        return std::strcmp(entry.english, key) < 0;
      });
  return found != end && std::strcmp(found->english, english) == 0 ? found->translated : english;
}

}  // namespace vq::cli
