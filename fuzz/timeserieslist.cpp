// A time-series list, as "restore timeserieslist" reads it into the session.
#include "analysis/time_series.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = InputFile(data, size, "input.ts");
    Refusable([&] { RestoreTimeSeriesList(Session(), path); });
    return 0;
}
