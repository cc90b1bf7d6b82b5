/*
 * Starts the SDK's dependency check in a coroutine and opens the gate for its events once the
 * check succeeds.
 */
#include "services/ServicesInitializer.h"

#include "platform/log/Log.h"
#include "platform/services/AnalyticsSinks.h"
#include "services/Analytics.h"

REGISTER_TYPE(ServicesInitializer) {}

void ServicesInitializer::Start() { StartCoroutine(Initialize()); }

Routine ServicesInitializer::Initialize() {
  // Closed first, so that no event passes while the check runs.
  ServicesInitializerState::setAppReady(false);
  Log::Info("[VELMOR][FIR] Initializing {0}", AnalyticsSinks::CrashSdkName());
  std::shared_ptr<AnalyticsSinks::DependencyCheck> check = AnalyticsSinks::CheckAndFixDependencies();
  // The predicate borrows a raw pointer; check owns the object and lives in the coroutine frame,
  // which outlasts the wait.
  AnalyticsSinks::DependencyCheck* c = check.get();
  auto done = [c] { return AnalyticsSinks::isDone(*c); };
  co_await WaitUntil(done);
  if (!c->available) {
    Log::Error("Could not resolve all {0} dependencies: {1}", AnalyticsSinks::CrashSdkName(), c->status);
    co_return;
  }
  ServicesInitializerState::setAppReady(true);
  Log::Info("[VELMOR][FIR] {0} initialized, crash collection enabled: {1}", AnalyticsSinks::CrashSdkName(),
            ToText(AnalyticsSinks::IsCrashCollectionEnabled()));
}
