; A setup script built as installer/make_setup.sh builds the setup's, for setup_two_passes.py: its
; uninstaller's icon differs from the setup's (the uninstaller the setup writes has it patched
; in), and with DIFFERENT_FIRST_PASS the first pass makes another uninstaller than the second.
; makensis is given OUT_FILE, PAYLOAD, UNINSTALLER_FOLDER and, in the first pass, UNINSTALLER_PASS.
Unicode true
Target amd64-unicode
RequestExecutionLevel user
SetCompressor /SOLID lzma
OutFile "${OUT_FILE}"
Icon "${NSISDIR}/Contrib/Graphics/Icons/classic-install.ico"
UninstallIcon "${NSISDIR}/Contrib/Graphics/Icons/classic-uninstall.ico"
!ifdef UNINSTALLER_PASS
  !uninstfinalize 'cp "%1" "${UNINSTALLER_FOLDER}/made.exe"' = 0
  !uninstfinalize 'cp "%1" "${UNINSTALLER_FOLDER}/finished.exe"' = 0
!endif

Section
  File "/oname=$PLUGINSDIR\payload" "${PAYLOAD}"
  WriteUninstaller "$PLUGINSDIR\uninstall.exe"
SectionEnd

Section "Uninstall"
!ifdef DIFFERENT_FIRST_PASS & UNINSTALLER_PASS
  DetailPrint "made by the first pass"
!else
  DetailPrint "made by the second pass"
!endif
SectionEnd
