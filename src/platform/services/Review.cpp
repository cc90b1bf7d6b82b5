/*
 * Imitates a store's review flow with two timed operations: a request that yields an info text or
 * an error code, and a dialog. Nothing is called back; callers poll isDone(), which reads the
 * clock.
 */
#include "platform/services/Review.h"

#include <algorithm>

#include "platform/services/ServiceSettings.h"
#include "platform/scene/StaticState.h"
#include "platform/time/Time.h"

namespace {
struct ReviewState {
  // Weak, so the dialog counts as open only while someone still holds the operation that
  // LaunchReviewFlow() returned.
  std::weak_ptr<ReviewOperation> dialog;
  bool waitForClose = false;
  int shown = 0;
};
ReviewState& S() {
  static ReviewState s;
  return s;
}
}  // namespace

std::shared_ptr<ReviewOperation> Review::RequestReviewFlow() {
  auto op = std::make_shared<ReviewOperation>();
  op->due = Clock::Now() + std::max(0.0, ServiceSettings::Number("review", "requestSeconds", 0.5));
  op->errorCode = static_cast<int>(ServiceSettings::Number("review", "errorCode", 0));
  // No review service on the device (a desktop): the request fails at once, and no dialog ever shows.
  if (!ServiceSettings::Flag("review", "available", true)) {
    op->due = Clock::Now();
    op->errorCode = kNoReviewService;
  }
  if (op->errorCode == 0) op->info = "review-info";
  return op;
}

std::shared_ptr<ReviewOperation> Review::LaunchReviewFlow(const std::string& info) {
  auto op = std::make_shared<ReviewOperation>();
  op->dialog = true;
  op->due = Clock::Now() + std::max(0.0, ServiceSettings::Number("review", "dialogSeconds", 3));
  // An empty info changes only this text: the dialog still opens and is counted.
  op->info = info.empty() ? "no review information" : "completed";
  S().dialog = op;
  ++S().shown;
  return op;
}

bool Review::isDone(const ReviewOperation& op) {
  // While a window waits, the time set for a dialog does not end it; it stays open until closed.
  // Requests still finish by the clock.
  if (op.dialog && S().waitForClose) return op.closed;
  return op.closed || Clock::Now() + 1e-9 >= op.due;
}

bool Review::dialogOpen() {
  auto op = S().dialog.lock();
  return op && !isDone(*op);
}

void Review::CloseDialog() {
  if (auto op = S().dialog.lock()) op->closed = true;
}

void Review::SetWaitForClose(bool wait) { S().waitForClose = wait; }
int Review::dialogsShown() { return S().shown; }

void Review::Reset() {
  bool wait = S().waitForClose;
  S() = ReviewState{};
  S().waitForClose = wait;
}

// The review dialog's state belongs to the run.
REGISTER_STATIC(Review, StaticLifetime::Run, &Review::Reset);
