// The verdict on a picture's saved texts from what R&Q's interface answered and what its
// profile holds: the cases that decide whether the plug-in may write over them.
#include "rnq_plugin/texts_exactness.h"

#include <gtest/gtest.h>

#include "fake_code_page.h"

namespace {

// Each case runs through JudgeSavedTexts, which gets the interface's answer only when the case is
// current and the profile only when withProfile is set. It is checked twice: on the verdict it
// returns and on the texts it writes into its last argument.
TEST(TextsExactness, JudgesFromTheInterfaceAndTheProfile) {
  std::string longCyrillic;
  // Two hundred two-byte UTF-8 letters make a 400-byte text, which is long enough that only part
  // of it survives being read back.
  for (int i = 0; i < 200; ++i) longCyrillic += u8"ж";
  std::string longCyrillicAnsi;
  // The same fake converter is handed to JudgeSavedTexts at the call below, so this ANSI text
  // matches byte for byte what the judge produces from the profile's UTF-8.
  FakeUtf8ToAnsi(longCyrillic, longCyrillicAnsi);
  struct Case {
    const char* name;
    int32_t picture;
    bool current;  // the interface answered the picture's texts
    // Ignored when current is false, because the judge then gets nullptr instead of it.
    RnqXStatus read;
    // When false, the profile built in the loop still holds saved but is passed as nullptr.
    bool withProfile;
    RnqSavedTexts saved;
    TextsVerdict verdict;
    // In every case whose verdict is not kExact, this keeps the picture number and holds two empty
    // texts.
    RnqXStatus exact;
  };
  const Case cases[] = {
      {"equal",
       5,
       true,
       {5, "Дома", "Вернусь"},
       true,
       {u8"Дома", u8"Вернусь"},
       TextsVerdict::kExact,
       {5, "Дома", "Вернусь"}},
      {"line breaks written either way",
       5,
       true,
       {5, "a", "one\r\ntwo"},
       true,
       {"a", "one\ntwo"},
       TextsVerdict::kExact,
       {5, "a", "one\r\ntwo"}},
      // R&Q answers the whole text in the session it was typed, the profile's first 250 bytes
      // from its next start on.
      {"the whole long text",
       5,
       true,
       {5, "a", longCyrillicAnsi},
       true,
       {"a", longCyrillic},
       TextsVerdict::kExact,
       {5, "a", longCyrillicAnsi}},
      {"the long text as R&Q reads it back",
       5,
       true,
       {5, "a", longCyrillicAnsi.substr(0, 125)},
       true,
       {"a", longCyrillic},
       TextsVerdict::kExact,
       {5, "a", longCyrillicAnsi.substr(0, 125)}},
      {"beyond the code page",
       5,
       true,
       {5, "Дома ?", ""},
       true,
       {u8"Дома "
        "\xF0\x9F\x8F\xA0",
        ""},
       TextsVerdict::kBeyondCodePage,
       {5, "", ""}},
      {"the profile lags",
       5,
       true,
       {5, "Дома", ""},
       true,
       {u8"Работа", ""},
       TextsVerdict::kNotSavedYet,
       {5, "", ""}},
      {"a picture not current",
       9,
       false,
       {},
       true,
       {u8"Сам", u8"Ушёл"},
       TextsVerdict::kExact,
       {9, "Сам", "Ушёл"}},
      {"picture 0 from the profile",
       0,
       true,
       {0, "", ""},
       true,
       {u8"Сам", ""},
       TextsVerdict::kExact,
       {0, "Сам", ""}},
      {"picture 0 without a profile",
       0,
       true,
       {0, "", ""},
       false,
       {},
       TextsVerdict::kUnknown,
       {0, "", ""}},
      {"no profile, as read",
       5,
       true,
       {5, "Дома", "x"},
       false,
       {},
       TextsVerdict::kExact,
       {5, "Дома", "x"}},
      {"no profile, a ? read",
       5,
       true,
       {5, "Дома", "Why?"},
       false,
       {},
       TextsVerdict::kUnknown,
       {5, "", ""}},
      {"no profile, a picture not current",
       9,
       false,
       {},
       false,
       {},
       TextsVerdict::kUnknown,
       {9, "", ""}},
  };
  for (const Case& c : cases) {
    // A fresh profile for each case, so no case's saved texts can linger into the next one.
    RnqProfile profile;
    // Filled even when withProfile is false, so those cases show that the judge never reads a
    // profile it was not handed.
    profile.Texts[c.picture] = c.saved;
    // Junk in every field, so each expected field proves the judge wrote it, including the empty
    // texts of the non-exact verdicts.
    RnqXStatus exact{-1, "junk", "junk"};
    EXPECT_EQ(JudgeSavedTexts(c.picture, c.current ? &c.read : nullptr,
                              c.withProfile ? &profile : nullptr, FakeUtf8ToAnsi, exact),
              c.verdict)
        << c.name;
    EXPECT_EQ(exact, c.exact) << c.name;
  }
}

}  // namespace
