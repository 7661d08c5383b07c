// R&Q's plug-in messages: the bytes the plug-in sends, and good and broken messages read.
#include "rnq_plugin/rnq_api.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each value is cut to one char, so only byte values 0 to 255 are meant.
std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int value : values) out.push_back(static_cast<char>(value));
  return out;
}

// A body with its length in front, as R&Q hands messages over.
std::string Framed(const std::string& body) {
  // Only the length's low byte is set, so a body passed here must stay under 256 bytes.
  return Bytes({static_cast<int>(body.size()), 0, 0, 0}) + body;
}

// Framed puts the body's 4-byte length first. The body is the kind byte, the code byte, then the
// arguments. A text is a 4-byte length and its bytes, so "Ab" adds 02 00 00 00 'A' 'b', an empty
// text adds four zeros, and the whole body is 13 bytes.
TEST(RnqMessage, FramesKindCodeAndArguments) {
  EXPECT_EQ(RnqMessage(kRnqGet, kRnqXStatusQuery).Byte(kRnqCurrentPicture).Framed(),
            Bytes({3, 0, 0, 0, 0x01, 0x6F, 0xFF}));
  EXPECT_EQ(RnqMessage(kRnqCommand, kRnqSetXStatus).Byte(11).Text("Ab").Text("").Framed(),
            Bytes({13, 0, 0, 0, 0x05, 0xCE, 11, 2, 0, 0, 0, 'A', 'b', 0, 0, 0, 0}));
  // A reply has no code byte; integers are little-endian.
  EXPECT_EQ(RnqMessage(kRnqData).Int(0x01020304).Framed(), Bytes({5, 0, 0, 0, 2, 4, 3, 2, 1}));
}

// Only the 2 bytes the length promises are copied, and the trailing 0x99s are dropped. A null
// pointer or a zero length gives an empty string.
TEST(RnqMessage, CopiesOnlyTheMessagesLength) {
  const std::string handed = Bytes({2, 0, 0, 0, 0x06, 0x01, 0x99, 0x99});
  EXPECT_EQ(CopyRnqMessage(handed.data()), Bytes({0x06, 0x01}));
  EXPECT_EQ(CopyRnqMessage(nullptr), "");
  // A length no message has: a broken pointer, not something to read 4 GB from.
  EXPECT_EQ(CopyRnqMessage(Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x02}).data()), "");
  EXPECT_EQ(CopyRnqMessage(Bytes({0, 0, 0, 0}).data()), "");
}

// PE_INITIALIZE as R&Q sends it.
std::string Initialize() {
  // Kind 03 and event 01 come first. Then come the callback 0x12345678 and API version 4, both
  // little-endian, two length-prefixed folders, and account 42.
  return Bytes({0x03, 0x01, 0x78, 0x56, 0x34, 0x12, 4, 0, 0, 0}) + Bytes({6, 0, 0, 0}) +
         "C:\\RQ\\" + Bytes({9, 0, 0, 0}) + "C:\\RQ\\42\\" + Bytes({42, 0, 0, 0});
}

// IsRnqEvent is true only for the event byte this message carries.
TEST(RnqInitialize, ReadsEveryArgument) {
  RnqInitialize read;
  ASSERT_TRUE(ParseRnqInitialize(Initialize(), read));
  EXPECT_EQ(read.Callback, 0x12345678u);
  EXPECT_EQ(read.ApiVersion, 4u);
  EXPECT_EQ(read.RnqFolder, "C:\\RQ\\");
  EXPECT_EQ(read.AccountFolder, "C:\\RQ\\42\\");
  EXPECT_EQ(read.Account, 42u);
  EXPECT_TRUE(IsRnqEvent(Initialize(), kRnqInitialize));
  EXPECT_FALSE(IsRnqEvent(Initialize(), kRnqFinalize));
}

// Every prefix, from empty up to one byte short of the whole, must be refused. Account is preset
// to 7 to show that a refusal writes nothing into the record.
TEST(RnqInitialize, RefusesEveryShortenedMessage) {
  const std::string whole = Initialize();
  for (size_t size = 0; size < whole.size(); ++size) {
    RnqInitialize read;
    read.Account = 7;
    EXPECT_FALSE(ParseRnqInitialize(whole.substr(0, size), read)) << size;
    EXPECT_EQ(read.Account, 7u) << "a refused message leaves the record alone";
  }
}

struct BrokenCase {
  const char* name;
  std::string body;
};

// Each broken body changes the kind or event byte, or gives a string count larger than the bytes
// left. 0xFFFFFFFF added to the position would wrap in 32 bits.
TEST(RnqInitialize, RefusesBrokenMessages) {
  const std::string head = Bytes({0x03, 0x01, 1, 0, 0, 0, 4, 0, 0, 0});
  const BrokenCase cases[] = {
      {"another event", Bytes({0x03, 0x02}) + Initialize().substr(2)},
      {"not an event", Bytes({0x02, 0x01}) + Initialize().substr(2)},
      {"a string longer than the message", head + Bytes({50, 0, 0, 0}) + "C:\\"},
      // A count whose sum with the position would wrap around.
      {"a count near 4 GB", head + Bytes({0xFF, 0xFF, 0xFF, 0xFF}) + "C:\\"},
  };
  for (const BrokenCase& test : cases) {
    RnqInitialize read;
    EXPECT_FALSE(ParseRnqInitialize(test.body, read)) << test.name;
  }
}

struct ReplyCase {
  const char* name;
  std::string body;
  bool good;
  RnqXStatus status;
};

// In "online, music" the bytes are kind 2, status 0, visibility 1 and picture 11, then "Up" and
// "L". Error (7) and abort (4) replies, a missing or cut text and an empty body are all refused.
TEST(RnqReplies, StatusAndXStatusAnswers) {
  // PG_STATUS: status, visibility, picture, then the picture's texts.
  const ReplyCase statusCases[] = {
      {"online, music",
       Bytes({2, 0, 1, 11, 2, 0, 0, 0}) + "Up" + Bytes({1, 0, 0, 0}) + "L",
       true,
       {11, "Up", "L"}},
      {"no picture, no texts", Bytes({2, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), true, {0, "", ""}},
      {"an error", Bytes({7, 2}), false, {}},
      {"abort", Bytes({4}), false, {}},
      {"the long text missing", Bytes({2, 0, 1, 11, 2, 0, 0, 0}) + "Up", false, {}},
      {"a short text cut", Bytes({2, 0, 1, 11, 2, 0, 0, 0}) + "U", false, {}},
      {"empty", "", false, {}},
  };
  // A refused reply must leave the record as it was: picture 5 with "old" texts.
  for (const ReplyCase& test : statusCases) {
    RnqXStatus read{5, "old", "old"};
    EXPECT_EQ(ParseRnqStatus(test.body, read), test.good) << test.name;
    const RnqXStatus expected = test.good ? test.status : RnqXStatus{5, "old", "old"};
    EXPECT_EQ(read, expected) << test.name;
  }
  // PG_XSTATUS: picture, short text, long text.
  const ReplyCase xstatusCases[] = {
      {"music", Bytes({2, 11, 1, 0, 0, 0}) + "S" + Bytes({0, 0, 0, 0}), true, {11, "S", ""}},
      {"a WIM build", Bytes({4}), false, {}},
      {"no long text", Bytes({2, 11, 1, 0, 0, 0}) + "S", false, {}},
  };
  // Only good reads are compared, so a refused XStatus read's record is not checked here.
  for (const ReplyCase& test : xstatusCases) {
    RnqXStatus read;
    EXPECT_EQ(ParseRnqXStatus(test.body, read), test.good) << test.name;
    if (test.good) {
      EXPECT_EQ(read, test.status) << test.name;
    }
  }
}

// The reply body is kind 2, then the text's length 13 and its bytes. RnqKind gives the first byte,
// and 0 for an empty body.
TEST(RnqReplies, FramedRepliesReadBack) {
  const std::string reply = RnqMessage(kRnqData).Text("Tunepost Open").Framed();
  EXPECT_EQ(CopyRnqMessage(reply.data()), Bytes({2, 13, 0, 0, 0}) + "Tunepost Open");
  EXPECT_EQ(RnqKind(CopyRnqMessage(Framed(Bytes({4})).data())), kRnqAbort);
  EXPECT_EQ(RnqKind(""), 0);
}

}  // namespace
