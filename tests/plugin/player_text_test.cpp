// The player's wide texts in code page 1251: what each kind of character becomes.
#include "plugin/player_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

Text Nearest(const std::u16string& wide) {
  return WideToNearest1251(wide.data(), wide.size());
}

struct NearestCase {
  std::u16string wide;
  Text expected;  // code page 1251 bytes
};

TEST(PlayerText, EachCharacterBecomesItsNearestForm) {
  const NearestCase cases[] = {
      // Texts the code page can spell keep every byte, the curly quotes and dashes too.
      {u"Кино - Группа крови", "Кино - Группа крови"},
      {u"«Ёлка» “1988” — №5…", "«Ёлка» “1988” — №5…"},
      {u"Ґанок і їжак", "Ґанок і їжак"},
      {u"a\u00A0b",
       "a\xA0"
       "b"},
      // Latin letters lose their marks; ligatures and a few letters are spelt out.
      {u"Beyoncé - Déjà Vu", "Beyonce - Deja Vu"},
      {u"Motörhead Über Straße", "Motorhead Uber Strasse"},
      {u"Sigur Rós, Björk, Æther, Œuvre", "Sigur Ros, Bjork, AEther, OEuvre"},
      {u"Łódź Żółć Dvořák Ðorđe", "Lodz Zolc Dvorak Dorde"},
      {u"Þór þú ĳs Ĳ ø Ø", "Thor thu ijs IJ o O"},
      {u"Ștefan Țară", "Stefan Tara"},
      // Punctuation and spaces the code page lacks take their plain forms.
      {u"a\u2012b\u2015c\u2212d", "a-b-c-d"},
      {u"6\u2032 2\u2033", "6' 2\""},
      {u"a\u2003b\u3000c", "a b c"},
      {u"½ ²", "1/2 2"},
      {u"ＡＢＣ１", "ABC1"},
      // A letter written with a separate combining mark keeps the letter alone.
      {u"Beyonce\u0301", "Beyonce"},
      {u"\uFEFFzero\u200Bwidth", "zerowidth"},
      // No near form: one "?" a character, also for a pair of surrogates.
      {u"日本", "??"},
      {u"Ω", "?"},
      {u"a\U0001F3B5b", "a?b"},
      {u"a\xD800"
       u"b",
       "a?b"},
      {u"", ""},
  };
  for (const NearestCase& c : cases) {
    EXPECT_EQ(Nearest(c.wide), c.expected) << c.expected;
  }
}

TEST(PlayerText, StopsAtTheGivenLength) {
  const std::u16string wide = u"éa\0b";
  EXPECT_EQ(WideToNearest1251(wide.data(), 2), "ea");
  EXPECT_EQ(WideToNearest1251(nullptr, 5), "");
}

}  // namespace
