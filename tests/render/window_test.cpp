// The window's input: SDL events (pushed as the system would send them) reach the engine's
// input state, Tab captures and frees the cursor, F11 switches full screen, touches become
// pointers, and the screen size follows the window.
#include <SDL.h>
#include <gtest/gtest.h>

#include "app/pause/desktop_settings.h"
#include "app/pause/key_bindings.h"
#include "app/pause/pause_menu.h"
#include "app/window/key_map.h"
#include "engine/character/character_input.h"
#include "engine/character/first_person_controller.h"
#include "engine/core/application.h"
#include "engine/render/camera.h"
#include "engine/render/graphics_quality.h"
#include "engine/storage/player_prefs.h"
#include "engine/ui/text.h"
#include "engine/ui/wants_pointer.h"
#include "render/window_fixture.h"

namespace render_testing {
namespace {

using engine::KeyCode;
using engine::Vec2;

// SDL_PushEvent copies the event into SDL's queue, so the local may go. The engine's input shows
// it only after the next Frame(). The zeroed struct leaves the repeat flag at 0, so a pushed
// key-down counts as a fresh press and not as auto-repeat.
void PushKey(SDL_Keycode key, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = key;
  SDL_PushEvent(&e);
}

// x and y are window pixels from the top-left corner with y down. The relative movement is set on
// its own, so a test can give a look of (5, 3) at whatever position it likes.
void PushMotion(int x, int y, int dx, int dy) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.xrel = dx;
  e.motion.yrel = dy;
  SDL_PushEvent(&e);
}

void PushButton(int x, int y, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  SDL_PushEvent(&e);
}

// SDL gives finger positions as fractions of the window, 0 to 1 from the top-left corner, not as
// pixels.
void PushFinger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  SDL_PushEvent(&e);
}

// A plain TEST without the window fixture, so the key table is checked even where there is no
// display.
TEST(KeyMapTest, SdlKeysHaveTheGamesNames) {
  // Two SDL keys share KeyCode::Escape: the desktop's Escape and Android's back key. Caps Lock
  // stands for the keys the game has no name for, which must come out as None.
  const std::pair<SDL_Keycode, KeyCode> cases[] = {{SDLK_w, KeyCode::W},
                                                   {SDLK_a, KeyCode::A},
                                                   {SDLK_r, KeyCode::R},
                                                   {SDLK_i, KeyCode::I},
                                                   {SDLK_h, KeyCode::H},
                                                   {SDLK_p, KeyCode::P},
                                                   {SDLK_0, KeyCode::Alpha0},
                                                   {SDLK_SPACE, KeyCode::Space},
                                                   {SDLK_TAB, KeyCode::Tab},
                                                   {SDLK_ESCAPE, KeyCode::Escape},
                                                   {SDLK_AC_BACK, KeyCode::Escape},
                                                   {SDLK_F11, KeyCode::F11},
                                                   {SDLK_LSHIFT, KeyCode::LeftShift},
                                                   {SDLK_UP, KeyCode::UpArrow},
                                                   {SDLK_CAPSLOCK, KeyCode::None}};
  for (const auto& [sdl, key] : cases)
    EXPECT_EQ(KeyFromSdl(sdl), key) << SDL_GetKeyName(sdl);
}

using WindowInputTest = WindowTest;

// Each key goes through three frames: the press edge, a frame with no new event, where the key is
// held but the edge is gone, and the release edge.
TEST_F(WindowInputTest, KeysArriveWithTheirEdges) {
  for (SDL_Keycode k : {SDLK_w, SDLK_r}) {
    const KeyCode key = KeyFromSdl(k);
    PushKey(k, true);
    Frame();
    EXPECT_TRUE(rt().input().GetKeyDown(key));
    Frame();
    EXPECT_TRUE(rt().input().GetKey(key)) << "held";
    EXPECT_FALSE(rt().input().GetKeyDown(key));
    PushKey(k, false);
    Frame();
    EXPECT_TRUE(rt().input().GetKeyUp(key));
    EXPECT_FALSE(rt().input().GetKey(key));
  }
}

TEST_F(WindowInputTest, TabCapturesTheCursorAndTheCharacterReadsKeysOnlyThen) {
  auto& character = rt().Service<engine::CharacterInputSource>();
  EXPECT_FALSE(window->cursorCaptured());
  // W is pressed here and not released in this test, so it is still held once Tab captures the
  // cursor. The later moveZ of 1 comes from that same press.
  PushKey(SDLK_w, true);
  Frame();
  EXPECT_FALSE(character.readKeysAndMouse);
  EXPECT_EQ(character.current().moveZ, 0.0f) << "a free cursor doesn't walk";

  PushKey(SDLK_TAB, true);
  // The release makes the Tab further down a new press.
  PushKey(SDLK_TAB, false);
  Frame(2);
  EXPECT_TRUE(window->cursorCaptured());
  EXPECT_TRUE(character.readKeysAndMouse);
  EXPECT_EQ(character.current().moveZ, 1.0f) << "W walks forward";

  PushKey(SDLK_TAB, true);
  Frame();
  EXPECT_FALSE(window->cursorCaptured());
  EXPECT_FALSE(character.readKeysAndMouse);
}

// Escape pauses in the cell (time stops, the cursor is freed, the key never reaches the game);
// Escape again resumes. The Android back key reaches the game as its Escape (it quits).
TEST_F(WindowInputTest, EscapePausesInTheCellAndTheBackKeyStillReachesTheGame) {
  // SetUp opened a window that leaves the cursor free; this test needs one that may capture it, so
  // it opens again.
  WindowSettings w;
  w.captureCursor = true;
  Open(w);
  // A skip inside Open() returns from Open() only. The body must stop by itself before it uses a
  // null window.
  if (window == nullptr) return;
  session->BootScene(session->SceneFile("cell"));
  Frame(3);
  ASSERT_TRUE(window->cursorCaptured());
  auto& pause = rt().Service<PauseMenu>();
  PushKey(SDLK_ESCAPE, true);
  Frame();
  EXPECT_TRUE(pause.paused());
  EXPECT_FALSE(rt().input().GetKeyDown(KeyCode::Escape));
  // The menu stops game time through the clock's scale, while frames go on running; that is how
  // the second Escape can still be heard.
  EXPECT_EQ(rt().clock().timeScale(), 0.0);
  PushKey(SDLK_ESCAPE, false);
  Frame();
  EXPECT_FALSE(window->cursorCaptured()) << "freed for the menu";
  PushKey(SDLK_p, true);
  Frame();
  EXPECT_FALSE(rt().input().GetKeyDown(KeyCode::P)) << "the game's keys wait";
  PushKey(SDLK_p, false);
  // Press and release are queued together, so no Escape is left held when the game gets its keys
  // back.
  PushKey(SDLK_ESCAPE, true);
  PushKey(SDLK_ESCAPE, false);
  Frame(2);
  EXPECT_FALSE(pause.paused());
  EXPECT_EQ(rt().clock().timeScale(), 1.0);
  EXPECT_TRUE(window->cursorCaptured()) << "captured again";

  // The key table turns this key into KeyCode::Escape too, yet it must not open the pause menu.
  // Pausing therefore has to depend on the SDL key and not on the game's name for it.
  PushKey(SDLK_AC_BACK, true);
  Frame();
  EXPECT_FALSE(pause.paused());
  EXPECT_TRUE(rt().input().GetKeyDown(KeyCode::Escape)) << "the game's back: it quits";
}

// Menus keep the cursor free for their buttons; the cell's first-person view captures it.
TEST_F(WindowInputTest, CursorIsCapturedWhileTheViewIsAFirstPersonCharacters) {
  WindowSettings w;
  w.captureCursor = true;
  Open(w);
  if (window == nullptr) return;
  Frame();
  EXPECT_FALSE(window->cursorCaptured()) << "no camera: a menu";
  engine::GameObject* player = engine::GameObject::Create("Player");
  // The view counts as the player's when the camera sits under an object with this controller, so
  // both are made: the controller on the parent and the camera on its child.
  auto* body = player->AddComponent<engine::FirstPersonController>();
  engine::GameObject::Create("Eyes", player->transform())->AddComponent<engine::Camera>();
  Frame();
  EXPECT_TRUE(window->cursorCaptured());
  PushKey(SDLK_TAB, true);
  // The second frame shows that the automatic capture doesn't take the cursor back after Tab has
  // freed it.
  Frame(2);
  EXPECT_FALSE(window->cursorCaptured()) << "Tab still frees it";
  PushKey(SDLK_TAB, true);
  Frame();
  EXPECT_TRUE(window->cursorCaptured());
  // A panel or an ad that must be clicked frees it while it shows, and gives it back after.
  engine::GameObject* ad = engine::GameObject::Create("Ad");
  ad->AddComponent<engine::WantsPointer>();
  Frame();
  EXPECT_FALSE(window->cursorCaptured()) << "freed for the ad";
  // The WantsPointer component still exists; making its object inactive is enough to end its claim
  // on the cursor.
  ad->SetActive(false);
  Frame();
  EXPECT_TRUE(window->cursorCaptured()) << "back when it goes";
  // The camera stays where it is. Without an enabled controller above it, the view is no longer a
  // first-person one and the cursor goes free.
  body->SetEnabled(false);
  Frame();
  EXPECT_FALSE(window->cursorCaptured());
}

// The desktop's controls show along the bottom when the view becomes the player's, then fade.
TEST_F(WindowInputTest, TheControlsShowForAWhileWhenThePlayersViewBegins) {
  Open(WindowSettings{});
  if (window == nullptr) return;
  Frame();
  EXPECT_EQ(engine::GameObject::Find("ControlsHint"), nullptr) << "not in a menu";
  engine::GameObject* player = engine::GameObject::Create("Player");
  player->AddComponent<engine::FirstPersonController>();
  engine::GameObject::Create("Eyes", player->transform())->AddComponent<engine::Camera>();
  Frame();
  // Find follows the names from parent to child, so this also fixes how the hint's objects are
  // nested and named.
  engine::GameObject* text = engine::GameObject::Find("ControlsHint/Strip/Text");
  ASSERT_NE(text, nullptr);
  EXPECT_NE(text->GetComponent<engine::Text>()->text.find("H dig"), std::string::npos);
  // 605 frames of 1/60 s are about 10.08 s.
  Frame(60 * 10 + 5);  // ten seconds and the fade
  EXPECT_EQ(engine::GameObject::Find("ControlsHint"), nullptr);
}

TEST_F(WindowInputTest, F11SwitchesFullScreenBackAndForth) {
  PushKey(SDLK_F11, true);
  PushKey(SDLK_F11, false);
  Frame();
  EXPECT_TRUE(window->fullscreen());
  PushKey(SDLK_F11, true);
  Frame();
  EXPECT_FALSE(window->fullscreen());
}

TEST_F(WindowInputTest, TheGameHearsTheActionOfTheKeyBoundAndARebindingTakesItsKey) {
  auto& keys = rt().Service<KeyBindings>();
  // Listen makes the next key pressed the new key of action 8. The game knows that action as
  // KeyCode::C whatever key is bound to it, so after G is taken, pressing G must read as C.
  keys.Listen(8);  // calling the guard
  PushKey(SDLK_g, true);
  Frame();
  PushKey(SDLK_g, false);
  Frame();
  // If the release got through, the game would see C go up without having seen it go down.
  EXPECT_FALSE(rt().input().GetKeyUp(KeyCode::C)) << "the rebinding had the key, press and release";
  EXPECT_EQ(KeyBindings::Bound(8), KeyCode::G);
  PushKey(SDLK_g, true);
  Frame();
  EXPECT_TRUE(rt().input().GetKeyDown(KeyCode::C));
  PushKey(SDLK_g, false);
  // G's release and the real C key arrive in the same frame. The game must see C go up, because of
  // G, and must not see C go down, because the C key is no longer bound to that action.
  PushKey(SDLK_c, true);
  Frame();
  EXPECT_TRUE(rt().input().GetKeyUp(KeyCode::C));
  EXPECT_FALSE(rt().input().GetKeyDown(KeyCode::C)) << "C is nobody's key now";
  // The bindings are reached through static functions, so they are put back for whatever runs
  // next. A failed EXPECT doesn't leave the test, so this line is still reached.
  KeyBindings::ResetAll();
}

TEST_F(WindowInputTest, InvertYTurnsTheLookUpsideDown) {
  window->SetCursorCaptured(true);
  // The setting is written straight to the prefs and must take effect in the next frame, without
  // opening the window again.
  engine::PlayerPrefs::SetInt(DesktopSettings::kInvertYKey, 1);
  PushMotion(100, 100, 5, 3);
  Frame();
  // SDL's y grows downwards, so a movement of (5, 3) normally reads as (5, -3), as the mouse test
  // below expects. Inverted, it keeps its sign.
  EXPECT_EQ(rt().input().mouseDelta(), Vec2(5, 3));
  engine::PlayerPrefs::SetInt(DesktopSettings::kInvertYKey, 0);
}

TEST_F(WindowInputTest, F10StepsTheGraphicsQualityDownAndRoundAndKeepsItInTheSave) {
  using engine::GraphicsQuality;
  // The loop's expected levels follow on from High. From another start each step would be compared
  // with the wrong level, so the test stops here.
  ASSERT_EQ(engine::QualitySettings::Level(), GraphicsQuality::High);
  for (GraphicsQuality next :
       {GraphicsQuality::Medium, GraphicsQuality::Low, GraphicsQuality::High}) {
    PushKey(SDLK_F10, true);
    PushKey(SDLK_F10, false);
    Frame();
    EXPECT_EQ(engine::QualitySettings::Level(), next);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(engine::QualitySettings::kSaveKey, -1),
              static_cast<int>(next));
  }
}

// The pointer is in screen pixels from the bottom-left corner, like the UI.
TEST_F(WindowInputTest, MouseClicksTheUiWhileFreeAndLooksWhileCaptured) {
  PushMotion(40, 30, 0, 0);
  PushButton(40, 30, true);
  Frame();
  // 30 pixels from the top of a 180-pixel window are 150 from the bottom.
  EXPECT_EQ(rt().input().mousePosition(), Vec2(40, kHeight - 30));
  EXPECT_TRUE(rt().input().GetMouseButtonDown(0));
  PushButton(40, 30, false);
  Frame();
  EXPECT_TRUE(rt().input().GetMouseButtonUp(0));

  window->SetCursorCaptured(true);
  // The event's position differs from the earlier (40, 30) on purpose: while captured, only the
  // relative movement may be used.
  PushMotion(100, 100, 5, 3);
  PushButton(100, 100, true);
  Frame();
  EXPECT_EQ(rt().input().mouseDelta(), Vec2(5, -3)) << "y up";
  EXPECT_EQ(rt().input().mousePosition(), Vec2(40, kHeight - 30)) << "the hidden cursor stays";
  EXPECT_FALSE(rt().input().GetMouseButton(0)) << "no clicks under a hidden cursor";
}

TEST_F(WindowInputTest, TouchesBecomePointersWithTheirPhases) {
  // SDL's id 77 must come out as finger 0, since the game numbers fingers itself.
  PushFinger(SDL_FINGERDOWN, 77, 0.5f, 0.25f);
  Frame();
  ASSERT_EQ(rt().input().touchCount(), 1);
  engine::Touch t = rt().input().GetTouch(0);
  EXPECT_EQ(t.fingerId, 0);
  EXPECT_EQ(t.phase, engine::TouchPhase::Began);
  // x is 0.5 of 320, so 160. y is turned over: 1 - 0.25 leaves 0.75 of 180, so 135 from the
  // bottom.
  EXPECT_EQ(t.position, Vec2(kWidth * 0.5f, kHeight * 0.75f));
  // No event is pushed for this frame, so the finger that is still down becomes Stationary.
  Frame();
  EXPECT_EQ(rt().input().GetTouch(0).phase, engine::TouchPhase::Stationary);
  PushFinger(SDL_FINGERMOTION, 77, 0.6f, 0.25f);
  Frame();
  t = rt().input().GetTouch(0);
  EXPECT_EQ(t.phase, engine::TouchPhase::Moved);
  // From 0.5 to 0.6 of the width is 32 pixels; the tolerance takes up float rounding.
  EXPECT_NEAR(t.deltaPosition.x, kWidth * 0.1f, 1e-3);
  PushFinger(SDL_FINGERUP, 77, 0.6f, 0.25f);
  Frame();
  EXPECT_EQ(rt().input().GetTouch(0).phase, engine::TouchPhase::Ended);
  // An ended touch stays in the list for one frame, so the game can read its Ended phase, and is
  // gone in the next.
  Frame();
  EXPECT_EQ(rt().input().touchCount(), 0);

  // A tap quicker than a frame still shows its press, then its release.
  PushFinger(SDL_FINGERDOWN, 5, 0.1f, 0.1f);
  // Both events wait for the same frame. Began is given in that frame and Ended is held back for
  // the next one; otherwise the game would miss the press.
  PushFinger(SDL_FINGERUP, 5, 0.1f, 0.1f);
  Frame();
  ASSERT_EQ(rt().input().touchCount(), 1);
  EXPECT_EQ(rt().input().GetTouch(0).phase, engine::TouchPhase::Began);
  Frame();
  ASSERT_EQ(rt().input().touchCount(), 1);
  EXPECT_EQ(rt().input().GetTouch(0).phase, engine::TouchPhase::Ended);
}

TEST_F(WindowInputTest, ScreenSizeFollowsTheWindow) {
  Frame();
  EXPECT_EQ(engine::Screen::width(), kWidth);
  EXPECT_EQ(engine::Screen::height(), kHeight);
  // The fixture doesn't hand out the SDL window, so it is taken from the current OpenGL context.
  SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 400, 200);
  // Draw runs a frame before it reads the pixels, so the renderer has taken the new size by then.
  // At four bytes a pixel, the picture has 320000 bytes.
  Draw();
  EXPECT_EQ(engine::Screen::width(), 400);
  EXPECT_EQ(engine::Screen::height(), 200);
  EXPECT_EQ(window->renderer().width(), 400);
  EXPECT_EQ(picture.size(), 400u * 200u * 4u);
}

TEST_F(WindowInputTest, ClosingTheWindowEndsTheRun) {
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  // The quit is already queued when the run begins, so Run must give back 1 and not go on to 100.
  EXPECT_EQ(window->Run(100), 1);
  EXPECT_TRUE(window->closeRequested());
}

}  // namespace
}  // namespace render_testing
