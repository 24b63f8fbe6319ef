; The Windows installer: kovarra.exe for the current user alone (no administrator rights), a
; Start menu shortcut, an entry in Apps & features and an uninstaller that takes all of it away.
; Its pages speak Simplified Chinese or English, whichever the system's language is.
;   makensis -INPUTCHARSET UTF8 -DVERSION=2.0.0 -DPROGRAM=kovarra.exe -DICON=kovarra.ico \
;            -DOUTFILE=kovarra-2.0.0-setup.exe installer.nsi

; The wine of our machines runs only 64-bit programs, and kovarra.exe is one anyway.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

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
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "${PRODUCT}"

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_CUSTOMFUNCTION_UNABORT un.RemoveOwnCopy
!define MUI_WELCOMEPAGE_TEXT "$(WelcomeText)"
!define MUI_FINISHPAGE_RUN "$INSTDIR\kovarra.exe"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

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

Section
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
  WriteUninstaller "$INSTDIR\uninstall.exe"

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

Section "Uninstall"
  ; The program first: while it runs nothing else is taken away.
  retry:
  Delete "$INSTDIR\kovarra.exe"
  ${If} ${FileExists} "$INSTDIR\kovarra.exe"
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(ProgramRunning)" /SD IDCANCEL IDRETRY retry
    Abort
  ${EndIf}
  Delete "$INSTDIR\uninstall.exe"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  ; Without /r: a folder that still holds something of the user's stays.
  RMDir "$INSTDIR"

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
        RMDir "$2"
      ${Loop}
    ${EndIf}
  ${EndIf}

  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd

; NSIS runs the uninstaller from a copy of itself in a folder ~nsu*.tmp of the temp folder and
; marks that for deletion at the next restart, which Windows refuses a user who is not an
; administrator. A running program cannot delete itself, so a hidden command prompt takes the
; folder away once the copy has ended, however the uninstall ends.
Function un.RemoveOwnCopy
  ${GetParent} "$EXEDIR" $0
  ${GetFileName} "$EXEDIR" $1
  StrCpy $1 "$1" 4
  ${If} "$0" == "$TEMP"
  ${AndIf} "$1" == "~nsu"
    ; Its working folder must not be the one it removes.
    SetOutPath "$TEMP"
    ExecShell "" "$SYSDIR\cmd.exe" '/c for /l %i in (1,1,30) do \
      (ping -n 2 127.0.0.1 >nul & rd /s /q "$EXEDIR" 2>nul & if not exist "$EXEDIR" exit)' SW_HIDE
  ${EndIf}
FunctionEnd

Function un.onUninstSuccess
  Call un.RemoveOwnCopy
FunctionEnd

Function un.onUninstFailed
  Call un.RemoveOwnCopy
FunctionEnd
