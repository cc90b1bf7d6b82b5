#include "economy/MoneyStackerGeneric.h"

#include <algorithm>

#include "core/CurrentGame.h"
#include "core/DebugKeys.h"
#include "core/GameSounds.h"
#include "core/SceneUtility.h"
#include "framework/base/actors/Player.h"
#include "framework/base/buildings/BuildingBase.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/math/Math.h"
#include "platform/physics/Colliders.h"
#include "platform/random/Random.h"
#include "platform/scene/Instantiate.h"
#include "platform/services/Haptics.h"
#include "platform/tween/Tweens.h"

using Velmor::Engines::Dravik::Base::BuildingBase;
using Velmor::Engines::Dravik::Base::Player;
using Velmor::Engines::Dravik::Base::TransformExtensions;

REGISTER_TYPE(MoneyStackerGeneric) {
  t.Field("topMoneyLayer", &MoneyStackerGeneric::topMoneyLayer);
  t.Field("moneyTile", &MoneyStackerGeneric::moneyTile);
  t.Field("currencyPerMoneyItem", &MoneyStackerGeneric::currencyPerMoneyItem);
  t.Field("moneyPrefab", &MoneyStackerGeneric::moneyPrefab);
  t.Field("moneyBlast", &MoneyStackerGeneric::moneyBlast);
  t.Field("collectedMoneyAmount", &MoneyStackerGeneric::collectedMoneyAmount);
  t.Field("collectedMoneyAfterWait", &MoneyStackerGeneric::collectedMoneyAfterWait);
  t.Field("moneyStackWaitTime", &MoneyStackerGeneric::moneyStackWaitTime);
  t.Field("multiplier", &MoneyStackerGeneric::multiplier);
  t.Field("moneyFloor", &MoneyStackerGeneric::moneyFloor);
  t.Field("xLimit", &MoneyStackerGeneric::xLimit);
  t.Field("zLimit", &MoneyStackerGeneric::zLimit);
  t.Field("xFirst", &MoneyStackerGeneric::xFirst);
}

namespace {
constexpr float kCollectStep = 0.1f;
constexpr float kTimeTolerance = 1e-6f;  // the routines' own tolerance for time comparisons
}  // namespace

const std::string& MoneyStackerGeneric::storageKey() {
  if (_storageKey.empty()) {
    BuildingBase* building = GetComponentInParent<BuildingBase>(true);
    _storageKey = building ? building->storageKey() + "_" + gameObject()->name : gameObject()->name;
  }
  return _storageKey;
}

const StoredKey MoneyStackerGeneric::kTotalKey{"MoneyStackerGeneric", "building key_object", "MoneyStacker_",
                                              "_total_money"};

bool MoneyStackerGeneric::MoneyOfferNow(MoneyOffer& out) {
  if (totalMoney() <= 0) return false;
  out.where = transform();
  out.priority = kCollect;
  return true;
}

int MoneyStackerGeneric::totalMoney() { return _total.get(); }

void MoneyStackerGeneric::setTotalMoney(int value) { _total.set(value); }

void MoneyStackerGeneric::Start() {
  storageKey();
  if (!topMoneyLayer) topMoneyLayer = transform();
  if (currencyPerMoneyItem <= 0 || xLimit <= 0 || zLimit <= 0)
    Log::Warning("[MONEY] {0}: currencyPerMoneyItem {1}, xLimit {2} and zLimit {3} must be positive; no bills shown",
                 gameObject()->path(), currencyPerMoneyItem, xLimit, zLimit);

  int layers = moneyFloor;
  if (GameObject* tile = moneyTile.get()) {
    if (Renderer* r = tile->GetComponentInChildren<Renderer>(true)) moneyTileMaterials = r->materials;
    layers = 1;
  }
  BuildMoneyNodes(layers);
  ReorderMoney();
}

void MoneyStackerGeneric::BuildMoneyNodes(int layers) {
  if (moneyPrefab.empty()) {
    Log::Warning("[MONEY] {0}: no moneyPrefab; the pile shows no bills", gameObject()->path());
    return;
  }
  Transform* parent = topMoneyLayer.get();
  for (int y = 0; y < layers; ++y)
    for (int b = 0; b < xLimit; ++b)
      for (int a = 0; a < zLimit; ++a) {
        GameObject* bill = Instantiate(moneyPrefab, parent);
        if (!bill) return;  // Instantiate has said why
        // Every bill is a copy of the same template: measure the first one.
        if (moneyNodes.empty()) _meshExtents = TransformExtensions::GetLocalBoundsForObject(bill->transform()).extents;
        moneyIndexVector = Vec3{static_cast<float>(a), static_cast<float>(y), static_cast<float>(b)};
        const Vec3& ext = _meshExtents;
        float along = static_cast<float>(xFirst ? a : b), across = static_cast<float>(xFirst ? b : a);
        bill->transform()->setLocalPosition(Vec3{2 * ext.x * along, 2 * ext.y * moneyIndexVector.y, 2 * ext.z * across});
        bill->SetActive(false);
        moneyNodes.push_back(bill);
      }
}

void MoneyStackerGeneric::Update() {
  if (DebugKeys::enabled() && Input::GetKeyDown(KeyCode::X)) AddMoney(30);
}

void MoneyStackerGeneric::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag("Player")) return;
  Player* player = other.GetComponentInParent<Player>(true);
  if (!player) {
    Log::Warning("[MONEY] {0}: {1} is tagged \"Player\" but carries no Player; the pile does not pay it",
                 gameObject()->path(), other.gameObject()->path());
    return;
  }
  // A second enter without an exit would otherwise leave the first collection running with nothing to stop it.
  StopCollection();
  _collector = player->transform();
  // The routine runs on the player, so that stopping all of the player's routines (getting into a vehicle)
  // stops the collection too.
  _collectorHost = player;
  _moneyCollectRoutine = player->StartCoroutine(CollectMoneyCR());
}

void MoneyStackerGeneric::OnTriggerExit(Collider& other) {
  if (!other.CompareTag("Player")) return;
  StopCollection();
}

// The routine reads the pile at every step: it must not outlive the pile, nor run while the pile's object is
// off (switching only this component off leaves it running, as it would on the pile itself).
void MoneyStackerGeneric::OnDisable() {
  if (!gameObject()->activeInHierarchy()) StopCollection();
}
void MoneyStackerGeneric::OnDestroy() { StopCollection(); }

void MoneyStackerGeneric::StopCollection() {
  if (Behaviour* host = _collectorHost.get(); host && _moneyCollectRoutine.isRunning())
    host->StopCoroutine(_moneyCollectRoutine);
  _moneyCollectRoutine = RoutineHandle();
  _collectorHost = nullptr;
  // The flow has ended: the pile and the balance are written together.
  _total.flush();
}

void MoneyStackerGeneric::Collect(int given, bool write) {
  // One flow between two stored values: both ends are held and written together (the link), so every commit
  // has each bill either in the pile or in the balance.
  Stored::Link(_total, CurrentGame::storedMoney());
  int left = totalMoney() - given;
  _total.hold(left);
  CurrentGame::holdMoney(Mathf::SaturatingAdd(CurrentGame::money(), Mathf::SaturatingMultiply(given, multiplier)));
  // An emptied pile ends the flow.
  if (write || left <= 0) _total.flush();
}

void MoneyStackerGeneric::AddMoney(int money) {
  setTotalMoney(Mathf::SaturatingAdd(totalMoney(), money));
  ReorderMoney();
}

void MoneyStackerGeneric::AddMoneyInInstalments(int money, int shownNow) {
  _heldBack = Mathf::SaturatingAdd(_heldBack, std::max(0, money - std::max(0, shownNow)));
  AddMoney(money);
}

void MoneyStackerGeneric::ShowHeldBack(int money) {
  _heldBack = std::max(0, _heldBack - std::max(0, money));
  ReorderMoney();
}

int MoneyStackerGeneric::shownMoney() {
  int total = std::max(0, totalMoney());
  return total - std::min(total, _heldBack);
}

Routine MoneyStackerGeneric::CollectMoneyCR() {
  // The host is the player, not the pile: the pile stops the routine when it goes, and is checked anyway.
  Ref<MoneyStackerGeneric> self = this;
  // However the routine ends (the player leaves, gets into a vehicle, goes), the held flow is written.
  struct FlowEnd {
    Ref<MoneyStackerGeneric> pile;
    ~FlowEnd() {
      if (MoneyStackerGeneric* p = pile.get()) p->_total.flush();
    }
  } flowEnd{self};
  float elapsed = 0;
  // While a collection lasts, the pile and the balance are written together about once a game second: a kill
  // loses at most that much of it, and what it loses is still in the pile.
  FlowPace pace;
  pace.Start();
  for (;;) {
    if (!self) co_return;
    int total = totalMoney();
    if (total > collectedMoneyAmount) {
      int take = elapsed > moneyStackWaitTime + kTimeTolerance ? collectedMoneyAfterWait : collectedMoneyAmount;
      // A step may ask for more than the pile holds; only what the pile gives reaches the balance.
      int given = std::min(take, total);
      bool write = pace.Due();
      Collect(given, write);
      if (write) pace.Wrote();
      if (ParticleSystem* blast = moneyBlast.get()) {
        if (Transform* who = _collector.get()) blast->transform()->setPosition(who->position() + Vec3{0, 1, 0});
        blast->Play();
      }
      Haptics::Light();
      GameSounds::Play("coin");
      ReorderMoney();
    } else if (total > 0) {
      // The last small remainder goes at once, without a burst; the pile is empty, so the flow is written.
      Collect(total, true);
      ReorderMoney();
      pace.Wrote();
    }
    elapsed += kCollectStep;
    co_await WaitForSeconds(kCollectStep);
  }
}

void MoneyStackerGeneric::LayoutTile(int fullLayers) {
  const Vec3& ext = _meshExtents;
  float e = static_cast<float>(fullLayers), x = static_cast<float>(xLimit), z = static_cast<float>(zLimit);
  if (Transform* top = topMoneyLayer.get()) top->setLocalPosition(Vec3{0, 2 * ext.y * e, 0});
  GameObject* tile = moneyTile.get();
  if (!tile) return;
  // Without a full layer there is nothing to stand for: a tile of no height would show as a dark sheet.
  tile->SetActive(fullLayers > 0);
  // The tile is one bill at scale 1, stretched over the full layers.
  tile->transform()->setLocalScale(Vec3{z, e, x});
  tile->transform()->setLocalPosition(Vec3{ext.x * z - ext.x, ext.y * e - ext.y, ext.z * x - ext.z});
  // Top face, the two side faces: one bill texture per bill.
  const Vec2 tiling[3] = {{z, x}, {1, e}, {z, e}};
  Renderer* r = tile->GetComponentInChildren<Renderer>(true);
  for (size_t i = 0; i < 3; ++i) {
    if (i < moneyTileMaterials.size()) moneyTileMaterials[i].textureScale = tiling[i];
    if (r && i < r->materials.size()) r->materials[i].textureScale = tiling[i];
  }
}

void MoneyStackerGeneric::ReorderMoney() {
  if (currencyPerMoneyItem <= 0 || xLimit <= 0 || zLimit <= 0) return;
  int items = shownMoney() / currencyPerMoneyItem;
  int target = items;
  int perLayer = xLimit * zLimit;
  if (moneyTile) {
    target = items % perLayer;
    LayoutTile(items / perLayer);
  }
  auto node = [this](int i) -> GameObject* {
    return i >= 0 && i < static_cast<int>(moneyNodes.size()) ? moneyNodes[static_cast<size_t>(i)].get() : nullptr;
  };
  while (target != _orderedMoneyCount) {
    if (target < _orderedMoneyCount) {
      // More bills than the layer count says: a full layer has just gone into the tile, so they vanish at once.
      bool fast = moneyTile && items >= _orderedMoneyCount;
      --_orderedMoneyCount;
      if (GameObject* bill = node(_orderedMoneyCount)) {
        if (fast) {
          Tweens::Kill(bill->transform());
          bill->SetActive(false);
        } else {
          PlayMoneyCollectAnim(bill, false);
        }
      }
    } else {
      // One node always stays hidden.
      if (_orderedMoneyCount >= static_cast<int>(moneyNodes.size()) - 1) return;
      if (GameObject* bill = node(_orderedMoneyCount)) PlayMoneyGenerateAnim(bill);
      ++_orderedMoneyCount;
    }
  }
}

void MoneyStackerGeneric::PlayMoneyGenerateAnim(GameObject* money) {
  if (!money) return;
  Transform* t = money->transform();
  Tweens::Kill(t);
  t->setLocalScale(Vec3{0, 0, 0});
  money->SetActive(true);
  Tweens::Scale(t, Vec3::one(), 0.4f).SetEase(Ease::OutBack);
}

void MoneyStackerGeneric::PlayMoneyCollectAnim(GameObject* money, bool onlyBlast) {
  if (onlyBlast || !money) return;
  Transform* bill = money->transform();
  Tweens::Kill(bill);
  money->SetActive(false);
  GameObject* copy = Instantiate(moneyPrefab, bill->position(), bill->rotation());
  if (!copy) return;
  Transform* t = copy->transform();
  if (Transform* who = _collector.get())
    Tweens::Move(t, who->position() + Vec3{0, 1.2f, 0}, 0.35f).SetEase(Ease::InCubic);
  float rx = static_cast<float>(Random::Range(0, 180));
  float ry = static_cast<float>(Random::Range(0, 180));
  float rz = static_cast<float>(Random::Range(0, 180));
  Tweens::Rotate(t, Vec3{rx, ry, rz}, 0.5f);
  Ref<GameObject> flying = copy;
  Tweens::Scale(t, Vec3{0, 0, 0}, 0.4f).SetEase(Ease::InBack).OnComplete([flying] {
    if (GameObject* g = flying.get()) {
      Tweens::Kill(g->transform());
      Destroy(g);
    }
  });
}
