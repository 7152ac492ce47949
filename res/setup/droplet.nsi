; Droplet's setup program (NSIS 3, Modern UI, Simplified Chinese). It installs Droplet.exe for the
; current user, without administrator rights, into %LOCALAPPDATA%\Programs\Droplet; an upgrade
; installs over the folder of the installed version (one entry in "应用和功能").
;
; The build makes it (target droplet_setup, run by scripts/package):
;   makensis -INPUTCHARSET UTF8 -DVERSION=1.2.3 -DVERSION_NUMBERS=1.2.3.0 -DPROGRAM=Droplet.exe
;            -DOUTFILE=Droplet-1.2.3-setup.exe res/setup/droplet.nsi
; Paths of the repository's files below are relative to this file's folder (makensis works there).
;
; For administrators who deploy it:
;   Droplet-VERSION-setup.exe /S [/STARTMENU=0] [/DESKTOP=1] [/ASSOCIATE=0] [/D=FOLDER]
;   "%LOCALAPPDATA%\Programs\Droplet\uninstall.exe" /S
; /D= comes last and takes the rest of the line, unquoted. The setup program ends with 0 when it
; installed, 3 when it installed but could not associate .apk files (the reason is in its details).

; A 64-bit setup program for the 64-bit Droplet.exe (and Unicode, for the Chinese texts and paths).
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma
RequestExecutionLevel user

!ifndef VERSION
  !error "VERSION is not defined (makensis -DVERSION=...)"
!endif
!ifndef VERSION_NUMBERS
  !error "VERSION_NUMBERS is not defined (four numbers: makensis -DVERSION_NUMBERS=1.2.3.0)"
!endif
!ifndef PROGRAM
  !error "PROGRAM is not defined (the path of Droplet.exe: makensis -DPROGRAM=...)"
!endif
!ifndef OUTFILE
  !error "OUTFILE is not defined (makensis -DOUTFILE=...)"
!endif

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh
!include Sections.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Droplet"
; The exit codes of "Droplet.exe --associate" (association/association_switch.h).
!define ASSOCIATED 0
!define ASSOCIATED_FOR_THIS_USER 1
!define CHOICE_PROTECTED 2

Name "Droplet"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Droplet"
; An upgrade goes where the installed version is.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Droplet ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION_NUMBERS}"
VIFileVersion "${VERSION_NUMBERS}"
VIAddVersionKey /LANG=2052 "ProductName" "Droplet"
VIAddVersionKey /LANG=2052 "FileDescription" "Droplet 安装程序"
VIAddVersionKey /LANG=2052 "CompanyName" "Droplet"
VIAddVersionKey /LANG=2052 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "OriginalFilename" "Droplet-${VERSION}-setup.exe"
VIAddVersionKey /LANG=2052 "LegalCopyright" "Copyright 2026 the Droplet maintainers"

!define MUI_ICON "..\droplet.ico"
!define MUI_UNICON "..\droplet.ico"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_SMALLDESC

!define MUI_WELCOMEPAGE_TEXT "本向导将把 Droplet ${VERSION} 安装到你的电脑上。$\r$\n$\r$\nDroplet 把安卓应用（APK 文件）安装到用 USB 连接的安卓设备上。它只为当前用户安装，不需要管理员权限。$\r$\n$\r$\n如果已装有 Droplet，请先关闭它。点击“下一步”继续。"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES

; The tool that Droplet needs beside it (it reads APKs itself: no aapt).
!define TOOLS_ADB "工具：Droplet 本身不带 adb。请把 Android SDK Platform-Tools 中的 adb.exe、AdbWinApi.dll 和 AdbWinUsbApi.dll 放到 Droplet.exe 所在的文件夹（或 PATH 中的某个文件夹）：$\r$\n$INSTDIR"
!define MUI_FINISHPAGE_TITLE "Droplet 已安装"
!define MUI_FINISHPAGE_TEXT "${TOOLS_ADB}$\r$\n$\r$\nDroplet 自己读取 APK 文件，不需要 aapt。详见“使用说明”。"
!define MUI_FINISHPAGE_TEXT_LARGE
!define MUI_FINISHPAGE_RUN "$INSTDIR\Droplet.exe"
!define MUI_FINISHPAGE_RUN_TEXT "运行 Droplet"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\使用说明.txt"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "查看使用说明"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "SimpChinese"

Section "Droplet" SecProgram
  SectionIn RO
  ; An upgrade into another folder first takes the installed version out of its own (its uninstaller,
  ; run in place, waited for; what the user put there stays).
  ReadRegStr $R2 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $R2 != ""
  ${AndIf} $R2 != $INSTDIR
  ${AndIf} ${FileExists} "$R2\uninstall.exe"
    DetailPrint "卸载 $R2 中的旧版本……"
    ExecWait '"$R2\uninstall.exe" /S _?=$R2'
    Delete "$R2\uninstall.exe"
    RMDir "$R2"
  ${EndIf}
  SetOutPath "$INSTDIR"
  File "/oname=Droplet.exe" "${PROGRAM}"
  File "..\package\使用说明.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Droplet"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Droplet"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$\"$INSTDIR\Droplet.exe$\",0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" "$\"$INSTDIR\uninstall.exe$\""
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" "$\"$INSTDIR\uninstall.exe$\" /S"
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  SectionGetSize ${SecProgram} $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Each shortcut is recorded in the uninstall key once made, so that the uninstaller removes only
; the shortcuts it made, and an upgrade offers the ones there are.
Section "开始菜单快捷方式" SecStartMenu
  CreateShortcut "$SMPROGRAMS\Droplet.lnk" "$INSTDIR\Droplet.exe"
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "StartMenuShortcut" 1
SectionEnd

Section /o "桌面快捷方式" SecDesktop
  CreateShortcut "$DESKTOP\Droplet.lnk" "$INSTDIR\Droplet.exe"
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "DesktopShortcut" 1
SectionEnd

; The keys that "关联文件" writes, by Droplet.exe itself; its exit code says what holds.
Section "用 Droplet 打开 .apk 文件" SecAssociate
  ClearErrors
  ExecWait '"$INSTDIR\Droplet.exe" --associate' $0
  ${If} ${Errors}
    StrCpy $0 "-1"
  ${EndIf}
  ${If} $0 == ${ASSOCIATED}
    DetailPrint "已将 .apk 文件关联到 Droplet。"
  ${ElseIf} $0 == ${ASSOCIATED_FOR_THIS_USER}
    DetailPrint "已为当前用户将 .apk 文件关联到 Droplet（全机范围的设置需要管理员权限，已跳过）。"
  ${ElseIf} $0 == ${CHOICE_PROTECTED}
    DetailPrint "Droplet 已出现在 .apk 文件的“打开方式”中，但默认程序仍是你此前在系统中选定的程序。"
    MessageBox MB_OK|MB_ICONINFORMATION "Droplet 已出现在 .apk 文件的“打开方式”中，但 .apk 文件的默认程序仍是你此前在系统中选定的程序：这一选择受 Windows 保护，安装程序无法更改。请在系统设置的“默认应用”中为 .apk 文件选择 Droplet。" /SD IDOK
  ${Else}
    DetailPrint "未能把 .apk 文件关联到 Droplet（Droplet.exe --associate 结束于 $0）。"
    MessageBox MB_OK|MB_ICONEXCLAMATION "未能把 .apk 文件关联到 Droplet：注册表项无法写入。安装完成后，请在 Droplet 中点“关联文件”再试，日志框会说明原因。" /SD IDOK
    SetErrorLevel 3
  ${EndIf}
SectionEnd

; A shortcut of ours whose option is now off goes (an upgrade without it).
Section "-RemoveUnchosenShortcuts"
  ${IfNot} ${SectionIsSelected} ${SecStartMenu}
    Call RemoveStartMenuShortcut
  ${EndIf}
  ${IfNot} ${SectionIsSelected} ${SecDesktop}
    Call RemoveDesktopShortcut
  ${EndIf}
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecProgram} "Droplet.exe、使用说明和卸载程序。"
  !insertmacro MUI_DESCRIPTION_TEXT ${SecStartMenu} "在“开始”菜单中放一个 Droplet 的快捷方式。"
  !insertmacro MUI_DESCRIPTION_TEXT ${SecDesktop} "在桌面上放一个 Droplet 的快捷方式。"
  !insertmacro MUI_DESCRIPTION_TEXT ${SecAssociate} "双击 .apk 文件时用 Droplet 打开（和 Droplet 中的“关联文件”相同）。"
!insertmacro MUI_FUNCTION_DESCRIPTION_END

; /NAME=0 turns an option off, /NAME=1 on.
!macro OptionFromCommandLine NAME SECTION
  ClearErrors
  ${GetOptions} $R0 "/${NAME}=" $R1
  ${IfNot} ${Errors}
    ${If} $R1 == "0"
      !insertmacro UnselectSection ${SECTION}
    ${Else}
      !insertmacro SelectSection ${SECTION}
    ${EndIf}
  ${EndIf}
!macroend

Function .onInit
  SetShellVarContext current
  ; An upgrade keeps the desktop shortcut that the installed version made.
  ReadRegDWORD $R1 HKCU "${UNINSTALL_KEY}" "DesktopShortcut"
  ${If} $R1 == 1
    !insertmacro SelectSection ${SecDesktop}
  ${EndIf}
  ${GetParameters} $R0
  !insertmacro OptionFromCommandLine STARTMENU ${SecStartMenu}
  !insertmacro OptionFromCommandLine DESKTOP ${SecDesktop}
  !insertmacro OptionFromCommandLine ASSOCIATE ${SecAssociate}
FunctionEnd

; The shortcuts are removed only where this program made them.
!macro RemoveShortcut UN NAME LINK
Function ${UN}Remove${NAME}Shortcut
  ReadRegDWORD $R1 HKCU "${UNINSTALL_KEY}" "${NAME}Shortcut"
  ${If} $R1 == 1
    Delete "${LINK}"
    DeleteRegValue HKCU "${UNINSTALL_KEY}" "${NAME}Shortcut"
  ${EndIf}
FunctionEnd
!macroend
!insertmacro RemoveShortcut "" StartMenu "$SMPROGRAMS\Droplet.lnk"
!insertmacro RemoveShortcut "" Desktop "$DESKTOP\Droplet.lnk"
!insertmacro RemoveShortcut "un." StartMenu "$SMPROGRAMS\Droplet.lnk"
!insertmacro RemoveShortcut "un." Desktop "$DESKTOP\Droplet.lnk"

Function un.onInit
  SetShellVarContext current
FunctionEnd

; Removes what the setup program put there and nothing else: files the user put beside Droplet.exe
; (adb.exe and its DLLs) stay, and with them the folder.
Section "Uninstall"
  ; The association keys that still name this Droplet.exe, by Droplet.exe itself.
  ${If} ${FileExists} "$INSTDIR\Droplet.exe"
    ClearErrors
    ExecWait '"$INSTDIR\Droplet.exe" --unassociate' $0
    ${If} ${Errors}
    ${OrIf} $0 != 0
      DetailPrint "有些 .apk 文件关联的注册表项未能删除（Droplet.exe --unassociate 结束于 $0）。"
    ${EndIf}
  ${EndIf}

  retry:
  ClearErrors
  Delete "$INSTDIR\Droplet.exe"
  ${If} ${Errors}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "无法删除 $INSTDIR\Droplet.exe：Droplet 可能正在运行。请关闭 Droplet 后点“重试”。" /SD IDCANCEL IDRETRY retry
    Abort "Droplet 正在运行，未卸载。请关闭 Droplet 后再卸载。"
  ${EndIf}
  Delete "$INSTDIR\使用说明.txt"
  Call un.RemoveStartMenuShortcut
  Call un.RemoveDesktopShortcut
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  ${If} ${FileExists} "$INSTDIR\*.*"
    DetailPrint "文件夹 $INSTDIR 中还有你自己放入的文件（例如 adb.exe），已保留。"
  ${EndIf}
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
