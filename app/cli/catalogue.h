// SPDX-License-Identifier: MIT
#pragma once
// The compiled-in message catalogue and the choice of language. The translations come from
// po/*.po, turned into a table when the program is built, so that the same lookup serves every
// platform and nothing depends on what the system has installed.
#include <cstddef>
#include <optional>
#include <string_view>

namespace vq::cli {

enum class Language { kEnglish, kSimplifiedChinese };

// The language a locale or LANGUAGE entry names ("zh_CN.UTF-8", "en", "C"); nullopt for one the
// program has no messages in.
std::optional<Language> LanguageNamed(std::string_view name);

// The language as gettext chooses it: messagesLocale is the locale in force for messages (what
// the C library made of LC_ALL, LC_MESSAGES and LANG), languageList the value of LANGUAGE. The
// C locale means English whatever LANGUAGE says; otherwise LANGUAGE's first language the program
// has, English when it names none; without LANGUAGE the locale's own.
Language LanguageFor(std::string_view messagesLocale, std::string_view languageList);

// The user's language as the platform tells it (after the program has taken its locale from
// the environment).
Language UserLanguage();

// The language messages are put together in: the user's unless told otherwise.
Language LanguageInUse();
void UseLanguage(Language language);

// The translation of an English pattern into the language in use (UTF-8), or the pattern
// itself when there is none.
const char* Translated(const char* english);
const char* Translated(const char* english, Language language);
// The translation of the pattern as it reads in the context named (gettext's msgctxt).
const char* TranslatedIn(const char* context, const char* english);

struct CatalogueEntry {
  const char* english;
  const char* translated;
};

namespace generated {
// The generated table, sorted by the English bytes; a pattern with a context is keyed as
// "CONTEXT\4PATTERN", as gettext keys it.
extern const CatalogueEntry kSimplifiedChinese[];
extern const std::size_t kSimplifiedChineseSize;
}  // namespace generated

}  // namespace vq::cli
