// Script values, their conversions, and the statement store.
#include "script/values.h"

#include <cmath>

#include "script/evaluator.h"
#include "script/math_parser.h"
#include "script/messages.h"
#include "support/system.h"

TValue EmptyValue() {
  return TValue();
}

TValue NumberValue(double number) {
  TValue value;
  value.Kind = TValueKind::Number;
  value.Number = number;
  return value;
}

// Stored as a double with the Integer flag set. While its magnitude stays below 1e18, the flag
// lets NumberText print it through int64 with no fraction.
TValue IntegerValue(int64_t number) {
  TValue value = NumberValue(static_cast<double>(number));
  value.Integer = true;
  return value;
}

TValue TextValue(Text text) {
  TValue value;
  value.Kind = TValueKind::Text;
  value.Str = std::move(text);
  return value;
}

TValue TruthValue(bool truth) {
  TValue value;
  value.Kind = TValueKind::Truth;
  value.Truth = truth;
  return value;
}

// Weight adds up the text sizes of the direct items plus each nested array's own weight. Depth
// becomes one more than the deepest nested array's depth, and stays at its initial value when no
// item is an array.
TValue ArrayValue(std::vector<TValue> items) {
  auto data = std::make_shared<TArrayData>();
  for (const TValue& item : items) {
    data->Weight += item.Str.size();
    if (item.Kind != TValueKind::Array) continue;
    data->Weight += item.Array->Weight;
    data->Depth = std::max(data->Depth, item.Array->Depth + 1);
  }
  data->Items = std::move(items);
  TValue value;
  value.Kind = TValueKind::Array;
  value.Array = std::move(data);
  return value;
}

// An ordinary text value, so an error flows through conversions like any other text and is told
// apart only by its content.
TValue ErrorValue() {
  return TextValue(kTextError);
}

// Truth counts as numeric because ToNumber maps it to -1 or 0.
bool IsNumeric(const TValue& value) {
  return value.Kind == TValueKind::Number || value.Kind == TValueKind::Truth;
}

bool IsEmpty(const TValue& value) {
  return value.Kind == TValueKind::Empty;
}

char LocaleDecimalSeparator() {
  return SysLocaleChar(kLocaleDecimal, '.');
}

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Copies a run of digits to `out`; answers how many there were.
size_t CopyDigits(const Text& text, size_t& i, Text& out) {
  size_t start = i;
  while (i < text.size() && IsDigit(text[i])) out += text[i++];
  return i - start;
}

void SkipBlanks(const Text& text, size_t& i) {
  while (i < text.size() && text[i] == ' ') ++i;
}

// Rewrites a number as the locale writes it (blanks around it allowed, a sign, digits,
// the decimal separator, an exponent) into the C form; false when it is none.
bool NormaliseNumber(const Text& text, char separator, Text& out) {
  size_t i = 0;
  SkipBlanks(text, i);
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    // A plus sign is dropped; only a minus is kept.
    if (text[i] == '-') out += '-';
    ++i;
  }
  size_t digits = CopyDigits(text, i, out);
  if (i < text.size() && text[i] == separator) {
    out += '.';
    ++i;
    digits += CopyDigits(text, i, out);
  }
  // Digits before and after the separator count together, so ",5" and "5," both pass, but a lone
  // sign or separator fails.
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    out += 'e';
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) out += text[i++];
    // An exponent mark must be followed by digits, so "1e" and "1e+" fail.
    if (CopyDigits(text, i, out) == 0) return false;
  }
  SkipBlanks(text, i);
  // Trailing blanks are allowed; anything else after the number, as in "12abc", makes it no
  // number.
  return i == text.size();
}

// Compares ASCII letters without regard to case and every other byte exactly. Both texts must end
// together, so "true" matches "True" but "trueX" does not.
bool SameAsciiText(const Text& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return i == a.size() && b[i] == '\0';
}

// Also the decimal exponent from which NumberText switches to scientific form.
constexpr int kSignificantDigits = 15;
// Fixed notation is used from this decimal exponent on (magnitude 0.00001)...
constexpr int kSmallestFixedExponent = -5;

struct TDecimal {
  bool Negative = false;
  Text Digits;  // significant digits without trailing zeros
  // Power of ten of the first digit: Digits "125" with Exponent 1 means 12.5.
  int Exponent = 0;
};

// The number rounded to 15 significant digits.
TDecimal ToDecimal(double number) {
  SysDecimal digits = SysDecimalDigits(number, kSignificantDigits);
  TDecimal decimal;
  decimal.Negative = digits.negative;
  decimal.Digits = digits.digits;
  decimal.Exponent = digits.exponent;
  return decimal;
}

Text FixedText(const TDecimal& d, char separator) {
  Text digits = d.Digits;
  // Exponent -3 with digits "25" gives 0, the separator, 00 and 25, that is 0.0025.
  if (d.Exponent < 0) return "0" + Text(1, separator) + Text(-d.Exponent - 1, '0') + digits;
  size_t whole = static_cast<size_t>(d.Exponent) + 1;
  // Exponent 3 with digits "12" pads to 1200.
  if (digits.size() <= whole) return digits + Text(whole - digits.size(), '0');
  // Exponent 1 with digits "125" splits after two digits to 12.5.
  return digits.substr(0, whole) + separator + digits.substr(whole);
}

// Digits "125" with exponent 20 give 1.25E20, using the given separator. A single digit gets no
// separator, as in 1E20.
Text ScientificText(const TDecimal& d, char separator) {
  Text text = d.Digits.substr(0, 1);
  if (d.Digits.size() > 1) text += separator + d.Digits.substr(1);
  return text + "E" + std::to_string(d.Exponent);
}

Text PlainText(const TValue& value, char separator);

// Elements print through PlainText, so texts inside appear unquoted and nested arrays appear as
// bracketed groups, as in [1; [2; 3]].
Text ArrayText(const TArrayData& array, char separator) {
  Text text = "[";
  for (size_t i = 0; i < array.Items.size(); ++i) {
    if (i > 0) text += "; ";
    text += PlainText(array.Items[i], separator);
  }
  return text + "]";
}

Text PlainText(const TValue& value, char separator) {
  switch (value.Kind) {
    case TValueKind::Empty:
      return Text();
    case TValueKind::Number:
      return NumberText(value.Number, value.Integer, separator);
    case TValueKind::Truth:
      // Printed as the words that ToTruth reads back.
      return value.Truth ? "True" : "False";
    case TValueKind::Text:
      return value.Str;
    case TValueKind::Array:
      return ArrayText(*value.Array, separator);
  }
  return Text();
}

}  // namespace

// Zero of either sign prints "0". Otherwise the number is rounded to 15 significant digits and
// printed in fixed form while the first digit's power is from -5 to 14. So 0.00001 prints as
// 0.00001, 0.000001 as 1E-6, and an unflagged 1e15 as 1E15. The minus sign is added after the
// digits are laid out.
Text NumberText(double number, bool integer, char decimalSeparator) {
  if (number == 0) return "0";
  if (integer && std::fabs(number) < 1e18) return std::to_string(static_cast<int64_t>(number));
  TDecimal decimal = ToDecimal(number);
  bool fixed = decimal.Exponent < kSignificantDigits && decimal.Exponent >= kSmallestFixedExponent;
  Text text =
      fixed ? FixedText(decimal, decimalSeparator) : ScientificText(decimal, decimalSeparator);
  return decimal.Negative ? "-" + text : text;
}

// The text is first rewritten in C form and then read by SysReadDecimal into a double. The long
// double result therefore carries only double precision.
bool ReadLocaleNumber(const Text& text, char decimalSeparator, long double& number) {
  Text normal;
  if (!NormaliseNumber(text, decimalSeparator, normal)) return false;
  double parsed = 0;
  if (!SysReadDecimal(normal.data(), normal.data() + normal.size(), parsed)) return false;
  number = parsed;
  return true;
}

// Empty reads as 0 and True as -1, and arrays never convert. Texts are read with the locale's
// separator, so in a locale that uses ',' the text "1.5" fails.
bool ToNumber(const TValue& value, long double& number) {
  switch (value.Kind) {
    case TValueKind::Empty:
      number = 0;
      return true;
    case TValueKind::Number:
      number = value.Number;
      return true;
    case TValueKind::Truth:
      number = value.Truth ? -1 : 0;
      return true;
    case TValueKind::Text:
      return ReadLocaleNumber(value.Str, LocaleDecimalSeparator(), number);
    case TValueKind::Array:
      return false;
  }
  return false;
}

bool ToTruth(const TValue& value, bool& truth) {
  long double number = 0;
  switch (value.Kind) {
    case TValueKind::Empty:
      truth = false;
      return true;
    case TValueKind::Number:
      truth = value.Number != 0;
      return true;
    case TValueKind::Truth:
      truth = value.Truth;
      return true;
    case TValueKind::Array:
      return false;
    case TValueKind::Text:
      break;
  }
  // True and False are matched in any ASCII letter case before numbers are tried. A text such as
  // "yes" is neither, so it fails.
  if (SameAsciiText(value.Str, "True") || SameAsciiText(value.Str, "False")) {
    truth = SameAsciiText(value.Str, "True");
    return true;
  }
  if (!ReadLocaleNumber(value.Str, LocaleDecimalSeparator(), number)) return false;
  truth = number != 0;
  return true;
}

Text ToText(const TValue& value) {
  if (value.Kind == TValueKind::Text) return value.Str;
  return PlainText(value, LocaleDecimalSeparator());
}

Text TakeText(TValue& value) {
  // The value's own text is left valid but unspecified after the move.
  if (value.Kind == TValueKind::Text) return std::move(value.Str);
  return ToText(value);
}

// Unlike ToText, this prints non-text values with '.' as the separator and then turns every comma
// in the result into a period. That includes commas inside text elements of an array. Texts are
// returned as they stand, while empty arrays and arrays deeper than Depth 1 fail.
bool ValueToText(const TValue& value, Text& text) {
  if (value.Kind == TValueKind::Text) {
    text = value.Str;
    return true;
  }
  if (value.Kind == TValueKind::Array) {
    if (value.Array->Items.empty() || value.Array->Depth > 1) return false;
  }
  text = ReplaceText(PlainText(value, '.'), ",", ".", kReplaceAll | kReplaceIgnoreCase);
  return true;
}

// The statement store.

int32_t StatementCount(const TStack& stack) {
  return static_cast<int32_t>(stack.Items.size());
}

bool IsStatement(const TStack& stack, int32_t index) {
  return index >= 0 && index < StatementCount(stack);
}

namespace {

// Shared by all stores, so a hint filled from one store's index does not match another store's
// rebuilt index.
int64_t gNameGeneration = 0;

// For each name, records its last statement and a chain through Previous to every earlier
// statement of that name. Names a, b, a at 0 to 2 give Last[a] = 2 and Previous[2] = 0, and every
// other Previous entry is -1. Unnamed statements are chained under the empty name.
void RebuildNames(const TStack& stack) {
  TNameIndex& names = stack.Names;
  names.Generation = ++gNameGeneration;
  names.Last.clear();
  names.Previous.assign(stack.Items.size(), -1);
  for (int32_t i = 0; i < StatementCount(stack); ++i) {
    auto [entry, added] = names.Last.try_emplace(stack.Items[i].Formula.Name, i);
    if (!added) {
      names.Previous[i] = entry->second;
      entry->second = i;
    }
  }
  names.Valid = true;
}

// A statement takes a name (index < 0: it is appended): the index is rebuilt at the next
// lookup unless the name stays what it was.
void NoteName(TStack& stack, int32_t index, const Text& name) {
  if (index >= 0 && stack.Items[index].Formula.Name == name) return;
  stack.Names.Valid = false;
}

}  // namespace

void SetStatement(TStack& stack, const TFormula& formula, int32_t index) {
  // An index past the end stores nothing, while a negative index appends.
  if (index >= StatementCount(stack)) return;
  NoteName(stack, index, formula.Name);
  TStackData data;
  data.Formula = formula;
  TFormula& stored = data.Formula;
  stored.DisplayText = DisplayForm(stored.Expression);
  stored.CalcText = CalcForm(stored.Expression);
  data.Program = CompileProgram(stored.CalcText);
  stored.Code = data.Program.Code;
  stored.Index = index < 0 ? StatementCount(stack) : index;
  const bool failed = stored.Code == kTextError;
  // Copied before the data is moved into the store, for the diagnostic below.
  const Text expression = stored.Expression;
  if (index < 0)
    stack.Items.push_back(std::move(data));
  else
    stack.Items[index] = std::move(data);
  // Reported after storing, so the hook sees the failing statement already in place. A store
  // without an owner reports nothing.
  if (failed && stack.Owner)
    stack.Owner->AddError(FormatMessage(MessageText(Message::SyntaxError), {expression}));
}

int32_t FindByName(const TStack& stack, const Text& name) {
  TNameHint hint;
  return FindByName(stack, name, hint);
}

// Walks from the last statement of the name back through earlier ones and answers the latest whose
// value is not Empty, or -1. Run empties every value first, so during a run only statements
// already run this pass can answer.
int32_t FindByName(const TStack& stack, const Text& name, TNameHint& hint) {
  if (!stack.Names.Valid) RebuildNames(stack);
  // The hint's start is reused until the index is rebuilt; a new generation makes it look the name
  // up again.
  if (hint.Generation != stack.Names.Generation) {
    auto entry = stack.Names.Last.find(name);
    hint.Last = entry == stack.Names.Last.end() ? -1 : entry->second;
    hint.Generation = stack.Names.Generation;
  }
  for (int32_t i = hint.Last; i >= 0; i = stack.Names.Previous[i]) {
    if (!IsEmpty(stack.Items[i].Formula.Value)) return i;
  }
  return -1;
}

// Assignments give their stored value, and named functions are evaluated anew through the owner at
// each call. Expressions and statements out of range give Empty.
TValue ValueAt(TStack& stack, int32_t index) {
  if (!IsStatement(stack, index)) return EmptyValue();
  const TFormula& formula = stack.Items[index].Formula;
  if (formula.Kind == kKindAssignment) return formula.Value;
  if (formula.Kind == kKindFunction && !formula.Name.empty() && stack.Owner) {
    return EvaluateDefinition(*stack.Owner, index);
  }
  return EmptyValue();
}

TFormula GetFormula(const TStack& stack, int32_t index) {
  return IsStatement(stack, index) ? stack.Items[index].Formula : TFormula();
}

// Keeps the decoded code in step with the Code text: the compiler's own tokens when the
// code is what the calculation form compiles to, otherwise the code read as it stands.
void SetFormula(TStack& stack, int32_t index, const TFormula& formula) {
  if (!IsStatement(stack, index)) return;
  NoteName(stack, index, formula.Name);
  TStackData& data = stack.Items[index];
  data.Formula = formula;
  // The kept clean line and constant describe the old formula, so they are dropped to keep
  // ReuseLine and RunConstant from using them.
  data.HasCleanLine = false;
  data.HasConstant = false;
  data.Constant = EmptyValue();
  if (data.Program.Code == formula.Code) return;
  data.Program = CompileProgram(formula.CalcText);
  // The Code text itself is decoded only when compiling CalcText gives a different code.
  if (data.Program.Code != formula.Code) data.Program = DecodeCode(formula.Code);
}

void SetValue(TStack& stack, int32_t index, const TValue& value) {
  if (IsStatement(stack, index)) stack.Items[index].Formula.Value = value;
}

void ClearStatements(TStack& stack) {
  stack.Items.clear();
  // Marks the name index stale instead of emptying it; the next FindByName rebuilds it for the
  // empty store.
  stack.Names.Valid = false;
}
