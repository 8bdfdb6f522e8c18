#include "framework/tips/tip_manager.h"

#include "engine/android/java_bridge.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"
#include "engine/tween/ease.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_alpha.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/core/pool_manager.h"
#include "framework/registries/prefab_manager.h"
#include "framework/timers/time_manager.h"

namespace {

void SetAlpha(engine::Graphic* g, float alpha) {
  if (g == nullptr) return;
  engine::Color c = g->color;
  c.a = alpha;
  g->color = c;
}

}  // namespace

void TipManager::OnInstanceAwake() {
  engine::Object::DontDestroyOnLoad(gameObject());
  if (gameObject()->GetComponentInParent<engine::Canvas>() == nullptr) {
    engine::RectTransform::Ensure(gameObject());
    gameObject()->AddComponent<engine::Canvas>()->sortingOrder = kOwnCanvasSortingOrder;
  }
}

void TipManager::ShowTips(const std::string& tips, float interval, std::function<void()> cb) {
  if (!isCanShow) {
    if (gate_.alive()) return;
    isCanShow = true;  // its wait was dropped with the TimeManager: it would never reopen
  }
  isCanShow = false;

  engine::GameObject* tpl = PrefabManager::get(kTipsTemplate, PrefabManager::uiMap);
  engine::GameObject* node = tpl != nullptr ? PoolManager::GetNode(tpl, transform()) : nullptr;
  if (node == nullptr) {
    isCanShow = true;  // nothing shown: no reason to hold the next tip back
    return;
  }

  engine::Text* text = node->GetComponentInChildren<engine::Text>(true);
  engine::Image* image = node->GetComponent<engine::Image>();
  if (text != nullptr) text->text = tips;
  // At once, not by a fade of length 0: a tween first moves in the next frame, and a reused
  // copy would show one frame faded out.
  SetAlpha(image, 1.0f);
  SetAlpha(text, 1.0f);
  engine::Transform* t = node->transform();
  t->SetLocalScale({1.0f, 1.0f, 1.0f});
  t->SetLocalRotation(engine::kIdentityRotation);
  t->SetLocalPosition({0.0f, kStartY, 0.0f});

  engine::Ref<engine::GameObject> nodeRef(node);
  engine::Ref<engine::Image> imageRef(image);
  engine::Ref<engine::Text> textRef(text);
  engine::DOLocalMoveY(t, kEndY, kRiseSeconds)
      .SetEase(engine::Ease::InOutQuad)
      .SetSnapping(false)
      .OnComplete([nodeRef, imageRef, textRef, cb = std::move(cb)] {
        const float hold = readableHoldSeconds;
        engine::Tween last;
        if (imageRef) last = engine::DOFade(imageRef.get(), 0.0f, kFadeSeconds);
        if (hold > 0.0f && last) last.SetDelay(hold);
        if (textRef) last = engine::DOFade(textRef.get(), 0.0f, kFadeSeconds);
        if (hold > 0.0f && last) last.SetDelay(hold);
        if (!last) {  // a plate without graphics still keeps its 0.5 s
          last = engine::DOVirtualFloat(0.0f, 1.0f, kFadeSeconds, [](float) {})
                     .SetLink(nodeRef.get())
                     .SetDelay(hold);
        }
        last.OnComplete([nodeRef, cb] {
          if (cb) cb();
          if (nodeRef) PoolManager::PutNode(nodeRef.get());
        });
      });

  TimeManager* timers = TimeManager::Instance();
  engine::Ref<TipManager> self(this);
  gate_ = timers->StartCoroutine(timers->WaitForSecondsAction(interval, [self] {
    if (self) self->isCanShow = true;
  }));
}

void TipManager::MakeToast(const std::string& str) {
  engine::Log::Info(str);
  if (engine::Application::platform() != engine::RuntimePlatform::Android) return;
  engine::AndroidJavaClass player(hostPlayerClass);
  engine::AndroidJavaObject activity =
      player.GetStatic<engine::AndroidJavaObject>("currentActivity");
  // A toast must be made on the Android interface thread: the steps go to the activity's
  // "runOnUiThread" as a runnable, which runs there (at once on the desktop's one thread).
  activity.Call("runOnUiThread", engine::AndroidJavaRunnable([activity, str] {
                  engine::AndroidJavaClass toastClass("android.widget.Toast");
                  const std::int32_t length = toastClass.GetStatic<std::int32_t>("LENGTH_LONG");
                  engine::AndroidJavaObject toast =
                      toastClass.CallStatic<engine::AndroidJavaObject>("makeText", activity, str,
                                                                       length);
                  toast.Call("show");
                }));
}

// --- fields ---

void TipManager::Describe(engine::FieldBuilder<TipManager>& f) {
  f("hostPlayerClass", &TipManager::hostPlayerClass);
}
