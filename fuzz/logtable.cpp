// The logarithm table of the microcontroller DFT, read as at start.
#include <sstream>

#include "fuzz_support.h"
#include "spectral/fft_computer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FFTComputer computer;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    Refusable([&] { computer.ReadLogTable(in); });
    return 0;
}
