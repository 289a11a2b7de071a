#pragma once

#include <cstdint>
#include <string>

// The WAV format tags this program can describe, with their names: a small
// table of its own in place of the operating system's codec registry. The
// WAV reader asks it only whether a tag is known; a file whose tag is known
// but is not one-channel PCM is refused as a format of the wrong kind, one
// whose tag is unknown as a format that cannot be described.
//
// Known: 0x0001 PCM, 0x0002 Microsoft ADPCM, 0x0003 IEEE float, 0x0006 A-law,
// 0x0007 mu-law, 0x0011 IMA ADPCM, 0x0031 GSM 6.10, 0x0055 MPEG layer 3,
// 0xFFFE extensible.

// The tag's name, or the empty text for a tag the table does not know.
std::string FormatTagName(std::uint16_t formatTag);

// What both WAV readers say of a data chunk whose header promises more bytes
// than the file holds after it (a cut file); they load what is there. The
// empty text when the file holds them all.
std::string ShortDataNote(std::uint64_t promised, std::uint64_t held);
