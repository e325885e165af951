#pragma once
// Windows-1252, the single-byte code page of the binary spreadsheet's text cells and of the
// RTF writer's \'hh bytes.

#include <QByteArray>
#include <QStringView>

namespace billora {

// The Windows-1252 byte of a UTF-16 code unit, or -1 when the code page has none (surrogates
// included).
int Windows1252Byte(char16_t c);

// The text in Windows-1252; what the code page cannot hold becomes one "?" per character (a
// surrogate pair is one character).
QByteArray ToWindows1252(QStringView text);

} // namespace billora
