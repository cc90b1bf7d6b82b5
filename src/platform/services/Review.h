#pragma once
// The store's in-app review dialog, simulated: requesting the review flow takes a moment and gives the
// review information or an error code; launching it shows the dialog, which completes without telling
// whether the player rated. Headless the dialog completes after its time; in the window it waits for the
// player to close it. Settings: the "review" section of ServiceSettings (requestSeconds, errorCode: 0 for
// none, dialogSeconds, available: false for a device without the service).
#include <memory>
#include <string>

struct ReviewOperation {
  double due = 0;
  bool dialog = false;  // a launched dialog, not a request
  bool closed = false;  // the player closed the dialog
  int errorCode = 0;    // 0: no error
  std::string info;     // request: the review information; launch: the operation's text
};

class Review {
 public:
  // The request's error code when the device has no review service (the "review" section's "available" false).
  static constexpr int kNoReviewService = -1;

  static std::shared_ptr<ReviewOperation> RequestReviewFlow();
  static std::shared_ptr<ReviewOperation> LaunchReviewFlow(const std::string& info);
  static bool isDone(const ReviewOperation& op);
  // The dialog on screen (the window draws it), and the player's close button.
  static bool dialogOpen();
  static void CloseDialog();
  static void SetWaitForClose(bool wait);
  static int dialogsShown();
  static void Reset();
};
