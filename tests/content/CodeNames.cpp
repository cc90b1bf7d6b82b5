/*
 * Matches the names written as string literals in C++ source against the names a loaded level
 * carries. ScanSourceTree feeds each source file to ScanSource, which pulls names out line by line
 * with regular expressions, while CollectLevelNames gathers tags and animator parameters from a
 * scene. CheckCodeNames then compares the two results and returns one problem per stray use, in
 * the order of the code list.
 */
#include "content/CodeNames.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/scene/Scene.h"

namespace fs = std::filesystem;

namespace {
const std::regex kTagCall(R"re((?:CompareTag|FindWithTag|FindGameObjectsWithTag|FindGameObjectWithTag)\(\s*"([^"]*)")re");
// The quote must follow the operator directly, so comparing a tag with a variable yields no name.
const std::regex kTagCompare(R"re(\btag\s*(?:==|!=|=)\s*"([^"]*)")re");
// Group 1 is the call, which decides the type, and group 2 is the name; in the tag patterns the
// name is group 1.
const std::regex kParameterCall(
    R"re(->\s*(SetTrigger|ResetTrigger|IsTriggerSet|TriggerCount|SetBool|GetBool|SetFloat|GetFloat|SetInteger|GetInteger)\(\s*"([^"]*)")re");

// The suffix covers setter and getter alike: SetBool and GetBool both give Bool. Whatever is left,
// such as IsTriggerSet or TriggerCount, counts as a trigger.
AnimatorParameterType TypeOfCall(const std::string& call) {
  if (call.ends_with("Bool")) return AnimatorParameterType::Bool;
  if (call.ends_with("Float")) return AnimatorParameterType::Float;
  if (call.ends_with("Integer")) return AnimatorParameterType::Int;
  return AnimatorParameterType::Trigger;
}

const char* TypeName(AnimatorParameterType t) {
  switch (t) {
    case AnimatorParameterType::Float: return "Float";
    case AnimatorParameterType::Int: return "Int";
    case AnimatorParameterType::Bool: return "Bool";
    case AnimatorParameterType::Trigger: return "Trigger";
  }
  return "?";
}
}  // namespace

void ScanSource(const std::string& text, const std::string& file, std::vector<CodeName>& out) {
  std::istringstream in(text);
  std::string line;
  // The count also advances over skipped lines, so the reported number is the line's real place in
  // the file.
  for (int n = 1; std::getline(in, line); ++n) {
    size_t first = line.find_first_not_of(" \t");
    if (first != std::string::npos && line.compare(first, 2, "//") == 0) continue;
    std::string where = file + ":" + std::to_string(n);
    for (const std::regex* re : {&kTagCall, &kTagCompare})
      for (std::sregex_iterator it(line.begin(), line.end(), *re), end; it != end; ++it)
        out.push_back({(*it)[1].str(), true, AnimatorParameterType::Trigger, where});
    for (std::sregex_iterator it(line.begin(), line.end(), kParameterCall), end; it != end; ++it)
      out.push_back({(*it)[2].str(), false, TypeOfCall((*it)[1].str()), where});
  }
}

std::vector<CodeName> ScanSourceTree(const std::string& root) {
  std::vector<fs::path> files;
  for (auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file() && (e.path().extension() == ".cpp" || e.path().extension() == ".h"))
      files.push_back(e.path());
  // Directory iteration has no fixed order; sorting keeps the reports the same from run to run.
  std::sort(files.begin(), files.end());
  std::vector<CodeName> out;
  for (const fs::path& p : files) {
    std::ifstream f(p);
    std::stringstream text;
    text << f.rdbuf();
    ScanSource(text.str(), fs::relative(p, root).generic_string(), out);
  }
  return out;
}

// Adds to `out` without clearing it, so repeated calls build the union over several scenes. A
// parameter keeps every type it is declared with.
void CollectLevelNames(const Scene& scene, LevelNames& out) {
  scene.ForEachObject([&out](GameObject& g) {
    out.tags.insert(g.tag);
    if (auto* a = g.GetComponent<Animator>())
      for (const AnimatorParameter& p : a->parameters) out.parameters[p.name].insert(p.type);
  });
}

std::vector<CodeNameProblem> CheckCodeNames(const std::vector<CodeName>& code, const LevelNames& level) {
  std::vector<CodeNameProblem> out;
  for (const CodeName& c : code) {
    if (c.isTag) {
      if (!level.tags.contains(c.name))
        out.push_back({c.name, c.where + ": tag \"" + c.name + "\" is carried by no object of the level"});
      continue;
    }
    // One matching type among the declared ones is enough. With "Open" declared only as Trigger,
    // SetTrigger passes and SetBool is reported as a Bool.
    auto it = level.parameters.find(c.name);
    if (it == level.parameters.end()) {
      out.push_back({c.name, c.where + ": animator parameter \"" + c.name + "\" is declared by no animator of the level"});
    } else if (!it->second.contains(c.type)) {
      std::string declared;
      for (AnimatorParameterType t : it->second) declared += std::string(declared.empty() ? "" : ", ") + TypeName(t);
      out.push_back({c.name, c.where + ": animator parameter \"" + c.name + "\" is used as a " + TypeName(c.type) +
                                 ", the level declares it as " + declared});
    }
  }
  return out;
}
