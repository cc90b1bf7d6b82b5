#pragma once
// A money pile next to a sale point. Sales add money to it, it shows the money as a heap of bills, and the
// player collects it by walking onto it. The amount lying in the pile is stored, so uncollected money
// survives a restart; the bills are rebuilt from it at start.
#include <string>
#include <vector>

#include "core/MoneySources.h"
#include "core/StoredValue.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/math/Math.h"
#include "platform/mesh/Renderer.h"
#include "platform/object/Asset.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Scene.h"

class Collider;

class MoneyStackerGeneric : public Behaviour, public IMoneySource {
  REFLECT(MoneyStackerGeneric, Behaviour)
 public:
  // Parent of the bill nodes (the pile's own node when unset); lifted as full layers go into the tile.
  Ref<Transform> topMoneyLayer;
  // Optional single block standing for every full layer; with it the grid has one layer of bills.
  Ref<GameObject> moneyTile;
  // One hidden bill per grid place, in fill order; built at start.
  std::vector<Ref<GameObject>> moneyNodes;
  int currencyPerMoneyItem = 5;
  RoutineHandle _moneyCollectRoutine;
  // Bills shown right now (the first _orderedMoneyCount of moneyNodes).
  int _orderedMoneyCount = 0;
  TemplateRef moneyPrefab;
  // Burst played at the player on each collection step.
  Ref<ParticleSystem> moneyBlast;
  int collectedMoneyAmount = 10;     // per step during the slow phase
  int collectedMoneyAfterWait = 30;  // per step afterwards
  float moneyStackWaitTime = 0.5f;   // seconds of the slow phase
  int multiplier = 1;                // factor on what reaches the balance
  int moneyFloor = 10;               // bill layers without a tile
  int xLimit = 5;                    // rows
  int zLimit = 10;                   // bills per row
  bool xFirst = true;                // rows run along x (else along z)
  std::string _storageKey;
  Vec3 moneyIndexVector{};
  Vec3 _meshExtents{};
  std::vector<Material> moneyTileMaterials;

  // A pile holding money is money ready to collect: walk over it.
  bool MoneyOfferNow(MoneyOffer& out) override;
  // Money lying in the pile (0 or more): the stored total, or the one held while a collection is not written yet.
  static const StoredKey kTotalKey;
  int totalMoney();
  void setTotalMoney(int value);
  // "MoneyStacker_" + this key + "_total_money": the building's key + "_" + the pile's name (the name alone
  // outside any building). Composed at the first use and fixed afterwards.
  const std::string& storageKey();

  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  void OnDisable() override;
  void OnDestroy() override;

  // Called by sale points with the sale's value.
  void AddMoney(int money);
  // A sale paid in instalments: the whole `money` is stored at once and the bills show `shownNow` of it; the
  // rest appears with ShowHeldBack. So a kill never leaves a sale half paid, and the bills still come in the
  // sale's rhythm.
  void AddMoneyInInstalments(int money, int shownNow);
  void ShowHeldBack(int money);
  // What the bills show: the stored total less what a sale still holds back.
  int shownMoney();
  // Runs on the entering Player while it stands on the pile; never ends by itself.
  Routine CollectMoneyCR();
  // Brings the shown bills (and the tile) in line with totalMoney.
  void ReorderMoney();
  void PlayMoneyGenerateAnim(GameObject* money);
  virtual void PlayMoneyCollectAnim(GameObject* money, bool onlyBlast);

 private:
  void BuildMoneyNodes(int layers);
  void LayoutTile(int fullLayers);
  void StopCollection();
  // A collection step: `given` leaves the pile for the balance, both held; written (both) when `write` or when
  // the pile is empty.
  void Collect(int given, bool write);
  // Whoever walked onto the pile last: the bursts and the flying bills go to it.
  Ref<Transform> _collector;
  // The Player hosting _moneyCollectRoutine.
  Ref<Behaviour> _collectorHost;
  StoredInt _total{kTotalKey, Stored::Given(this, [this] { return storageKey(); }), 0,
                   Stored::AtLeast(0, "a pile holds 0 or more")};
  // Stored already, not shown yet (AddMoneyInInstalments).
  int _heldBack = 0;
};
