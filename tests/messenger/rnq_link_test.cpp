// The conversation with our R&Q plug-in: what one side writes the other reads back whole,
// and anything cut short, padded or of another version is refused whole.
#include "messenger/rnq_link.h"

#include <gtest/gtest.h>

namespace {

RnqXStatus Music() {
  RnqXStatus status;
  status.Picture = 11;
  status.Short = "Слушаю";
  status.Long = std::string("Ария \t\r\n") + '\0' + " Штиль";
  return status;
}

RnqLinkRequest SetRequest() {
  RnqLinkRequest request;
  request.Operation = RnqLinkOperation::kSet;
  request.Number = 0x01020304;
  request.PlayerProcess = 0xFFFFFFF0;
  request.Wanted = Music();
  request.Own.Picture = 43;
  request.Own.Short = "Дома";
  return request;
}

TEST(RnqLink, ARequestReadsBackAsItWasWritten) {
  RnqLinkRequest read;
  ASSERT_TRUE(DecodeRnqLinkRequest(EncodeRnqLinkRequest(SetRequest()), read));
  EXPECT_EQ(read.Operation, RnqLinkOperation::kSet);
  EXPECT_EQ(read.Number, 0x01020304u);
  EXPECT_EQ(read.PlayerProcess, 0xFFFFFFF0u);
  EXPECT_EQ(read.Wanted, Music());
  EXPECT_EQ(read.Own.Picture, 43);
  EXPECT_EQ(read.Own.Short, "Дома");
  EXPECT_EQ(read.Own.Long, "");
}

TEST(RnqLink, AReadRequestCarriesNoStatus) {
  RnqLinkRequest request = SetRequest();
  request.Operation = RnqLinkOperation::kRead;
  const std::string bytes = EncodeRnqLinkRequest(request);
  EXPECT_EQ(bytes.size(), 10u);
  RnqLinkRequest read;
  ASSERT_TRUE(DecodeRnqLinkRequest(bytes, read));
  EXPECT_EQ(read.Wanted, RnqXStatus());
}

TEST(RnqLink, AnAnswerReadsBackWithWhatRnqShows) {
  RnqLinkAnswer answer;
  answer.Operation = RnqLinkOperation::kSet;
  answer.Number = 7;
  answer.Outcome = RnqLinkOutcome::kDone;
  answer.Shown = Music();
  RnqLinkAnswer read;
  ASSERT_TRUE(DecodeRnqLinkAnswer(EncodeRnqLinkAnswer(answer), read));
  EXPECT_EQ(read.Number, 7u);
  EXPECT_EQ(read.Outcome, RnqLinkOutcome::kDone);
  EXPECT_EQ(read.Shown, Music());

  for (RnqLinkOutcome refusal : {RnqLinkOutcome::kNoExtendedStatus, RnqLinkOutcome::kAway}) {
    answer.Outcome = refusal;
    ASSERT_TRUE(DecodeRnqLinkAnswer(EncodeRnqLinkAnswer(answer), read));
    EXPECT_EQ(read.Outcome, refusal);
    EXPECT_EQ(read.Shown, RnqXStatus());
  }
  // An outcome beyond the last one known is no answer of the plug-in's.
  std::string beyond = EncodeRnqLinkAnswer(answer);
  beyond[6] = static_cast<char>(static_cast<uint8_t>(RnqLinkOutcome::kAway) + 1);
  EXPECT_FALSE(DecodeRnqLinkAnswer(beyond, read));
}

TEST(RnqLink, EveryCutOfAMessageIsRefused) {
  const std::string bytes = EncodeRnqLinkRequest(SetRequest());
  RnqLinkRequest read;
  for (size_t length = 0; length < bytes.size(); ++length)
    EXPECT_FALSE(DecodeRnqLinkRequest(bytes.substr(0, length), read)) << length;
  EXPECT_FALSE(DecodeRnqLinkRequest(bytes + '\0', read));
}

TEST(RnqLink, BrokenMessagesAreRefused) {
  const std::string good = EncodeRnqLinkRequest(SetRequest());
  struct Case {
    const char* what;
    size_t at;
    char byte;
  } cases[] = {
      {"another version", 0, 2},
      {"an unknown operation", 1, 9},
      {"a picture R&Q does not have", 10, 44},
      {"a text longer than the message", 11, 0x7F},
  };
  for (const Case& c : cases) {
    std::string bytes = good;
    bytes[c.at] = c.byte;
    RnqLinkRequest read;
    EXPECT_FALSE(DecodeRnqLinkRequest(bytes, read)) << c.what;
  }
}

TEST(RnqLink, TextsAreBoundedBothWays) {
  RnqLinkRequest request = SetRequest();
  request.Wanted.Long.assign(kRnqLinkTextLimit + 100, 'x');
  RnqLinkRequest read;
  ASSERT_TRUE(DecodeRnqLinkRequest(EncodeRnqLinkRequest(request), read));
  EXPECT_EQ(read.Wanted.Long.size(), kRnqLinkTextLimit);

  // A count over the limit is refused even when the bytes are there.
  std::string bytes = EncodeRnqLinkRequest(request);
  const uint32_t over = kRnqLinkTextLimit + 1;
  const size_t longCount = 11 + 4 + request.Wanted.Short.size();
  for (int i = 0; i < 4; ++i) bytes[longCount + i] = static_cast<char>(over >> (8 * i));
  bytes.insert(longCount + 4, "x");
  EXPECT_FALSE(DecodeRnqLinkRequest(bytes, read));
}

// The module refuses unread an answer longer than kRnqLinkAnswerLimit: the longest answer
// the plug-in can send, both texts at their limit, must still fit, and one byte more is no
// answer at all.
TEST(RnqLink, TheLongestAnswerFitsTheAnswerLimit) {
  RnqLinkAnswer answer;
  answer.Operation = RnqLinkOperation::kRead;
  answer.Outcome = RnqLinkOutcome::kDone;
  answer.Shown.Picture = 43;
  answer.Shown.Short.assign(kRnqLinkTextLimit + 1, 's');
  answer.Shown.Long.assign(kRnqLinkTextLimit + 1, 'l');
  std::string bytes = EncodeRnqLinkAnswer(answer);
  EXPECT_EQ(bytes.size(), kRnqLinkAnswerLimit);
  RnqLinkAnswer read;
  EXPECT_TRUE(DecodeRnqLinkAnswer(bytes, read));
  bytes.push_back('x');
  EXPECT_FALSE(DecodeRnqLinkAnswer(bytes, read));
}

}  // namespace
