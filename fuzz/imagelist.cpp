// An image list, as "restore imagelist" reads it into the session.
#include "fuzz_support.h"
#include "images/image_lists.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = InputFile(data, size, "input.iml");
    Refusable([&] { RestoreImageList(Session(), path); });
    return 0;
}
