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
;   (last, no quotes).
; Command line of the uninstaller: /S silent; /REMOVESETTINGS also removes the settings and
;   the script without asking (a silent uninstall keeps them otherwise), from both places the
;   plug-in keeps them: beside the module, and the Plugins subfolder of the player's settings
;   folder (paths.ini's inidir in the player's folder, else %APPDATA%\Winamp).
; Exit codes: 0 done, 1 cancelled by the user, 2 failed (no player in the folder, no R&Q.exe
;   or RnQ.exe in the R&Q folder given, the player would not close, a file could not be
;   written or removed). A folder checked before anything is written: a failed check leaves
;   the player's and R&Q's folders as they were.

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
!define MUI_COMPONENTSPAGE_NODESC
!insertmacro MUI_PAGE_COMPONENTS
!define MUI_DIRECTORYPAGE_TEXT_TOP "$(DirectoryText)"
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE RefuseFolderWithoutPlayer
!insertmacro MUI_PAGE_DIRECTORY
!ifdef RNQ_COMPONENT
; R&Q's folder: a page of its own, shown only when the R&Q plug-in is to be installed.
Var RnqFolder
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
LangString RnqPageTitle ${LANG_RUSSIAN} "Папка R&&Q"
LangString RnqPageTitle ${LANG_ENGLISH} "R&&Q's folder"
LangString RnqPageSubtitle ${LANG_RUSSIAN} "Куда положить модуль для R&&Q."
LangString RnqPageSubtitle ${LANG_ENGLISH} "Where the R&&Q plug-in goes."
LangString RnqDirectoryText ${LANG_RUSSIAN} "Выберите папку, из которой запускается R&&Q (в ней есть R&&Q.exe или RnQ.exe). Модуль tunepost_rnq.dll будет скопирован в её подпапку plugins; R&&Q 1124-1128 меняет через него свой расширенный статус."
LangString RnqDirectoryText ${LANG_ENGLISH} "Choose the folder R&&Q runs from (the one holding R&&Q.exe or RnQ.exe). The plug-in tunepost_rnq.dll is copied into its plugins folder; R&&Q 1124-1128 sets its extended status through it."
LangString RnqFolderLabel ${LANG_RUSSIAN} "Папка R&&Q"
LangString RnqFolderLabel ${LANG_ENGLISH} "R&&Q's folder"
LangString NoRnq ${LANG_RUSSIAN} "В папке $RnqFolder нет ни R&Q.exe, ни RnQ.exe, поэтому модуль для R&Q туда не устанавливается: R&Q загружает модули только из папки plugins рядом со своей программой. Выберите папку, из которой запускается R&Q."
LangString NoRnq ${LANG_ENGLISH} "$RnqFolder holds neither R&Q.exe nor RnQ.exe, so the R&Q plug-in is not installed there: R&Q loads plug-ins only from the plugins folder beside its own program. Choose the folder R&Q runs from."
LangString RnqUnknownKind ${LANG_RUSSIAN} "Ничего не установлено: в этом установщике нет модуля для сборки R&Q в $RnqFolder (её разрядность: $0)."
LangString RnqUnknownKind ${LANG_ENGLISH} "Nothing is installed: this installer has no plug-in for the build of R&Q in $RnqFolder (its bitness: $0)."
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

; R&Q's program in a folder: R&Q.exe, else RnQ.exe; empty when neither is there.
; The folder in, the program's path out, on the stack.
Function RnqProgramIn
  Exch $0
  ${If} $0 == ""
  ${ElseIf} ${FileExists} "$0\R&Q.exe"
    StrCpy $0 "$0\R&Q.exe"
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

; A folder as given, without quotes or a closing backslash; empty unless R&Q is in it.
; The folder in, the folder or nothing out, on the stack.
Function AcceptRnqFolder
  Exch $0
  Push $1
  StrCpy $1 $0 1 -1
  ${IfThen} $1 == "\" ${|} StrCpy $0 $0 -1 ${|}
  Push $0
  Call RnqProgramIn
  Pop $1
  ${IfThen} $1 == "" ${|} StrCpy $0 "" ${|}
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

; The folder of an installed R&Q, from its uninstall entry: the user's first, then the
; machine's (a 64-bit R&Q's installer writes the machine's 64-bit view). Empty when none
; names a folder that holds R&Q. Out on the stack.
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
  Push $RnqFolder
  Call RnqProgramIn
  Call ProgramBitness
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
    SetErrorLevel 2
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

; R&Q's folder page lets the user go on only with a folder that holds R&Q, and says why
; another folder is refused.
Function RefuseFolderWithoutRnq
  Push $RnqFolder
  Call AcceptRnqFolder
  Pop $0
  ${If} $0 == ""
    MessageBox MB_OK|MB_ICONEXCLAMATION "$(NoRnq)"
    Abort
  ${EndIf}
  StrCpy $RnqFolder $0
FunctionEnd

; Before anything is written: an R&Q folder asked for that holds no R&Q, or an R&Q of a kind
; this installer carries no plug-in for, stops the installation with code 2 (silent mode
; has no folder page to refuse the folder earlier).
Function CheckRnqFolder
  ${IfNot} ${SectionIsSelected} ${SecRnq}
    Return
  ${EndIf}
  Push $RnqFolder
  Call AcceptRnqFolder
  Pop $0
  ${If} $0 == ""
    MessageBox MB_OK|MB_ICONSTOP "$(NoRnq)" /SD IDOK
    SetErrorLevel 2
    Abort
  ${EndIf}
  StrCpy $RnqFolder $0
  Push $RnqFolder
  Call RnqProgramIn
  Call ProgramBitness
  Pop $R8
  ${If} $R8 == "32"
!ifdef RNQ_DLL32
    Return
!endif
  ${ElseIf} $R8 == "64"
!ifdef RNQ_DLL64
    Return
!endif
  ${EndIf}
  StrCpy $0 "$R8-bit"
  ${IfThen} $R8 == "" ${|} StrCpy $0 "?" ${|}
  MessageBox MB_OK|MB_ICONSTOP "$(RnqUnknownKind)" /SD IDOK
  SetErrorLevel 2
  Abort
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

  DeleteRegKey HKLM "${UNINST_KEY}"
  Delete "$INSTDIR\${UNINSTALLER}"
SectionEnd
