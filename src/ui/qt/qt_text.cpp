#include "ui/qt/qt_text.h"

#include "platform/cp1251.h"

namespace ui::qt {

QString FromCp1251(std::string_view text) {
    QString converted;
    converted.reserve(static_cast<qsizetype>(text.size()));
    // Every character of the code page lies in the basic plane: one UTF-16 unit.
    for (const char byte : text) {
        converted.append(
            QChar(static_cast<char16_t>(Cp1251ToUnicode(static_cast<unsigned char>(byte)))));
    }
    return converted;
}

std::string ToCp1251(QStringView text) {
    std::string converted;
    converted.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text[i];
        if (unit.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            converted.push_back('?');
            continue;
        }
        const int byte = UnicodeToCp1251(unit.unicode());
        converted.push_back(byte < 0 ? '?' : static_cast<char>(byte));
    }
    return converted;
}

}  // namespace ui::qt
