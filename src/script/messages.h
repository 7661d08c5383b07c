// The engine's diagnostic texts, one table per language, and the formatting that fills them
// in.
#pragma once

#include <initializer_list>

#include "support/text.h"

// The value a failed statement yields; a code, not a message: it is the same in every language.
inline constexpr char kTextError[] = "Error";

// The languages the plug-in's own texts come in. Russian is the system's own; every other
// language in use gets the English texts.
enum class MessageLanguage { kRussian, kEnglish };
// Chosen when the settings are loaded (the tester: by its command line); Russian until then.
void SetMessageLanguage(MessageLanguage language);
MessageLanguage CurrentMessageLanguage();
// The language for the name of a language in use, as the settings keep it ("Russian").
MessageLanguage MessageLanguageFor(const Text& languageName);

enum class Message {
  // The engine's string resources 65433 to 65438, less the value code above.
  OperatorFailure,
  RunError,
  NoValue,
  SyntaxError,
  BadName,
  // The engine's own limits.
  BadNumber,
  TooDeep,
  TooManyCalls,
  StackFull,
  NoStatement,
  // The Test report: what it says without diagnostics, and what begins a diagnostic's line
  // before its number.
  NoDiagnostics,
  LinePrefix,
};

// The message's pattern in the language in use.
const char* MessageText(Message message);

// Fills each %s or %d of the pattern, in order, with the next argument as it stands; the
// arguments are never read as patterns themselves.
Text FormatMessage(const char* pattern, std::initializer_list<Text> arguments);
Text IntText(int64_t number);
