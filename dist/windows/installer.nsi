; The Windows installer: a per-user install (no administrator rights, so that the program can
; replace its own file when it updates itself), a Start-menu shortcut, the uninstall entry and an
; uninstaller that keeps the user's settings unless asked to remove them.
;
;   makensis -INPUTCHARSET UTF8 -DARCH=x86_64|i686 -DVERSION=<version> -DSTAGE=<folder> \
;            -DOUTFILE=<setup.exe> installer.nsi
;
; STAGE holds the files the program folder gets, the program file among them.
Unicode true
!if "${ARCH}" == "x86_64"
  Target amd64-unicode
!else if "${ARCH}" == "i686"
  Target x86-unicode
!else
  !error "ARCH must be x86_64 or i686"
!endif

!define PRODUCT "澜星吉林快三平刷独胆计划"
!define PROGRAM "${PRODUCT}.exe"
!define SETTINGS "配置.ini"
!define UNINSTALLER "卸载.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
SetCompressor /SOLID lzma
VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=2052 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=2052 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "FileDescription" "${PRODUCT} 安装程序"
VIAddVersionKey /LANG=2052 "LegalCopyright" "${PRODUCT}"

Page directory
Page instfiles
UninstPage components
UninstPage instfiles

Section "${PRODUCT}" SecProgram
  SectionIn RO
  ; The working folder of the shortcut: the program keeps its settings file in the folder it is
  ; started from.
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*.*"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\${PROGRAM}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${PROGRAM}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Every program in the folder is ours: the installed ones and an updater left by a self-update.
Section "un.${PRODUCT}" SecUnProgram
  SectionIn RO
  Delete "$INSTDIR\*.exe"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd

; Off unless the user ticks it, so a silent uninstall keeps the settings.
Section /o "un.删除设置文件 ${SETTINGS}" SecUnSettings
  Delete "$INSTDIR\${SETTINGS}"
SectionEnd

; Last: the folder goes only when nothing is left in it.
Section "-un.Folder"
  RMDir "$INSTDIR"
SectionEnd
