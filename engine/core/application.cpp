/*
 * Gives static access to one ApplicationInfo, the record held by the current Runtime; neither
 * Application nor Screen keeps state of its own. Getters read the record afresh and setters just
 * store into it, so whatever acts on a new value has to read it from there.
 */
#include "engine/core/application.h"

#include "engine/core/runtime.h"

namespace engine {
namespace {
ApplicationInfo& A() {
  return Runtime::Current().app();
}
}  // namespace

RuntimePlatform Application::platform() {
  return A().platform;
}
bool Application::isMobilePlatform() {
  return A().platform == RuntimePlatform::Android || A().platform == RuntimePlatform::IPhonePlayer;
}
const std::string& Application::dataPath() {
  return A().dataPath;
}
const std::string& Application::streamingAssetsPath() {
  return A().streamingAssetsPath;
}
const std::string& Application::persistentDataPath() {
  return A().persistentDataPath;
}
const std::string& Application::version() {
  return A().version;
}
int Application::targetFrameRate() {
  return A().targetFrameRate;
}
void Application::SetTargetFrameRate(int fps) {
  A().targetFrameRate = fps;
}
// Raises a flag and returns: the caller runs on.
void Application::Quit() {
  A().quitRequested = true;
}
bool Application::quitRequested() {
  return A().quitRequested;
}

int Screen::width() {
  return A().screenWidth;
}
int Screen::height() {
  return A().screenHeight;
}
ScreenOrientation Screen::orientation() {
  return A().orientation;
}
void Screen::SetOrientation(ScreenOrientation o) {
  A().orientation = o;
}

}  // namespace engine
