// The engine's diagnostics in each language, and their formatting.
#include "script/messages.h"

namespace {

// Read by every MessageText call. Because it starts as Russian, diagnostics raised before any
// settings load come in the system's own language.
MessageLanguage gLanguage = MessageLanguage::kRussian;

// One row per Message, with both patterns side by side. A Message with no row here reads as the
// empty pattern.
struct Texts {
  Message message;
  const char* russian;
  const char* english;
};

// The Russian texts are the system's own, byte for byte; the English ones keep the order of
// every %s and %d.
const Texts kTexts[] = {
    {Message::OperatorFailure,
     "(оператор):  '%s'  - неверные параметры (или недопустимое количество)\r\n"
     "(в строке): %s",
     "(operator):  '%s'  - wrong parameters (or a wrong number of them)\r\n"
     "(in line): %s"},
    {Message::RunError, " ошибка в строке # %d : %s", " error in line # %d : %s"},
    {Message::NoValue, " не найдено значение %s", " no value found for %s"},
    {Message::SyntaxError, " в строке %s обнаружена ошибка синтаксиса",
     " a syntax error was found in line %s"},
    {Message::BadName, " строку '%s' нельзя использовать как имя функции или переменной ",
     " the text '%s' cannot be used as the name of a function or variable "},
    {Message::BadNumber, " в строке %s неверное число '%s'",
     " in line %s the number '%s' is wrong"},
    {Message::TooDeep, " функция %s вызывает сама себя: больше %d вложенных вызовов",
     " function %s calls itself: more than %d calls within each other"},
    {Message::TooManyCalls,
     " в строке %s функции вычисляются слишком долго: больше %d шагов за один проход скрипта",
     " in line %s functions take too long: more than %d steps in one run of the script"},
    {Message::StackFull, " в строке %s больше %d значений или вызовов ждут вычисления",
     " in line %s more than %d values or calls wait to be worked out"},
    {Message::NoStatement, " строки # %d нет: заменять нечего",
     " there is no line # %d: nothing to replace"},
    {Message::NoDiagnostics, "ошибок синтаксиса не найдено (хотя это не означает что их нет :( )",
     "no syntax errors found (which does not mean there are none :( )"},
    {Message::LinePrefix, "строка ", "line "},
};

}  // namespace

// Takes effect at the next MessageText call. Messages already formatted keep the language they
// were built in.
void SetMessageLanguage(MessageLanguage language) {
  gLanguage = language;
}

MessageLanguage CurrentMessageLanguage() {
  return gLanguage;
}

// Only no name, or a name equal to Russian under SameText, gives Russian. "English" and "German"
// alike give kEnglish.
MessageLanguage MessageLanguageFor(const Text& languageName) {
  // No language named is the system's own.
  return languageName.empty() || SameText(languageName, "Russian") ? MessageLanguage::kRussian
                                                                   : MessageLanguage::kEnglish;
}

// Searches the table in order, then answers the pattern of the current language.
const char* MessageText(Message message) {
  for (const Texts& texts : kTexts) {
    if (texts.message == message)
      return gLanguage == MessageLanguage::kRussian ? texts.russian : texts.english;
  }
  return "";
}

// Placeholders take the arguments in order: pattern "a %s b %d" with {"x", "7"} gives "a x b 7".
// Once the arguments run out, further placeholders are copied as written. Surplus arguments are
// dropped, and a % followed by any other character is copied unchanged.
Text FormatMessage(const char* pattern, std::initializer_list<Text> arguments) {
  Text result;
  auto next = arguments.begin();
  for (const char* p = pattern; *p != '\0'; ++p) {
    bool placeholder = p[0] == '%' && (p[1] == 's' || p[1] == 'd');
    if (placeholder && next != arguments.end()) {
      result += *next++;
      // Steps over the placeholder's letter; the loop's own increment then moves past it.
      ++p;
    } else {
      result += *p;
    }
  }
  return result;
}

// Fills %d slots, since every FormatMessage argument is already text.
Text IntText(int64_t number) {
  return std::to_string(number);
}
