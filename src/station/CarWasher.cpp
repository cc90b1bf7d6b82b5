/*
 * Attaches the wash to the gas station and runs its effects and payment. RegisterCR must find a
 * station before it can set Washer; Wash then starts a wash and StopWash ends it.
 */
#include "station/CarWasher.h"

#include "economy/MoneyStackerGeneric.h"
#include "platform/anim/Animator.h"
#include "platform/anim/ParticleSystem.h"
#include "station/GasStation.h"

REGISTER_TYPE(CarWasher) {
  t.Field("RegisteredStation", &CarWasher::RegisteredStation);
  t.Field("washerAnimator", &CarWasher::washerAnimator);
  t.Field("effects", &CarWasher::effects);
  t.Field("money", &CarWasher::money);
}

void CarWasher::Start() { StartCoroutine(RegisterCR()); }

void CarWasher::Wash() {
  if (washerAnimator) washerAnimator->SetTrigger("Wash");
  if (effects) effects->Play();
}

void CarWasher::StopWash() {
  // Paid at the end, so each StopWash adds 25 whether or not Wash ran before it.
  if (money) money->AddMoney(kPaymentPerWash);
  if (effects) effects->Stop();
}

Routine CarWasher::RegisterCR() {
  // Searches again each frame until a station exists; one already assigned in the scene skips the
  // search.
  while (!RegisteredStation) {
    if (Scene* scene = Scene::current()) RegisteredStation = scene->FindObjectOfType<GasStation>();
    if (RegisteredStation) break;
    co_await WaitForEndOfFrame();
  }
  RegisteredStation->Washer = this;
}
