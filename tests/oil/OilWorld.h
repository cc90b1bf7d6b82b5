#pragma once
// The oil corner of the level built in code on the shared GameWorld: the oil player with its body, an oil shop
// with a field, a tank with slots and a garage; holes and drillers come from the level's own templates
// (oil/PetrolHole, oil/Driller).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "camera/CameraFocusManager.h"
#include "core/Lazy.h"
#include "core/Vehicle.h"
#include "framework/main/buildings/ProductCapacityCanvas.h"
#include "oil/Driller.h"
#include "oil/DrillerGarage.h"
#include "oil/OilShop.h"
#include "oil/OilTank.h"
#include "oil/PetrolHole.h"
#include "platform/camera/Camera.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "player/PlayerOil.h"
#include "services/MyAdManager.h"
#include "support/GameWorld.h"

using Velmor::Engines::Dravik::Base::PlayerOil;
using Velmor::Engines::Dravik::Main::ProductCapacityCanvas;

class OilWorld {
 public:
  OilWorld() {
    focus = world.MakeFocusManager();
    OilPlayer& op = world.MakeOilPlayer({0, true, false});
    Lazy::mainCameraTransform = op.camera->transform();
    player = op.player;
    player->joystick = true;
    op.root->transform()->setPosition({-30, 0, 0});
    op.capsule->radius = 0.4f;

    shopObject = world.Create("OilShop");
    shop = shopObject->AddComponent<OilShop>();
  }

  // The field at `centre` with `startingCount` holes on a first start (created, so Awake runs now).
  PetrolHolesArea* MakeField(int startingCount = 0, Vec3 centre = {0, 0, 0}) {
    GameObject* g = world.Create("OilField", shopObject);
    g->SetActive(false);
    g->transform()->setPosition(centre);
    field = g->AddComponent<PetrolHolesArea>();
    field->petrolHolePrefab.name = "oil/PetrolHole";
    field->startingCount = startingCount;
    shop->petrolholesArea = field;
    g->SetActive(true);
    return field;
  }

  OilTank* MakeTank(int slots = 3, Vec3 at = {0, 0, 30}) {
    GameObject* g = world.Create("OilTank");
    g->transform()->setPosition(at);
    tank = g->AddComponent<OilTank>();
    for (int i = 0; i < slots; ++i) {
      OilTankDrillerConnection c;
      c.tankSlot = world.Create("Slot_" + std::to_string(i), g)->transform();
      tank->connections.push_back(c);
    }
    return tank;
  }

  // An unlocked garage at `at` under the shop (its Start runs with the next frame).
  DrillerGarage* MakeGarage(const std::string& name = "Garage", Vec3 at = {-20, 0, 0}) {
    GameObject* g = world.Create(name, shopObject);
    g->transform()->setPosition(at);
    garage = g->AddComponent<DrillerGarage>();
    garage->drillerPrefab.name = "oil/Driller";
    garage->timerText = world.Create("Timer", g)->AddComponent<Text>();
    garage->adImageGameobject = world.Create("Badge", g);
    return garage;
  }

  // The hole `name` at `local` in the field (a reloaded hole: no indicator).
  PetrolHole* AddHole(const std::string& name, Vec3 local) { return field->CreatePetrolHole(local, name); }

  // The drillers under the garage, in child order.
  std::vector<Driller*> Drillers() const {
    std::vector<Driller*> out;
    if (!garage) return out;
    for (Driller* d : garage->GetComponentsInChildren<Driller>(true)) out.push_back(d);
    return out;
  }

  GameWorld world;
  CameraFocusManager* focus = nullptr;
  PlayerOil* player = nullptr;
  GameObject* shopObject = nullptr;
  OilShop* shop = nullptr;
  PetrolHolesArea* field = nullptr;
  OilTank* tank = nullptr;
  DrillerGarage* garage = nullptr;
};
