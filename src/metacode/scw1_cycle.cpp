#include "console/failure.h"
#include "metacode/generator_run.h"
#include "metacode/generators.h"
#include "metacode/meta_code_generator.h"
#include "console/tagged_text.h"

ContainerDecl parseContainerDecl(const std::string& declaration) {
    ContainerDecl decl;
    int depth = 0;
    bool closed = false;
    bool second = false;
    bool complete = false;
    for (const char c : declaration) {
        if (c != '<' && depth == 0 && c != ' ' && !closed) {
            decl.container += c;
        } else if (c == '<') {
            ++depth;
        } else if (c == '>') {
            if (--depth == 0) closed = true;
        } else if (c == ',' && depth == 1) {
            second = true;
        } else if (closed && c != ' ' && c != ';') {
            decl.variable += c;
        } else if (closed && c == ';') {
            complete = true;
            break;
        } else {
            // Blanks inside and outside the brackets land here too.
            (second ? decl.second : decl.first) += c;
        }
    }
    if (decl.container.empty()) throw Failure("empty STL container name in " + declaration);
    if (decl.first.empty()) throw Failure("empty STL first parameter name in " + declaration);
    if (depth != 0) throw Failure("incorrext STL container completion in " + declaration);
    if (!complete) throw Failure("missing semicolon in " + declaration);
    return decl;
}

namespace {

// Containers whose elements are reached by position; every other container
// is walked with its iterator, which every container has.
bool ByPosition(const std::string& container) {
    return container == "vector" || container == "deque" || container == "string";
}

}  // namespace

// State 0: the loop alone; state 1: the loop and the element's position.
void SCW1Cycle::Generate(MetaCodeGenerator& engine, Workspace& workspace, std::int32_t metaCode,
                         std::int32_t task) {
    GeneratorRun run(engine, workspace, *this, metaCode, task);
    run.ClearResult();
    run.Require({"desc", "state"});
    const std::string declaration = run.FirstText("desc");
    const std::int32_t state = run.FirstInt("state");
    if (state < 0 || state > 1) throw Failure("SCW1Cycle:не существует такого режима работы");
    const ContainerDecl decl = parseContainerDecl(declaration);
    const std::string loop = engine.MakeUniqueVariableName("it");
    const std::string& variable = decl.variable;

    std::vector<std::string> loopLines;
    std::string position = loop;
    std::string element;
    if (ByPosition(decl.container)) {
        loopLines.push_back("for(unsigned int " + loop + "=0;" + loop + "<" + variable +
                            ".size();++" + loop + "){");
        element = variable + "[" + loop + "]";
    } else {
        std::vector<std::string> words;
        SplitTokens(words, declaration);
        if (words.size() > 2)
            throw Failure("SCW1Cycle:уберите лишние пробелы из объявления типа");
        loopLines.push_back(words.front() + "::iterator " + loop + "=" + variable + ".begin();");
        if (state == 1) {
            position = engine.MakeUniqueVariableName("i");
            loopLines.push_back("int " + position + "=0;");
        }
        loopLines.push_back("for(;" + loop + "!=" + variable + ".end();++" + loop + "){");
        if (state == 1) loopLines.push_back(position + "++;");
        element = "(*" + loop + ")";
    }

    std::vector<std::string> result{"bcode#code "};
    result.insert(result.end(), loopLines.begin(), loopLines.end());
    result.insert(result.end(), {"endcode", "acode#code ", "}", "endcode"});
    if (state == 1) result.push_back("index#number " + position);
    result.insert(result.end(), {"element#element ", element, "endelement"});
    run.Finish(result);
}
