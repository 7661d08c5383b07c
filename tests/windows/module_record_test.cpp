// The shipped module as the host sees it: one export, the record it returns, imports from
// system libraries only, and the entries called in the host's order.
#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "module_in_process.h"
#include "plugin/wa_ipc.h"
#include "support/handles_win.h"
#include "support/text.h"
#include "test_paths.h"

namespace {

std::string ModulePath() {
  return SystemPath(MODULE_DLL);
}

// Turns a relative virtual address into a pointer inside the loaded image; LoadLibrary maps
// sections at their virtual addresses, so an RVA of 0x3C lands 0x3C bytes past the module base.
template <typename T>
const T* At(HMODULE module, DWORD rva) {
  return reinterpret_cast<const T*>(reinterpret_cast<const BYTE*>(module) + rva);
}

const IMAGE_DATA_DIRECTORY& Directory(HMODULE module, int which) {
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(module);
  // The headers are read in the 32-bit layout, and e_lfanew gives the offset from the base to the
  // NT headers.
  const auto* nt = At<IMAGE_NT_HEADERS32>(module, static_cast<DWORD>(dos->e_lfanew));
  return nt->OptionalHeader.DataDirectory[which];
}

std::vector<std::string> ExportedNames(HMODULE module) {
  std::vector<std::string> names;
  const IMAGE_DATA_DIRECTORY& dir = Directory(module, IMAGE_DIRECTORY_ENTRY_EXPORT);
  // A zero address means the module has no export directory, so the list stays empty.
  if (dir.VirtualAddress == 0) return names;
  const auto* exports = At<IMAGE_EXPORT_DIRECTORY>(module, dir.VirtualAddress);
  const auto* nameRvas = At<DWORD>(module, exports->AddressOfNames);
  // Each entry of AddressOfNames is the RVA of a zero-terminated name, and the names are collected
  // in table order.
  for (DWORD i = 0; i < exports->NumberOfNames; ++i) names.push_back(At<char>(module, nameRvas[i]));
  // Equal counts mean every exported function has a name, so an export reachable only by ordinal
  // cannot slip past the name check.
  EXPECT_EQ(exports->NumberOfFunctions, exports->NumberOfNames);
  return names;
}

std::set<std::string> ImportedLibraries(HMODULE module) {
  std::set<std::string> names;
  const IMAGE_DATA_DIRECTORY& dir = Directory(module, IMAGE_DIRECTORY_ENTRY_IMPORT);
  // The descriptor table ends at the first entry whose Name is zero.
  for (const auto* entry = At<IMAGE_IMPORT_DESCRIPTOR>(module, dir.VirtualAddress); entry->Name;
       ++entry) {
    // Names are lowered so that a name like "KERNEL32.dll" still matches "kernel32.dll" in the
    // system set.
    names.insert(LowerText(At<char>(module, entry->Name)));
  }
  return names;
}

TEST(ModuleRecord, ExportsOnlyTheRecordGetter) {
  ModuleHandle module(LoadLibraryA(ModulePath().c_str()));
  ASSERT_NE(module.get(), nullptr) << ModulePath();
  // Comparing with a one-element vector checks the count and the name at once.
  EXPECT_EQ(ExportedNames(module.get()), std::vector<std::string>{"winampGetGeneralPurposePlugin"});
}

TEST(ModuleRecord, ImportsSystemLibrariesOnly) {
  ModuleHandle module(LoadLibraryA(ModulePath().c_str()));
  ASSERT_NE(module.get(), nullptr);
  const std::set<std::string> system = {"kernel32.dll", "user32.dll",   "shell32.dll", "gdi32.dll",
                                        "msvcrt.dll",   "comctl32.dll", "advapi32.dll"};
  std::set<std::string> imports = ImportedLibraries(module.get());
  // Besides every import being in the system set, kernel32 must be among them.
  EXPECT_TRUE(imports.count("kernel32.dll"));
  for (const std::string& name : imports) EXPECT_TRUE(system.count(name)) << name;
}

TEST(ModuleRecord, OneRecordWithTheHostsLayout) {
  ModuleHandle module(LoadLibraryA(ModulePath().c_str()));
  ASSERT_NE(module.get(), nullptr);
  GetRecord get = RecordGetter(module.get());
  ASSERT_NE(get, nullptr);
  winampGeneralPurposePlugin* record = get();
  ASSERT_NE(record, nullptr);
  // A second call must return the same pointer, so there is one record rather than a fresh one for
  // each call.
  EXPECT_EQ(get(), record);
  EXPECT_EQ(record->version, 16);
  EXPECT_STREQ(record->description, "ICQ client status");
  EXPECT_NE(record->init, nullptr);
  EXPECT_NE(record->config, nullptr);
  EXPECT_NE(record->quit, nullptr);
  // These fields start null; the next test fills them in before calling init.
  EXPECT_EQ(record->hwndParent, nullptr);
  EXPECT_EQ(record->hDllInstance, nullptr);
}

TEST(ModuleRecord, InitAndQuitInTheHostsOrder) {
  ModuleHandle module(LoadLibraryA(ModulePath().c_str()));
  ASSERT_NE(module.get(), nullptr);
  GetRecord get = RecordGetter(module.get());
  ASSERT_NE(get, nullptr);
  winampGeneralPurposePlugin* record = get();
  HWND host = CreateWindowExA(0, "STATIC", "host", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
  // The parent window and instance are filled in before init is called.
  record->hwndParent = host;
  record->hDllInstance = module.get();
  EXPECT_EQ(record->init(), 0);
  record->quit();
  // A second init after quit checks that the module can start again, and 0 is taken as success.
  EXPECT_EQ(record->init(), 0);
  record->quit();
  DestroyWindow(host);
}

}  // namespace
