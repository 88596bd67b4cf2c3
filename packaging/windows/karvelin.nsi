; SPDX-License-Identifier: GPL-3.0-or-later
; The Windows installer: the programs with the Qt libraries they load, the
; sample game folder, Start-menu entries (the program and its uninstaller), a
; desktop shortcut if asked for, the game folder the first start opens if
; given, and an uninstaller that removes all of it again.
; makensis -DVERSION=1.2.3 -DSTAGE=DIR -DFILELIST=FILE -DOUTFILE=FILE -DHELPLINK=URL karvelin.nsi
; Silent: setup.exe /S [/D=FOLDER] [/DESKTOP] [/GAMEFOLDER=FOLDER]
; 64-bit stubs: Wine here runs no 32-bit program, and the programs are 64-bit anyway.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
Unicode true

!include "MUI2.nsh"
!include "nsDialogs.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"

Name "Karvelin ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Karvelin"
InstallDirRegKey HKLM "Software\Karvelin" "InstallDir"
BrandingText "Karvelin ${VERSION}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Karvelin"
!define PUBLISHER "A Karvelin fejlesztői"

!define MUI_ICON "${STAGE}\karvelin.ico"
!define MUI_UNICON "${STAGE}\karvelin.ico"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Karvelin indítása"
!define MUI_FINISHPAGE_RUN_FUNCTION StartAsUser

Var GameFolder
Var GameFolderField

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
Page custom GameFolderPage GameFolderLeave
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "Hungarian"

; Installed for every user of the machine, with the menu entries for all of them.
Section "Karvelin" SecProgram
  SectionIn RO
  SetRegView 64
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File /r "${STAGE}/*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateDirectory "$SMPROGRAMS\Karvelin"
  CreateShortCut "$SMPROGRAMS\Karvelin\Karvelin.lnk" "$INSTDIR\karvelin.exe" "" "$INSTDIR\karvelin.ico"
  CreateShortCut "$SMPROGRAMS\Karvelin\Karvelin eltávolítása.lnk" "$INSTDIR\uninstall.exe" "" "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "Software\Karvelin" "InstallDir" "$INSTDIR"
  ${If} $GameFolder != ""
    WriteRegStr HKLM "Software\Karvelin" "GameFolder" "$GameFolder"
  ${EndIf}
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Karvelin"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\karvelin.ico"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "HelpLink" "${HELPLINK}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "${HELPLINK}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Off unless chosen: a desktop is the user's own.
Section /o "Parancsikon az asztalon" SecDesktop
  SetShellVarContext all
  CreateShortCut "$DESKTOP\Karvelin.lnk" "$INSTDIR\karvelin.exe" "" "$INSTDIR\karvelin.ico"
SectionEnd

Function .onInit
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/GAMEFOLDER=" $R1
  ${IfNot} ${Errors}
    StrCpy $GameFolder $R1
  ${EndIf}
  ClearErrors
  ${GetOptions} $R0 "/DESKTOP" $R1
  ${IfNot} ${Errors}
    SectionSetFlags ${SecDesktop} ${SF_SELECTED}
  ${EndIf}
FunctionEnd

; The game folder the first start opens; it may be left empty.
; The installer runs as administrator: started from it, the editor would
; write the user's game folder with rights the user did not give it. The
; shell starts it as the user who is logged on.
Function StartAsUser
  Exec '"$WINDIR\explorer.exe" "$INSTDIR\karvelin.exe"'
FunctionEnd

Function GameFolderPage
  !insertmacro MUI_HEADER_TEXT "Játékmappa" "A Brondal mappája, amelyben a Karvelin dolgozik."
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateLabel} 0 0 100% 40u "Add meg a Brondal mappáját, amelyikben a data\stuff.json van: a Karvelin első indításkor ezt nyitja meg. Üresen is hagyhatod; a Karvelinben később a Fájl › Játékmappa megnyitása… (Ctrl+O) paranccsal választhatod ki."
  Pop $0
  ${NSD_CreateDirRequest} 0 48u 74% 13u "$GameFolder"
  Pop $GameFolderField
  ${NSD_CreateBrowseButton} 76% 47u 24% 15u "&Tallózás…"
  Pop $0
  ${NSD_OnClick} $0 BrowseGameFolder
  ${NSD_SetFocus} $GameFolderField
  nsDialogs::Show
FunctionEnd

Function BrowseGameFolder
  ${NSD_GetText} $GameFolderField $0
  nsDialogs::SelectFolderDialog "A Brondal mappája" "$0"
  Pop $0
  ${If} $0 != error
    ${NSD_SetText} $GameFolderField "$0"
  ${EndIf}
FunctionEnd

Function GameFolderLeave
  ${NSD_GetText} $GameFolderField $GameFolder
  ${If} $GameFolder != ""
  ${AndIfNot} ${FileExists} "$GameFolder\data\stuff.json"
    MessageBox MB_OK|MB_ICONEXCLAMATION "Ebben a mappában nincs data\stuff.json."
    Abort
  ${EndIf}
FunctionEnd

Section "Uninstall"
  SetRegView 64
  SetShellVarContext all
  Delete "$DESKTOP\Karvelin.lnk"
  Delete "$SMPROGRAMS\Karvelin\Karvelin.lnk"
  Delete "$SMPROGRAMS\Karvelin\Karvelin eltávolítása.lnk"
  RMDir "$SMPROGRAMS\Karvelin"
  !include "${FILELIST}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "Software\Karvelin"
SectionEnd
