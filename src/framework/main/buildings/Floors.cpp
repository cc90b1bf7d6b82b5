/*
 * Builds the world's root shop from the first template and afterwards compares the stored
 * construction count with what stands. Start stops with a warning when there is no template or no
 * shop on it; otherwise it initialises the shop before starting the check, which waits for the end
 * of the frame and corrects the counter if the two differ.
 */
#include "framework/main/buildings/Floors.h"

#include "core/GameManager.h"
#include "core/SceneUtility.h"
#include "framework/base/buildings/ConstructorBase.h"
#include "framework/base/buildings/ShopBase.h"
#include "framework/main/buildings/Activators.h"
#include "platform/log/Log.h"

namespace Velmor::Engines::Dravik::Main {

using Base::ShopBase;

// The file name wins over the live object; with neither the result is empty.
std::string Floors::TemplateName(const TemplateRef& t) {
  if (!t.name.empty()) {
    size_t slash = t.name.find_last_of('/');
    return slash == std::string::npos ? t.name : t.name.substr(slash + 1);
  }
  if (GameObject* live = t.live.get()) return live->name;
  return "";
}

void Floors::Start() {
  if (shops.empty() || shops[0].empty()) {
    Log::Warning("[BUILD] {0}: no shop template; the world has no buildings", gameObject()->path());
    return;
  }
  GameObject* root = Base::VelmorInstantiate(shops[0], nullptr);
  if (!root) return;  // Instantiate has said why
  ShopBase* shop = root->GetComponent<ShopBase>();
  if (!shop) {
    Log::Warning("[BUILD] {0}: the shop template has no shop on its root", gameObject()->path());
    return;
  }
  shop->Init(nullptr, TemplateName(shops[0]), false);
  StartCoroutine(CheckConstructionCount(root));
}

Routine Floors::CheckConstructionCount(Ref<GameObject> root) {
  co_await WaitForEndOfFrame();
  if (!root) co_return;
  // The constructions the counter counts are those with an EventActivator (it adds one per live build).
  int standing = 0;
  // Inactive children are searched too (the true), and an activator without a constructor beside
  // it is skipped. A counter of 7 with 5 built ones is set to 5.
  for (EventActivator* counted : root->GetComponentsInChildren<EventActivator>(true))
    if (auto* c = counted->GetComponent<Base::ConstructorBase>(); c && c->isBuilt()) ++standing;
  int counter = GameManager::TotalConstructionsBought();
  if (counter == standing) co_return;
  Log::Warning("[STORE] \"{0}\" holds {1}; {2} is used (the counted constructions standing)",
               GameManager::kConstructionCountKey, counter, standing);
  GameManager::setTotalConstructionsBought(standing);
}

}  // namespace Velmor::Engines::Dravik::Main

using Velmor::Engines::Dravik::Main::Floors;
REGISTER_TYPE(Floors) { t.Field("shops", &Floors::shops); }
