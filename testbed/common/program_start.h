// Starting a stand-in (or any program the tests drive) as a process of its own, the way the
// tests and the soak run do: a command line, a pipe on its standard input that carries its
// commands, and its end awaited with a time limit.
#pragma once

#include <windows.h>

#include <string>

// Under Wine the Unix file system is drive Z:.
std::string WindowsPath(std::string unixPath);

// Starts a program (in folder, or the current one when null) with a pipe on its standard
// input, whose write end comes back in input; its output and errors go where this program's
// go. False when it cannot be started, input then null.
bool StartWithInput(std::string commandLine, const char* folder, PROCESS_INFORMATION& process,
                    HANDLE& input);
// The same with a wide command line and folder: a program in a folder the ANSI code page
// cannot spell.
bool StartWithInput(std::wstring commandLine, const wchar_t* folder, PROCESS_INFORMATION& process,
                    HANDLE& input);
// Text in the ANSI code page, widened as the system's ANSI calls widen it.
std::wstring WideFromAnsi(const std::string& text);
// Wide text in the ANSI code page: a letter it lacks becomes '?' or a best-fit one.
std::string AnsiFromWide(const std::wstring& text);
// Writes text to a program's standard input; nothing when the pipe is closed (null).
void SendInput(HANDLE input, const std::string& text);
// Waits at most limitMs for the program to end and answers its exit code (997 when it had
// to be ended), closing its handles.
unsigned long AwaitExit(PROCESS_INFORMATION& process, unsigned long limitMs);
