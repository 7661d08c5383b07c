; Installer of the Tunepost Open plug-in: finds the player's folder, closes the running
; player, copies gen_tunepost.dll and the guides into its Plugins folder (the user's .ini and
; .script are never replaced; the English dialog texts, when asked for, add what the settings
; file lacks and make English the language in use; the script tester, when asked for, goes
; beside them) and registers an uninstaller in Add/Remove Programs.
;
; Built by CMake: makensis -INPUTCHARSET UTF8 -DVERSION=1.54 -DMODULE=... -DGUIDE_RU=...
;   -DGUIDE_EN=... -DGUIDE_RU_HTML=... -DGUIDE_EN_HTML=... -DENGLISH_SECTION_NSH=...
;   -DTESTER=... -DOUTFILE=... [-DRNQ_DLL32=... -DRNQ_DLL64=...] tunepost.nsi
; TESTER names tunepost-script.exe, the command-line script tester; with it, the installer
; offers the component that puts it into the Plugins folder beside the module.
; RNQ_DLL32 and RNQ_DLL64 name the two builds of the R&Q plug-in tunepost_rnq.dll; with
; either, the installer offers the component that puts it into R&Q's plugins folder.
;
; Command line of the installer:   /S silent; /ENGLISH also adds the English dialog texts
;   and makes English the language in use;
;   /TESTER also installs the script tester; /RNQ=FOLDER also puts the R&Q plug-in into that
;   R&Q folder's plugins (quoted when the folder has spaces); /D=FOLDER the player's folder
;   (last, no quotes). The wizard in English offers the English texts ticked; a silent
;   install adds them only with /ENGLISH.
; Command line of the uninstaller: /S silent; /REMOVESETTINGS also removes the settings and
;   the script without asking (a silent uninstall keeps them otherwise), from both places the
;   plug-in keeps them: beside the module, and the Plugins subfolder of the player's settings
;   folder (paths.ini's inidir in the player's folder, else %APPDATA%\Winamp).
; Exit codes: 0 done, 1 cancelled by the user, 2 failed (no player in the folder, the player
;   would not close, a file could not be written or removed), 3 the player's plug-in is
;   installed but the R&Q plug-in is not (the R&Q folder given holds no R&Q, or an R&Q of a
;   bitness this installer has no build for or cannot tell, or R&Q held the file and the user
;   cancelled); the installation's details say which. A folder is checked before anything is
;   written into it: a refused one is left as it was.

Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!ifndef VERSION
  !error "VERSION must be defined"
!endif
!ifndef MODULE
  !error "MODULE must name gen_tunepost.dll"
!endif
!ifndef OUTFILE
  !define OUTFILE "tunepost-open-${VERSION}-setup.exe"
!endif

!define PRODUCT "Tunepost Open"
!define PLAYER_EXE "winamp.exe"
!define PLAYER_CLASS "Winamp v1.x"
!define UNINSTALLER "uninstall_tunepost.exe"
!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tunepost Open"
!define PLAYER_UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Winamp"
!define RNQ_UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\RnQ"
!define RNQ_PLUGIN "tunepost_rnq.dll"
!define TESTER_EXE "tunepost-script.exe"
!ifdef RNQ_DLL32
  !define RNQ_COMPONENT
!else ifdef RNQ_DLL64
  !define RNQ_COMPONENT
!endif
; Waiting for the player to close and for a file to be released: rounds of 250 ms.
!define CLOSE_ROUNDS 40
!define FILE_ROUNDS 20

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "WordFunc.nsh"
!include "StrFunc.nsh"
!include "Sections.nsh"
!include "x64.nsh"
${StrStr}

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
; Left empty: .onInit finds the player's folder unless /D= gave one.
InstallDir ""
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} setup (ICQ client status plug-in for Winamp)"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${PRODUCT} developers"

!define MUI_ABORTWARNING
; The description under the list, which keeps the list's whole width for the names.
!define MUI_COMPONENTSPAGE_SMALLDESC
!insertmacro MUI_PAGE_COMPONENTS
!define MUI_DIRECTORYPAGE_TEXT_TOP "$(DirectoryText)"
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE RefuseFolderWithoutPlayer
!insertmacro MUI_PAGE_DIRECTORY
!ifdef RNQ_COMPONENT
; R&Q's folder: a page of its own, shown only when the R&Q plug-in is to be installed.
Var RnqFolder
; 1 once the folder given is refused: the player's plug-in goes on without it.
Var RnqRefused
!define MUI_PAGE_HEADER_TEXT "$(RnqPageTitle)"
!define MUI_PAGE_HEADER_SUBTEXT "$(RnqPageSubtitle)"
!define MUI_DIRECTORYPAGE_TEXT_TOP "$(RnqDirectoryText)"
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "$(RnqFolderLabel)"
!define MUI_DIRECTORYPAGE_VARIABLE $RnqFolder
!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipRnqFolderUnlessAsked
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE RefuseFolderWithoutRnq
!insertmacro MUI_PAGE_DIRECTORY
!endif
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TITLE "$(FinishTitle)"
!ifdef RNQ_COMPONENT
; Set when the R&Q plug-in was put in place: R&Q loads plug-ins only when a session starts.
Var RnqNote
!define MUI_FINISHPAGE_TEXT "$(FinishText)$RnqNote"
!else
!define MUI_FINISHPAGE_TEXT "$(FinishText)"
!endif
!define MUI_FINISHPAGE_TEXT_LARGE
!define MUI_PAGE_CUSTOMFUNCTION_SHOW MakeRoomForTheFinishText
!define MUI_FINISHPAGE_SHOWREADME ""
!define MUI_FINISHPAGE_SHOWREADME_TEXT "$(OpenGuide)"
!define MUI_FINISHPAGE_SHOWREADME_FUNCTION OpenGuide
!insertmacro MUI_PAGE_FINISH
!define MUI_UNCONFIRMPAGE_TEXT_TOP "$(UninstallText)"
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "Russian"
!insertmacro MUI_LANGUAGE "English"

LangString DirectoryText ${LANG_RUSSIAN} "Выберите папку, в которой установлен Winamp (в ней есть ${PLAYER_EXE}). Модуль будет скопирован в её подпапку Plugins."
LangString DirectoryText ${LANG_ENGLISH} "Choose the folder where Winamp is installed (the one holding ${PLAYER_EXE}). The plug-in is copied into its Plugins folder."
LangString NoPlayer ${LANG_RUSSIAN} "В папке $INSTDIR нет ${PLAYER_EXE}, поэтому модуль туда не устанавливается: Winamp загружает модули только из папки Plugins рядом со своим ${PLAYER_EXE}. Выберите папку, в которой установлен Winamp."
LangString NoPlayer ${LANG_ENGLISH} "$INSTDIR holds no ${PLAYER_EXE}, so the plug-in is not installed there: Winamp loads plug-ins only from the Plugins folder beside its own ${PLAYER_EXE}. Choose the folder where Winamp is installed."
LangString PluginSection ${LANG_RUSSIAN} "Модуль Tunepost Open и руководство"
LangString PluginSection ${LANG_ENGLISH} "The Tunepost Open plug-in and its guide"
LangString EnglishSection ${LANG_RUSSIAN} "Английские надписи окна настроек"
LangString EnglishSection ${LANG_ENGLISH} "English texts for the settings dialog"
LangString TesterSection ${LANG_RUSSIAN} "Проверка скриптов из командной строки"
LangString TesterSection ${LANG_ENGLISH} "Script tester for the command line"
LangString PluginDescription ${LANG_RUSSIAN} "gen_tunepost.dll в папку Plugins Winamp: пишет играющую композицию в статус QIP и R&&Q."
LangString PluginDescription ${LANG_ENGLISH} "gen_tunepost.dll into Winamp's Plugins folder: it posts the playing track to QIP and R&&Q."
LangString EnglishDescription ${LANG_RUSSIAN} "Окно настроек модуля будет на английском; выбрать язык можно и потом, в самом окне."
LangString EnglishDescription ${LANG_ENGLISH} "The plug-in's settings dialog speaks English; the dialog itself can switch the language later."
LangString TesterDescription ${LANG_RUSSIAN} "tunepost-script.exe рядом с модулем: прогоняет ваш скрипт без Winamp, как кнопка Test."
LangString TesterDescription ${LANG_ENGLISH} "tunepost-script.exe beside the plug-in: runs your script without Winamp, as the Test button does."
LangString FinishTitle ${LANG_RUSSIAN} "Tunepost Open установлен"
LangString FinishTitle ${LANG_ENGLISH} "Tunepost Open is installed"
LangString FinishText ${LANG_RUSSIAN} "Запустите Winamp. Модуль находится в его настройках: Preferences, Plug-ins, General Purpose, $\"ICQ client status$\" (кнопка Configure открывает настройки модуля).$\r$\n$\r$\nЕго пункты есть и в главном меню Winamp: настройки и пауза записи в статус."
LangString FinishText ${LANG_ENGLISH} "Start Winamp. The plug-in is in its Preferences: Plug-ins, General Purpose, $\"ICQ client status$\" (the Configure button opens the plug-in's settings).$\r$\n$\r$\nIts entries are in Winamp's main menu too: the settings and the pause of posting."
LangString OpenGuide ${LANG_RUSSIAN} "Открыть руководство пользователя"
LangString OpenGuide ${LANG_ENGLISH} "Open the user's guide"
LangString GuideNotOpened ${LANG_RUSSIAN} "Не удалось открыть руководство пользователя. Откройте его сами: оно в папке Plugins рядом с модулем:$\r$\n$1$\r$\n$2"
LangString GuideNotOpened ${LANG_ENGLISH} "The user's guide could not be opened. Open it yourself: it is in the Plugins folder beside the plug-in:$\r$\n$1$\r$\n$2"
LangString UninstallText ${LANG_RUSSIAN} "Будут удалены только файлы модуля Tunepost Open из папки Plugins: gen_tunepost.dll, руководства, ${TESTER_EXE} и эта программа удаления. Winamp, другие модули и ваши плейлисты останутся. О ваших настройках и скрипте (gen_tunepost.dll.ini, gen_tunepost.dll.script) вас спросят отдельно."
LangString UninstallText ${LANG_ENGLISH} "Only the Tunepost Open plug-in's files are removed from the Plugins folder: gen_tunepost.dll, its guides, ${TESTER_EXE} and this uninstaller. Winamp, other plug-ins and your playlists stay. You are asked separately about your settings and script (gen_tunepost.dll.ini, gen_tunepost.dll.script)."
LangString PlayerRunning ${LANG_RUSSIAN} "Winamp запущен. Нажмите OK, чтобы закрыть его и продолжить, или Отмена, чтобы прервать."
LangString PlayerRunning ${LANG_ENGLISH} "Winamp is running. Choose OK to close it and go on, or Cancel to stop."
LangString PlayerStays ${LANG_RUSSIAN} "Winamp не закрылся. Закройте его и нажмите Повтор, или нажмите Отмена."
LangString PlayerStays ${LANG_ENGLISH} "Winamp did not close. Close it and choose Retry, or choose Cancel."
LangString FileBusy ${LANG_RUSSIAN} "Не удалось записать или удалить файл:"
LangString FileBusy ${LANG_ENGLISH} "Could not write or remove the file:"
LangString RnqBusy ${LANG_RUSSIAN} "R&Q держит файл $0 открытым. Закройте R&Q и нажмите Повтор, или нажмите Отмена."
LangString RnqBusy ${LANG_ENGLISH} "R&Q holds $0 open. Close R&Q and choose Retry, or choose Cancel."
!ifdef RNQ_COMPONENT
LangString RnqSection ${LANG_RUSSIAN} "Модуль для R&Q"
LangString RnqSection ${LANG_ENGLISH} "The R&Q plug-in"
LangString RnqDescription ${LANG_RUSSIAN} "tunepost_rnq.dll в папку plugins R&&Q: через него статус меняют R&&Q 1124-1128 (2014-2018)."
LangString RnqDescription ${LANG_ENGLISH} "tunepost_rnq.dll into R&&Q's plugins folder: R&&Q 1124-1128 (2014-2018) set their status through it."
LangString RnqPageTitle ${LANG_RUSSIAN} "Папка R&&Q"
LangString RnqPageTitle ${LANG_ENGLISH} "R&&Q's folder"
LangString RnqPageSubtitle ${LANG_RUSSIAN} "Куда положить модуль для R&&Q."
LangString RnqPageSubtitle ${LANG_ENGLISH} "Where the R&&Q plug-in goes."
LangString RnqDirectoryText ${LANG_RUSSIAN} "Выберите папку, из которой запускается R&&Q (в ней есть R&&Q.exe, RnQx64.exe или папка plugins). Модуль tunepost_rnq.dll будет скопирован в её подпапку plugins; R&&Q 1124-1128 меняет через него свой расширенный статус."
LangString RnqDirectoryText ${LANG_ENGLISH} "Choose the folder R&&Q runs from (the one holding R&&Q.exe, RnQx64.exe or a plugins folder). The plug-in tunepost_rnq.dll is copied into its plugins folder; R&&Q 1124-1128 sets its extended status through it."
LangString RnqFolderLabel ${LANG_RUSSIAN} "Папка R&&Q"
LangString RnqFolderLabel ${LANG_ENGLISH} "R&&Q's folder"
LangString NoRnq ${LANG_RUSSIAN} "В папке $RnqFolder нет ни R&Q.exe, ни RnQx64.exe, ни папки plugins, поэтому модуль для R&Q туда не устанавливается: R&Q загружает модули только из папки plugins рядом со своей программой. Выберите папку, из которой запускается R&Q."
LangString NoRnq ${LANG_ENGLISH} "$RnqFolder holds neither R&Q.exe nor RnQx64.exe nor a plugins folder, so the R&Q plug-in is not installed there: R&Q loads plug-ins only from the plugins folder beside its own program. Choose the folder R&Q runs from."
LangString RnqUnknownKind ${LANG_RUSSIAN} "Модуль для R&Q не установлен: в этом установщике нет модуля для R&Q в $RnqFolder (его разрядность: $0). Скопируйте модуль нужной разрядности вручную (см. руководство)."
LangString RnqUnknownKind ${LANG_ENGLISH} "The R&Q plug-in is not installed: this installer has no plug-in for the R&Q in $RnqFolder (its bitness: $0). Copy the plug-in of its bitness by hand (see the guide)."
LangString RnqBitnessUnknown ${LANG_RUSSIAN} "не удалось определить"
LangString RnqBitnessUnknown ${LANG_ENGLISH} "could not be told"
LangString RnqNotInstalled ${LANG_RUSSIAN} "Модуль для R&Q не установлен (код завершения 3)."
LangString RnqNotInstalled ${LANG_ENGLISH} "The R&Q plug-in is not installed (exit code 3)."
LangString RnqInstalled ${LANG_RUSSIAN} "Модуль для R&Q: $0. Перезапустите R&Q, чтобы он его загрузил."
LangString RnqInstalled ${LANG_ENGLISH} "The R&Q plug-in: $0. Restart R&Q for it to load the plug-in."
LangString RnqRestart ${LANG_RUSSIAN} "$\r$\n$\r$\nМодуль для R&&Q положен в папку plugins R&&Q. Перезапустите R&&Q: он загружает модули только при запуске."
LangString RnqRestart ${LANG_ENGLISH} "$\r$\n$\r$\nThe R&&Q plug-in is in R&&Q's plugins folder. Restart R&&Q: it loads plug-ins only when it starts."
!endif
LangString RemoveSettings ${LANG_RUSSIAN} "Файлы модуля удалены. Удалить и ваши настройки и скрипт (gen_tunepost.dll.ini и gen_tunepost.dll.script)? Нажмите Нет, чтобы сохранить их для следующей установки."
LangString RemoveSettings ${LANG_ENGLISH} "The plug-in's files are removed. Remove your settings and script as well (gen_tunepost.dll.ini and gen_tunepost.dll.script)? Choose No to keep them for a later installation."

; ---- shared by installer and uninstaller ----

; Asks the running player to close (WM_CLOSE to its main window) and waits until its window
; has gone; after a user's Cancel, or when it stays in silent mode, quits with code 1 or 2.
!macro DefineClosePlayer un
Function ${un}ClosePlayer
  FindWindow $0 "${PLAYER_CLASS}"
  ${If} $0 == 0
    Return
  ${EndIf}
  MessageBox MB_OKCANCEL|MB_ICONINFORMATION "$(PlayerRunning)" /SD IDOK IDOK close
  SetErrorLevel 1
  Quit
close:
  SendMessage $0 ${WM_CLOSE} 0 0 /TIMEOUT=5000
  StrCpy $1 0
  ${Do}
    Sleep 250
    FindWindow $0 "${PLAYER_CLASS}"
    ${If} $0 == 0
      ; The window goes before the player unloads its plug-ins: a moment more for that.
      Sleep 500
      Return
    ${EndIf}
    IntOp $1 $1 + 1
    ${If} $1 >= ${CLOSE_ROUNDS}
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(PlayerStays)" /SD IDCANCEL IDRETRY close
      SetErrorLevel 2
      Quit
    ${EndIf}
  ${Loop}
FunctionEnd
!macroend
!insertmacro DefineClosePlayer ""
!insertmacro DefineClosePlayer "un."

; Stops the installation with code 2 after telling the user which file failed.
!macro FailOnFile path
  MessageBox MB_OK|MB_ICONSTOP "$(FileBusy)$\r$\n${path}" /SD IDOK
  SetErrorLevel 2
  Abort
!macroend

; ---- installer ----

; The player's folder from a path, possibly quoted and followed by arguments, of a file in it.
Function FolderOfCommand
  Exch $0
  Push $1
  StrCpy $1 $0 1
  ${If} $1 == '"'
    StrCpy $0 $0 "" 1
    StrCpy $1 0
    ${Do}
      StrCpy $2 $0 1 $1
      ${IfThen} $2 == '"' ${|} ${ExitDo} ${|}
      ${IfThen} $2 == "" ${|} ${ExitDo} ${|}
      IntOp $1 $1 + 1
    ${Loop}
    StrCpy $0 $0 $1
  ${EndIf}
  ${GetParent} $0 $0
  Pop $1
  Exch $0
FunctionEnd

Function .onInit
  Call SelectAskedComponents
  ; /D= sets the folder before this runs.
  ${If} $INSTDIR != ""
    Return
  ${EndIf}
  ReadRegStr $0 HKLM "${PLAYER_UNINST_KEY}" "UninstallString"
  ${If} $0 != ""
    Push $0
    Call FolderOfCommand
    Pop $0
    ${If} ${FileExists} "$0\${PLAYER_EXE}"
      StrCpy $INSTDIR $0
      Return
    ${EndIf}
  ${EndIf}
  ReadRegStr $0 HKCU "Software\Winamp" ""
  ${If} $0 != ""
  ${AndIf} ${FileExists} "$0\${PLAYER_EXE}"
    StrCpy $INSTDIR $0
    Return
  ${EndIf}
  StrCpy $INSTDIR "$PROGRAMFILES\Winamp"
FunctionEnd

; The directory page lets the user go on only with a folder that holds the player, and says
; why another folder is refused.
Function RefuseFolderWithoutPlayer
  ${IfNot} ${FileExists} "$INSTDIR\${PLAYER_EXE}"
    MessageBox MB_OK|MB_ICONEXCLAMATION "$(NoPlayer)"
    Abort
  ${EndIf}
FunctionEnd

; The finish page's offer: the guide in the installer's language, as a web page where it was
; installed. A tick that opens nothing looks like a broken installer, so without a program
; for web pages the text guide opens (by its own program, else in Notepad), and when nothing
; opens at all the user is told where the guide is. ExecShell and Exec set the error flag
; when nothing was started.
Function OpenGuide
  StrCpy $0 "en"
  ${If} $LANGUAGE == ${LANG_RUSSIAN}
    StrCpy $0 "ru"
  ${EndIf}
  StrCpy $1 "$INSTDIR\Plugins\gen_tunepost-guide-$0.html"
  StrCpy $2 "$INSTDIR\Plugins\gen_tunepost-guide-$0.txt"
  ${If} ${FileExists} $1
    ClearErrors
    ExecShell "open" $1
    ${IfNotThen} ${Errors} ${|} Return ${|}
  ${EndIf}
  ${If} ${FileExists} $2
    ClearErrors
    ExecShell "open" $2
    ${IfNotThen} ${Errors} ${|} Return ${|}
    ClearErrors
    Exec '"$WINDIR\notepad.exe" "$2"'
    ${IfNotThen} ${Errors} ${|} Return ${|}
  ${EndIf}
  MessageBox MB_OK|MB_ICONINFORMATION "$(GuideNotOpened)"
FunctionEnd

; The finish page's text gets the room down to the guide's check box, which goes to the
; page's foot: the page's own layout leaves the text 60 dialog units, and the note about
; restarting R&Q, last in the text, was cut off there. In dialog units: the text from 45 to
; 168, the check box from 173 to 183, both 195 wide from 120, as the page places them.
!macro PlaceOnFinishPage control left top right bottom
  System::Call "*(i ${left}, i ${top}, i ${right}, i ${bottom}) p.r1"
  System::Call "user32::MapDialogRect(p $mui.FinishPage, p r1)"
  System::Call "*$1(i .r2, i .r3, i .r4, i .r5)"
  System::Free $1
  IntOp $4 $4 - $2
  IntOp $5 $5 - $3
  ; SWP_NOZORDER | SWP_NOACTIVATE
  System::Call "user32::SetWindowPos(p ${control}, p 0, i r2, i r3, i r4, i r5, i 0x14)"
!macroend
Function MakeRoomForTheFinishText
  !insertmacro PlaceOnFinishPage $mui.FinishPage.Text 120 45 315 168
  !insertmacro PlaceOnFinishPage $mui.FinishPage.ShowReadme 120 173 315 183
FunctionEnd

Section "!$(PluginSection)" SecPlugin
  SectionIn RO
  ; Silent mode skips the directory page, so the folder is checked here as well.
  ${IfNot} ${FileExists} "$INSTDIR\${PLAYER_EXE}"
    MessageBox MB_OK|MB_ICONSTOP "$(NoPlayer)" /SD IDOK
    SetErrorLevel 2
    Abort
  ${EndIf}
!ifdef RNQ_COMPONENT
  Call CheckRnqFolder
!endif
  Call ClosePlayer

  ; A Plugins folder made here is the uninstaller's to remove, once nothing else is in it.
  StrCpy $R5 0
  ${IfNot} ${FileExists} "$INSTDIR\Plugins\*.*"
    StrCpy $R5 1
  ${EndIf}
  SetOutPath "$INSTDIR\Plugins"
  ; The player may hold the module a moment after its window has gone.
  SetOverwrite try
  StrCpy $1 0
  ${Do}
    ClearErrors
    File "/oname=gen_tunepost.dll" "${MODULE}"
    ${IfNotThen} ${Errors} ${|} ${ExitDo} ${|}
    IntOp $1 $1 + 1
    ${If} $1 >= ${FILE_ROUNDS}
      !insertmacro FailOnFile "$INSTDIR\Plugins\gen_tunepost.dll"
    ${EndIf}
    Sleep 250
  ${Loop}
  SetOverwrite on
!ifdef GUIDE_RU
  File "/oname=gen_tunepost-guide-ru.txt" "${GUIDE_RU}"
!endif
!ifdef GUIDE_EN
  File "/oname=gen_tunepost-guide-en.txt" "${GUIDE_EN}"
!endif
!ifdef GUIDE_RU_HTML
  File "/oname=gen_tunepost-guide-ru.html" "${GUIDE_RU_HTML}"
!endif
!ifdef GUIDE_EN_HTML
  File "/oname=gen_tunepost-guide-en.html" "${GUIDE_EN_HTML}"
!endif
  ; No settings file and no script are shipped: the module starts from its built-in
  ; defaults, and a user's gen_tunepost.dll.ini and gen_tunepost.dll.script stay as they are.

  ClearErrors
  WriteUninstaller "$INSTDIR\Plugins\${UNINSTALLER}"
  ${If} ${Errors}
    !insertmacro FailOnFile "$INSTDIR\Plugins\${UNINSTALLER}"
  ${EndIf}
  ; An install over an earlier one into the same folder keeps what that one made.
  ReadRegStr $1 HKLM "${UNINST_KEY}" "InstallLocation"
  ${If} $R5 == 1
    WriteRegDWORD HKLM "${UNINST_KEY}" "PluginsFolderMade" 1
  ${ElseIf} $1 != "$INSTDIR\Plugins"
    DeleteRegValue HKLM "${UNINST_KEY}" "PluginsFolderMade"
  ${EndIf}
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayName" "${PRODUCT} ${VERSION} (Winamp plug-in)"
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINST_KEY}" "Publisher" "${PRODUCT} developers"
  WriteRegStr HKLM "${UNINST_KEY}" "InstallLocation" "$INSTDIR\Plugins"
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayIcon" "$INSTDIR\Plugins\gen_tunepost.dll"
  WriteRegStr HKLM "${UNINST_KEY}" "UninstallString" '"$INSTDIR\Plugins\${UNINSTALLER}"'
  WriteRegStr HKLM "${UNINST_KEY}" "QuietUninstallString" '"$INSTDIR\Plugins\${UNINSTALLER}" /S'
  WriteRegDWORD HKLM "${UNINST_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINST_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR\Plugins" "/M=gen_tunepost*.* /S=0K /G=0" $0 $1 $2
  WriteRegDWORD HKLM "${UNINST_KEY}" "EstimatedSize" $0
SectionEnd

; The user's files of one folder: the settings, the script, and a save's temporary copies.
!macro RemoveSettingsIn folder
  Delete "${folder}\gen_tunepost.dll.ini"
  Delete "${folder}\gen_tunepost.dll.script"
  Delete "${folder}\gen_tunepost.dll.ini.new"
  Delete "${folder}\gen_tunepost.dll.script.new"
!macroend

; The player's settings folder as the player finds it: the inidir of paths.ini in its folder,
; where {26} stands for the user's application data folder; else the application data
; folder's Winamp. The player's folder in, the settings folder out, on the stack.
!macro DefinePlayerSettingsFolder un
Function ${un}PlayerSettingsFolder
  Exch $1
  Push $0
  ReadINIStr $0 "$1\paths.ini" "Winamp" "inidir"
  ${If} $0 == ""
    StrCpy $0 "$APPDATA\Winamp"
  ${Else}
    ${WordReplace} $0 "{26}" "$APPDATA" "+" $0
    ExpandEnvStrings $0 $0
  ${EndIf}
  Exch $0
  Exch
  Pop $1
FunctionEnd
!macroend
!ifdef ENGLISH_SECTION_NSH
!insertmacro DefinePlayerSettingsFolder ""
!endif
!insertmacro DefinePlayerSettingsFolder "un."

!ifdef ENGLISH_SECTION_NSH
!define ENGLISH_SECTION "ICQ client status_English"
; A key of the English section, written only where the user's file lacks it: a user who has
; the section already keeps every value and caption of it.
!macro AddEnglishKey key value
  ClearErrors
  ReadINIStr $0 "$R9" "${ENGLISH_SECTION}" "${key}"
  ${If} ${Errors}
    WriteINIStr "$R9" "${ENGLISH_SECTION}" "${key}" "${value}"
  ${EndIf}
!macroend
; A setting's value of the English section, where the user's file lacks it: the user's value
; in the language in use ($1), so that English in use keeps the user's settings; the English
; default where the user has none there.
!macro AddEnglishValue key value
  ClearErrors
  ReadINIStr $0 "$R9" "${ENGLISH_SECTION}" "${key}"
  ${If} ${Errors}
    ClearErrors
    ReadINIStr $0 "$R9" "ICQ client status_$1" "${key}"
    ${If} ${Errors}
      StrCpy $0 "${value}"
    ${EndIf}
    WriteINIStr "$R9" "${ENGLISH_SECTION}" "${key}" $0
  ${EndIf}
!macroend

; The English dialog texts: the section "ICQ client status_English", English in the language
; list of the language in use, so the dialog offers the way back, and English as the
; language in use, so the dialog opens with the texts asked for. No other key is touched.
Section /o "$(EnglishSection)" SecEnglish
  ; The file the plug-in reads: the copy in the player's settings folder when there is one.
  StrCpy $R9 "$INSTDIR\Plugins\gen_tunepost.dll.ini"
  Push "$INSTDIR"
  Call PlayerSettingsFolder
  Pop $0
  ; The plug-in reads that copy while its settings file is there.
  ${If} ${FileExists} "$0\Plugins\gen_tunepost.dll.ini"
    StrCpy $R9 "$0\Plugins\gen_tunepost.dll.ini"
  ${EndIf}
  ; The language in use, as the plug-in reads it.
  ClearErrors
  ReadINIStr $1 "$R9" "ICQ client status" "Lang"
  ${If} ${Errors}
    StrCpy $1 "Russian"
  ${ElseIf} $1 == ""
    StrCpy $1 "Default"
  ${EndIf}
  ClearErrors
  ReadINIStr $2 "$R9" "ICQ client status_$1" "Lang.Caption"
  ${If} ${Errors}
    StrCpy $2 "||Russian||"
  ${EndIf}
  ${StrStr} $3 $2 "||English||"
  ${If} $3 == ""
    StrCpy $3 $2 "" -2
    ${If} $3 != "||"
      StrCpy $2 "$2||"
    ${EndIf}
    StrCpy $2 "$2English||"
    WriteINIStr "$R9" "ICQ client status_$1" "Lang.Caption" $2
  ${EndIf}
  ; The English section lists the same languages.
  !insertmacro AddEnglishKey "Lang.Caption" $2
  !include "${ENGLISH_SECTION_NSH}"
  ; Last, once the section is whole: from then on the plug-in reads its texts and its values
  ; (each language keeps values of its own) and speaks English in its messages.
  ${If} $1 != "English"
    WriteINIStr "$R9" "ICQ client status" "Lang" "English"
  ${EndIf}
SectionEnd
!endif

!ifdef TESTER
; The script tester in the Plugins folder beside the module: where the user's script
; (gen_tunepost.dll.script) usually is, and one folder for all of the plug-in's files, which
; the uninstaller there removes.
Section /o "$(TesterSection)" SecTester
  SetOutPath "$INSTDIR\Plugins"
  ClearErrors
  File "/oname=${TESTER_EXE}" "${TESTER}"
  ${If} ${Errors}
    !insertmacro FailOnFile "$INSTDIR\Plugins\${TESTER_EXE}"
  ${EndIf}
SectionEnd
!endif

!ifdef RNQ_COMPONENT
; ---- the R&Q plug-in: tunepost_rnq.dll in <R&Q's folder>\plugins, where R&Q loads it ----

; R&Q's program in a folder by its names: R&Q.exe, as R&Q's code names it; RnQx64.exe, as
; R&Q's project builds it (for 32-bit and 64-bit R&Q alike); RnQ.exe, which earlier
; releases of this installer accepted. Empty when none is there. The folder in, the
; program's path out, on the stack.
Function RnqProgramIn
  Exch $0
  ${If} $0 == ""
  ${ElseIf} ${FileExists} "$0\R&Q.exe"
    StrCpy $0 "$0\R&Q.exe"
  ${ElseIf} ${FileExists} "$0\RnQx64.exe"
    StrCpy $0 "$0\RnQx64.exe"
  ${ElseIf} ${FileExists} "$0\RnQ.exe"
    StrCpy $0 "$0\RnQ.exe"
  ${Else}
    StrCpy $0 ""
  ${EndIf}
  Exch $0
FunctionEnd

; The bitness of a Windows program from its PE header: the machine field follows the
; "PE\0\0" signature, whose offset the DOS header keeps at 0x3C. R&Q's 32-bit and 64-bit
; builds load plug-ins from the same folder and skip a DLL of the other kind, so the kind
; put there has to be R&Q's own. "32", "64", or empty for anything else; the path in, the
; bitness out, on the stack.
Function ProgramBitness
  Exch $0
  Push $1
  Push $2
  Push $3
  Push $4
  Push $5
  StrCpy $5 ""
  ClearErrors
  FileOpen $1 $0 r
  ${IfNot} ${Errors}
    ; Four bytes, least significant first: the signature's offset, then the signature itself.
    FileSeek $1 60 SET
    StrCpy $0 0
    StrCpy $3 1
    ${For} $4 1 4
      FileReadByte $1 $2
      IntOp $2 $2 * $3
      IntOp $0 $0 + $2
      IntOp $3 $3 * 256
    ${Next}
    FileSeek $1 $0 SET
    StrCpy $0 0
    StrCpy $3 1
    ${For} $4 1 6
      FileReadByte $1 $2
      ${If} $4 <= 4
        ; "PE\0\0" as a little-endian number.
        IntOp $2 $2 * $3
        IntOp $0 $0 + $2
        IntOp $3 $3 * 256
        ${If} $4 == 4
          ${IfThen} $0 <> 0x4550 ${|} ${ExitFor} ${|}
          StrCpy $0 0
          StrCpy $3 1
        ${EndIf}
      ${Else}
        IntOp $2 $2 * $3
        IntOp $0 $0 + $2
        IntOp $3 $3 * 256
        ${If} $4 == 6
          ${If} $0 = 0x014C
            StrCpy $5 "32"
          ${ElseIf} $0 = 0x8664
            StrCpy $5 "64"
          ${EndIf}
        ${EndIf}
      ${EndIf}
    ${Next}
    FileClose $1
  ${EndIf}
  ; A file cut short reads as zeros and errors: no kind.
  ${IfThen} ${Errors} ${|} StrCpy $5 "" ${|}
  StrCpy $0 $5
  Pop $5
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; The bitness of the R&Q in a folder, "32" or "64", from a program's header: its program's
; when that has one of R&Q's names (the name tells no bitness); under a name of the user's
; own, the one kind all programs in the folder share. Empty when that cannot be told (no
; program, or programs of both kinds). The folder in, the bitness out, on the stack.
Function RnqBitnessIn
  Exch $0
  Push $1
  Push $2
  Push $3
  Push $0
  Call RnqProgramIn
  Pop $1
  ${If} $1 != ""
    Push $1
    Call ProgramBitness
    Pop $0
  ${Else}
    StrCpy $2 ""
    ClearErrors
    FindFirst $3 $1 "$0\*.exe"
    ${DoUntil} $1 == ""
      Push "$0\$1"
      Call ProgramBitness
      Pop $1
      ${If} $1 == ""
      ${ElseIf} $2 == ""
        StrCpy $2 $1
      ${ElseIf} $2 != $1
        StrCpy $2 "both"
      ${EndIf}
      FindNext $3 $1
    ${Loop}
    FindClose $3
    ${IfThen} $2 == "both" ${|} StrCpy $2 "" ${|}
    StrCpy $0 $2
  ${EndIf}
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; What keeps this installer from serving the R&Q in $RnqFolder: empty when it carries the
; build of R&Q's bitness, else that bitness ("64-bit") or that it could not be told, for
; the message. Out on the stack.
Function RnqBuildMissing
  Push $0
  Push $RnqFolder
  Call RnqBitnessIn
  Pop $0
  ${If} $0 == ""
    StrCpy $0 "$(RnqBitnessUnknown)"
!ifdef RNQ_DLL32
  ${ElseIf} $0 == "32"
    StrCpy $0 ""
!endif
!ifdef RNQ_DLL64
  ${ElseIf} $0 == "64"
    StrCpy $0 ""
!endif
  ${Else}
    StrCpy $0 "$0-bit"
  ${EndIf}
  Exch $0
FunctionEnd

; A folder as given, without quotes or a closing backslash; empty unless it is R&Q's: it
; holds R&Q's program under one of its names or, when the user named it otherwise, the
; plugins folder R&Q runs with. The folder in, the folder or nothing out, on the stack.
Function AcceptRnqFolder
  Exch $0
  Push $1
  StrCpy $1 $0 1 -1
  ${IfThen} $1 == "\" ${|} StrCpy $0 $0 -1 ${|}
  Push $0
  Call RnqProgramIn
  Pop $1
  ${If} $0 == ""
  ${ElseIf} $1 == ""
  ${AndIfNot} ${FileExists} "$0\plugins\*.*"
    StrCpy $0 ""
  ${EndIf}
  Pop $1
  Exch $0
FunctionEnd

; R&Q's uninstall entry in one root: InstallLocation, else the folder of DisplayIcon (its
; ",index" goes with the file's name), else that of UninstallString. Fills $0 when empty.
!macro TryRnqEntry root
  ${If} $0 == ""
    ReadRegStr $1 ${root} "${RNQ_UNINST_KEY}" "InstallLocation"
    Push $1
    Call AcceptRnqFolder
    Pop $0
  ${EndIf}
  ${For} $2 1 2
    ${If} $0 == ""
      ${If} $2 == 1
        ReadRegStr $1 ${root} "${RNQ_UNINST_KEY}" "DisplayIcon"
      ${Else}
        ReadRegStr $1 ${root} "${RNQ_UNINST_KEY}" "UninstallString"
      ${EndIf}
      ${If} $1 != ""
        Push $1
        Call FolderOfCommand
        Call AcceptRnqFolder
        Pop $0
      ${EndIf}
    ${EndIf}
  ${Next}
!macroend

; The folder of an installed R&Q, from an uninstall entry named RnQ: the user's first, then
; the machine's (a 64-bit installer writes the machine's 64-bit view). Only a hint: no
; installer of R&Q is known to write such an entry, and R&Q often runs from a folder
; unpacked by hand, which the user then chooses. Empty when no entry names a folder that
; holds R&Q. Out on the stack.
Function FindRnqFolder
  Push $0
  Push $1
  Push $2
  StrCpy $0 ""
  !insertmacro TryRnqEntry HKCU
  !insertmacro TryRnqEntry HKLM
  ${If} $0 == ""
  ${AndIf} ${RunningX64}
    SetRegView 64
    !insertmacro TryRnqEntry HKLM
    SetRegView 32
  ${EndIf}
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; Into R&Q's plugins folder, made when missing. Where the DLL went, and whether the folder
; was made for it, go into the uninstall entry: the uninstaller removes that one file of
; R&Q's folder, and the folder only when it made it and nothing else is left in it.
Section /o "$(RnqSection)" SecRnq
  ${If} $RnqRefused == 1
    Return
  ${EndIf}
  Push $RnqFolder
  Call RnqBitnessIn
  Pop $R8
  StrCpy $R7 "$RnqFolder\plugins"
  StrCpy $R6 0
  ${IfNot} ${FileExists} "$R7\*.*"
    StrCpy $R6 1
  ${EndIf}
  ClearErrors
  CreateDirectory $R7
  ${If} ${Errors}
    !insertmacro FailOnFile "$R7"
  ${EndIf}
  SetOutPath $R7
  StrCpy $0 "$R7\${RNQ_PLUGIN}"
  ; A running R&Q holds the plug-in it loaded.
  SetOverwrite try
rnq_retry:
  ClearErrors
!ifdef RNQ_DLL32
  ${If} $R8 == "32"
    File "/oname=${RNQ_PLUGIN}" "${RNQ_DLL32}"
  ${EndIf}
!endif
!ifdef RNQ_DLL64
  ${If} $R8 == "64"
    File "/oname=${RNQ_PLUGIN}" "${RNQ_DLL64}"
  ${EndIf}
!endif
  ${If} ${Errors}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(RnqBusy)" /SD IDCANCEL IDRETRY rnq_retry
    SetOverwrite on
    DetailPrint "$(RnqNotInstalled)"
    SetErrorLevel 3
    Return
  ${EndIf}
  SetOverwrite on
  ReadRegStr $1 HKLM "${UNINST_KEY}" "RnqPlugin"
  ${If} $R6 == 1
    WriteRegDWORD HKLM "${UNINST_KEY}" "RnqPluginsFolderMade" 1
  ${ElseIf} $1 != $0
    DeleteRegValue HKLM "${UNINST_KEY}" "RnqPluginsFolderMade"
  ${EndIf}
  WriteRegStr HKLM "${UNINST_KEY}" "RnqPlugin" $0
  DetailPrint "$(RnqInstalled)"
  StrCpy $RnqNote "$(RnqRestart)"
SectionEnd

Function SkipRnqFolderUnlessAsked
  ${IfNot} ${SectionIsSelected} ${SecRnq}
    Abort
  ${EndIf}
FunctionEnd

; R&Q's folder page lets the user go on only with a folder that holds an R&Q this installer
; has the plug-in for, and says why another folder is refused.
Function RefuseFolderWithoutRnq
  Push $RnqFolder
  Call AcceptRnqFolder
  Pop $0
  ${If} $0 == ""
    MessageBox MB_OK|MB_ICONEXCLAMATION "$(NoRnq)"
    Abort
  ${EndIf}
  StrCpy $RnqFolder $0
  Call RnqBuildMissing
  Pop $0
  ${If} $0 != ""
    MessageBox MB_OK|MB_ICONEXCLAMATION "$(RnqUnknownKind)"
    Abort
  ${EndIf}
FunctionEnd

; Before anything is written: an R&Q folder asked for that holds no R&Q, or an R&Q this
; installer has no plug-in for, gets nothing (silent mode has no folder page to refuse it
; earlier). The player's plug-in is installed all the same; the details and the exit code 3
; say that the R&Q plug-in is not.
Function CheckRnqFolder
  ${IfNot} ${SectionIsSelected} ${SecRnq}
    Return
  ${EndIf}
  Push $RnqFolder
  Call AcceptRnqFolder
  Pop $0
  ${If} $0 == ""
    DetailPrint "$(NoRnq)"
    MessageBox MB_OK|MB_ICONEXCLAMATION "$(NoRnq)" /SD IDOK
  ${Else}
    StrCpy $RnqFolder $0
    Call RnqBuildMissing
    Pop $0
    ${IfThen} $0 == "" ${|} Return ${|}
    DetailPrint "$(RnqUnknownKind)"
    MessageBox MB_OK|MB_ICONEXCLAMATION "$(RnqUnknownKind)" /SD IDOK
  ${EndIf}
  DetailPrint "$(RnqNotInstalled)"
  StrCpy $RnqRefused 1
  SetErrorLevel 3
FunctionEnd

!endif

; Silent installs have no components page: /ENGLISH asks for the English texts there.
Function SelectAskedComponents
!ifdef ENGLISH_SECTION_NSH
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/ENGLISH" $1
  ${IfNot} ${Errors}
    SectionSetFlags ${SecEnglish} ${SF_SELECTED}
  ${EndIf}
  ; A user whose Windows speaks English gets the dialog in English by taking the defaults;
  ; a silent install does only what its command line asks.
  ${If} $LANGUAGE == ${LANG_ENGLISH}
  ${AndIfNot} ${Silent}
    SectionSetFlags ${SecEnglish} ${SF_SELECTED}
  ${EndIf}
!endif
!ifdef TESTER
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/TESTER" $1
  ${IfNot} ${Errors}
    SectionSetFlags ${SecTester} ${SF_SELECTED}
  ${EndIf}
!endif
!ifdef RNQ_COMPONENT
  ; /RNQ= names R&Q's folder and asks for the plug-in. Otherwise the wizard offers it ticked
  ; when R&Q's uninstall entry names its folder; a silent install leaves R&Q alone unless
  ; asked, as it is another program's folder.
  ClearErrors
  ${GetOptions} $0 "/RNQ=" $1
  ${IfNot} ${Errors}
    StrCpy $RnqFolder $1
    SectionSetFlags ${SecRnq} ${SF_SELECTED}
    Return
  ${EndIf}
  Call FindRnqFolder
  Pop $RnqFolder
  ${If} $RnqFolder == ""
    StrCpy $RnqFolder "$PROGRAMFILES\R&Q"
  ${ElseIfNot} ${Silent}
    SectionSetFlags ${SecRnq} ${SF_SELECTED}
  ${EndIf}
!endif
FunctionEnd

; What each component is for, under the components page's list.
!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecPlugin} "$(PluginDescription)"
!ifdef ENGLISH_SECTION_NSH
  !insertmacro MUI_DESCRIPTION_TEXT ${SecEnglish} "$(EnglishDescription)"
!endif
!ifdef TESTER
  !insertmacro MUI_DESCRIPTION_TEXT ${SecTester} "$(TesterDescription)"
!endif
!ifdef RNQ_COMPONENT
  !insertmacro MUI_DESCRIPTION_TEXT ${SecRnq} "$(RnqDescription)"
!endif
!insertmacro MUI_FUNCTION_DESCRIPTION_END

; ---- uninstaller: $INSTDIR is the Plugins folder that holds it; its language, like the
; installer's, is the user's own when it is Russian or English ----

Section "Uninstall"
  Call un.ClosePlayer

  StrCpy $1 0
  ${Do}
    ClearErrors
    Delete "$INSTDIR\gen_tunepost.dll"
    ${IfNotThen} ${FileExists} "$INSTDIR\gen_tunepost.dll" ${|} ${ExitDo} ${|}
    IntOp $1 $1 + 1
    ${If} $1 >= ${FILE_ROUNDS}
      !insertmacro FailOnFile "$INSTDIR\gen_tunepost.dll"
    ${EndIf}
    Sleep 250
  ${Loop}
  Delete "$INSTDIR\gen_tunepost-guide-ru.txt"
  Delete "$INSTDIR\gen_tunepost-guide-en.txt"
  Delete "$INSTDIR\gen_tunepost-guide-ru.html"
  Delete "$INSTDIR\gen_tunepost-guide-en.html"
  Delete "$INSTDIR\${TESTER_EXE}"

  ; The user's own files: asked about; a silent uninstall keeps them unless /REMOVESETTINGS.
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/REMOVESETTINGS" $1
  ${If} ${Errors}
    MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 "$(RemoveSettings)" /SD IDNO IDNO keep
  ${EndIf}
  !insertmacro RemoveSettingsIn "$INSTDIR"
  ${GetParent} "$INSTDIR" $2
  Push $2
  Call un.PlayerSettingsFolder
  Pop $2
  !insertmacro RemoveSettingsIn "$2\Plugins"
keep:

  ; The R&Q plug-in, where the installer recorded it: that file, and its folder only when the
  ; installer made it and nothing else of R&Q's is in it.
  ReadRegStr $0 HKLM "${UNINST_KEY}" "RnqPlugin"
  ${If} $0 != ""
rnq_retry:
    Delete $0
    ${If} ${FileExists} $0
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(RnqBusy)" /SD IDCANCEL IDRETRY rnq_retry
      ; Gone at the next start of Windows, before R&Q can load it again.
      Delete /REBOOTOK $0
    ${EndIf}
    ReadRegDWORD $1 HKLM "${UNINST_KEY}" "RnqPluginsFolderMade"
    ${If} $1 == 1
      ${GetParent} $0 $2
      RMDir $2
    ${EndIf}
  ${EndIf}

  ReadRegDWORD $3 HKLM "${UNINST_KEY}" "PluginsFolderMade"
  DeleteRegKey HKLM "${UNINST_KEY}"
  Delete "$INSTDIR\${UNINSTALLER}"
  ; The Plugins folder the installer made, when nothing is left in it (the user's settings
  ; kept, another plug-in added: it stays). A working folder cannot be removed: out of it.
  ${If} $3 == 1
    SetOutPath $TEMP
    RMDir $INSTDIR
  ${EndIf}
SectionEnd
