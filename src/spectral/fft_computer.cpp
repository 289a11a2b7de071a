#include "spectral/fft_computer.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <numbers>

#include "console/failure.h"

FFTComputer::FFTComputer() {
    for (std::int32_t q = 0; q < orderCount; ++q) {
        negSinTables.emplace_back(std::size_t{1} << q, 0.0f);
        cosTables.emplace_back(std::size_t{1} << q, 0.0f);
        BuildTwiddleTables(q);
    }
    for (std::size_t i = 0; i < sineQ15.size(); ++i) {
        const double angle = 2.0 * std::numbers::pi * (static_cast<double>(i) + 0.5) / 256.0;
        sineQ15[i] = static_cast<std::int16_t>(std::trunc(32767.0 * std::sin(angle)));
    }
}

void FFTComputer::BuildTwiddleTables(std::int32_t order) {
    std::vector<float>& cosine = cosTables[static_cast<std::size_t>(order)];
    std::vector<float>& negSine = negSinTables[static_cast<std::size_t>(order)];
    const std::size_t b = std::size_t{1} << order;
    // Both come from the exact cosine and are rounded to float only then; a
    // sine taken from the rounded cosine would be off by a tenth of a percent
    // at order 11, and the recurrence would carry that along the table.
    const double exactCos = std::cos(2.0 * std::numbers::pi / static_cast<double>(b));
    const float c = static_cast<float>(exactCos);
    const float s = static_cast<float>(-std::sqrt(1.0 - exactCos * exactCos));
    cosine[0] = 1.0f;
    negSine[0] = 0.0f;
    if (b < 2) return;
    // Order 1 keeps its entry 1 (cos pi, -0) although it lies in the upper half.
    cosine[1] = c;
    negSine[1] = s;
    for (std::size_t i = 2; i < b / 2; ++i) {
        cosine[i] = cosine[i - 1] * c - negSine[i - 1] * s;
        negSine[i] = cosine[i - 1] * s + negSine[i - 1] * c;
    }
}

namespace {

const char* const kLogTableFormat =
    "FFTComputer: непредсказуемые символы в файле таблицы логарифмов";

// The power threshold of a record: hexadecimal, read from its last character
// back to an "x" or its start; a "," (the separator after it) is skipped.
std::int32_t ParseHexToken(const std::string& token) {
    double value = 0.0;
    double power = 1.0;
    for (auto it = token.rbegin(); it != token.rend(); ++it) {
        const char ch = *it;
        if (ch == ',') continue;
        if (ch == 'x') break;
        int digit = 0;
        if (ch >= '0' && ch <= '9') {
            digit = ch - '0';
        } else if (ch >= 'A' && ch <= 'F') {
            digit = ch - 'A' + 10;
        } else {
            throw Failure(kLogTableFormat);
        }
        // Leading zeros add nothing, however far up they stand.
        if (digit != 0) value = std::trunc(power * digit + value);
        if (value > std::numeric_limits<std::int32_t>::max()) throw Failure(kLogTableFormat);
        power *= 16.0;
    }
    return static_cast<std::int32_t>(value);
}

// The logarithm of a record: the whole part of a decimal number, read from
// its last character backwards. Everything up to the first "." met is the
// fraction and is ignored, so a number without a point gives 0.
std::int32_t ParseDecimalToken(const std::string& token) {
    const std::size_t point = token.rfind('.');
    if (point == std::string::npos) return 0;
    double value = 0.0;
    double power = 1.0;
    for (std::size_t i = point; i-- > 0;) {
        const char ch = token[i];
        if (ch < '0' || ch > '9') throw Failure(kLogTableFormat);
        const int digit = ch - '0';
        if (digit != 0) value = std::trunc(power * digit + value);
        if (value > std::numeric_limits<std::int32_t>::max()) throw Failure(kLogTableFormat);
        power *= 10.0;
    }
    return static_cast<std::int32_t>(value);
}

// The words of a stream as `>>` reads them (split at white space), taken a
// line at a time: a formatted read per word costs more than the rest of the
// program's start, and the table is read at every start.
class Words {
  public:
    explicit Words(std::istream& in) : in_(in) {}

    // The next word into `word`; false at the end of the stream.
    bool Next(std::string& word) {
        const auto space = [](char c) {
            return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
        };
        for (;;) {
            while (at_ < line_.size() && space(line_[at_])) ++at_;
            if (at_ < line_.size()) break;
            if (!std::getline(in_, line_)) return false;
            at_ = 0;
        }
        const std::size_t start = at_;
        while (at_ < line_.size() && !space(line_[at_])) ++at_;
        word.assign(line_, start, at_ - start);
        return true;
    }

  private:
    std::istream& in_;
    std::string line_;
    std::size_t at_ = 0;
};

}  // namespace

void FFTComputer::ReadLogTable(std::istream& in) {
    logCount = 0;
    std::vector<std::int32_t> powers(kLogRecords);
    std::vector<std::int32_t> values(kLogRecords);
    std::array<std::string, 6> tokens;
    Words words(in);
    for (std::size_t record = 0; record < static_cast<std::size_t>(kLogRecords); ++record) {
        for (std::string& token : tokens) {
            if (!words.Next(token))
                throw Failure("FFTComputer: в файле таблицы логарифмов меньше 6399 записей");
        }
        powers[record] = ParseHexToken(tokens[4]);
        values[record] = ParseDecimalToken(tokens[5]);
    }
    std::copy(powers.begin(), powers.end(), logPower.begin());
    std::copy(values.begin(), values.end(), logValue.begin());
    // The look-up leaves the last record out.
    logCount = kLogRecords - 1;
}

std::int32_t FFTComputer::LogOfPower(std::int32_t power) const {
    std::int32_t lo = 0;
    std::int32_t hi = logCount;
    std::int32_t mid = logCount / 2;
    // The thresholds fall from record to record: a larger threshold moves the
    // lower end up.
    while (mid != lo && mid != hi) {
        if (logPower[static_cast<std::size_t>(mid)] > power) {
            lo = mid;
        } else {
            hi = mid;
        }
        mid = (lo + hi) / 2;
    }
    return logValue[static_cast<std::size_t>(mid)];
}

std::string FFTComputer::LoadLogTable(const std::vector<std::filesystem::path>& directories) {
    for (const std::filesystem::path& directory : directories) {
        if (directory.empty()) continue;
        const std::filesystem::path path = directory / kLogTableFile;
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error)) continue;
        std::ifstream in(path);
        if (!in) continue;
        try {
            ReadLogTable(in);
            return "";
        } catch (const Failure& failure) {
            return failure.what();
        }
    }
    return "FFTComputer: файл с таблицей логарифмов не найден";
}
