// A test run of a script as the configuration dialog's Test button makes it: a fresh
// engine with a collecting hook, the 21 TAG statements, the script, one run, and the
// message text with the diagnostics and the three results.
#pragma once

#include <cstdint>
#include <vector>

#include "records/track.h"
#include "support/text.h"

// Diagnostics are collected until the log reaches this many characters.
constexpr size_t kTestLogLimit = 1500;

void CollectTestMessage(Text& testLog, const Text& message);

// One diagnostic and the script line it comes from: 1 for the script's first line, as an
// editor counts them (empty and comment lines included); 0 when no line of the script
// caused it.
struct TTestDiagnostic {
  int32_t Line = 0;
  Text Message;
};

struct TTestReport {
  Text Message;  // what the Test message box shows
  int32_t DiagnosticCount = 0;
  std::vector<TTestDiagnostic> Diagnostics;  // the first kTestReportDiagnosticLimit
  // The three results as the update cycle stores them (line breaks expanded).
  Text Status;
  Text Status2;
  Text Tray;
};

// A script that fails in every line cannot fill memory with its diagnostics; the message box
// shows far fewer (kTestLogLimit).
constexpr size_t kTestReportDiagnosticLimit = 1000;

// tagValues holds one value per row of the track table (missing rows count as empty).
TTestReport BuildTestReport(const std::vector<Text>& tagValues, const Text& script);

// The diagnostics, each on a line of its own that begins with "строка N:" ("line N:" in
// English) where the script line is known, then the no-error line or the three results as the
// message box shows them.
Text ReportWithLines(const TTestReport& report);

// The default script, the bytes of the module's "SCRIPT" resource.
Text DefaultScript();
