// Native_Selfad: a self-rendered native ad. The view tells the host where on the screen its ad
// area (`bg`) and its click button lie, the host's ad SDK answers with a short description
// (button text and image addresses), and the view downloads the pictures and shows itself.
// Clicks go back to the host so the SDK counts them.
//
//   enable -> bg hidden -> 0.01 s -> iv(): button background, rectangles, host request
//   host answers "onRetrurnBtnStr" -> bg shown, every other view's ad hidden, pictures loaded
//   click on the button -> host told, bg hidden
//
// Rules the views keep:
//   - At most one view shows its ad: the one that receives an answer hides the others. The ad
//     manager keeps one answer handler, so the latest view to ask gets every answer.
//   - An answer for a view that is gone is dropped (the handler holds a weak handle).
//   - Description: entries "key,value" joined by ";"; only the first two comma fields count, an
//     entry with an empty key is skipped, a missing key reads as empty, the first of a repeated
//     key counts, and a value's ".short.webp" ending is removed.
//   - Pictures come from http(s) addresses (web requests) or, for file:// addresses, from the
//     streaming-assets folder only (engine/net/streaming_assets.h); anything else is refused. A
//     failed download keeps the picture the image had, and a picture that arrives after a newer
//     one was asked for into the same image is dropped.
//   - Rectangle text "x;y;width;height": x and y are the top-left corner's world coordinates, y
//     counted down from the top edge; width and height are scaled from canvas units to screen
//     pixels by the screen size over the root canvas's size taken when the view was enabled.
//
// Sections: settings, run-time state, operations, the description, lifecycle.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/texture.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/image.h"
#include "engine/ui/rect.h"
#include "engine/ui/text.h"

namespace engine {
class RectTransform;
}

class Native_Selfad : public engine::Behaviour {
 public:
  static void Describe(engine::FieldBuilder<Native_Selfad>& f);  // fields as scene files name them
  // --- settings (scene content) ---
  engine::Ref<engine::Text> adtext;          // the ad's button text
  engine::Ref<engine::Image> logo;           // the ad network's logo
  engine::Ref<engine::Image> bg;             // the ad area; its object shows only with an ad
  engine::Ref<engine::GameObject> clickBtn;  // the click button (its Image gets the background)
  std::string posid = "0";                   // placement id handed to the host
  std::int32_t adIndex = 0;                  // index handed to the host
  std::string btnbgname;                     // streaming asset "<btnbgname>.png" for the button

  // --- run-time state ---
  float sw = 0.0f;     // root canvas rectangle's width, taken when enabled
  float sh = 0.0f;     // and its height
  std::string adstr;   // the ad area's rectangle text, as last sent
  std::string btnstr;  // the button's rectangle text and background name, as last sent

  // One entry per view that was ever enabled (object and view); entries of destroyed objects
  // are skipped when walked and dropped when the next view registers.
  struct Entry {
    engine::Ref<engine::GameObject> object;
    engine::Ref<Native_Selfad> view;
  };
  static inline std::vector<Entry> allAd;

  // --- operations ---
  // The request: button background, rectangles, then the host is asked for an ad.
  void iv();
  void flushAd() { iv(); }
  // Reports the click to the host and hides the ad. Bound to clickBtn's Button when it has one.
  void onAdClick();
  // "x;y;width;height" of `go`'s rectangle (see above); "0;0;0;0" without a RectTransform.
  std::string tran(engine::GameObject* go) const;
  // (centre x, centre y, width, height) of `rect`'s world corners, also written to the log.
  engine::Rect GetScreenCoordinates(engine::RectTransform* rect) const;
  // Routines: fetch the picture, then put it on the image.
  engine::Routine loadImg(engine::Ref<engine::Image> image, std::string url);
  engine::Routine loadBtnbg(engine::Ref<engine::Image> image, std::string btnname);

  // --- the description ---
  // The host's answer: empty = no ad; otherwise show this view's ad (see above).
  void OnAnswer(const std::string& str);

 public:
  // The host's answer as key/value pairs (public for the fuzz target: it is outside input).
  static std::map<std::string, std::string> ParseDescription(const std::string& str);

 protected:
  void OnEnable() override;

 private:
  // Each image this view has put pictures on: the picture it owns and the latest load asked.
  struct Slot {
    engine::Ref<engine::Image> image;
    std::unique_ptr<engine::Sprite> sprite;
    std::uint64_t latest = 0;
  };
  Slot& SlotFor(engine::Image* image);
  void SetPicture(engine::Image* image, std::unique_ptr<engine::Texture2D> texture,
                  const std::string& from);
  void Load(engine::Image* image, const std::string& url);

  std::vector<Slot> slots_;
  bool click_bound_ = false;
};
