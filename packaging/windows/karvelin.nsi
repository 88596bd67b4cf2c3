; SPDX-License-Identifier: GPL-3.0-or-later
; The Windows installer: the programs with the Qt libraries they load, a
; Start-menu entry, and an uninstaller that removes all of it again.
; makensis -DVERSION=1.2.3 -DSTAGE=DIR -DOUTFILE=FILE karvelin.nsi
; 64-bit stubs: Wine here runs no 32-bit program, and the programs are 64-bit anyway.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

Name "Karvelin ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Karvelin"
InstallDirRegKey HKLM "Software\Karvelin" "InstallDir"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Karvelin"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

LoadLanguageFile "${NSISDIR}\Contrib\Language files\Hungarian.nlf"

; Installed for every user of the machine, with the menu entry for all of them.
Section "Karvelin"
  SetRegView 64
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File /r "${STAGE}/*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateDirectory "$SMPROGRAMS\Karvelin"
  CreateShortCut "$SMPROGRAMS\Karvelin\Karvelin.lnk" "$INSTDIR\karvelin.exe" "" "$INSTDIR\karvelin.ico"
  WriteRegStr HKLM "Software\Karvelin" "InstallDir" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Karvelin"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\karvelin.ico"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetRegView 64
  SetShellVarContext all
  Delete "$SMPROGRAMS\Karvelin\Karvelin.lnk"
  RMDir "$SMPROGRAMS\Karvelin"
  !include "${FILELIST}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "Software\Karvelin"
SectionEnd
