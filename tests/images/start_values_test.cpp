#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "images/pixel_converter.h"
#include "images/wavelet_transform.h"
#include "support/processing_object_checks.h"
#include "support/text.h"

namespace {

TEST(ImageProcessors, ProgressRecordsCarryTheAlgorithmNamesAndOneEntryPerStage) {
    const PixelConverter pixelConverter;
    const WaveletTransform waveletTransform;
    ExpectFreshProgress({
        {pixelConverter.progress, "конвертирование формата записи пикселов", 1},
        {waveletTransform.progress, "дискретное вейвлет-преобразование", 2},
    });
}

}  // namespace
