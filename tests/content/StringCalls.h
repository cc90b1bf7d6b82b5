#pragma once
// Resolves every call the content makes by a name: button bindings, upgrade level methods, configured field
// overrides, animator events and activator targets. Each problem is one line naming the object and the name
// that does not resolve.
#include <set>
#include <string>
#include <vector>

class Scene;

struct StringCallContext {
  // The scene is the level (references and object names resolve inside it); false for a template loaded
  // on its own, whose references into the level cannot resolve.
  bool isLevel = true;
  // Registered class names that some template holds: upgrade methods may target objects made at run time.
  std::set<std::string> templateClasses;
};

std::vector<std::string> CheckStringCalls(const Scene& scene, const StringCallContext& context);
