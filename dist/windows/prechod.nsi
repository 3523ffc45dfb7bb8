; The Windows installer: prechod.exe with its licence and read-me, a
; Start-menu shortcut, an uninstaller and an entry in the installed programs.
; For the current user by default (%LOCALAPPDATA%\Programs\prechod, entries
; under HKCU, no administrator rights), or for all users (Program Files,
; HKLM), after Windows' elevation prompt. Silent: /S for the current user,
; /S /ALLUSERS for all users; the uninstaller takes /S too.
; Built by package.sh: makensis -DVERSION=... -DFILES=... -DICON=... -DOUTFILE=...
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!define NAME "prechod"
!define PUBLISHER "The prechod developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\prechod"

; MultiUser.nsh knows both places and switches the shell folders between
; them; the installer starts without elevation and asks for it only when
; all users are chosen (MultiUser's own page would need it from the start).
!define MULTIUSER_EXECUTIONLEVEL Standard
!define MULTIUSER_INSTALLMODE_INSTDIR "${NAME}"
!define MULTIUSER_USE_PROGRAMFILES64
; An earlier install's folder, for the same users, is the default again.
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_MUI
!include "MultiUser.nsh"
!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "nsDialogs.nsh"
!include "x64.nsh"

Name "${NAME}"
OutFile "${OUTFILE}"
BrandingText "${NAME} ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${NAME}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileDescription" "${NAME} setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Copyright (c) 2026 ${PUBLISHER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_WELCOMEPAGE_TEXT "This will install ${NAME} ${VERSION}, a short scripted cartoon: a pedestrian crossing seen from above.$\r$\n$\r$\nIt installs for you alone, without administrator rights, unless you choose to install it for all users.$\r$\n$\r$\n$_CLICK"
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Run ${NAME}"
!define MUI_FINISHPAGE_RUN_FUNCTION RunInstalled

Var Elevated      ; started again with rights to install for all users
Var InPlace       ; the uninstaller runs from the folder it removes
Var AllUsersRadio
Var CurrentUserRadio

!define /ifndef BCM_SETSHIELD 0x160C

!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipWhenElevated
!insertmacro MUI_PAGE_WELCOME
!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipWhenElevated
!insertmacro MUI_PAGE_LICENSE "${FILES}\LICENSE.txt"
Page custom InstallModePage InstallModeLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; The program's own copy may be running: Windows keeps a running program's
; file open, so it can be neither replaced nor removed. Found by opening it
; for writing (which changes nothing), before any file is touched; the user
; is asked to close it, and a silent run fails with exit code 3.
!macro CHECK_NOT_RUNNING UN
Function ${UN}CheckNotRunning
  retry:
  ${If} ${FileExists} "$INSTDIR\prechod.exe"
    ClearErrors
    FileOpen $0 "$INSTDIR\prechod.exe" a
    ${If} ${Errors}
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${NAME} is running from $INSTDIR.$\r$\n$\r$\nClose its window, then choose Retry." /SD IDCANCEL IDRETRY retry
      SetErrorLevel 3
      Quit
    ${EndIf}
    FileClose $0
  ${EndIf}
FunctionEnd
!macroend
!insertmacro CHECK_NOT_RUNNING ""
!insertmacro CHECK_NOT_RUNNING "un."

Function .onInit
  SetRegView 64
  !insertmacro MULTIUSER_INIT
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/ALLUSERS" $R1
  ${IfNot} ${Errors}
    ${If} $MultiUser.Privileges == "Admin"
      Call MultiUser.InstallMode.AllUsers
      StrCpy $Elevated 1
    ${Else}
      ; The same run again with rights (the elevation prompt). Its exit code
      ; does not come back through the shell: this run fails (4) unless the
      ; machine's entry then names this version.
      ExecShellWait "runas" "$EXEPATH" "$R0"
      SetRegView 64
      ReadRegStr $R2 HKLM "${UNINSTALL_KEY}" "DisplayVersion"
      ${If} $R2 != "${VERSION}"
        SetErrorLevel 4
      ${EndIf}
      Quit
    ${EndIf}
  ${EndIf}
FunctionEnd

Function SkipWhenElevated
  ${If} $Elevated == 1
    Abort
  ${EndIf}
FunctionEnd

Function InstallModePage
  ${If} $Elevated == 1
    Abort
  ${EndIf}
  !insertmacro MUI_HEADER_TEXT "Choose Users" "Choose for whom to install ${NAME}."
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateLabel} 0 0 100% 24u "Install ${NAME} for you alone, or for everyone who uses this computer. Installing for everyone needs administrator rights."
  Pop $0
  ReadEnvStr $1 USERNAME
  ${NSD_CreateRadioButton} 10u 34u -10u 12u "Only for me ($1)"
  Pop $CurrentUserRadio
  ${NSD_CreateLabel} 22u 47u -22u 10u "Into $LOCALAPPDATA\Programs\${NAME}, without administrator rights."
  Pop $0
  ${NSD_CreateRadioButton} 10u 64u -10u 12u "For anyone who uses this computer (all users)"
  Pop $AllUsersRadio
  ${NSD_CreateLabel} 22u 77u -22u 10u "Into $PROGRAMFILES64\${NAME}; Windows asks for an administrator's consent."
  Pop $0
  ${If} $MultiUser.InstallMode == "AllUsers"
    ${NSD_Check} $AllUsersRadio
  ${Else}
    ${NSD_Check} $CurrentUserRadio
  ${EndIf}
  ${NSD_OnClick} $AllUsersRadio InstallModeChanged
  ${NSD_OnClick} $CurrentUserRadio InstallModeChanged
  Call InstallModeChanged
  nsDialogs::Show
FunctionEnd

; The shield on Next while a choice needs the elevation prompt.
Function InstallModeChanged
  Pop $0
  GetDlgItem $1 $HWNDPARENT 1
  ${NSD_GetState} $AllUsersRadio $2
  ${If} $2 == ${BST_CHECKED}
  ${AndIf} $MultiUser.Privileges != "Admin"
    SendMessage $1 ${BCM_SETSHIELD} 0 1
  ${Else}
    SendMessage $1 ${BCM_SETSHIELD} 0 0
  ${EndIf}
FunctionEnd

Function InstallModeLeave
  ${NSD_GetState} $AllUsersRadio $0
  ${If} $0 == ${BST_CHECKED}
    ${If} $MultiUser.Privileges == "Admin"
      Call MultiUser.InstallMode.AllUsers
    ${Else}
      ; This window goes; the elevated one goes on from the folder page.
      ; Refused (the prompt answered No), it comes back on this page.
      HideWindow
      ClearErrors
      ExecShellWait "runas" "$EXEPATH" "/ALLUSERS"
      ${If} ${Errors}
        ShowWindow $HWNDPARENT ${SW_SHOW}
        Abort
      ${EndIf}
      Quit
    ${EndIf}
  ${Else}
    Call MultiUser.InstallMode.CurrentUser
  ${EndIf}
FunctionEnd

; Started by the desktop's shell, not by the installer: an installer that
; was elevated would start it elevated too.
Function RunInstalled
  Exec '"$WINDIR\explorer.exe" "$INSTDIR\prechod.exe"'
FunctionEnd

; The installed-programs entry, with the program's icon, version,
; publisher and size ($0, in KB).
!macro WRITE_ENTRY ROOT
  WriteRegStr ${ROOT} "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
  WriteRegStr ${ROOT} "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr ${ROOT} "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr ${ROOT} "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\prechod.exe,0"
  WriteRegStr ${ROOT} "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  ; In place (_?=): the uninstaller then runs to its end before it returns,
  ; with its exit code, instead of returning at once from a copy of itself.
  WriteRegStr ${ROOT} "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" _?=$INSTDIR'
  WriteRegStr ${ROOT} "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR'
  WriteRegDWORD ${ROOT} "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD ${ROOT} "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD ${ROOT} "${UNINSTALL_KEY}" "EstimatedSize" $0
!macroend

Section "prechod"
  Call CheckNotRunning
  ${If} $MultiUser.InstallMode == "AllUsers"
    StrCpy $R9 HKLM
  ${Else}
    StrCpy $R9 HKCU
  ${EndIf}
  SetOutPath "$INSTDIR"
  File "${FILES}\prechod.exe"
  File "${FILES}\LICENSE.txt"
  File "${FILES}\README.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\prechod.exe"
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  ${If} $R9 == HKLM
    !insertmacro WRITE_ENTRY HKLM
  ${Else}
    !insertmacro WRITE_ENTRY HKCU
  ${EndIf}
SectionEnd

Function un.onInit
  SetRegView 64
  ; The folder this uninstaller belongs to: MultiUser's start reads an
  ; install's folder from the registry, which may be another install's.
  StrCpy $R7 $INSTDIR
  !insertmacro MULTIUSER_UNINIT
  StrCpy $INSTDIR $R7
  ${If} $EXEDIR == $INSTDIR
    StrCpy $InPlace 1
  ${EndIf}
  ; Installed for all users when the machine's entry names this folder.
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == $INSTDIR
    ${If} $MultiUser.Privileges == "Admin"
      Call un.MultiUser.InstallMode.AllUsers
      StrCpy $INSTDIR $R7
    ${Else}
      ${GetParameters} $R0
      ExecShellWait "runas" "$EXEPATH" "$R0 _?=$INSTDIR"
      ${If} ${FileExists} "$INSTDIR\prechod.exe"
        SetErrorLevel 4
      ${EndIf}
      Quit
    ${EndIf}
  ${Else}
    Call un.MultiUser.InstallMode.CurrentUser
    StrCpy $INSTDIR $R7
  ${EndIf}
FunctionEnd

Section "Uninstall"
  Call un.CheckNotRunning
  ; %LOCALAPPDATA%\Programs, which the first program installed for the user
  ; makes: removed too when nothing else is left in it.
  StrCpy $R8 "$INSTDIR"
  ${If} $MultiUser.InstallMode == "CurrentUser"
  ${AndIf} "$INSTDIR" == "$LOCALAPPDATA\Programs\${NAME}"
    StrCpy $R8 "$LOCALAPPDATA\Programs"
  ${EndIf}
  Delete "$SMPROGRAMS\${NAME}.lnk"
  Delete "$INSTDIR\prechod.exe"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\README.txt"
  ${If} $InPlace == 1
    ; uninstall.exe is this very program: a hidden command removes it, and
    ; then the folder, two seconds on, once it has ended.
    ; Its working folder elsewhere, or the folder could not go.
    SetOutPath "$TEMP"
    ExecShell "" "$SYSDIR\cmd.exe" '/c ping -n 3 127.0.0.1 >nul & del /f /q "$INSTDIR\uninstall.exe" & rmdir "$INSTDIR" & rmdir "$R8"' SW_HIDE
  ${Else}
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    RMDir "$R8"
  ${EndIf}
  ${If} $MultiUser.InstallMode == "AllUsers"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ${Else}
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ${EndIf}
SectionEnd
