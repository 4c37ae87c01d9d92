; The yardstick of the setup's weight and speed: the plainest per-user NSIS setup of the same
; program (Modern UI, Russian, the program, an uninstaller, both shortcuts, the uninstall entry),
; with none of the setup's checks. Built by tests/installer/setup_weight.py and
; tests/installer/benchmark_setup.sh. makensis is given OUT_FILE, PROGRAM_FILE, ICON_FILE and, to
; sign as the setup is signed, SIGN_SCRIPT.
Unicode true
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!define KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\bare.larkomir.yardstick"

Name "Ларкомир"
OutFile "${OUT_FILE}"
!ifdef SIGN_SCRIPT
  !uninstfinalize 'sh "${SIGN_SCRIPT}" "%1"' = 0
  !finalize 'sh "${SIGN_SCRIPT}" "%1"' = 0
!endif
InstallDir "$LOCALAPPDATA\Programs\LarkomirBare"

!define MUI_ICON "${ICON_FILE}"
!define MUI_UNICON "${ICON_FILE}"
!include MUI2.nsh
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

Section "-program"
  SetOutPath "$INSTDIR"
  File "/oname=Larkomir.exe" "${PROGRAM_FILE}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Ларкомир (bare).lnk" "$INSTDIR\Larkomir.exe"
  WriteRegStr HKCU "${KEY}" "DisplayName" "Ларкомир (bare)"
  WriteRegStr HKCU "${KEY}" "DisplayVersion" "1.0.0"
  WriteRegStr HKCU "${KEY}" "Publisher" "Ларкомир"
  WriteRegStr HKCU "${KEY}" "DisplayIcon" "$INSTDIR\Larkomir.exe,0"
  WriteRegStr HKCU "${KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${KEY}" "NoRepair" 1
SectionEnd

Section "Ярлык на рабочем столе"
  CreateShortcut "$DESKTOP\Ларкомир (bare).lnk" "$INSTDIR\Larkomir.exe"
SectionEnd

Section "Uninstall"
  Delete "$INSTDIR\Larkomir.exe"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Ларкомир (bare).lnk"
  Delete "$DESKTOP\Ларкомир (bare).lnk"
  DeleteRegKey HKCU "${KEY}"
SectionEnd
