// The installer's wizard worked from outside, as a user works it: its windows found by its
// process, the texts of a page read, its buttons pressed.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// A visible top-level dialog window of the process, other than except, whose texts (its own
// and its descendants') hold part; 0 when none shows up within the wait.
HWND WaitForProcessDialog(DWORD processId, const std::string& part, DWORD waitMs,
                          HWND except = nullptr);
// The texts of the window and of all its descendants, one a line, in the system's code page.
std::string AllTexts(HWND window);
// What the user's click on the dialog's button with this id tells the dialog.
void PressButton(HWND dialog, int id);
// Unticks every check box of the window's descendants whose text holds part.
void Untick(HWND window, const std::string& part);
// The first visible descendant of this window class ("Static", "Button") whose text holds
// part; 0 when none.
HWND DescendantWithText(HWND window, const char* className, const std::string& part);
// The first descendant with this control id; 0 when none.
HWND DescendantWithId(HWND window, int id);
// The height in pixels a static control's text takes, wrapped at the control's width, in the
// font of the installer's wizard. That font belongs to the wizard's process and cannot be
// used here, so the installer's own main dialog is made in this process, hidden, from its
// resources, and lends its font; 0 when that fails.
int WrappedTextHeight(HWND label, const std::string& installer);

// An item of a tree view in the wizard's process (the components page's list): its text and
// whether all of it shows within the tree's width.
struct TreeItemView {
  std::string text;
  bool whole;
};
// The top-level items of the first tree view among the window's descendants.
std::vector<TreeItemView> TreeItems(HWND window);
// Whether the first of those items shows the text whole once the text is put in its place
// (another language's name in the same list and font).
bool TreeShowsWhole(HWND window, const std::string& text);
// Puts the mouse pointer on the index'th top-level item of that tree, as a user points at a
// component to read what it is for; false when there is no such item.
bool PointAtTreeItem(HWND window, size_t index);
