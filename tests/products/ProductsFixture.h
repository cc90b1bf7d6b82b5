#pragma once
// Product kinds made in code for container and layout tests: each kind copies a live template object (a root
// with an optional box mesh of a given height standing on the origin), so no content files are needed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/base/products/ProductContainerBase.h"
#include "framework/base/products/ProductDefinitionBase.h"
#include "platform/log/Log.h"
#include "platform/mesh/Renderer.h"
#include "support/TestWorld.h"

namespace products_test {

using Velmor::Engines::Dravik::Base::ProductContainerBase;
using Velmor::Engines::Dravik::Base::ProductItem;
using Velmor::Engines::Dravik::Main::ProductDefinition;

// Every log line while alive.
class LogCapture {
 public:
  LogCapture() { id_ = Log::AddListener([this](LogLevel, const std::string& m) { lines.push_back(m); }); }
  ~LogCapture() { Log::RemoveListener(id_); }
  int Count(const std::string& text) const {
    int n = 0;
    for (auto& l : lines) n += l == text;
    return n;
  }
  std::vector<std::string> lines;

 private:
  int id_ = 0;
};

class ProductsTest : public ::testing::Test {
 protected:
  // A kind whose items are `height` tall (a unit-wide box from y 0 to height); height 0: no mesh at all.
  ProductDefinition* Kind(const std::string& name, float height = 0.5f) {
    GameObject* proto = world.Create(name + "Template");
    proto->transform()->setLocalPosition({100, 0, 0});  // out of the way; copies keep the local pose
    if (height > 0) {
      GameObject* mesh = world.Create("Mesh", proto);
      mesh->AddComponent<MeshRenderer>();
      mesh->transform()->setLocalPosition({0, height / 2, 0});
      mesh->transform()->setLocalScale({1, height, 1});
    }
    auto d = std::make_unique<ProductDefinition>();
    d->name = name;
    d->productItemPrefab = TemplateRef{"", proto};
    kinds.push_back(std::move(d));
    return kinds.back().get();
  }
  ProductItem* Make(ProductDefinition* kind, GameObject* parent = nullptr) {
    return kind->Generate(parent ? parent->transform() : nullptr);
  }
  // Pulls a new item of each kind in order.
  void Fill(ProductContainerBase* c, const std::vector<ProductDefinition*>& order) {
    for (auto* k : order) c->Pull(Make(k), nullptr);
  }
  static std::vector<ProductItem*> Items(ProductContainerBase* c) {
    std::vector<ProductItem*> out;
    for (auto& p : c->products) out.push_back(p.get());
    return out;
  }

  TestWorld world;
  std::vector<std::unique_ptr<ProductDefinition>> kinds;
};

inline void ExpectNear(const Vec3& got, const Vec3& want, const std::string& what = "") {
  EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

}  // namespace products_test
