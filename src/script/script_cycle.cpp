// Handing the track to the formatting script and reading its results back.
#include "script/script_cycle.h"

#include <cstring>

#include "script/math_parser.h"

std::unique_ptr<TMathParser> ScriptEngine;

namespace {

// Every tick builds 21 of these: one allocation each, quotes doubled in place.
void AppendLiteral(Text& out, const Text& value) {
  out += '"';
  size_t from = 0;
  // Each pass copies up to and including a quote, then adds a second quote: a"b becomes "a""b"
  // inside the outer quotes.
  for (size_t quote; (quote = value.find('"', from)) != Text::npos; from = quote + 1) {
    out.append(value, from, quote + 1 - from);
    out += '"';
  }
  out.append(value, from, Text::npos);
  out += '"';
}

}  // namespace

Text QuoteLiteral(const Text& value) {
  Text literal;
  // Room for the two outer quotes; doubled inner quotes may still make the text grow.
  literal.reserve(value.size() + 2);
  AppendLiteral(literal, value);
  return literal;
}

Text TagLine(int32_t row, const Text& value) {
  const char* name = TrackTable[row].Name;
  Text line;
  // 4 covers TAG and =, and 2 covers the outer quotes.
  line.reserve(4 + std::strlen(name) + value.size() + 2);
  line += "TAG";
  line += name;
  line += '=';
  AppendLiteral(line, value);
  return line;
}

int32_t TagIndex(const Text& name) {
  for (int32_t row = 0; row < kTagCount; ++row) {
    if (SameText(name, TrackTable[row].Name)) return row;
  }
  return -1;
}

void LoadScriptEngine(TMathParser& engine, const Text& script) {
  engine.Clear();
  // The TAG statements are appended before the script's lines, so they take the first statements.
  // HandTagsToScript can then replace them in place by row.
  for (int32_t row = 0; row < kTagCount; ++row) engine.AddLine(TagLine(row, ""));
  engine.AddScript(script);
}

void HandTagsToScript(TMathParser& engine, const Text (&tagValues)[kTagCount]) {
  // A line that is unchanged since a compile that reported nothing is reused without compiling it
  // again.
  for (int32_t row = 0; row < kTagCount; ++row) engine.SetLine(TagLine(row, tagValues[row]), row);
}

TStatus ReadScriptResults(TMathParser& engine) {
  TStatus texts;
  texts.Tray = ExpandLineBreaks(VariableText(engine, "Tray"));
  texts.Status = ExpandLineBreaks(VariableText(engine, "Status"));
  texts.Status2 = ExpandLineBreaks(VariableText(engine, "Status2"));
  return texts;
}
