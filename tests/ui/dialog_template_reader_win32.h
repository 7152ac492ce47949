#pragma once
// Reads an extended dialog template (DLGTEMPLATEEX) out of a module's resources, as the dialog
// manager sees it: what the resource compiler really wrote.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace droplet::test {

struct TemplateControl {
  int id;
  std::wstring windowClass;  // predefined classes by name: "Button", "Edit", "Static", ...
  std::wstring text;
  short x, y, width, height;
  DWORD style, exStyle;
  friend bool operator==(const TemplateControl&, const TemplateControl&) = default;
};

struct DialogTemplate {
  DWORD style, exStyle;
  short x, y, width, height;
  std::wstring menu, windowClass, caption;
  WORD fontPoints, fontWeight;
  BYTE fontItalic, fontCharset;
  std::wstring fontFace;
  std::vector<TemplateControl> controls;
};

// Nothing when the module has no such dialog or it is not an extended template.
std::optional<DialogTemplate> ReadDialogTemplate(HMODULE module, int id, WORD language);

}  // namespace droplet::test
