// What no script may do to the engine: overflow its stacks, recurse without end, loop in
// the compiler, or grow texts and arrays without bound. Each limit ends in a diagnostic and
// a fallback value, and the run goes on.
#include <gtest/gtest.h>

#include "script/builtins.h"
#include "script/evaluator.h"
#include "script/messages.h"
#include "script_helpers.h"

namespace {

// Builds the numbers 1 to count joined by ";" with no separator before the first, so count 3 gives
// "1;2;3" and count 0 gives an empty text.
Text NumberList(size_t count) {
  Text list;
  for (size_t i = 1; i <= count; ++i) list += (i > 1 ? ";" : "") + std::to_string(i);
  return list;
}

TEST(Limits, AHundredValuesFitAndOneMoreStopsTheStatement) {
  // Exactly kMaxStackValues values still fit. Wrapping the array in len keeps the checked value
  // short, and the run must give no diagnostic and no "Error".
  TOutcome fits = RunExpression("len(array(" + NumberList(kMaxStackValues) + "))");
  EXPECT_TRUE(fits.Diagnostics.empty());
  EXPECT_NE(fits.Value, "Error");
  const Text expression = "array(" + NumberList(kMaxStackValues + 1) + ")";
  // One value more than the limit makes x read "Error" and the whole run return false. The
  // following y=1 shows that the run goes past the failed statement. The message carries "100" as
  // written, which ties the limit to that number.
  TOutcome over = RunScriptText("x=" + expression + "\r\ny=1", "x");
  EXPECT_EQ(over.Value, "Error");
  EXPECT_FALSE(over.RunResult);
  ASSERT_EQ(over.Diagnostics.size(), 1u);
  EXPECT_EQ(over.Diagnostics[0],
            FormatMessage(MessageText(Message::StackFull), {expression, "100"}));
}

TEST(Limits, MarksBeyondAHundredStopTheStatement) {
  TCollectingEngine test;
  test.Engine.AddLine("x=1");
  TFormula formula = GetFormula(test.Engine.Statements, 0);
  // The compiled code is swapped for kMaxPendingMarks + 1 two-byte "{" tokens, since the loop runs
  // from 0 through kMaxPendingMarks inclusive. The diagnostic still quotes "1", the right side of
  // x=1, and not the injected code.
  formula.Code.clear();
  for (size_t i = 0; i <= kMaxPendingMarks; ++i) formula.Code += Text("{\0", 2);
  SetFormula(test.Engine.Statements, 0, formula);
  EXPECT_FALSE(test.Engine.Run());
  EXPECT_EQ(VariableText(test.Engine, "x"), "Error");
  ASSERT_EQ(test.Diagnostics.size(), 1u);
  EXPECT_EQ(test.Diagnostics[0], FormatMessage(MessageText(Message::StackFull), {"1", "100"}));
}

TEST(Limits, DefinitionsReferringToEachOtherStopAtABoundedDepth) {
  // p and q only ever lead to each other and never reach a constant. Either name may be the one on
  // which the depth counter trips, so the last diagnostic may name either one.
  TOutcome outcome = RunScriptText("p()=1\r\nq()=p\r\np()=q\r\nx=p", "x");
  EXPECT_EQ(outcome.Value, "Error");
  ASSERT_FALSE(outcome.Diagnostics.empty());
  const Text deep =
      FormatMessage(MessageText(Message::TooDeep), {"p", std::to_string(kMaxDefinitionDepth)});
  const Text deepQ =
      FormatMessage(MessageText(Message::TooDeep), {"q", std::to_string(kMaxDefinitionDepth)});
  EXPECT_TRUE(outcome.Diagnostics.back() == deep || outcome.Diagnostics.back() == deepQ);
  // A definition that reads itself trips the same depth limit and names f.
  TOutcome direct = RunScriptText("f()=0\r\nf()=f\r\nx=f", "x");
  EXPECT_EQ(direct.Value, "Error");
  EXPECT_EQ(direct.Diagnostics.back(), FormatMessage(MessageText(Message::TooDeep),
                                                     {"f", std::to_string(kMaxDefinitionDepth)}));
}

// Every definition reads the one before twice: 2^14 lookups of 4 tokens for the last one.
TEST(Limits, DefinitionLookupsPerRunAreBudgeted) {
  Text script = "f0()=1";
  for (int i = 1; i <= 14; ++i) {
    // Builds f1 to f14, where each adds the previous one to itself, above the constant f0.
    script += "\r\nf" + std::to_string(i) + "()=f" + std::to_string(i - 1) + "+f" +
              std::to_string(i - 1);
  }
  script += "\r\nx=f14";
  TOutcome outcome = RunScriptText(script, "x");
  const Text budget =
      FormatMessage(MessageText(Message::TooManyCalls), {"", std::to_string(kMaxDefinitionTokens)});
  // Keeps the budget message only from that word on. This drops the name in the first placeholder,
  // which is formatted empty here, so the match holds whichever definition ran out.
  const Text ending = budget.substr(budget.find("функции"));
  int reported = 0;
  for (const Text& message : outcome.Diagnostics) {
    reported += message.find(ending) != Text::npos ? 1 : 0;
  }
  // The budget is reported once per run, not once for each lookup past it.
  EXPECT_EQ(reported, 1);
  // A script well inside the budget still sums: g is 1+1, which gives 2.
  EXPECT_EQ(RunScriptText("f()=1\r\ng()=f+f\r\nx=g", "x").Value, "2");
}

TEST(Limits, TextsStopGrowingAtTheLimit) {
  Text script = "s=\"" + Text(1024, 'a') + "\"";
  // Six doublings take 1024 characters to 1024 × 64 = 65536, and the test expects that length to
  // equal kMaxTextLength with no diagnostic. The replace that would double each "a" is then the
  // one failure.
  for (int i = 0; i < 6; ++i) script += "\r\ns=s+s";
  script += "\r\nlength=len(s)\r\nbig=replace(s; \"a\"; \"aa\")";
  TOutcome outcome = RunScriptText(script, "length");
  EXPECT_EQ(outcome.Value, std::to_string(kMaxTextLength));
  ASSERT_EQ(outcome.Diagnostics.size(), 1u);
  EXPECT_EQ(outcome.Diagnostics[0], OperatorFailure("replace", "replace(s; \"a\"; \"aa\")"));
  // A seventh doubling goes past the limit and leaves s at "0".
  TOutcome last = RunScriptText(script + "\r\ns=s+s", "s");
  EXPECT_EQ(last.Value, "0");
}

TEST(Limits, ArraysNestOnlySoDeep) {
  Text script = "a=1";
  // kMaxArrayDepth wrappings around 1 are allowed and print as nested brackets. One more gives "0"
  // and one diagnostic.
  for (int32_t i = 0; i < kMaxArrayDepth; ++i) script += "\r\na=array(a)";
  TOutcome deepest = RunScriptText(script, "a");
  EXPECT_EQ(deepest.Value.substr(0, 2), "[[");
  EXPECT_TRUE(deepest.Diagnostics.empty());
  TOutcome over = RunScriptText(script + "\r\na=array(a)", "a");
  EXPECT_EQ(over.Value, "0");
  EXPECT_EQ(over.Diagnostics.size(), 1u);
}

TEST(Limits, VectWithoutBracketsIsPassedOver) {
  // "Vect" without a bracket stays as written, and Vect(1) becomes 1. In "VeVect(ct(2))" the inner
  // removal leaves "Vect(2)", which is removed in turn to give "2". A long run of letters with no
  // bracket comes back unchanged.
  EXPECT_EQ(CalcForm("Vect;Vect;Vect(1)"), "Vect;Vect;1");
  EXPECT_EQ(CalcForm("VeVect(ct(2))"), "2");
  EXPECT_EQ(CalcForm(Text(5000, 'v') + "ect"), Text(5000, 'v') + "ect");
}

TEST(Limits, InvalidNumberTokensGiveErrorAndTheRunGoesOn) {
  const std::vector<Text> tokens = {".", "1.2.3", "..", Text(400, '9')};
  for (const Text& token : tokens) {
    // Each malformed token gives one BadNumber diagnostic quoting the token twice, and y=2 is
    // still computed. On its own as an expression, the token reads "Error".
    TOutcome outcome = RunScriptText("x=" + token + "\r\ny=2", "y");
    EXPECT_EQ(outcome.Value, "2") << token;
    ASSERT_EQ(outcome.Diagnostics.size(), 1u) << token;
    EXPECT_EQ(outcome.Diagnostics[0],
              FormatMessage(MessageText(Message::BadNumber), {token, token}));
    EXPECT_EQ(RunExpression(token).Value, "Error") << token;
  }
}

TEST(Limits, AThrowingHookDoesNotStopTheRun) {
  TMathParser engine;
  // The hook throws on every diagnostic, here for the unclosed bracket and the division by zero.
  // Run still returns true, y reads "0" and z "3", so the throw never escapes the engine.
  engine.DiagnosticHook = [](TMathParser&, const Text&) -> bool { throw 1; };
  engine.AddScript("x=(1\r\ny=1/0\r\nz=3");
  EXPECT_TRUE(engine.Run());
  EXPECT_EQ(VariableText(engine, "y"), "0");
  EXPECT_EQ(VariableText(engine, "z"), "3");
}

}  // namespace
