#include "recognition/hmm.h"

#include "speech/number_text.h"

namespace {

// Transition values are shown with ten significant digits.
constexpr int kTransitionDigits = 10;

}  // namespace

void HMM::Clear() {
    states.clear();
    transitions.clear();
    algorithm.clear();
    name.clear();
}

void HMM::Info(std::vector<std::string>& lines) const {
    lines.clear();
    lines.push_back("объект HMM, имя - " + name);
    lines.push_back("загружено " + std::to_string(MemorySize()) + " байт");
    lines.push_back("алгоритм получения: " + algorithm);
    lines.push_back("количество состояний: " + std::to_string(states.size()));
    std::string stateLine = "состояния: ";
    for (std::int32_t state : states) stateLine += std::to_string(state) + ".";
    lines.push_back(stateLine);
    lines.push_back("матрица переходов: ");
    for (const auto& row : transitions) {
        std::string rowLine;
        for (float value : row) rowLine += GeneralText(value, kTransitionDigits) + "    ";
        lines.push_back(rowLine);
    }
}

// The matrix is counted as square, rows by rows, whatever the rows hold.
std::int32_t HMM::MemorySize() const {
    const auto rows = static_cast<std::int64_t>(transitions.size());
    return ClampedSize(static_cast<std::int64_t>(name.size()) +
                       static_cast<std::int64_t>(algorithm.size()) + 4 * rows * rows +
                       4 * static_cast<std::int64_t>(states.size()));
}

void HMM::Write(Serializer& stream) const {
    stream.WriteString(name);
    stream.WriteString(algorithm);
    stream.WriteInts(states);
    stream.WriteFiniteFloatTable(transitions);
}

void HMM::Read(Serializer& stream) {
    Clear();
    stream.ReadString(name);
    stream.ReadString(algorithm);
    stream.ReadInts(states);
    // Probabilities, which the decoder takes the logarithm of.
    stream.ReadFiniteFloatTable(transitions);
}
