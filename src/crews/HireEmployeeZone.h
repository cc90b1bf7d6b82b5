#pragma once
// A hiring zone: it walks the next candidate out of its building to a waiting point, where the candidate
// stands with its hire-me sign until the player pays for it by standing in the zone (the balance drains in
// growing ticks of 1, 2, 4, ... every 0.1 s) or, for a candidate offered for free (price -1), by standing
// still in the zone until a rewarded video has been watched. A hired worker joins its crew: the barrel crew
// or the pump attendants. The zone saves how many were hired and what is still owed for the current one,
// and brings the hired crew back straight into its waiting line when the game loads. A payment is written as
// a flow: the balance and what is owed together, about once a game second, when the player leaves and when the
// candidate is hired.
#include "core/MoneySources.h"
#include <string>
#include <vector>

#include "framework/base/buildings/StorableBehaviour.h"
#include "platform/object/Asset.h"
#include "platform/routine/Routine.h"

class Animator;
class CanvasGroup;
class Image;
class PumperManager;
class Text;
namespace Velmor::Engines::Dravik::Base {
class ActorBase;
class ActorManagerBase;
}  // namespace Velmor::Engines::Dravik::Base

struct HireEmployeeDefinition {
  REFLECT_RECORD(HireEmployeeDefinition)
  TemplateRef actorPrefab;
  int price = 0;  // -1: hired by watching a rewarded video
};

class HireEmployeeZone : public Velmor::Engines::Dravik::Base::StorableBehaviour, public IMoneySource {
  REFLECT(HireEmployeeZone, StorableBehaviour)
 public:
  enum class ManagerType { BarrelEmployeeManager = 0, PumperManager = 1 };

  // The crew this zone feeds, seen the same way whichever kind it is.
  class WarpManager {
   public:
    Ref<Behaviour> behaviour;
    Transform* GetActorsTransform();
    void AddEmployee(Velmor::Engines::Dravik::Base::ActorBase* actor);
    void GotoWaitQueue(Velmor::Engines::Dravik::Base::ActorBase* actor);
    int GetActorCount();

   private:
    Velmor::Engines::Dravik::Base::ActorManagerBase* crew();
    PumperManager* pumpers();
  };

  ManagerType managerType = ManagerType::BarrelEmployeeManager;
  WarpManager manager;
  std::vector<HireEmployeeDefinition> definitions;
  Ref<Transform> spawnPoint;
  Ref<Transform> waitPoint;
  Ref<Animator> buildingAnimator;
  Ref<Image> progressImage;
  Ref<Image> _bg;
  Ref<Image> _icon;
  Ref<Image> _frame;
  Ref<Text> priceText;
  Ref<GameObject> intractionArea;
  Ref<GameObject> moneyIcon;
  Ref<GameObject> rewardIcon;
  Ref<CanvasGroup> canvasGroup;
  RoutineHandle interactCoroutine;
  bool available = false;
  bool rewardAvailable = false;
  bool hire = false;
  RoutineHandle shakeRoutine;

  // Saved under storageKey() + "_currentDefIndex" (within the list) and + "_money" (the current definition's
  // price when missing, at most that price).
  static const StoredKey kIndexKey, kMoneyKey;
  int currentDefIndex();
  void setCurrentDefIndex(int index);
  int requiredMoney();
  void setRequiredMoney(int money);
  const HireEmployeeDefinition* currentDefinion();

  void Load() override;
  // A waiting candidate whose price the balance covers: the guide shows it beside the affordable pay zones.
  bool MoneyOfferNow(MoneyOffer& out) override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

  void AddEmployee(int index);
  void Hire(bool withRewardAd);
  void ShakeConstructionSite(bool shakeColor, float lifetime, float freq);
  Routine CandidateCR();
  Routine MoneyCR();
  Routine RewardHireCR();
  Routine RewardWaitCR();
  Routine ShakeCR(bool shakeColor, float lifetime, float freq);

 private:
  void CompleteHire();
  // One step of a payment: the balance and what is still owed, held as the two ends of one flow.
  void HoldPayment(int balance, int owed);
  void Join(Velmor::Engines::Dravik::Base::ActorBase* actor, bool started);
  int lastIndex() const { return static_cast<int>(definitions.size()) - 1; }
  Ref<Velmor::Engines::Dravik::Base::ActorBase> _candidate;
  // What the candidate would save (its carried stack) waits until it has joined and has its own name.
  std::vector<Ref<Velmor::Engines::Dravik::Base::StorableBehaviour>> _candidateStores;
  StoredInt _index{kIndexKey, storedOwner(), 0,
                   Stored::Between(0, std::function<int()>([this] { return std::max(lastIndex(), 0); }),
                                   "the zone's list of candidates")};
  StoredInt _money{kMoneyKey, storedOwner(), [this] {
                     const HireEmployeeDefinition* def = currentDefinion();
                     return def ? def->price : 0;
                   },
                   {[this] { return std::min(_money.defaultValue(), 0); },
                    [this] { return std::max(_money.defaultValue(), 0); }, "the candidate's price"}};
};

template <>
struct EnumNames<HireEmployeeZone::ManagerType> {
  static std::vector<std::string> names() { return {"BarrelEmployeeManager", "PumperManager"}; }
};
