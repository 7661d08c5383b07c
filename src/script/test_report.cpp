// The Test button's run of a script, without the dialog and the player around it.
#include "script/test_report.h"

#include <string>

#include "script/math_parser.h"
#include "script/messages.h"
#include "script/script_cycle.h"

namespace {

const char kLineBreak[] = "\r\n";

// The three results under their headings, as the message box ends.
Text ResultsBlock(const TTestReport& report) {
  Text block = "=== Status2 ===" + Text(kLineBreak) + report.Status2 + kLineBreak;
  block += "=== Status ===" + Text(kLineBreak) + report.Status + kLineBreak;
  block += "===  Tray  ===" + Text(kLineBreak) + report.Tray;
  return block;
}

Text WithResults(Text testLog, const TTestReport& report) {
  if (testLog.empty()) testLog = MessageText(Message::NoDiagnostics);
  return testLog + kLineBreak + kLineBreak + ResultsBlock(report);
}

}  // namespace

void CollectTestMessage(Text& testLog, const Text& message) {
  if (testLog.size() < kTestLogLimit) testLog += message + kLineBreak;
}

TTestReport BuildTestReport(const std::vector<Text>& tagValues, const Text& script) {
  TTestReport report;
  Text testLog;
  TMathParser engine;
  // The script line of each statement (0 for the TAG statements), and of the line being
  // stored while the script is added: the hook reads them to place each diagnostic.
  std::vector<int32_t> statementLines;
  int32_t addingLine = 0;
  bool running = false;
  engine.DiagnosticHook = [&](TMathParser& parser, const Text& message) {
    ++report.DiagnosticCount;
    CollectTestMessage(testLog, message);
    if (report.Diagnostics.size() < kTestReportDiagnosticLimit) {
      int32_t line = addingLine;
      if (running) {
        size_t statement = static_cast<size_t>(parser.Current);
        line = parser.Current >= 0 && statement < statementLines.size() ? statementLines[statement]
                                                                        : 0;
      }
      report.Diagnostics.push_back(TTestDiagnostic{line, message});
    }
    return true;
  };
  engine.Clear();
  for (int32_t row = 0; row < kTagCount; ++row) {
    size_t index = static_cast<size_t>(row);
    engine.AddLine(TagLine(row, index < tagValues.size() ? tagValues[index] : Text()));
    statementLines.push_back(0);
  }
  for (const Text& line : ScriptLines(script)) {
    ++addingLine;
    engine.AddLine(line);
    statementLines.resize(static_cast<size_t>(StatementCount(engine.Statements)), addingLine);
  }
  addingLine = 0;
  running = true;
  engine.Run();
  running = false;
  report.Tray = ExpandLineBreaks(VariableText(engine, "Tray"));
  report.Status = ExpandLineBreaks(VariableText(engine, "Status"));
  report.Status2 = ExpandLineBreaks(VariableText(engine, "Status2"));
  report.Message = WithResults(testLog, report);
  return report;
}

Text ReportWithLines(const TTestReport& report) {
  Text testLog;
  for (const TTestDiagnostic& diagnostic : report.Diagnostics) {
    Text placed = diagnostic.Message;
    if (diagnostic.Line > 0) {
      // The engine's texts that begin with a blank keep it after the colon.
      const char* gap = !placed.empty() && placed[0] == ' ' ? "" : " ";
      placed =
          MessageText(Message::LinePrefix) + std::to_string(diagnostic.Line) + ":" + gap + placed;
    }
    CollectTestMessage(testLog, placed);
  }
  return WithResults(testLog, report);
}
