// The script's part of an update cycle: the module's engine, the tag values in as statements
// 0 to 20, the three results out.
#pragma once

#include <memory>

#include "records/client_slot.h"
#include "records/track.h"

class TMathParser;

// The module's engine: made at init, loaded with the script at every settings load, run by
// every update cycle; empty while the module is not running.
extern std::unique_ptr<TMathParser> ScriptEngine;

// The row of a name (letter case ignored), or -1.
int32_t TagIndex(const Text& name);

// The value as a text literal of the script language: quoted, inner quotes doubled.
Text QuoteLiteral(const Text& value);
// The statement that hands the script one tag value: TAG, the row name, "=", and the value
// as a text literal.
Text TagLine(int32_t row, const Text& value);

// The 21 TAG statements, each setting its variable to the empty text, then the script.
void LoadScriptEngine(TMathParser& engine, const Text& script);
// Replaces statements 0 to 20 with the tag values as text literals.
void HandTagsToScript(TMathParser& engine, const Text (&tagValues)[kTagCount]);
// Tray, Status and Status2 as the script left them, with backslash-n as line breaks; a
// result the script never assigned is the empty text.
TStatus ReadScriptResults(TMathParser& engine);
