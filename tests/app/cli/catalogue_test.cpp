// SPDX-License-Identifier: MIT
// The choice of language and the compiled-in catalogue.
#include "app/cli/catalogue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/cli/message.h"

namespace vq::cli {
namespace {

constexpr Language kEn = Language::kEnglish;
constexpr Language kZh = Language::kSimplifiedChinese;

TEST(CatalogueTest, LanguageAsGettextChoosesIt) {
  struct Case {
    const char* locale;    // in force for messages
    const char* language;  // LANGUAGE
    Language expected;
  };
  const Case cases[] = {
      {"zh_CN.UTF-8", "", kZh},
      {"zh_CN.GB18030", "", kZh},
      {"zh_CN", "", kZh},
      {"zh_SG.UTF-8", "", kZh},
      {"zh_TW.UTF-8", "", kEn},  // traditional characters: none here
      {"en_US.UTF-8", "", kEn},
      {"de_DE.UTF-8", "", kEn},
      // The C locale means English, whatever LANGUAGE says.
      {"C", "zh_CN", kEn},
      {"POSIX", "zh_CN", kEn},
      {"C.UTF-8", "zh_CN", kEn},
      // LANGUAGE wins over the locale: its first language the program has.
      {"en_US.UTF-8", "zh_CN", kZh},
      {"en_US.UTF-8", "fr:zh_CN:en", kZh},
      {"zh_CN.UTF-8", "en", kEn},
      {"zh_CN.UTF-8", "en_GB:zh_CN", kEn},
      {"en_US.UTF-8", "zh", kZh},     // LANGUAGE may abbreviate to the language
      {"zh_CN.UTF-8", "fr:de", kEn},  // names none the program has: untranslated
      {"zh_CN.UTF-8", "::zh_CN@latin", kZh},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " LANGUAGE=" + c.language);
    EXPECT_EQ(LanguageFor(c.locale, c.language), c.expected);
  }
}

TEST(CatalogueTest, LooksUpEveryEntryAndLeavesOthersAlone) {
  ASSERT_GT(generated::kSimplifiedChineseSize, 0u);
  // The lookup halves the table: it finds each entry only when the generator sorted it.
  for (std::size_t i = 0; i < generated::kSimplifiedChineseSize; ++i) {
    const CatalogueEntry& entry = generated::kSimplifiedChinese[i];
    EXPECT_STREQ(Translated(entry.english, kZh), entry.translated) << entry.english;
    EXPECT_STREQ(Translated(entry.english, kEn), entry.english);
  }
  const char* unknown = "not a pattern of the catalogue %1";
  EXPECT_EQ(Translated(unknown, kZh), unknown);
  EXPECT_EQ(Translated("", kZh), std::string("")) << "the header entry is not a message";
}

TEST(CatalogueTest, MessagesComeInTheLanguageInUseAndScriptsGetEnglish) {
  const Language before = LanguageInUse();
  UseLanguage(kZh);
  const Message message = Msg("HTTP %1 from %2", 404, Utf8("http://a/b"));
  const std::string localized = message.Localized();
  UseLanguage(before);
  EXPECT_EQ(message.English(), "HTTP 404 from http://a/b");
  // The same pattern in a context of its own: the same English, its own translation.
  UseLanguage(kZh);
  const Message gone = MsgIn("share page gone", "HTTP %1 from %2", 404, Utf8("http://a/b"));
  const std::string goneLocalized = gone.Localized();
  UseLanguage(before);
  EXPECT_EQ(gone.English(), message.English());
  EXPECT_NE(goneLocalized, localized);
  EXPECT_STREQ(TranslatedIn("no such context", "HTTP %1 from %2"), "HTTP %1 from %2");
  EXPECT_NE(localized, message.English());
  EXPECT_NE(localized.find("404"), std::string::npos);
  EXPECT_NE(localized.find("http://a/b"), std::string::npos);
}

}  // namespace
}  // namespace vq::cli
