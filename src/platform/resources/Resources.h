#pragma once
// Content by name: product definition assets (content/resources/<Name>.json) and template files
// (content/templates/<Name>.json, popups and overlays in subfolders such as "Popups/Upgrade").
//
// The content root is $CRUDEWORKS_CONTENT when set, else the build's content folder (CRUDEWORKS_CONTENT_DIR);
// SetContentRoot overrides both. Assets are loaded once and kept for the run: loading a name twice gives the
// same object, so assets compare by identity. An unknown name gives null; the caller decides what to log.
//
// An asset file: { "type": "ProductDefinition", "title": "Barrel", "productItemPrefab": "template:Barrel", ... }
// with the registered fields of its type by name (value forms in platform/json/FieldJson.h).
#include <memory>
#include <string>
#include <vector>

#include "platform/json/FieldJson.h"
#include "platform/json/Json.h"
#include "platform/object/Asset.h"

class Resources {
 public:
  static std::string ContentRoot();
  // Replaces the content root (empty: back to the default) and forgets cached templates and asset names.
  // Assets already handed out stay alive, so pointers held by components never dangle.
  static void SetContentRoot(const std::string& path);

  static std::string ResourcePath(const std::string& name);  // <root>/resources/<name>.json
  static std::string TemplatePath(const std::string& name);  // <root>/templates/<name>.json
  // Names are relative paths below their folder: no "..", no leading "/", no backslashes.
  static bool IsSafeName(const std::string& name);

  static Asset* Load(const std::string& name);
  template <class T>
  static T* Load(const std::string& name) {
    return dynamic_cast<T*>(Load(name));
  }
  // Every asset below content/resources/<folder> (all of it by default), in path order.
  static std::vector<Asset*> LoadAll(const std::string& folder = "");
  template <class T>
  static std::vector<T*> LoadAll(const std::string& folder = "") {
    std::vector<T*> out;
    for (Asset* a : LoadAll(folder))
      if (T* t = dynamic_cast<T*>(a)) out.push_back(t);
    return out;
  }

  // A template file, parsed once per run (null when missing or unreadable; a parse error is logged once).
  static std::shared_ptr<const Json> TemplateJson(const std::string& name);
  static bool TemplateExists(const std::string& name) { return TemplateJson(name) != nullptr; }
};

// Field values that name content: assets read "product:Name" through Resources::Load and a template named by
// a value must exist as a template file. Asset files read their fields through it; the scene's context
// (platform/scene/SceneJson.h) adds scene references.
class ContentJsonContext : public FieldJsonContext {
 public:
  Object* ReadReference(const Json& value, std::string& why) override;
  bool TemplateExists(const std::string& name, std::string& why) override;
};
