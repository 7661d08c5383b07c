// The plug-in's own texts in each language: a translation fills the same placeholders in the
// same order, and the language in use follows the name the settings keep.
#include <gtest/gtest.h>

#include "script/messages.h"
#include "settings/notices.h"

namespace {

// The placeholders of a pattern, in order.
std::string Placeholders(const std::string& pattern) {
  // Collects each "%" together with the character after it, so "%1 of %2" gives "%1%2". A "%" at
  // the very end is dropped, and since the search goes on one past the "%", "%%1" gives "%%%1".
  std::string found;
  for (size_t at = pattern.find('%'); at != std::string::npos; at = pattern.find('%', at + 1)) {
    if (at + 1 < pattern.size()) found += pattern.substr(at, 2);
  }
  return found;
}

class Languages : public ::testing::Test {
 protected:
  // Puts Russian back so later tests do not inherit the last language set here.
  void TearDown() override { SetMessageLanguage(MessageLanguage::kRussian); }
  std::string In(MessageLanguage language, Message message) {
    SetMessageLanguage(language);
    return MessageText(message);
  }
  std::string In(MessageLanguage language, Notice notice) {
    SetMessageLanguage(language);
    // Both languages get the same argument "%1", so it takes part in the placeholder comparison
    // alike.
    return NoticeText(notice, "%1");
  }
};

TEST_F(Languages, EveryTranslationFillsTheSamePlaceholders) {
  // Walks every Message from 0 through LinePrefix and then every Notice through
  // RnqTextsRefusedTip. Each Russian text must be non-empty and differ from its English one.
  for (int n = 0; n <= static_cast<int>(Message::LinePrefix); ++n) {
    const Message message = static_cast<Message>(n);
    const std::string russian = In(MessageLanguage::kRussian, message);
    const std::string english = In(MessageLanguage::kEnglish, message);
    EXPECT_FALSE(russian.empty()) << n;
    EXPECT_NE(russian, english) << n;
    EXPECT_EQ(Placeholders(russian), Placeholders(english)) << n;
  }
  for (int n = 0; n <= static_cast<int>(Notice::RnqTextsRefusedTip); ++n) {
    const Notice notice = static_cast<Notice>(n);
    const std::string russian = In(MessageLanguage::kRussian, notice);
    const std::string english = In(MessageLanguage::kEnglish, notice);
    EXPECT_FALSE(russian.empty()) << n;
    EXPECT_NE(russian, english) << n;
    EXPECT_EQ(Placeholders(russian), Placeholders(english)) << n;
  }
}

TEST_F(Languages, RussianIsTheSystemsOwnAndEveryOtherLanguageGetsEnglish) {
  const struct {
    const char* name;
    MessageLanguage language;
  } cases[] = {{"Russian", MessageLanguage::kRussian},
               {"russian", MessageLanguage::kRussian},
               {"", MessageLanguage::kRussian},
               {"English", MessageLanguage::kEnglish},
               {"Українська", MessageLanguage::kEnglish}};
  // "Russian" in any case and an empty name give Russian, and any other name gives English.
  for (const auto& c : cases) EXPECT_EQ(MessageLanguageFor(c.name), c.language) << c.name;
}

}  // namespace
