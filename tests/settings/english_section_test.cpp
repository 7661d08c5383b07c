// The English language section that the installer adds on request: every key of a language
// section is there, the captions are translated whole (no Russian left, item lists of the
// same length as the built-in ones), and the values are those of the built-in settings with
// the picture named as the translated list names it.
#include <gtest/gtest.h>

#include "settings/profile.h"
#include "settings/settings_file.h"
#include "test_paths.h"

namespace {

const char kSection[] = "ICQ client status_English";

bool HasCyrillic(const Text& text) {
  for (unsigned char c : text) {
    if (c >= 0x80) return true;
  }
  return false;
}

class EnglishSection : public ::testing::Test {
 protected:
  void SetUp() override {
    ModulePath = ScratchPath("english/gen_tunepost.dll");
    BuildDefaultSettings("");
    ReadSettingsFile(english_, path_, "English");
  }
  const Text path_ = TestDataPath("resources/language-english.ini");
  TPS english_;
};

TEST_F(EnglishSection, HoldsEveryKeyOfALanguageSection) {
  for (int32_t id = kFirstSettingId; id <= kLastSettingId; ++id) {
    for (const char* suffix : {".Value", ".Caption"}) {
      EXPECT_TRUE(ProfileHasKey(kSection, ControlKeyNames(id) + Text(suffix), path_))
          << ControlKeyNames(id) << suffix;
    }
  }
}

TEST_F(EnglishSection, CaptionsAreTranslatedWhole) {
  for (int32_t id = kFirstSettingId; id <= kLastSettingId; ++id) {
    SCOPED_TRACE(ControlKeyNames(id));
    const Text& caption = english_.Captions[id];
    const Text& russian = DefaultSettings.Captions[id];
    EXPECT_FALSE(HasCyrillic(caption)) << caption;
    EXPECT_EQ(caption.empty(), russian.empty());
    if (ControlKinds(id) == KindCombo && id != Lang) {
      EXPECT_EQ(ReadItemList(caption).size(), ReadItemList(russian).size());
    }
    // A line break stays where the dialog's control expects one.
    EXPECT_EQ(caption.find("\\n") == Text::npos, russian.find("\\n") == Text::npos);
  }
  const std::vector<Text> languages = ReadItemList(english_.Captions[Lang]);
  EXPECT_EQ(languages, (std::vector<Text>{"Russian", "English"}));
  EXPECT_EQ(english_.PlayStateTexts[0], "[PLAY]");
}

TEST_F(EnglishSection, ValuesAreTheBuiltInOnesWithThePictureTranslated) {
  for (int32_t id = kFirstSettingId; id <= kLastSettingId; ++id) {
    if (id == Picture || id == Lang) continue;
    EXPECT_EQ(english_.Values[id], DefaultSettings.Values[id]) << ControlKeyNames(id);
  }
  const std::vector<Text> pictures = ReadItemList(english_.Captions[Picture]);
  const std::vector<Text> russian = ReadItemList(DefaultSettings.Captions[Picture]);
  ASSERT_EQ(pictures.size(), russian.size());
  size_t at = 0;
  while (at < russian.size() && russian[at] != DefaultSettings.Values[Picture]) ++at;
  ASSERT_LT(at, pictures.size());
  EXPECT_EQ(english_.Values[Picture], pictures[at]) << "the same picture as the built-in value";
  EXPECT_EQ(english_.Values[Lang], "English");
}

}  // namespace
