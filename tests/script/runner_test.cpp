// The runner: feeding lines, running, diagnostics and their texts.
#include <gtest/gtest.h>

#include "script/evaluator.h"
#include "script_helpers.h"

namespace {

TEST(Runner, AddScriptNumbersStatementsNotLines) {
  TCollectingEngine test;
  // The text mixes CRLF, a bare CR, a bare LF, a blank line and a "//" line. Only the four
  // assignments become statements, indexed 0 to 3 by statement and not by line, and Current ends
  // at 3, the last one added.
  test.Engine.AddScript("a=1\r\n\r\n// note\r\nb=2\rc=3\nd=4\r\n");
  const TStack& store = test.Engine.Statements;
  ASSERT_EQ(StatementCount(store), 4);
  const char* names[] = {"a", "b", "c", "d"};
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(store.Items[i].Formula.Index, i);
    EXPECT_EQ(store.Items[i].Formula.Name, names[i]);
  }
  EXPECT_EQ(test.Engine.Current, 3);
  // This text is 12 bytes with a NUL inside, and only two statements are added, so "g=7" after the
  // NUL is not taken.
  test.Engine.AddScript(Text("e=5\r\nf=6\0g=7", 12));
  EXPECT_EQ(StatementCount(store), 6);
}

TEST(Runner, ExitEndsTheRunAndLaterStatementsKeepNoValue) {
  TCollectingEngine test;
  // exit stops the run without failing it. a has its value, b is never stored, so its value text
  // is empty, and Current goes back to -1.
  test.Engine.AddScript("a=1\r\nexit\r\nb=2");
  EXPECT_TRUE(test.Engine.Run());
  EXPECT_EQ(VariableText(test.Engine, "a"), "1");
  EXPECT_EQ(FindByName(test.Engine.Statements, "b"), -1);
  EXPECT_EQ(VariableText(test.Engine, "b"), "");
  EXPECT_EQ(test.Engine.Current, -1);
  EXPECT_TRUE(test.Diagnostics.empty());
}

TEST(Runner, SetLineReplacesAStatementAndAnEmptyTextIsAValue) {
  TCollectingEngine test;
  test.Engine.AddScript("TAGArtist=\"old\"\r\nStatus=TAGArtist+\"!\"");
  // SetLine replaces statement 0 in place and makes it Current. An empty text literal is a real
  // value, so Status is "" + "!" = "!".
  EXPECT_TRUE(test.Engine.SetLine("TAGArtist=\"\"", 0));
  EXPECT_EQ(test.Engine.Current, 0);
  test.Engine.Run();
  EXPECT_EQ(FindByName(test.Engine.Statements, "TAGArtist"), 0);
  EXPECT_EQ(VariableText(test.Engine, "Status"), "!");
  EXPECT_TRUE(test.Engine.SetLine("TAGArtist=\"new\"", 0));
  test.Engine.Run();
  EXPECT_EQ(VariableText(test.Engine, "Status"), "new!");
  // A line that is only a comment compiles to no statement, so SetLine refuses it and the count
  // stays 2.
  EXPECT_FALSE(test.Engine.SetLine("// nothing", 0));
  EXPECT_EQ(StatementCount(test.Engine.Statements), 2);
  EXPECT_TRUE(test.Diagnostics.empty());
}

TEST(Runner, SetLineOfAMissingStatementStoresNothing) {
  TCollectingEngine test;
  test.Engine.AddLine("a=1");
  // Index 1, one past the last, and -1 are both refused, each with a diagnostic. Only the first
  // one's text is checked, and statement a is still there.
  EXPECT_FALSE(test.Engine.SetLine("b=2", 1));
  EXPECT_FALSE(test.Engine.SetLine("b=2", -1));
  EXPECT_EQ(StatementCount(test.Engine.Statements), 1);
  ASSERT_EQ(test.Diagnostics.size(), 2u);
  EXPECT_EQ(test.Diagnostics[0], " строки # 1 нет: заменять нечего");
  test.Engine.Run();
  EXPECT_EQ(VariableText(test.Engine, "a"), "1");
}

TEST(Runner, NamesThatAreNotIdentifiersAreReportedAndStored) {
  // A built-in name, a leading digit, a trailing space, the word "in" and an inner space are each
  // reported, yet AddLine returns true and stores the statement.
  const char* lines[] = {"sin=1", "1x=2", "Status =2", "in=3", "a b=4"};
  for (const char* line : lines) {
    TCollectingEngine test;
    EXPECT_TRUE(test.Engine.AddLine(line)) << line;
    TFormula formula;
    // Compiles the line on its own to get the name as the parser reads it, since the message
    // quotes that.
    Compile(line, formula);
    ASSERT_EQ(test.Diagnostics.size(), 1u) << line;
    EXPECT_EQ(test.Diagnostics[0], " строку '" + formula.Name +
                                       "' нельзя использовать как имя функции или переменной ");
    EXPECT_EQ(StatementCount(test.Engine.Statements), 1);
  }
  TCollectingEngine good;
  // An underscore, Cyrillic letters and a name that only begins like a built-in pass without a
  // report.
  good.Engine.AddScript("_x=1\r\nАртист=2\r\nsinx=3");
  EXPECT_TRUE(good.Diagnostics.empty());
}

TEST(Runner, SyntaxErrorIsReportedOnceAndReadsAsErrorAtEveryRun) {
  TCollectingEngine test;
  // The syntax error is reported once, at AddLine. Each Run after that adds exactly one diagnostic
  // naming "Error".
  test.Engine.AddLine("x=(1");
  ASSERT_EQ(test.Diagnostics.size(), 1u);
  EXPECT_EQ(test.Diagnostics[0], " в строке (1 обнаружена ошибка синтаксиса");
  for (int run = 1; run <= 2; ++run) {
    EXPECT_TRUE(test.Engine.Run());
    EXPECT_EQ(VariableText(test.Engine, "x"), "Error");
    ASSERT_EQ(test.Diagnostics.size(), 1u + run);
    EXPECT_EQ(test.Diagnostics.back(), " не найдено значение Error");
  }
}

TEST(Runner, MalformedStatementSetsItsErrorTextAndTellsTheHookNothing) {
  TCollectingEngine test;
  // Two values with no operator between them make Run return false. The statement's ErrorText
  // carries its 1-based number "# 2" and its text, statement 0 keeps an empty ErrorText, and the
  // hook gets nothing.
  test.Engine.AddScript("a=1\r\nx=1 2");
  EXPECT_FALSE(test.Engine.Run());
  EXPECT_EQ(VariableText(test.Engine, "x"), "Error");
  EXPECT_EQ(GetFormula(test.Engine.Statements, 1).ErrorText, " ошибка в строке # 2 : 1 2");
  EXPECT_EQ(GetFormula(test.Engine.Statements, 0).ErrorText, "");
  EXPECT_TRUE(test.Diagnostics.empty());
}

TEST(Runner, MissingVariableGoesToTheHook) {
  TCollectingEngine test;
  // A missing variable at run time and GetValue of an unknown name both read "Error" and both
  // report through the hook.
  test.Engine.AddLine("x=y");
  EXPECT_TRUE(test.Engine.Run());
  ASSERT_EQ(test.Diagnostics.size(), 1u);
  EXPECT_EQ(test.Diagnostics[0], " не найдено значение y");
  EXPECT_EQ(ToText(test.Engine.GetValue("nothing")), "Error");
  EXPECT_EQ(test.Diagnostics.back(), " не найдено значение nothing");
}

TEST(Runner, OperatorFailureNamesTheOperatorAndTheStatement) {
  // Text plus number fails the operator and gives 0. Unlike a stack overflow, the run still
  // returns true.
  TOutcome outcome = RunExpression("\"a\"+1");
  EXPECT_EQ(outcome.Value, "0");
  ASSERT_EQ(outcome.Diagnostics.size(), 1u);
  EXPECT_EQ(outcome.Diagnostics[0],
            "(оператор):  '+'  - неверные параметры (или недопустимое количество)\r\n"
            "(в строке): \"a\"+1");
  EXPECT_TRUE(outcome.RunResult);
}

TEST(Runner, ClearEmptiesTheStoreButKeepsTheOptionNumber) {
  TCollectingEngine test;
  EXPECT_EQ(test.Engine.Current, -1);
  EXPECT_EQ(test.Engine.Options, 0);
  // options(4) changes Options from 0 to 4. Clear then empties the statements and RegisterCount
  // but keeps Options, and options() reads it back as 4.
  test.Engine.AddScript("x=options(4)");
  test.Engine.Run();
  EXPECT_EQ(test.Engine.Options, 4);
  test.Engine.Clear();
  EXPECT_EQ(StatementCount(test.Engine.Statements), 0);
  EXPECT_EQ(test.Engine.RegisterCount, 0);
  EXPECT_TRUE(test.Engine.Run());
  EXPECT_EQ(test.Engine.Options, 4);
  test.Engine.AddLine("y=options()");
  test.Engine.Run();
  EXPECT_EQ(VariableText(test.Engine, "y"), "4");
  EXPECT_TRUE(test.Diagnostics.empty());
}

TEST(Runner, EveryRunStartsFromEmptyValues) {
  TCollectingEngine test;
  // x reads y before y's statement. The second run does not see y from the first run, so x is
  // "Error" both times and each run reports once.
  test.Engine.AddScript("x=y\r\ny=1");
  test.Engine.Run();
  test.Engine.Run();
  EXPECT_EQ(VariableText(test.Engine, "x"), "Error");
  EXPECT_EQ(test.Diagnostics.size(), 2u);
}

// A statement of constants only gives its value at every run, a new one once its line or
// code is replaced, and one that fails reports again at every run.
TEST(Runner, ConstantStatementsAreRunAgainOnlyWhenTheyChangeOrFail) {
  TCollectingEngine test;
  Text tooLong = "big=array(\"\"";
  // One empty text before the loop plus kMaxStackValues more makes one value past the stack limit.
  for (size_t i = 0; i < kMaxStackValues; ++i) tooLong += "; \"\"";
  test.Engine.AddScript("list=array(\"a\"; \"c\")\r\n" + tooLong + ")\r\ny=\"b\" in list");
  for (int run = 1; run <= 2; ++run) {
    test.Engine.Run();
    EXPECT_EQ(VariableText(test.Engine, "list"), "[a; c]");
    EXPECT_EQ(VariableText(test.Engine, "y"), "False");
    EXPECT_EQ(VariableText(test.Engine, "big"), "Error");
    // Only big's overflow is reported, once per run; list and y keep their values across both
    // runs.
    EXPECT_EQ(test.Diagnostics.size(), static_cast<size_t>(run));
  }
  EXPECT_TRUE(test.Engine.SetLine("list=array(\"b\")", 0));
  test.Engine.Run();
  EXPECT_EQ(VariableText(test.Engine, "y"), "True");
  TFormula formula = GetFormula(test.Engine.Statements, 0);
  // These 12 bytes of code replace the compiled form directly. list then reads [c], so the changed
  // code is what runs next.
  formula.Code = Text("{\0\"c\"\0array\0", 12);
  SetFormula(test.Engine.Statements, 0, formula);
  test.Engine.Run();
  EXPECT_EQ(VariableText(test.Engine, "list"), "[c]");
  EXPECT_EQ(test.Diagnostics.size(), 4u);  // the overflow of big, at each of the four runs
}

TEST(Runner, WithoutAHookDiagnosticsAreDroppedAndTheAnswerIgnored) {
  TMathParser engine;
  // With no hook, AddError returns false and the run goes on. A hook answering false changes
  // neither.
  EXPECT_FALSE(engine.AddError("x"));
  engine.AddScript("x=(1\r\ny=z");
  EXPECT_TRUE(engine.Run());
  engine.DiagnosticHook = [](TMathParser&, const Text&) { return false; };
  EXPECT_FALSE(engine.AddError("x"));
  EXPECT_TRUE(engine.Run());
  EXPECT_EQ(VariableText(engine, "y"), "Error");
}

TEST(Runner, TwoPiKeepsItsDoubleValue) {
  TCollectingEngine test;
  test.Engine.AddLine("x=2*pi");
  test.Engine.Run();
  const TValue value = ValueAt(test.Engine.Statements, 0);
  // Compared exactly, not within a margin, so the stored number must be the full double product.
  EXPECT_EQ(value.Number, 6.283185307179586);
}

}  // namespace
