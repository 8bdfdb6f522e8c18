// Sections: helpers, operations, pictures, the description, lifecycle.
#include "platform/ads/native_selfad.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <system_error>
#include <utility>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/net/streaming_assets.h"
#include "engine/net/web_request.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "framework/core/callback.h"
#include "platform/ads/ad_manager.h"

namespace {

// --- helpers ---

constexpr std::string_view kShortWebp = ".short.webp";

void Say(const std::string& line) {
  engine::Log::Info(line);
}

// The shortest text that reads back as the same float: "1080", "12.5", "0.33333334".
std::string FloatText(float v) {
  if (v == 0.0f) v = 0.0f;  // no "-0"
  // Shortest float text, sign and exponent included, is about 15 characters, so 32 leave room. The
  // conversion ignores the locale, so the decimal mark is a point whatever language the device
  // uses.
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

bool IsWebAddress(const std::string& url) {
  auto starts = [&](std::string_view scheme) {
    if (url.size() < scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i) {
      if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    }
    return true;
  };
  return starts("http://") || starts("https://");
}

}  // namespace

// --- operations ---

void Native_Selfad::iv() {
  // 1. The button's background, from the streaming-assets folder.
  if (clickBtn) {
    // The background loads in its own routine and the request below does not wait for it. A
    // missing button or Image costs only the background, and the ad is still asked for.
    if (auto* image = clickBtn->GetComponent<engine::Image>()) {
      StartCoroutine(loadBtnbg(image, btnbgname));
    } else {
      engine::Log::Warning("Native_Selfad: \"" + clickBtn->name() + "\" has no Image");
    }
  } else {
    engine::Log::Warning("Native_Selfad: on \"" + name() + "\" has no clickBtn");
  }

  // 2-3. The screen and the two rectangles.
  Say(std::to_string(engine::Screen::width()) + "," + std::to_string(engine::Screen::height()));
  adstr = tran(bg ? bg->gameObject() : nullptr);
  // Gives five fields where adstr has four, for example "90;1500;450;120;name". Without a button
  // the first four are zeros and the name still follows.
  btnstr = tran(clickBtn.get()) + ";" + btnbgname;
  Say(adstr);
  Say(btnstr);

  // 4. The request; the answer reaches this view only while it lives.
  ADManager* manager = ADManager::_instance.get();
  if (manager == nullptr) {
    engine::Log::Warning("Native_Selfad: no ad manager; no ad is asked for");
    return;
  }
  // With ads off the manager answers inside this call with an empty text, so OnAnswer may run
  // before it returns. The manager also keeps the callback after use, possibly longer than this
  // view lives, hence the weak handle instead of a plain this.
  manager->showNativeImageId(
      [self = engine::Ref<Native_Selfad>(this)](const std::string& str) {
        if (self) {
          self->OnAnswer(str);
        } else {
          Say("Native_Selfad: the view that asked is gone; the answer is dropped");
        }
      },
      posid, adstr, btnstr, adIndex);
}

void Native_Selfad::onAdClick() {
  if (ADManager* manager = ADManager::_instance.get()) {
    manager->nativeImageBtnClicked();
  } else {
    engine::Log::Warning("Native_Selfad: no ad manager to report the click to");
  }
  // Runs even when there was no manager to tell. No new ad is requested here, so the area stays
  // hidden until a later answer with text arrives.
  if (bg) bg->gameObject()->SetActive(false);
}

std::string Native_Selfad::tran(engine::GameObject* go) const {
  engine::RectTransform* rt = go != nullptr ? go->GetComponent<engine::RectTransform>() : nullptr;
  if (rt == nullptr) {
    engine::Log::Warning("Native_Selfad: no rectangle to measure on \"" + name() + "\"");
    return "0;0;0;0";
  }
  const std::array<engine::Vec3, 4> corners = rt->GetWorldCorners();
  const engine::Rect rect = rt->rect();
  const auto screenW = static_cast<float>(engine::Screen::width());
  const auto screenH = static_cast<float>(engine::Screen::height());
  // Corner 1 is the top left; the order is bottom left, top left, top right, bottom right. World y
  // grows upward, so on a 1920-pixel-high screen a corner at y 1800 gives 120 from the top.
  const float x = corners[1].x;
  const float y = screenH - corners[1].y;
  // Needs sw and sh above zero, which OnEnable sets up before it schedules iv(). With a 1080-pixel
  // screen, a canvas 720 wide and a rectangle 300 wide, the result is 1080 / 720 * 300 = 450.
  const float w = screenW / sw * rect.width;
  const float h = screenH / sh * rect.height;
  return FloatText(x) + ";" + FloatText(y) + ";" + FloatText(w) + ";" + FloatText(h);
}

engine::Rect Native_Selfad::GetScreenCoordinates(engine::RectTransform* rect) const {
  if (rect == nullptr) return {};
  const std::array<engine::Vec3, 4> c = rect->GetWorldCorners();
  // Takes the size from opposite corners, so unlike tran it applies no canvas scale and does not
  // flip y. Corners (100, 200) and (400, 300) give width 300, height 100 and centre (250, 250);
  // the returned x and y hold that centre, not a corner.
  const float w = c[2].x - c[0].x;
  const float h = c[2].y - c[0].y;
  const engine::Rect r(c[0].x + w * 0.5f, c[0].y + h * 0.5f, w, h);
  Say("(x:" + FloatText(r.x) + ", y:" + FloatText(r.y) + ", width:" + FloatText(r.width) +
      ", height:" + FloatText(r.height) + ")");
  return r;
}

// --- pictures ---

Native_Selfad::Slot& Native_Selfad::SlotFor(engine::Image* image) {
  // Dropping the slot of a destroyed image also frees the sprite it owned, so the list does not
  // grow with dead images.
  std::erase_if(slots_, [](const Slot& s) { return !s.image; });
  for (Slot& s : slots_) {
    if (s.image.get() == image) return s;
  }
  slots_.push_back({image, nullptr, 0});
  // The reference holds only until the next SlotFor call, which may erase or append and so move
  // the elements. Callers use it at once and look it up again after each wait.
  return slots_.back();
}

void Native_Selfad::SetPicture(engine::Image* image, std::unique_ptr<engine::Texture2D> texture,
                               const std::string& from) {
  std::unique_ptr<engine::Sprite> sprite = engine::Sprite::CreateOwning(std::move(texture));
  sprite->pivot = {0.5f, 0.5f};
  sprite->SetName(from);
  Say("Native_Selfad: sprite " + std::to_string(static_cast<int>(sprite->rect.z)) + "x" +
      std::to_string(static_cast<int>(sprite->rect.w)) + " from " + from);
  Slot& slot = SlotFor(image);
  // The image gets a non-owning pointer while the slot keeps the sprite alive. It must be switched
  // to the new sprite before the slot is assigned, because that assignment destroys the old one
  // and the image would briefly point at freed memory.
  image->sprite = sprite.get();
  slot.sprite = std::move(sprite);  // the picture shown before goes now
}

// Both parameters are taken by value because the routine outlives the call that starts it; a
// reference to the caller's string would dangle after the first wait.
engine::Routine Native_Selfad::loadImg(engine::Ref<engine::Image> image, std::string url) {
  if (!image) co_return;
  // Numbers the loads per image, shared with loadBtnbg. If A takes 1 and B takes 2, A finds latest
  // at 2 when it arrives and gives way, even if B has failed. Loads for different images do not
  // affect each other.
  const std::uint64_t ticket = ++SlotFor(image.get()).latest;
  std::unique_ptr<engine::Texture2D> texture;
  std::string error;

  if (IsWebAddress(url)) {
    engine::WebRequest request = engine::WebRequest::GetTexture(url);
    co_await request.Send().Wait();
    if (request.succeeded()) {
      texture = request.TakeTexture();
    } else {
      error = request.error();
    }
  } else if (const std::optional<std::string> file = engine::StreamingAssets::FromFileUrl(url)) {
    co_await engine::NextFrame{};  // arrives on a later frame, like a download
    texture = engine::StreamingAssets::LoadTexture(*file, error);
  } else {
    error = "refused address: only http, https and files of the streaming-assets folder";
  }

  // The image may have been destroyed during the wait, so the handle is tested again before any
  // use.
  if (!image) co_return;
  // Comes before the ticket test, so a failed load is logged even when a newer one has replaced
  // it.
  if (!texture) {
    engine::Log::Warning("Native_Selfad: picture not loaded (" + error + "); the image keeps " +
                         "its picture");
    co_return;
  }
  if (SlotFor(image.get()).latest != ticket) {
    Say("Native_Selfad: a newer picture was asked for; this one is dropped");
    co_return;
  }
  SetPicture(image.get(), std::move(texture), url);
}

engine::Routine Native_Selfad::loadBtnbg(engine::Ref<engine::Image> image, std::string btnname) {
  if (!image) co_return;
  const std::uint64_t ticket = ++SlotFor(image.get()).latest;
  const std::string file = btnname + ".png";
  co_await engine::NextFrame{};  // arrives on a later frame, like a download
  std::string error;
  std::unique_ptr<engine::Texture2D> texture = engine::StreamingAssets::LoadTexture(file, error);
  if (!image) co_return;
  if (!texture) {
    engine::Log::Warning("Native_Selfad: button background \"" + file + "\" not loaded (" + error +
                         ")");
    co_return;
  }
  // A second iv(), from flushAd or another enable, starts another load for the same button; only
  // the latest one may set the picture.
  if (SlotFor(image.get()).latest != ticket) co_return;
  SetPicture(image.get(), std::move(texture),
             engine::Application::streamingAssetsPath() + "/" + file);
}

void Native_Selfad::Load(engine::Image* image, const std::string& url) {
  if (image == nullptr) {
    engine::Log::Warning("Native_Selfad: no image to put \"" + url + "\" on");
    return;
  }
  StartCoroutine(loadImg(image, url));
}

// --- the description ---

std::map<std::string, std::string> Native_Selfad::ParseDescription(const std::string& str) {
  // As an example, "img,pic.png.short.webp,7;icon" yields img = "pic.png" and icon = "". There is
  // no escaping, so a value cannot hold a comma or a semicolon: "img,a;b" yields img = "a" and a
  // separate key "b".
  std::map<std::string, std::string> out;
  std::size_t start = 0;
  // The "<=" lets an empty text or a trailing ";" produce one last empty entry, which the key test
  // skips. start then becomes size + 1 and the loop ends.
  while (start <= str.size()) {
    std::size_t end = str.find(';', start);
    if (end == std::string::npos) end = str.size();
    const std::string entry = str.substr(start, end - start);
    start = end + 1;

    const std::size_t comma = entry.find(',');
    // Without a comma, npos makes substr take the whole entry as the key.
    std::string key = entry.substr(0, comma);
    std::string value;
    if (comma != std::string::npos) {
      // For "img,pic,7" comma is 3 and next is 7, so the value has 7 - 3 - 1 = 3 characters.
      const std::size_t next = entry.find(',', comma + 1);
      value =
          entry.substr(comma + 1, next == std::string::npos ? std::string::npos : next - comma - 1);
    }
    if (key.empty()) continue;
    if (value.ends_with(kShortWebp)) value.resize(value.size() - kShortWebp.size());
    out.emplace(std::move(key), std::move(value));  // the first of a repeated key counts
  }
  return out;
}

void Native_Selfad::OnAnswer(const std::string& str) {
  // Returning before the loop below also means that an empty answer leaves another view's ad
  // showing.
  if (str.empty()) return;  // no ad: bg stays hidden
  if (bg) bg->gameObject()->SetActive(true);

  std::map<std::string, std::string> d = ParseDescription(str);
  auto value = [&d](const char* key) {
    auto it = d.find(key);
    return it != d.end() ? it->second : std::string();
  };

  for (const Entry& e : allAd) {
    if (!e.object || !e.view || e.view.get() == this) continue;
    if (e.view->bg && e.view->bg->gameObject()->activeSelf()) {
      e.view->bg->gameObject()->SetActive(false);
    }
  }

  if (adtext) {
    // A missing key clears the text, whereas a missing picture address below leaves the image as
    // it was.
    adtext->text = value("clickBnText");
  } else {
    engine::Log::Warning("Native_Selfad: on \"" + name() + "\" has no adtext");
  }

  const std::string logoUrl = value("logo");
  if (!logoUrl.empty()) {
    Say(logoUrl);
    Load(logo.get(), logoUrl);
  }
  const std::string img = value("img");
  const std::string icon = value("icon");
  // The icon stands in only when the answer has no img. The choice is made on the text alone, so
  // an img that later fails to download does not fall back to the icon.
  if (!img.empty()) {
    Say("img：" + img);
    Load(bg.get(), img);
  } else if (!icon.empty()) {
    Say("icon:" + icon);
    Load(bg.get(), icon);
  }
}

// --- lifecycle ---

void Native_Selfad::OnEnable() {
  // 1. The root canvas's size, for the scale from canvas units to screen pixels.
  engine::Canvas* canvas =
      transform()->root()->gameObject()->GetComponentInChildren<engine::Canvas>();
  engine::RectTransform* canvasRect = canvas != nullptr ? canvas->rectTransform() : nullptr;
  // Both sizes must be positive because tran divides by them.
  if (canvasRect != nullptr && canvasRect->rect().width > 0.0f &&
      canvasRect->rect().height > 0.0f) {
    sw = canvasRect->rect().width;
    sh = canvasRect->rect().height;
  } else {
    // Without a canvas there is no scale to undo: canvas units are screen pixels.
    engine::Log::Warning("Native_Selfad: no canvas with a size above \"" + name() +
                         "\"; sizes are taken as screen pixels");
    sw = static_cast<float>(engine::Screen::width());
    sh = static_cast<float>(engine::Screen::height());
  }
  Say(FloatText(sw));
  Say(FloatText(sh));
  Say("Native_Selfad=OnEnable");

  // 2. Registered once; the ad hides until an answer comes.
  std::erase_if(allAd, [](const Entry& e) { return !e.object || !e.view; });
  const bool known = std::any_of(allAd.begin(), allAd.end(),
                                 [this](const Entry& e) { return e.object.get() == gameObject(); });
  if (!known) allAd.push_back({gameObject(), this});
  if (bg) bg->gameObject()->SetActive(false);

  // OnEnable runs on every enable, and a second listener would report each click twice. The flag
  // stays false while no Button is found, so the next enable tries again.
  if (!click_bound_ && clickBtn) {
    if (auto* button = clickBtn->GetComponent<engine::Button>()) {
      button->onClick.AddListener([self = engine::Ref<Native_Selfad>(this)] {
        if (self) self->onAdClick();
      });
      click_bound_ = true;
    }
  }

  // 3. The request, a moment later.
  if (ADManager* manager = ADManager::_instance.get()) {
    // The manager replaces a pending equal callback, so enabling the view again within the delay
    // leads to one request, not two.
    manager->setTimeOut(CallBackDelegate::Callback<>::Bind(this, &Native_Selfad::iv), 0.01f);
  } else {
    // If a manager comes to life before the delay ends, iv() finds it and asks as usual; otherwise
    // it logs a warning and asks for nothing.
    Invoke(
        "iv", [this] { iv(); }, 0.01f);
  }
}

// --- fields ---

void Native_Selfad::Describe(engine::FieldBuilder<Native_Selfad>& f) {
  // The quoted names must match those in saved scenes, so a renamed member keeps its old string
  // here. sw, sh, adstr and btnstr are left out because they are computed at run time.
  f("adtext", &Native_Selfad::adtext);
  f("logo", &Native_Selfad::logo);
  f("bg", &Native_Selfad::bg);
  f("clickBtn", &Native_Selfad::clickBtn);
  f("posid", &Native_Selfad::posid);
  f("adIndex", &Native_Selfad::adIndex);
  f("btnbgname", &Native_Selfad::btnbgname);
}
