#include "services/RateUs.h"

#include "platform/log/Log.h"
#include "platform/services/Review.h"
#include "core/StoredValue.h"

REGISTER_TYPE(RateUs) {}

namespace {
Ref<RateUs> gInstance;
const StoredKey kUserRatedForm{"RateUs", "", RateUs::kUserRatedKey, ""};
// Only its presence counts.
StoredInt& UserRatedValue() {
  static StoredInt rated{kUserRatedForm, Stored::Global(), 0};
  return rated;
}
}  // namespace

bool RateUs::UserRated() { return UserRatedValue().exists(); }
RateUs* RateUs::instance() { return gInstance.get(); }

void RateUs::Awake() { gInstance = this; }

void RateUs::OnDestroy() {
  if (gInstance.get() == this) gInstance = Ref<RateUs>();
}

bool RateUs::TriggerRateUs(std::function<void()> cb) {
  RateUs* host = gInstance.get();
  if (!host) return false;
  // One flow at a time: placements keep coming while the dialog is up (every barrel the arm takes is one), and
  // each would request and launch the dialog again. The running flow's completion stands for them all.
  if (host->flow_.isRunning()) return true;
  host->flow_ = host->StartCoroutine(host->RateFlow(std::move(cb)));
  return true;
}

Routine RateUs::RateFlow(std::function<void()> cb) {
  co_await NextFrame();
  if (UserRated()) co_return;
  Log::Info("[REVIEW] Initiating play review");
  std::shared_ptr<ReviewOperation> request = Review::RequestReviewFlow();
  ReviewOperation* req = request.get();
  auto requestDone = [req] { return Review::isDone(*req); };
  co_await WaitUntil(requestDone);
  if (req->errorCode == Review::kNoReviewService) {
    // A desktop: nobody to rate the game with. Nothing is stored, nothing shows; said once a level load.
    if (!noServiceSaid_) Log::Info("[REVIEW] No review service on this device; the rate-us flow ends");
    noServiceSaid_ = true;
    co_return;
  }
  Log::Info("[REVIEW] Review dialog ready");
  if (req->errorCode != 0) {
    // Nothing stored: the next eligible interstitial moment asks again.
    Log::Info("[REVIEW] Review Error: {0}", req->errorCode);
    co_return;
  }
  std::shared_ptr<ReviewOperation> launch = Review::LaunchReviewFlow(req->info);
  ReviewOperation* dialog = launch.get();
  auto dialogDone = [dialog] { return Review::isDone(*dialog); };
  co_await WaitUntil(dialogDone);
  Log::Info("[REVIEW] Review submitted: {0}", dialog->info);
  UserRatedValue().set(1);
  if (cb) cb();
}
