; The Windows installer: one per arch (x86_64 with NSIS's amd64 stub, i686 with its x86 one), per
; user, with no administrator rights. One per arch, not one x86 installer choosing the program by
; ${RunningX64}: the installer 64-bit Windows gets is then a 64-bit program, the one Wine on the
; build machines can run and tests/windows/installer installs, starts and uninstalls, where an x86
; stub could not be run there at all. scripts/build-windows runs makensis with what only the build
; knows:
;   makensis -DARCH=x86_64|i686 -DVERSION=1.0 -DRELEASE_DATE=2026-12-12 -DPUBLISHER=NAME
;            -DSTAGE=DIR (feecalc.exe and LICENSE.txt) -DOUTFILE=FILE feecalc.nsi
; The uninstaller removes exactly what the installer made: the files it wrote, the folders it
; created (only when empty), the shortcut and the uninstall key.

Unicode true
!ifndef ARCH | VERSION | RELEASE_DATE | PUBLISHER | STAGE | OUTFILE
  !error "define ARCH, VERSION, RELEASE_DATE, PUBLISHER, STAGE and OUTFILE (see the head of this file)"
!endif
!if "${ARCH}" == "x86_64"
  Target amd64-unicode
!else if "${ARCH}" == "i686"
  Target x86-unicode
!else
  !error "ARCH ${ARCH}: x86_64 or i686"
!endif

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define kProductName "二手房过户税费计算器"
!define kProgram "feecalc.exe"
!define kUninstaller "Uninstall.exe"
!define kShortcut "$SMPROGRAMS\${kProductName}.lnk"
!define kUninstallParentKey "Software\Microsoft\Windows\CurrentVersion\Uninstall"
!define kUninstallKey "${kUninstallParentKey}\feecalc"
; What the first install made that others may share, recorded in the uninstall key so that the
; uninstaller removes it when empty and leaves what it found: the highest folder created on the
; way to $INSTDIR (such as $LOCALAPPDATA\Programs in a new profile), and whether the user had no
; uninstall key of their own yet (1) or had one (0).
!define kMadeFolderValue "FeecalcMadeFolder"
!define kMadeParentKeyValue "FeecalcMadeUninstallKey"
!define kIcon "${__FILEDIR__}/../../resources/feecalc.ico"

Name "${kProductName}"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\feecalc"
InstallDirRegKey HKCU "${kUninstallKey}" "InstallLocation"
SetCompressor /SOLID lzma
ManifestDPIAware true
BrandingText "${kProductName} ${VERSION}"

; The version resource Explorer shows in the file's properties: four numbers, padded with zeros.
!searchparse "${VERSION}.0.0" "" kVersionMajor "." kVersionMinor "." kVersionPatch "."
VIProductVersion "${kVersionMajor}.${kVersionMinor}.${kVersionPatch}.0"
VIFileVersion "${kVersionMajor}.${kVersionMinor}.${kVersionPatch}.0"

!define MUI_ICON "${kIcon}"
!define MUI_UNICON "${kIcon}"
!define MUI_ABORTWARNING
; The GPL asks for no acceptance to install or run the program: the page shows it with "Next".
!define MUI_LICENSEPAGE_TEXT_BOTTOM "$(LicenseBottom)"
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!insertmacro MUI_PAGE_LICENSE "${STAGE}/LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\${kProgram}"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; English first: the language of a Windows whose own is neither of these.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "SimpChinese"

LangString LicenseBottom ${LANG_ENGLISH} "This program is free software under the GNU General Public License, version 3 or later. You need not accept it to install or use the program."
LangString LicenseBottom ${LANG_SIMPCHINESE} "本程序是自由软件，依照 GNU 通用公共许可证第 3 版或更新版本发布。安装和使用本程序无须接受此许可证。"
LangString CloseProgram ${LANG_ENGLISH} "${kProductName} is running. Close it, then press Retry."
LangString CloseProgram ${LANG_SIMPCHINESE} "${kProductName}正在运行。请先关闭它，再按“重试”。"

VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "${kProductName}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "${kProductName} ${VERSION} (${ARCH})"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "GPL-3.0-or-later"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ReleaseDate" "${RELEASE_DATE}"

; Sets $0 to the highest missing folder on the way to $INSTDIR, or "" when $INSTDIR exists.
Function highestMissingFolder
  StrCpy $0 ""
  StrCpy $1 "$INSTDIR"
  ${DoUntil} $1 == ""
    ${IfThen} ${FileExists} "$1\*.*" ${|} ${ExitDo} ${|}
    StrCpy $0 "$1"
    ${GetParent} "$1" $1
  ${Loop}
FunctionEnd

Section
  ; A reinstall keeps the record of what the first install made (of the folders, when it goes
  ; into the same folder).
  ClearErrors
  ReadRegStr $2 HKCU "${kUninstallKey}" "InstallLocation"
  ${If} ${Errors}
    ClearErrors
    EnumRegKey $0 HKCU "${kUninstallParentKey}" 0
    ${If} ${Errors}
      StrCpy $4 1
    ${Else}
      StrCpy $4 0
    ${EndIf}
  ${Else}
    ReadRegStr $4 HKCU "${kUninstallKey}" "${kMadeParentKeyValue}"
  ${EndIf}
  ReadRegStr $3 HKCU "${kUninstallKey}" "${kMadeFolderValue}"
  ${If} $2 != "$INSTDIR"
    Call highestMissingFolder
    StrCpy $3 $0
  ${EndIf}

  SetOutPath "$INSTDIR"
  File "${STAGE}/${kProgram}"
  File "${STAGE}/LICENSE.txt"
  WriteUninstaller "$INSTDIR\${kUninstaller}"
  CreateShortCut "${kShortcut}" "$INSTDIR\${kProgram}" "" "$INSTDIR\${kProgram}" 0

  WriteRegStr HKCU "${kUninstallKey}" "DisplayName" "${kProductName}"
  WriteRegStr HKCU "${kUninstallKey}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${kUninstallKey}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${kUninstallKey}" "DisplayIcon" "$INSTDIR\${kProgram},0"
  WriteRegStr HKCU "${kUninstallKey}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${kUninstallKey}" "UninstallString" '"$INSTDIR\${kUninstaller}"'
  WriteRegStr HKCU "${kUninstallKey}" "QuietUninstallString" '"$INSTDIR\${kUninstaller}" /S'
  WriteRegDWORD HKCU "${kUninstallKey}" "NoModify" 1
  WriteRegDWORD HKCU "${kUninstallKey}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${kUninstallKey}" "EstimatedSize" $0
  WriteRegStr HKCU "${kUninstallKey}" "${kMadeFolderValue}" "$3"
  WriteRegStr HKCU "${kUninstallKey}" "${kMadeParentKeyValue}" "$4"
SectionEnd

Section "Uninstall"
  ; The running program's file cannot go: nothing is removed until the clerk has closed it.
  ${DoWhile} ${FileExists} "$INSTDIR\${kProgram}"
    Delete "$INSTDIR\${kProgram}"
    ${If} ${FileExists} "$INSTDIR\${kProgram}"
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(CloseProgram)" /SD IDCANCEL IDRETRY +2
      Abort
    ${EndIf}
  ${Loop}
  ReadRegStr $3 HKCU "${kUninstallKey}" "${kMadeFolderValue}"
  ReadRegStr $4 HKCU "${kUninstallKey}" "${kMadeParentKeyValue}"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\${kUninstaller}"
  Delete "${kShortcut}"
  DeleteRegKey HKCU "${kUninstallKey}"
  ${If} $4 == 1
    DeleteRegKey /ifempty HKCU "${kUninstallParentKey}"
  ${EndIf}
  ; Each folder only when empty, from $INSTDIR up to the highest one the installer made.
  RMDir "$INSTDIR"
  ${If} $3 != ""
  ${AndIf} $3 != "$INSTDIR"
    StrCpy $1 "$INSTDIR"
    ${DoUntil} $1 == $3
      ${GetParent} "$1" $1
      ${IfThen} $1 == "" ${|} ${ExitDo} ${|}
      RMDir "$1"
    ${Loop}
  ${EndIf}
SectionEnd
