; The Windows installer: kovarra.exe for the current user alone (no administrator rights), a
; Start menu shortcut, an entry in Apps & features and an uninstaller that takes all of it away.
; Its pages speak Simplified Chinese or English, whichever the system's language is.
; Two passes of this script: the uninstaller first, then the installer that carries it.
;   makensis -INPUTCHARSET UTF8 -DVERSION=2.0.0 -DICON=kovarra.ico -DUNINSTALLER \
;            -DOUTFILE=uninstall.exe installer.nsi
;   makensis -INPUTCHARSET UTF8 -DVERSION=2.0.0 -DICON=kovarra.ico -DPROGRAM=kovarra.exe \
;            -DUNINSTALL_PROGRAM=uninstall.exe -DOUTFILE=kovarra-2.0.0-setup.exe installer.nsi

; The wine of our machines runs only 64-bit programs, and kovarra.exe is one anyway.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true
; The installed files get the time they are installed, not the build machine's: the same sources
; make the same installer, wherever and whenever they are built.
SetDateSave off

!define PRODUCT "KovarraV2.0"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
; The folders above the install folder that this install had to make, so that the uninstaller
; takes those away too and no others.
!define MADE_FOLDER_VALUE "KovarraMadeFolder"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "CompanyName" "${PRODUCT}"
!ifdef UNINSTALLER
  VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} Uninstaller"
!else
  VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} Setup"
!endif
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "${PRODUCT}"

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!ifdef UNINSTALLER
  !define MUI_CUSTOMFUNCTION_UNABORT un.RemoveOwnCopy
  !insertmacro MUI_UNPAGE_CONFIRM
  !insertmacro MUI_UNPAGE_INSTFILES
!else
  !define MUI_ABORTWARNING
  !define MUI_WELCOMEPAGE_TEXT "$(WelcomeText)"
  !define MUI_FINISHPAGE_RUN "$INSTDIR\kovarra.exe"
  !insertmacro MUI_PAGE_WELCOME
  !insertmacro MUI_PAGE_DIRECTORY
  !insertmacro MUI_PAGE_INSTFILES
  !insertmacro MUI_PAGE_FINISH
!endif

; The first language is the one for systems that speak neither.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "SimpChinese"

LangString WelcomeText ${LANG_ENGLISH} "Setup will install $(^NameDA) ${VERSION} for you alone: \
  it needs no administrator rights and leaves the other users of this computer as they are.$\r$\n\
  $\r$\n$(^NameDA) follows the recent matches of the LPL teams and opens their videos in your \
  browser. It keeps no files and no settings.$\r$\n$\r$\n$_CLICK"
LangString WelcomeText ${LANG_SIMPCHINESE} "安装程序将只为您安装 $(^NameDA) ${VERSION}：\
  不需要管理员权限，也不影响这台电脑的其他用户。$\r$\n$\r$\n$(^NameDA) 用于查看 LPL \
  各战队的近期比赛，并在浏览器中打开比赛视频。它不保存任何文件和设置。$\r$\n$\r$\n$_CLICK"
LangString ShortcutComment ${LANG_ENGLISH} "Recent matches of the LPL teams and their videos"
LangString ShortcutComment ${LANG_SIMPCHINESE} "LPL 战队的近期比赛和比赛视频"
LangString ProgramRunning ${LANG_ENGLISH} "$(^NameDA) is running. Close it, then choose Retry."
LangString ProgramRunning ${LANG_SIMPCHINESE} "$(^NameDA) 正在运行。请先关闭它，再点“重试”。"

; Waits until the installed kovarra.exe can be written, asking the user to close the program
; meanwhile; on Cancel, and at once when silent, the install or uninstall ends with exit code 2
; before it has changed anything. A running program's file cannot be opened for writing.
!macro WaitForProgramClosed
  ${Do}
    ${IfNot} ${FileExists} "$INSTDIR\kovarra.exe"
      ${ExitDo}
    ${EndIf}
    ClearErrors
    FileOpen $R0 "$INSTDIR\kovarra.exe" a
    ${IfNot} ${Errors}
      FileClose $R0
      ${ExitDo}
    ${EndIf}
    ${If} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(ProgramRunning)" /SD IDCANCEL IDCANCEL`
      SetErrorLevel 2
      Abort
    ${EndIf}
  ${Loop}
!macroend

!ifndef UNINSTALLER

Section
  !insertmacro WaitForProgramClosed

  ; The highest folder on the way to the install folder that is not there yet.
  StrCpy $0 "$INSTDIR"
  StrCpy $1 ""
  ${DoUntil} ${FileExists} "$0\*.*"
    StrCpy $1 "$0"
    ${GetParent} "$0" $0
    ${IfThen} "$0" == "" ${|} ${ExitDo} ${|}
  ${Loop}

  SetOutPath "$INSTDIR"
  File "/oname=kovarra.exe" "${PROGRAM}"
  File "/oname=uninstall.exe" "${UNINSTALL_PROGRAM}"

  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\kovarra.exe" "" "$INSTDIR\kovarra.exe" 0 \
    SW_SHOWNORMAL "" "$(ShortcutComment)"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kovarra.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ; A reinstall over an earlier one keeps the earlier record.
  ${If} "$1" != ""
    WriteRegStr HKCU "${UNINSTALL_KEY}" "${MADE_FOLDER_VALUE}" "$1"
  ${EndIf}

  ; The two files, in whole kilobytes, not whatever else the chosen folder holds.
  ${GetSize} "$INSTDIR" "/M=kovarra.exe /S=0B /G=0" $2 $3 $4
  ${GetSize} "$INSTDIR" "/M=uninstall.exe /S=0B /G=0" $3 $4 $5
  IntOp $2 $2 + $3
  IntOp $2 $2 + 1023
  IntOp $2 $2 / 1024
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $2
SectionEnd

!else

; uninstall.exe is this program, not NSIS's uninstaller itself: that one starts a copy of itself
; from the temp folder and ends at once with exit code 0, whatever the copy then does. This one
; makes the copy (the uninstaller it carries) in a folder ~nsu*.tmp of the temp folder as NSIS
; would, waits for it and ends with its exit code. It shows nothing of its own.
Function .onInit
  StrCpy $1 0
  ${Do}
    StrCpy $0 "$TEMP\~nsu$1.tmp"
    IntOp $1 $1 + 1
  ${LoopWhile} ${FileExists} "$0"
  CreateDirectory "$0"
  WriteUninstaller "$0\Un.exe"
  StrCpy $1 ""
  ${IfThen} ${Silent} ${|} StrCpy $1 "/S " ${|}
  ClearErrors
  ExecWait '"$0\Un.exe" $1_?=$EXEDIR' $2
  ${If} ${Errors}
    RMDir /r "$0"
    StrCpy $2 2
  ${EndIf}
  SetErrorLevel $2
  Quit
FunctionEnd

Section
SectionEnd

; What uninstall.exe held, as commands of the command prompt below, and its test that they are
; gone: both empty when nothing was uninstalled.
Var Leftovers
Var LeftoversGone

Section "Uninstall"
  ; The program first: while it runs nothing else is taken away.
  !insertmacro WaitForProgramClosed
  Delete "$INSTDIR\kovarra.exe"
  ${If} ${FileExists} "$INSTDIR\kovarra.exe"
    SetErrorLevel 2
    Abort
  ${EndIf}
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"

  ; uninstall.exe waits for this copy, so it and the folders go once both have ended: without
  ; /s, as a folder that still holds something of the user's stays.
  StrCpy $Leftovers 'del "$INSTDIR\uninstall.exe" 2>nul & rd "$INSTDIR" 2>nul & '
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "${MADE_FOLDER_VALUE}"
  ${If} "$0" != ""
    StrLen $1 "$0"
    StrCpy $2 "$INSTDIR" $1
    ${If} "$2" == "$0"
      StrCpy $2 "$INSTDIR"
      ${Do}
        ${GetParent} "$2" $2
        StrLen $3 "$2"
        ${IfThen} $3 < $1 ${|} ${ExitDo} ${|}
        StrCpy $4 'rd "$2" 2>nul & '
        StrCpy $Leftovers "$Leftovers$4"
      ${Loop}
    ${EndIf}
  ${EndIf}
  StrCpy $LeftoversGone 'if not exist "$INSTDIR\uninstall.exe"'

  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd

; The copy's folder, and after an uninstall what uninstall.exe held, are taken away by a hidden
; command prompt once the copy and uninstall.exe have ended, however the uninstall ends: a
; running program cannot delete itself, and marking them for deletion at the next restart is
; refused to a user who is not an administrator.
Function un.RemoveOwnCopy
  ${GetParent} "$EXEDIR" $0
  ${GetFileName} "$EXEDIR" $1
  StrCpy $1 "$1" 4
  ${If} "$0" == "$TEMP"
  ${AndIf} "$1" == "~nsu"
    ; Its working folder must not be the one it removes.
    SetOutPath "$TEMP"
    ExecShell "" "$SYSDIR\cmd.exe" '/c for /l %i in (1,1,30) do (ping -n 2 127.0.0.1 >nul & \
      $Leftovers rd /s /q "$EXEDIR" 2>nul & if not exist "$EXEDIR" $LeftoversGone exit)' SW_HIDE
  ${EndIf}
FunctionEnd

Function un.onUninstSuccess
  Call un.RemoveOwnCopy
FunctionEnd

Function un.onUninstFailed
  Call un.RemoveOwnCopy
FunctionEnd

!endif
