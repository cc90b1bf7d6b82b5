/*
 * Shows a filling ring for each container in progress. StartProgress reuses the container's ring
 * or copies the template, records the pair in containersDict and starts a fill tween. Both
 * StopProgress and the tween's completion end in RemoveRing, which drops the entry and destroys
 * the ring.
 */
#include "framework/main/buildings/ProductProgressCanvas.h"

#include "core/SceneUtility.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"

namespace Velmor::Engines::Dravik::Main {

void ProductProgressCanvas::SetProductDefiniton(Base::ProductDefinitionBase* _definiton) {
  if (_definiton && productImage) productImage->sprite = _definiton->icon;
}

void ProductProgressCanvas::StartProgress(GameObject* _container, float _duration) {
  Image* ring = nullptr;
  for (auto& [key, image] : containersDict)
    if (_container && key.get() == _container) ring = image.get();
  if (ring) {
    // The old fill has to stop first: it would drive the same ring as the new one, and its
    // completion would remove the ring early.
    Tweens::Kill(ring);
    ring->SetFillAmount(0);
  } else {
    Image* tmpl = progressImage.get();
    if (!_container || !tmpl) return;
    // The count is taken before the new entry is added, so the first ring gets factor 1.0, the
    // second 1.1 and the third 1.2.
    float factor = 1.0f + 0.1f * static_cast<float>(containersDict.size());
    ring = Base::VelmorInstantiate(tmpl, tmpl->transform()->parent());
    if (!ring) return;
    ring->gameObject()->SetActive(true);  // the template may be kept hidden
    if (auto* rt = dynamic_cast<RectTransform*>(ring->transform()))
      rt->sizeDelta = rt->sizeDelta * factor;
    else
      ring->transform()->setLocalScale(ring->transform()->localScale() * factor);
    containersDict.emplace_back(_container, ring);
  }
  // The callback holds Refs rather than raw pointers, because the canvas or the container may be
  // destroyed before the fill ends.
  Ref<GameObject> key = _container;
  Ref<Image> ringRef = ring;
  Ref<ProductProgressCanvas> self = this;
  Tweens::FillAmount(ring, 1, _duration).SetEase(Ease::Linear).OnComplete([self, key, ringRef] {
    ProductProgressCanvas* canvas = self.get();
    if (!canvas) return;
    if (GameObject* c = key.get()) {
      canvas->StopProgress(c, false);
      return;
    }
    // The container is gone: its entry can only be found by its ring.
    for (size_t i = 0; i < canvas->containersDict.size(); ++i)
      if (canvas->containersDict[i].second == ringRef) return canvas->RemoveRing(i);
  });
}

void ProductProgressCanvas::StopProgress(GameObject* _container, bool) {
  // A destroyed container's entry also yields null, so without this check a null argument would
  // match it and remove its ring.
  if (!_container) return;
  for (size_t i = 0; i < containersDict.size(); ++i)
    if (containersDict[i].first.get() == _container) return RemoveRing(i);
}

// The index must be valid. Callers return straight after this call, as the erase shifts the
// entries they were looping over.
void ProductProgressCanvas::RemoveRing(size_t index) {
  // Copied out first, because the erase destroys the pair that holds it.
  Ref<Image> ring = containersDict[index].second;
  containersDict.erase(containersDict.begin() + static_cast<std::ptrdiff_t>(index));
  if (Image* r = ring.get()) {
    Tweens::Kill(r);
    Destroy(r->gameObject());
  }
}

}  // namespace Velmor::Engines::Dravik::Main

using Velmor::Engines::Dravik::Main::ProductProgressCanvas;
REGISTER_TYPE(ProductProgressCanvas) {}
