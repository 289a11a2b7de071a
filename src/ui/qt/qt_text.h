#pragma once

#include <QString>
#include <string>
#include <string_view>

// Where the programs' code page 1251 texts meet Qt's UTF-16 strings.
namespace ui::qt {

QString FromCp1251(std::string_view text);
// Characters the code page lacks become '?'; a surrogate pair is one such
// character.
std::string ToCp1251(QStringView text);

}  // namespace ui::qt
