#pragma once
// The names the game's code uses by a string and the level must carry: tags it compares or finds objects by,
// and animator parameters it sets or reads. The code is read as text: tags in CompareTag("..."),
// FindWithTag("..."), FindGameObjectsWithTag("..."), `tag == "..."` / `!=` / `=` (a table row's `.tag = "..."`
// included); animator parameters in `->SetTrigger("...")`, `->SetBool`, `->SetFloat`, `->SetInteger`, their
// getters, `->ResetTrigger`, `->IsTriggerSet` and `->TriggerCount` (called through a pointer, as the game does;
// the store is called with `.` and remote configuration with `::`, so neither is taken for an animator).
// Lines that start with `//` are skipped.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"

class Scene;

struct CodeName {
  std::string name;
  bool isTag = true;                                            // else an animator parameter
  AnimatorParameterType type = AnimatorParameterType::Trigger;  // of a parameter, by the call
  std::string where;                                            // "file:line"
};

// What the level's objects carry, over the scene and every template.
struct LevelNames {
  std::set<std::string> tags;
  std::map<std::string, std::set<AnimatorParameterType>> parameters;
};

// One name of the code the level does not carry (or declares with another type).
struct CodeNameProblem {
  std::string name;
  std::string line;
};

// The names in one file's text; `file` goes into `where`.
void ScanSource(const std::string& text, const std::string& file, std::vector<CodeName>& out);
// Every .h and .cpp under `root`, paths relative to it.
std::vector<CodeName> ScanSourceTree(const std::string& root);
void CollectLevelNames(const Scene& scene, LevelNames& out);
std::vector<CodeNameProblem> CheckCodeNames(const std::vector<CodeName>& code, const LevelNames& level);
