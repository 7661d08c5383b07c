// R&Q's plug-in interface (API version 4) as bytes: the messages this plug-in sends R&Q (GET
// and CMD) and reads from it (events, DATA, ACK, ERROR). A message is a 4-byte little-endian
// length, then that many bytes: a kind byte, for requests and events a code byte, then the
// arguments. Integers are 4 bytes little-endian in both of R&Q's builds; a picture is one
// byte; a string is a 4-byte byte count and its bytes, in the ANSI code page. Every read is
// bounded by the message's length, and a message too short for what it must hold is refused
// whole.
#pragma once

#include <cstdint>
#include <string>

#include "messenger/rnq_link.h"

// Kinds of message.
constexpr uint8_t kRnqGet = 0x01;
constexpr uint8_t kRnqData = 0x02;
constexpr uint8_t kRnqEvent = 0x03;
// Also the answer to a command that has nothing else to say, and the plug-in's "unload me".
constexpr uint8_t kRnqAbort = 0x04;
constexpr uint8_t kRnqCommand = 0x05;
constexpr uint8_t kRnqAck = 0x06;
constexpr uint8_t kRnqError = 0x07;

// Events R&Q sends the plug-in.
constexpr uint8_t kRnqInitialize = 0x01;
constexpr uint8_t kRnqFinalize = 0x02;
// Before R&Q disconnects and saves its profile: the last moment a status change is kept.
constexpr uint8_t kRnqQuit = 0xFF;

// Questions and commands the plug-in sends R&Q.
constexpr uint8_t kRnqStatusQuery = 0x6E;
constexpr uint8_t kRnqXStatusQuery = 0x6F;
constexpr uint8_t kRnqSetXStatus = 0xCE;
// PG_XSTATUS's picture argument for "the current one".
constexpr uint8_t kRnqCurrentPicture = 0xFF;
// PG_STATUS's status byte: the two an auto-away sets.
constexpr uint8_t kRnqStatusNotAvailable = 3;
constexpr uint8_t kRnqStatusAway = 4;

constexpr uint32_t kRnqApiVersion = 4;
// No message of R&Q's comes near this (its longest texts are a few hundred bytes); a length
// beyond it is a broken pointer, not a message to copy.
constexpr uint32_t kRnqMessageLimit = 1 << 20;

// A message to send: kind, code and arguments, with its length put in front by Framed().
class RnqMessage {
 public:
  RnqMessage(uint8_t kind, uint8_t code);
  // Replies (DATA, ABORT) carry no code byte.
  explicit RnqMessage(uint8_t kind);

  RnqMessage& Byte(uint8_t value);
  RnqMessage& Int(uint32_t value);
  RnqMessage& Text(const std::string& text);
  // The length-prefixed bytes, ready for the other side.
  std::string Framed() const;

 private:
  std::string body_;
};

// Copies the body (what follows the length) of a message R&Q handed over: its buffer lives
// only until the next call. Empty for no message or a length past kRnqMessageLimit.
std::string CopyRnqMessage(const void* message);

// The kind byte of a body, 0 for an empty one.
uint8_t RnqKind(const std::string& body);
// True when the body is the event with that code.
bool IsRnqEvent(const std::string& body, uint8_t code);

// PE_INITIALIZE's arguments.
struct RnqInitialize {
  // The callback's address; a 64-bit R&Q gives only its low 32 bits.
  uint32_t Callback = 0;
  uint32_t ApiVersion = 0;
  // Both end in a backslash.
  std::string RnqFolder;
  std::string AccountFolder;
  // 0 when the account's name is not a number.
  uint32_t Account = 0;
};

bool ParseRnqInitialize(const std::string& body, RnqInitialize& initialize);
// PG_STATUS's answer: status, visibility and picture, then the current picture's texts.
// status, when given, gets the status byte.
bool ParseRnqStatus(const std::string& body, RnqXStatus& shown, uint8_t* status = nullptr);
// PG_XSTATUS's answer: picture, short text of that picture, long text of the current one.
bool ParseRnqXStatus(const std::string& body, RnqXStatus& status);
