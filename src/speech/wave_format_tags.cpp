#include "speech/wave_format_tags.h"

namespace {

struct FormatTag {
    std::uint16_t tag;
    const char* name;
};

constexpr FormatTag kFormatTags[] = {
    {0x0001, "PCM"},         {0x0002, "Microsoft ADPCM"}, {0x0003, "IEEE Float"},
    {0x0006, "CCITT A-Law"}, {0x0007, "CCITT u-Law"},     {0x0011, "IMA ADPCM"},
    {0x0031, "GSM 6.10"},    {0x0055, "MPEG Layer-3"},    {0xFFFE, "Extensible"},
};

}  // namespace

std::string FormatTagName(std::uint16_t formatTag) {
    for (const FormatTag& entry : kFormatTags)
        if (entry.tag == formatTag) return entry.name;
    return {};
}

std::string ShortDataNote(std::uint64_t promised, std::uint64_t held) {
    if (promised <= held) return {};
    return "заголовок обещает " + std::to_string(promised) + " байт данных, прочитано " +
           std::to_string(held);
}
