// What the script tester says each client shows: QIP's short text filled and cut, its long
// text filled, and the tray balloon's title and text as the shell's record holds them.
#include "messenger/client_preview.h"

#include <gtest/gtest.h>

namespace {

TStatus OwnStatus(const char* status, const char* status2) {
  TStatus own;
  own.Status = status;
  own.Status2 = status2;
  return own;
}

TEST(ClientPreview, QipShortTextIsFilledThenCutToTwenty) {
  const struct {
    const char* Status;
    const char* OwnStatus;
    const char* Shown;
  } cases[] = {
      {"12345678901234567890", "", "12345678901234567890"},
      {"123456789012345678901", "", "1234567890123456789…"},
      // Code page 1251: one byte a character, also for Cyrillic and the ellipsis itself.
      {"Группа крови - Кино!", "", "Группа крови - Кино!"},
      {"Группа крови - Кино!!", "", "Группа крови - Кино…"},
      {"%Status", "Слушаю музыку и не отвечаю", "Слушаю музыку и не …"},
      // Filled first, so a short pattern can grow past the limit and a long one shrink.
      {"%STATUS: Кино", "Занят", "Занят: Кино"},
      {"%status - a rather long title", "", " - a rather long ti…"},
      {"", "Занят", ""},
  };
  for (const auto& c : cases) {
    const TClientPreview preview = PreviewClients(c.Status, "", "", OwnStatus(c.OwnStatus, ""));
    EXPECT_EQ(preview.QipStatus, c.Shown) << c.Status;
  }
}

TEST(ClientPreview, QipLongTextIsFilledAndKeptWhole) {
  const Text longText(300, 'x');
  const struct {
    Text Status2;
    Text Shown;
  } cases[] = {
      {"%STATUS2 and %status", "Вернусь к вечеру and Дома"},
      {"%Status2%Status", "Вернусь к вечеруДома"},
      {longText + "%status2", longText + "Вернусь к вечеру"},
  };
  for (const auto& c : cases) {
    const TClientPreview preview =
        PreviewClients("%Status", c.Status2, "", OwnStatus("Дома", "Вернусь к вечеру"));
    EXPECT_EQ(preview.QipStatus2, c.Shown) << c.Status2;
    EXPECT_EQ(preview.QipStatus, "Дома");
  }
}

TEST(ClientPreview, BalloonTakesTheFirstLineAsTitleAndCutsBoth) {
  const Text title63(63, 't'), text255(255, 'b');
  const struct {
    Text Tray;
    Text Title;
    Text Body;
  } cases[] = {
      {"Song\r\nArtist: X", "Song", "Artist: X"},
      {"Song", "Song", ""},  // no balloon
      {"Song\r\n", "Song", ""},
      {"", "", ""},
      {"\r\nArtist: X", "", "Artist: X"},
      {"Song\r\nArtist: X\r\nAlbum: Y", "Song", "Artist: X\r\nAlbum: Y"},
      // A lone LF is no line break for the balloon.
      {"Song\nArtist", "Song\nArtist", ""},
      {title63 + "more\r\nb", title63, "b"},
      {title63 + "\r\n" + text255, title63, text255},
      {"a\r\n" + text255 + "more", "a", text255},
  };
  for (const auto& c : cases) {
    const TBalloonText balloon = PreviewClients("", "", c.Tray, TStatus()).Balloon;
    EXPECT_EQ(balloon.Title, c.Title) << c.Tray;
    EXPECT_EQ(balloon.Body, c.Body) << c.Tray;
  }
}

}  // namespace
