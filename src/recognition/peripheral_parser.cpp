#include "recognition/peripheral_parser.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <limits>
#include <map>
#include <string_view>
#include <utility>

#include "console/failure.h"
#include "console/files.h"
#include "console/workspace.h"
#include "recognition/codebooks.h"
#include "recognition/fv_pattern.h"
#include "recognition/hmm.h"
#include "speech/number_text.h"

namespace {

using Position = PeripheralParser::Position;
using Mixture = std::vector<Gaussian>;

// A component as read: its covariance's diagonal alone, so that no full
// matrix is made before the whole model has been read and counted.
struct ReadGaussian {
    std::vector<float> centre;
    std::vector<float> variances;
    float weight = 1.0f;
};
using ReadMixture = std::vector<ReadGaussian>;

const char* const kParserError = "PeripheralParser: ошибка парсера";
const char* const kNoSize = "PeripheralParser: не найдено размерность ВП в файле";
const char* const kOddSize = "PeripheralParser: какое-то малопонятная размерность модели слова";
const char* const kNoName = "PeripheralParser: не найдено написание слова в файле";
const char* const kManyNames = "PeripheralParser: найдено несколько написаний слова";
const char* const kNoStates = "PeripheralParser: не найдено количество состояний модели в файле";
const char* const kOddStates =
    "PeripheralParser: какое-то малопонятное количество состояний модели слова";
const char* const kNoMixes = "PeripheralParser: не найдено количество смесей в одном из состояний";
const char* const kOddMixes =
    "PeripheralParser: какое-то малопонятное количество смесей для одного из состояний";
const char* const kNoWeight = "PeripheralParser: не найден вес одной из смесей";
// The same text for a weight and a centre that cannot be told apart.
const char* const kOddWeight = "PeripheralParser: непонятно, где вес смеси";
const char* const kNoMean = "PeripheralParser: не найден центр смеси";
const char* const kNoVariance = "PeripheralParser: не найдено СКО смеси";
const char* const kOddVariance = "PeripheralParser: непонятно, где СКО смеси";
const char* const kNoConstant =
    "PeripheralParser: не найдено предвычисленная константа в  одном из состояний";
const char* const kOddConstant =
    "PeripheralParser: какое-то малопонятное количество констант для одного из состояний";
const char* const kNoTransitions = "PeripheralParser: не найдена матрица переходов";
const char* const kOddTransitions = "PeripheralParser: непонятно, где матрица переходов";
const char* const kNoEnd = "PeripheralParser: не найден конец модели <ENDHMM>";

// Bounds on what a file may ask to allocate.
constexpr std::int32_t kMaxStates = 1000;
constexpr std::int32_t kMaxDimension = 10000;
// Each component's covariance is a full square: the cells of all of them
// together may be those of one component of the largest dimension.
constexpr std::int64_t kMaxCovarianceCells = std::int64_t{kMaxDimension} * kMaxDimension;

// The tags the reader looks at; any other tag is passed over.
constexpr std::string_view kKnownTags[] = {"<NUMMIXES>", "<MIXTURE>", "<MEAN>",   "<VARIANCE>",
                                           "<GCONST>",   "<STATE>",   "<TRANSP>", "<ENDHMM>"};

[[noreturn]] void Refuse(const char* text, const std::string& reason) {
    throw Failure(std::string(text) + "\n" + reason);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\r' || c == '\n'; }

// The integer a token begins with (an optional sign, then decimal digits),
// 0 when it begins with none or leaves the 32-bit range.
std::int32_t LeadingInteger(const std::string& token) {
    std::size_t i = 0;
    bool negative = false;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
    std::int64_t value = 0;
    for (; i < token.size() && IsDigit(token[i]); ++i) {
        value = value * 10 + (token[i] - '0');
        if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) return 0;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<std::int32_t>::max()) return 0;
    return static_cast<std::int32_t>(value);
}

// The decimal number a token begins with (a sign, digits, a point, an
// exponent), 0 when it begins with none or it is beyond the float range.
float LeadingFloat(const std::string& token) {
    std::size_t i = 0;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
    if (i == token.size() || !(IsDigit(token[i]) || token[i] == '.')) return 0.0f;
    const char* first = token.data() + (token[0] == '+' ? 1 : 0);
    float value = 0.0f;
    if (std::from_chars(first, token.data() + token.size(), value, std::chars_format::general).ec !=
        std::errc())
        return 0.0f;
    return value;
}

// Reads one model of a text, tag by tag, into scratch objects. A cursor
// (the last position read) moves forward through the text; reading a
// macro's definition moves it there and back.
class ModelReader {
  public:
    explicit ModelReader(const std::string& text)
        : text_(text), limit_(static_cast<Position>(text.size()) - 1) {}

    void Read(HMM& model, std::vector<ReadMixture>& mixtures);

  private:
    struct Region {
        Position first = 0;
        Position last = -1;
    };
    struct Cursor {
        Position position = 0;
        Position limit = -1;
    };

    Position Last() const { return static_cast<Position>(text_.size()) - 1; }
    Region Find(const std::string& opening, const std::string& closing, const char* missing);
    Region Tagged(const char* tag, const char* missing);
    std::string_view Next() const;
    std::int32_t OneInteger(const Region& region, const char* odd) const;
    std::vector<float> Values(const Region& region, std::size_t count, float size,
                              const char* odd) const;
    void ReadName(std::string& name);
    void EndAtModelEnd();
    Cursor ToDefinition(char kind, const char* missing);
    void Return(const Cursor& back) {
        position_ = back.position;
        limit_ = back.limit;
    }
    ReadMixture ReadState();
    ReadMixture ReadStateInfo();
    ReadGaussian ReadComponent(std::int32_t components);
    std::vector<float> ReadVariance();

    const std::string& text_;
    Position position_ = 0;  // the last position read
    Position limit_;         // the last position that searches look at
    std::int32_t dimension_ = 0;
    std::int64_t covarianceCells_ = 0;
    bool ended_ = false;  // the model's "<ENDHMM>" was found
    // The first "~s" or "~v" of each kind and name, where HTK defines it:
    // the position of the closing quote of its name. Made on the first use.
    std::map<std::pair<char, std::string>, Position> definitions_;
    bool indexed_ = false;
};

// The region of `opening` .. `closing` after the cursor within the limit, or
// `missing` thrown; the cursor moves to the region's last position.
ModelReader::Region ModelReader::Find(const std::string& opening, const std::string& closing,
                                      const char* missing) {
    Region region{position_, limit_};
    PeripheralParser::FindRegion(text_, opening, closing, region.first, region.last);
    if (region.last == -1) throw Failure(missing);
    position_ = region.last;
    return region;
}

// A tag's values: up to the next tag, or up to a macro reference that
// stands among them. A tag whose values run to the end of what is searched
// is there too: what a cut file lacks is whatever should follow them.
ModelReader::Region ModelReader::Tagged(const char* tag, const char* missing) {
    Region region{position_, limit_};
    PeripheralParser::FindRegion(text_, tag, "<", region.first, region.last);
    if (region.last == -1) {
        // The search moves the first position past the tag when it found one.
        if (region.first == position_) throw Failure(missing);
        region.last = limit_;
    }
    for (Position j = region.first; j <= region.last; ++j)
        if (text_[static_cast<std::size_t>(j)] == '~') {
            region.last = j - 1;
            break;
        }
    position_ = region.last;
    return region;
}

// The next known tag or macro mark ("~s") after the cursor, or nothing.
std::string_view ModelReader::Next() const {
    const std::string_view text(text_);
    for (Position j = position_ + 1; j <= limit_; ++j) {
        const auto at = static_cast<std::size_t>(j);
        if (text[at] == '~') return text.substr(at, 2);
        if (text[at] != '<') continue;
        const std::size_t close = text.find('>', at);
        if (close == std::string_view::npos) return {};
        const std::string_view tag = text.substr(at, close - at + 1);
        for (const std::string_view known : kKnownTags)
            if (tag == known) return tag;
        j = static_cast<Position>(close);
    }
    return {};
}

std::int32_t ModelReader::OneInteger(const Region& region, const char* odd) const {
    std::vector<std::int32_t> values;
    PeripheralParser::ParseInts(text_, region.first, region.last, values);
    if (values.size() != 1) throw Failure(odd);
    return values[0];
}

// The `count` values of a region that start with their number, `size`.
std::vector<float> ModelReader::Values(const Region& region, std::size_t count, float size,
                                       const char* odd) const {
    std::vector<float> values;
    PeripheralParser::ParseFloats(text_, region.first, region.last, values);
    if (values.size() != count) throw Failure(odd);
    if (values[0] != size)
        Refuse(odd, "размер " + GeneralText(values[0]) + " вместо " + GeneralText(size));
    return values;
}

// HTK's tools write their macros before the models, so the model's name is
// the one after the first "~h"; a file without one is named by the first
// quoted text after the vector size. The search starts before the first
// character, as a file may begin with its "~h".
void ModelReader::ReadName(std::string& name) {
    Region model{-1, Last()};
    PeripheralParser::FindRegion(text_, "~h", "\"", model.first, model.last);
    if (model.first != -1) {
        if (model.last == -1) throw Failure(kNoName);
        position_ = model.last;
    }
    const Region quoted = Find("\"", "\"", kNoName);
    position_ = quoted.last + 1;
    std::vector<std::string> tokens;
    PeripheralParser::SplitTokens(text_, quoted.first, quoted.last, tokens);
    if (tokens.size() != 1) throw Failure(kManyNames);
    name = tokens[0];
}

// Later searches stop at the model's "<ENDHMM>", so that nothing of a
// following model is taken for this one's. A model without it is cut short.
void ModelReader::EndAtModelEnd() {
    Region end{position_, Last()};
    PeripheralParser::FindRegion(text_, "<ENDHMM>", "<", end.first, end.last);
    ended_ = end.first != position_;
    if (ended_) limit_ = end.first - 8;
}

// Moves the cursor to the definition of the macro whose reference "~" kind
// "name" stands next, returning the cursor after the reference. HTK defines
// a macro before its first use, so the definition is the first mark of that
// kind and name; when that is the reference itself, `missing` is thrown.
ModelReader::Cursor ModelReader::ToDefinition(char kind, const char* missing) {
    // The name after a mark at `at`, with the position of its closing quote.
    const auto nameAfter = [this](std::size_t at, Position& close) -> std::string {
        std::size_t j = at + 2;
        while (j < text_.size() && (IsBlank(text_[j]) || text_[j] == '\t')) ++j;
        if (j >= text_.size() || text_[j] != '"') return {};
        const std::size_t end = text_.find('"', j + 1);
        if (end == std::string::npos) return {};
        close = static_cast<Position>(end);
        return text_.substr(j + 1, end - j - 1);
    };
    if (!indexed_) {
        indexed_ = true;
        for (std::size_t at = text_.find('~'); at != std::string::npos;
             at = text_.find('~', at + 1)) {
            if (at + 1 >= text_.size() || (text_[at + 1] != 's' && text_[at + 1] != 'v')) continue;
            Position close = -1;
            const std::string found = nameAfter(at, close);
            if (close != -1) definitions_.try_emplace({text_[at + 1], found}, close);
        }
    }
    const auto at = static_cast<std::size_t>(Next().data() - text_.data());
    Position close = -1;
    const std::string name = nameAfter(at, close);
    if (close == -1) throw Failure(missing);
    const Cursor back{close, limit_};
    position_ = definitions_.at({kind, name});
    if (position_ == close) throw Failure(missing);
    limit_ = Last();
    return back;
}

void ModelReader::Read(HMM& model, std::vector<ReadMixture>& mixtures) {
    dimension_ = OneInteger(Tagged("<VECSIZE>", kNoSize), kOddSize);
    if (dimension_ < 1 || dimension_ > kMaxDimension)
        Refuse(kOddSize, "размерность " + std::to_string(dimension_) + " вне пределов 1.." +
                             std::to_string(kMaxDimension));
    ReadName(model.name);
    EndAtModelEnd();
    const std::int32_t states = OneInteger(Tagged("<NUMSTATES>", kNoStates), kOddStates);
    // Fewer than two states leave no room for the entry and the exit.
    if (states < 2 || states > kMaxStates)
        Refuse(kOddStates, "состояний " + std::to_string(states) + " вне пределов 2.." +
                               std::to_string(kMaxStates));
    model.states.push_back(-1);
    for (std::int32_t i = 2; i < states; ++i) {
        Tagged("<STATE>", kNoMixes);
        mixtures.push_back(ReadState());
        model.states.push_back(static_cast<std::int32_t>(mixtures.size()) - 1);
    }
    model.states.push_back(-1);

    const auto n = static_cast<std::size_t>(states);
    const std::vector<float> values = Values(Tagged("<TRANSP>", kNoTransitions), n * n + 1,
                                             static_cast<float>(states), kOddTransitions);
    model.transitions.assign(n, std::vector<float>(n));
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j) model.transitions[i][j] = values[1 + i * n + j];
    if (!ended_) throw Failure(kNoEnd);
}

// A state written in place or as a "~s" macro.
ReadMixture ModelReader::ReadState() {
    if (Next() != "~s") return ReadStateInfo();
    const Cursor back = ToDefinition('s', kNoMixes);
    ReadMixture mixture = ReadStateInfo();
    Return(back);
    return mixture;
}

// HTK writes a single-component state without "<NUMMIXES>".
ReadMixture ModelReader::ReadStateInfo() {
    std::int32_t components = 1;
    if (Next() == "<NUMMIXES>") {
        components = OneInteger(Tagged("<NUMMIXES>", kNoMixes), kOddMixes);
        if (components < 1) Refuse(kOddMixes, "количество смесей " + std::to_string(components));
    }
    // The loop ends at the first component that is not there, so a huge
    // count costs no more than the text holds.
    ReadMixture mixture;
    for (std::int32_t k = 0; k < components; ++k) mixture.push_back(ReadComponent(components));
    return mixture;
}

// HTK writes the one component of a state without "<MIXTURE>", weight 1.
ReadGaussian ModelReader::ReadComponent(std::int32_t components) {
    ReadGaussian component;
    if (Next() == "<MIXTURE>") {
        std::vector<float> numbers;
        const Region region = Tagged("<MIXTURE>", kNoWeight);
        PeripheralParser::ParseFloats(text_, region.first, region.last, numbers);
        if (numbers.size() != 2) throw Failure(kOddWeight);
        component.weight = numbers[1];
    } else if (components > 1) {
        throw Failure(kNoWeight);
    }
    const auto d = static_cast<std::size_t>(dimension_);
    if (Next() != "<MEAN>") throw Failure(kNoMean);
    std::vector<float> mean =
        Values(Tagged("<MEAN>", kNoMean), d + 1, static_cast<float>(dimension_), kOddWeight);
    component.centre.assign(mean.begin() + 1, mean.end());

    const std::vector<float> variances = ReadVariance();
    covarianceCells_ += std::int64_t{dimension_} * dimension_;
    if (covarianceCells_ > kMaxCovarianceCells)
        Refuse(kOddVariance, "ковариационные матрицы модели больше " +
                                 std::to_string(kMaxCovarianceCells) + " чисел");
    component.variances.assign(variances.begin() + 1, variances.end());

    if (Next() != "<GCONST>") throw Failure(kNoConstant);
    std::vector<float> constant;
    const Region region = Tagged("<GCONST>", kNoConstant);
    PeripheralParser::ParseFloats(text_, region.first, region.last, constant);
    if (constant.size() != 1) throw Failure(kOddConstant);
    return component;
}

// The variances written in place or as a "~v" macro.
std::vector<float> ModelReader::ReadVariance() {
    Cursor back{-1, -1};
    if (Next() == "~v") back = ToDefinition('v', kNoVariance);
    if (Next() != "<VARIANCE>") throw Failure(kNoVariance);
    std::vector<float> variances =
        Values(Tagged("<VARIANCE>", kNoVariance), static_cast<std::size_t>(dimension_) + 1,
               static_cast<float>(dimension_), kOddVariance);
    if (back.limit != -1) Return(back);
    return variances;
}

}  // namespace

void PeripheralParser::ParseHTKFile(Workspace& workspace, const std::string& path,
                                    std::int32_t profile) const {
    std::string text;
    {
        std::uint64_t size = 0;
        const FileHandle file = OpenForReading(path, "unable to open " + path, &size);
        text.resize(size);
        const std::size_t read = std::fread(text.data(), 1, text.size(), file.get());
        if (std::ferror(file.get()) != 0) throw Failure("read attempt failed in " + path);
        if (read < text.size()) throw Failure("readed less bytes than needed in " + path);
    }
    // A zero byte ends the text.
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));

    if (profile != 1) throw Failure("PeripheralParser: неверный профиль источника");
    FVPatternList& patterns = Element(workspace.patternLists, OutIndex,
                                      "PeripheralParser: невенрный индекс объекта приемника");
    HMM& model = Element(patterns.models, OutUnderIndex,
                         "PeripheralParser: невенрный индекс подобъекта приемника");
    APSList& codebooks = Element(workspace.apsLists, CodeIndexList,
                                 "PeripheralParser: невенрный индекс списка кодовых книг");
    GaussMix& codebook = Element(codebooks.gaussMixes, CodeIndex,
                                 "PeripheralParser: невенрный индекс подобъекта кодовой книги");
    ParseHTK(text, model, codebook);
}

void PeripheralParser::ParseHTK(const std::string& text, HMM& model, GaussMix& codebook) {
    HMM read;
    std::vector<ReadMixture> readMixtures;
    ModelReader(text).Read(read, readMixtures);

    // Everything is made before the targets change: the covariances become
    // square matrices with the variances on their diagonal.
    std::vector<Mixture> mixtures;
    for (const ReadMixture& readMixture : readMixtures) {
        Mixture& mixture = mixtures.emplace_back();
        for (const ReadGaussian& g : readMixture) {
            const std::size_t d = g.variances.size();
            FloatTable covariance(d, std::vector<float>(d, 0.0f));
            for (std::size_t i = 0; i < d; ++i) covariance[i][i] = g.variances[i];
            mixture.push_back(Gaussian{g.centre, std::move(covariance), g.weight});
        }
    }
    codebook.mixtures.reserve(codebook.mixtures.size() + mixtures.size());

    // The states name the mixtures by their place after the codebook's own.
    const auto earlier = static_cast<std::int32_t>(codebook.mixtures.size());
    for (std::int32_t& state : read.states)
        if (state != -1) state += earlier;
    for (Mixture& mixture : mixtures) codebook.mixtures.push_back(std::move(mixture));
    model = std::move(read);
}

void PeripheralParser::FindRegion(const std::string& text, const std::string& opening,
                                  const std::string& closing, Position& position, Position& limit) {
    if (limit > static_cast<Position>(text.size()) - 1) throw Failure(kParserError);
    std::size_t k = 0;
    bool opened = false;
    for (Position j = std::max<Position>(position + 1, 0); j <= limit; ++j) {
        const char c = text[static_cast<std::size_t>(j)];
        if (!opened) {
            if (c != opening[k]) {
                k = 0;
            } else if (k + 1 == opening.size()) {
                opened = true;
                position = j + 1;
                k = 0;
            } else {
                ++k;
            }
            continue;
        }
        if (c != closing[k]) {
            k = 0;
        } else if (k + 1 == closing.size()) {
            limit = j - 1;
            return;
        } else {
            ++k;
        }
    }
    limit = -1;
}

void PeripheralParser::SplitTokens(const std::string& text, Position first, Position last,
                                   std::vector<std::string>& tokens) {
    if (last > static_cast<Position>(text.size()) - 1) throw Failure(kParserError);
    tokens.clear();
    std::string token;
    for (Position j = std::max<Position>(first, 0); j <= last; ++j) {
        const char c = text[static_cast<std::size_t>(j)];
        if (!IsBlank(c)) {
            token += c;
        } else if (!token.empty()) {
            tokens.push_back(std::move(token));
            token.clear();
        }
    }
    if (!token.empty()) tokens.push_back(std::move(token));
}

void PeripheralParser::ParseInts(const std::string& text, Position first, Position last,
                                 std::vector<std::int32_t>& values) {
    std::vector<std::string> tokens;
    SplitTokens(text, first, last, tokens);
    for (const std::string& token : tokens) {
        const std::int32_t value = token == "0" ? 0 : LeadingInteger(token);
        if (value == 0 && token != "0")
            throw Failure(
                "PeripheralParser: ошибка парсера, невозможно преобразовать в целое число");
        values.push_back(value);
    }
}

void PeripheralParser::ParseFloats(const std::string& text, Position first, Position last,
                                   std::vector<float>& values) {
    std::vector<std::string> tokens;
    SplitTokens(text, first, last, tokens);
    for (const std::string& token : tokens) values.push_back(LeadingFloat(token));
}
