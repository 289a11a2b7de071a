#pragma once

// What the band-feature chain benchmarks share: a long English recording
// (espeak-ng reading a fixed pseudo-random text, cut by sox to the wanted
// length at 22050 Hz, 16 bits, mono) and the chain's typed lines.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "outside_command.h"

// Makes `path` of `seconds` of speech; false when either program fails or
// the speech came out short. `scratch` names the benchmark's scratch files.
inline bool MakeSpeechRecording(const std::string& path, int seconds, const std::string& scratch) {
    const std::string text = BenchFile(scratch, ".txt");
    const std::string spoken = BenchFile(scratch, "_espeak.wav");
    {
        const char* words[] = {"the",     "quick", "brown", "fox",    "jumps",    "over",
                               "lazy",    "dog",   "seven", "clever", "speakers", "read",
                               "numbers", "one",   "two",   "three",  "four",     "five",
                               "six",     "eight", "nine",  "ten",    "aloud",    "quietly"};
        std::ofstream out(text);
        std::uint32_t state = 1;
        // About 4.3 words a second: some ten per cent more speech than asked.
        for (int i = 0; i < seconds * 13 / 3; ++i) {
            state = state * 1664525u + 1013904223u;
            out << words[(state >> 16) % std::size(words)] << (i % 12 == 11 ? ".\n" : " ");
        }
    }
    const std::string command = "espeak-ng -w " + spoken + " -f " + text + " && sox " + spoken +
                                " -r 22050 -b 16 -c 1 " + path + " trim 0 " +
                                std::to_string(seconds);
    const bool made = std::system(command.c_str()) == 0;
    std::filesystem::remove(text);
    std::filesystem::remove(spoken);
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return made && !error && size >= std::uintmax_t{22050} * 2 * static_cast<std::uintmax_t>(seconds);
}

// One typed line of the chain and the counter of its time.
struct ChainStep {
    std::string line;
    const char* counter;
};

// Load, conversion, differences, the FFT spectrum of 512 points every 10 ms,
// amplitudes, 20 bark bands.
inline std::vector<ChainStep> BandChain(const std::string& wav) {
    return {{">create speechlist l", "create_ms"},
            {">create speechfile in speechlist 0 a", "create_ms"},
            {">load speech " + wav + " 0 0", "load_ms"},
            {">convert speech 0 0 1 2", "convert_ms"},
            {">create diff in speechfile 0 0 d", "create_ms"},
            {">diff speech 0 0 0 1", "diff_ms"},
            {">create spectrum in speechfile 0 0 s", "create_ms"},
            {">compute spectrum 0 0 0 0 1 9 100", "fft_ms"},
            {">convert spectrum 0 0 0 1 2", "amplitude_ms"},
            {">create feature in speechfile 0 0 f", "create_ms"},
            {">feature filterband 0 0 0 0 20 1 1", "bands_ms"}};
}
