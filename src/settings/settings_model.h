// The table of the 31 settings (key names, control kinds, default values and captions) and
// the accessors every part reads settings through.
#pragma once

#include <cstdint>
#include <vector>

#include "records/settings.h"
#include "support/text.h"

const char* ControlKeyNames(int32_t id);
ControlKind ControlKinds(int32_t id);
const char* DefaultValue(int32_t id);
const char* DefaultCaption(int32_t id);

bool SettingChecked(int32_t id);
Text SettingText(int32_t id);
bool ValueChecked(int32_t id, const Text& value);
Text ValueText(int32_t id, const Text& value);
Text FlagText(bool flag);
Text EscapeLineBreaks(const Text& text);

// Item lists: "||" before and after every item.
std::vector<Text> ReadItemList(const Text& list);
Text ItemList(const std::vector<Text>& items);

void CopySettings(const TPS& source, TPS& destination);
// Module load: the defaults of the table and the given default script.
void BuildDefaultSettings(const Text& defaultScript);
