// The settings the drivers read, reset to the defaults for each test, and slots filled from
// running stand-in clients the way discovery fills them.
#pragma once

#include <gtest/gtest.h>

#include "client_process.h"
#include "messenger/client_win.h"
#include "messenger/driver_rules.h"
#include "messenger/qip_driver_win.h"
#include "messenger/rnq_driver_win.h"
#include "messenger/rnq_link.h"
#include "messenger/rnq_link_win.h"
#include "messenger/status_control.h"
#include "settings/settings_model.h"
#include "support/file.h"
#include "support/window_win.h"

// An empty slot of a known client: the windows it is found by and its driver.
inline TClient KnownSlot(const char* processName, const char* mainClass, const char* formClass,
                         decltype(TClient::FindControls) findControls,
                         decltype(TClient::WriteStatus) writeStatus) {
  TClient slot;
  slot.ProcessName = processName;
  slot.MainWindow.ClassName = mainClass;
  slot.StatusForm.ClassName = formClass;
  slot.FindControls = findControls;
  slot.WriteStatus = writeStatus;
  return slot;
}

inline void ResetDriverSettings() {
  BuildDefaultSettings("");
  CopySettings(DefaultSettings, CurrentSettings);
  CurrentSettings.Playing = true;
  KnownClients[0] = KnownSlot("QIP", "TMainForm", "TCusForm", FindQipControls, WriteQipStatus);
  KnownClients[1] = KnownSlot("RnQ", "TRnQmain", "TxStatusForm", FindRnqControls, WriteRnqStatus);
  KnownClients[2] =
      KnownSlot("RnQ", kRnqLinkWindowClass, kRnqLinkWindowClass, FindRnqLink, WriteThroughRnqLink);
}

inline void Set(SettingId id, bool on) {
  CurrentSettings.Values[id] = FlagText(on);
}

inline TStatus Request(const char* status, const char* status2) {
  TStatus request;
  request.Status = status;
  request.Status2 = status2;
  return request;
}
