#include <cstddef>

#include "console/failure.h"
#include "metacode/generator_run.h"
#include "metacode/generators.h"
#include "metacode/meta_code_generator.h"

namespace {

bool IsWildcard(char c) { return c == '?' || c == '*'; }

// The mask with the set name of each wildcard: the last wildcard takes the
// last name of the entry, the one before it the name before, and so on.
class Mask {
  public:
    explicit Mask(const std::vector<std::string>& texts) : pattern(texts.front()) {
        std::size_t wildcards = 0;
        for (const char c : pattern) wildcards += IsWildcard(c) ? 1 : 0;
        if (texts.size() - 1 < wildcards)
            throw Failure("SSW1Detector: too few set names for " + pattern);
        std::size_t name = texts.size() - wildcards;
        for (const char c : pattern) setKeys.push_back(IsWildcard(c) ? texts[name++] + "_msk" : "");
    }

    const std::string pattern;
    // Per position, the key of its set entry; empty for a plain character.
    std::vector<std::string> setKeys;
};

}  // namespace

// The detector keeps a list of versions, one begun at every position, and
// advances each by the character at the current position. A "*" keeps a
// version while the character is in its set and passes it on past the next
// element when the character matches that element, which a "*" must have.
// A version that has matched the whole mask enters the match block once and
// is then dropped.
void SSW1Detector::Generate(MetaCodeGenerator& engine, Workspace& workspace,
                            std::int32_t metaCode, std::int32_t task) {
    GeneratorRun run(engine, workspace, *this, metaCode, task);
    run.ClearResult();
    run.Require({"detect_mask", "word", "state"});
    const std::vector<std::string> maskTexts = run.Entry("detect_mask").texts;
    if (maskTexts.empty()) throw Failure("SSW1Detector: no mask");
    for (std::size_t i = 1; i < maskTexts.size(); ++i) run.Entry(maskTexts[i] + "_msk");
    if (run.FirstInt("state") != 0) throw Failure("SSW1Detector: incorrect state");
    run.Entry("index");
    const std::string word = run.FirstText("word");
    const std::string index = run.FirstText("index");
    const Mask mask(maskTexts);
    const std::string& pattern = mask.pattern;
    const std::size_t length = pattern.size();
    if (length > 0 && pattern.back() == '*')
        throw Failure("SSW1Detector: no element after * in " + pattern);
    for (const std::string& key : mask.setKeys)
        if (!key.empty() && run.Entry(key).ints.size() < 2)
            throw Failure("SSW1Detector: empty set " + key);

    const std::string type = engine.MakeUniqueTypeName("MaskDetectType");
    const std::string versions = engine.MakeUniqueVariableName("detect_version");
    const std::string stub = engine.MakeUniqueVariableName("version_stub");
    const std::string kept = engine.MakeUniqueVariableName("correct_version");
    const std::string versionsDecl = "vector<" + type + "> " + versions + ";";
    const std::string keptDecl = "vector<" + type + "> " + kept + ";";

    std::vector<std::string> data{run.HeaderComment(),
                                  "typedef struct{",
                                  "\tint start; //стартовый символ версии",
                                  "\tint cur; //текущий уровень распознавания",
                                  "\tbool actual; //корректность этой версии",
                                  "}" + type + ";",
                                  versionsDecl};
    std::vector<std::string> detection{type + " " + stub + ";", stub + ".start=" + index + ";",
                                       stub + ".cur=0;", stub + ".actual=true;",
                                       versions + ".push_back(" + stub + ");"};
    std::vector<std::string> tail;
    const auto append = [](std::vector<std::string>& lines, const std::vector<std::string>& more) {
        lines.insert(lines.end(), more.begin(), more.end());
    };

    run.SubTask("SCW1Cycle", {"desc#STL", versionsDecl, "endSTL", "state#role 1"});
    const std::string version = run.SubText("element");
    const std::string position = run.SubText("index");
    append(detection, run.SubTexts("bcode"));
    append(tail, run.SubTexts("acode"));

    // The test of the element at `p`: a sub-task's expression over the
    // current character.
    const std::string character = word + "[" + index + "]";
    const auto test = [&](std::size_t p) {
        std::vector<std::string> lines{"diap#section"};
        if (mask.setKeys[p].empty()) {
            const std::string code = std::to_string(static_cast<signed char>(pattern[p]));
            lines.push_back(code + "@" + code + " ");
        } else {
            const std::vector<std::int32_t>& pairs = run.Entry(mask.setKeys[p]).ints;
            for (std::size_t k = 0; k + 1 < pairs.size(); k += 2)
                lines.push_back(std::to_string(pairs[k]) + "@" + std::to_string(pairs[k + 1]) + " ");
        }
        lines.insert(lines.end(), {"endsection", "number#number " + character});
        run.SubTask("SNW1IsIn", lines);
        return run.SubText("code");
    };
    for (std::size_t p = length; p-- > 0;) {
        detection.push_back("if (" + version + ".cur==" + std::to_string(p) + "){");
        const std::string own = test(p);
        if (pattern[p] == '*') {
            detection.push_back("if (" + own + ") continue;");
            const std::string next = test(p + 1);
            // A character of a following "*" enters that star; any other
            // following element is matched by the character and passed.
            const std::string step = pattern[p + 1] == '*' ? ".cur++;" : ".cur+=2;";
            append(detection, {"else if (" + next + "){", "    " + version + step, "}"});
        } else {
            append(detection, {"if (" + own + "){", "    " + version + ".cur++;", "}"});
        }
        append(detection, {"else " + version + ".actual=false;", "}"});
    }
    detection.push_back("if (" + version + ".cur>" + std::to_string(length - 1) + "){");
    tail.push_back(keptDecl);

    run.SubTask("SCW1Cycle", {"desc#STL", versionsDecl, "endSTL", "state#role 0"});
    const std::string live = run.SubText("element");
    append(tail, run.SubTexts("bcode"));
    tail.push_back("if (" + live + ".actual&&" + live + ".cur<" + std::to_string(length) + ") " +
                   kept + ".push_back(" + live + ");");
    append(tail, run.SubTexts("acode"));
    tail.push_back(versions + ".clear();");

    run.SubTask("SCW1Cycle", {"desc#STL", keptDecl, "endSTL", "state#role 0"});
    const std::string back = run.SubText("element");
    append(tail, run.SubTexts("bcode"));
    tail.push_back(versions + ".push_back(" + back + ");");
    append(tail, run.SubTexts("acode"));

    std::vector<std::string> result{"data#code "};
    append(result, data);
    result.insert(result.end(), {"endcode", "if#code "});
    append(result, detection);
    result.insert(result.end(), {"endcode", "postfix#code ", "}"});
    append(result, tail);
    result.insert(result.end(),
                  {"endcode", "start#number " + versions + "[" + position + "]" + ".start"});
    run.Finish(result);
}
