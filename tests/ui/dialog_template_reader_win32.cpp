/*
 * Walks a dialog template's bytes once, front to back, and copies the fields into plain structs
 * that tests can compare. Reader holds the position, and every field must be taken in the stored
 * order, even those that are dropped, because each read starts where the last one ended. Running
 * past the end is checked once, after the last control.
 */
#include "tests/ui/dialog_template_reader_win32.h"

#include <cstring>

namespace droplet::test {
namespace {

class Reader {
 public:
  Reader(const BYTE* data, size_t size) : at_(data), start_(data), end_(data + size) {}

  // Copies with memcpy because fields may be unaligned. Past the end it yields zero but still
  // advances, which is how Overrun learns of it later.
  template <typename T>
  T Take() {
    T value{};
    if (at_ + sizeof(T) <= end_) std::memcpy(&value, at_, sizeof(T));
    at_ += sizeof(T);
    return value;
  }
  std::wstring String() {
    std::wstring text;
    // The terminator is consumed but not added; a zero from past the end stops the loop as well.
    for (WCHAR c; (c = Take<WCHAR>()) != 0 && at_ <= end_;) text += c;
    return text;
  }
  // A string, or 0xFFFF and an ordinal; predefined window classes come as ordinals.
  std::wstring StringOrOrdinal() {
    // Only a look ahead: the position stays, so String can read this same word as its first
    // character. A first word of 0 thus gives an empty string.
    WORD first;
    std::memcpy(&first, at_, sizeof first);
    if (first != 0xFFFF) return String();
    Take<WORD>();
    switch (const WORD ordinal = Take<WORD>()) {
      case 0x80: return L"Button";
      case 0x81: return L"Edit";
      case 0x82: return L"Static";
      case 0x83: return L"ListBox";
      case 0x84: return L"ScrollBar";
      case 0x85: return L"ComboBox";
      default: return L"#" + std::to_wstring(ordinal);
    }
  }
  // Counts from the template's start, not from the memory address: offset 26 moves to 28, and 28
  // stays.
  void AlignTo4() {
    while ((at_ - start_) % 4 != 0) ++at_;
  }
  void Skip(size_t n) { at_ += n; }
  // Standing exactly at the end is a complete read, not an overrun.
  bool Overrun() const { return at_ > end_; }

 private:
  const BYTE* at_;
  const BYTE* start_;
  const BYTE* end_;
};

}  // namespace

std::optional<DialogTemplate> ReadDialogTemplate(HMODULE module, int id, WORD language) {
  HRSRC found = FindResourceExA(module, MAKEINTRESOURCEA(5) /* RT_DIALOG */, MAKEINTRESOURCEA(id), language);
  if (!found) return std::nullopt;
  const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
  Reader in(bytes, SizeofResource(module, found));
  // An extended template starts with version 1 and then 0xFFFF; the left operand is evaluated
  // first, so the words are taken in that order.
  if (in.Take<WORD>() != 1 || in.Take<WORD>() != 0xFFFF) return std::nullopt;

  DialogTemplate dialog{};
  in.Take<DWORD>();  // help id
  dialog.exStyle = in.Take<DWORD>();
  dialog.style = in.Take<DWORD>();
  const WORD count = in.Take<WORD>();
  dialog.x = in.Take<short>();
  dialog.y = in.Take<short>();
  dialog.width = in.Take<short>();
  dialog.height = in.Take<short>();
  dialog.menu = in.StringOrOrdinal();
  dialog.windowClass = in.StringOrOrdinal();
  dialog.caption = in.String();
  // The font fields are stored only when this style bit is set; reading them without it would
  // shift everything after them.
  if (dialog.style & DS_SETFONT) {
    dialog.fontPoints = in.Take<WORD>();
    dialog.fontWeight = in.Take<WORD>();
    dialog.fontItalic = in.Take<BYTE>();
    dialog.fontCharset = in.Take<BYTE>();
    dialog.fontFace = in.String();
  }
  for (WORD i = 0; i < count; ++i) {
    // Each control starts on a 4-byte boundary, while the strings before it may end on any even
    // offset.
    in.AlignTo4();
    TemplateControl control{};
    in.Take<DWORD>();  // help id
    control.exStyle = in.Take<DWORD>();
    control.style = in.Take<DWORD>();
    control.x = in.Take<short>();
    control.y = in.Take<short>();
    control.width = in.Take<short>();
    control.height = in.Take<short>();
    control.id = static_cast<int>(in.Take<DWORD>());
    control.windowClass = in.StringOrOrdinal();
    control.text = in.StringOrOrdinal();
    // The length word is taken first, then that many bytes are passed over; 0 skips nothing.
    in.Skip(in.Take<WORD>());  // creation data
    dialog.controls.push_back(control);
  }
  if (in.Overrun()) return std::nullopt;
  return dialog;
}

}  // namespace droplet::test
