/*
 * Turns typed C++ calls into bridge calls made by name, and checks names and arguments against the
 * contract's tables. HostMainActivity holds one class handle, and its methods pass their own name
 * and arguments straight to CallStatic. HostPlayerClass holds nothing: it looks the running
 * activity up for each question. The functions in host_contract read only constant tables, so they
 * need no set-up and no order of calls.
 */
#include "platform/host/host_contract.h"

#include <algorithm>
#include <variant>

namespace host_contract {

bool IsHostMessage(std::string_view method) {
  // The comparison is exact, including case and the host's odd spellings:
  // "enterVivoGameCenterSuccess" with two c's in a row is not a host message.
  return std::find(kMessages.begin(), kMessages.end(), method) != kMessages.end();
}

// The result points into the constant table, so it stays valid for the whole run and is not the
// caller's to free.
const Operation* FindOperation(std::string_view method) {
  for (const Operation& op : kOperations) {
    if (op.method == method) return &op;
  }
  return nullptr;
}

bool ArgsMatch(const Operation& op, const std::vector<engine::JavaArg>& args) {
  if (args.size() != op.args.size()) return false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const engine::JavaArg::Value& v = args[i].value();
    // Kinds must match exactly, with no conversion, and a letter other than s, i or b matches
    // nothing. For initSDK, listed as "sib", a text, a 32-bit integer and a boolean pass; with the
    // last two swapped the check fails at index 1.
    const bool ok = (op.args[i] == 's' && std::holds_alternative<std::string>(v)) ||
                    (op.args[i] == 'i' && std::holds_alternative<std::int32_t>(v)) ||
                    (op.args[i] == 'b' && std::holds_alternative<bool>(v));
    if (!ok) return false;
  }
  return true;
}

}  // namespace host_contract

// --- HostMainActivity ---

void HostMainActivity::initSDK(const std::string& appId, std::int32_t channel,
                               bool isNewUrl) const {
  // Name, kinds and order must agree with the kOperations row, here "sib", because ContractMembers
  // derives the JNI signature from that row and not from this call. The same goes for the methods
  // below.
  class_.CallStatic("initSDK", appId, channel, isNewUrl);
}
void HostMainActivity::showBanner() const {
  class_.CallStatic("showBanner");
}
void HostMainActivity::hideBanner() const {
  class_.CallStatic("hideBanner");
}
void HostMainActivity::showInsert() const {
  class_.CallStatic("showInsert");
}
void HostMainActivity::FullScreenVideo() const {
  class_.CallStatic("FullScreenVideo");
}
void HostMainActivity::showVideo() const {
  class_.CallStatic("showVideo");
}
void HostMainActivity::hideNative() const {
  class_.CallStatic("hideNative");
}
void HostMainActivity::showNativeImage_self() const {
  class_.CallStatic("showNativeImage_self");
}
void HostMainActivity::nativeImageBtnClicked_self() const {
  class_.CallStatic("nativeImageBtnClicked_self");
}
// The spelling is the name sent over the bridge and listed in kOperations, so correcting it here
// alone would break the match.
void HostMainActivity::engterGame() const {
  class_.CallStatic("engterGame");
}
void HostMainActivity::overGame() const {
  class_.CallStatic("overGame");
}
void HostMainActivity::enterVivoGameCenter() const {
  class_.CallStatic("enterVivoGameCenter");
}
void HostMainActivity::more() const {
  class_.CallStatic("more");
}
void HostMainActivity::yszc() const {
  class_.CallStatic("yszc");
}
void HostMainActivity::haoping() const {
  class_.CallStatic("haoping");
}
void HostMainActivity::exitGame() const {
  class_.CallStatic("exitGame");
}
void HostMainActivity::showInsertId(const std::string& id) const {
  class_.CallStatic("showInsertId", id);
}
void HostMainActivity::showInsertIdIndex(std::int32_t index) const {
  class_.CallStatic("showInsertIdIndex", index);
}
void HostMainActivity::showInsertSzie(std::int32_t size) const {
  class_.CallStatic("showInsertSzie", size);
}
void HostMainActivity::showNative(std::int32_t x, std::int32_t y, std::int32_t size) const {
  class_.CallStatic("showNative", x, y, size);
}
void HostMainActivity::showNativeImage_selfId(const std::string& id, const std::string& adRect,
                                              const std::string& btnRect,
                                              std::int32_t index) const {
  // Both rectangles travel as text, so ArgsMatch sees "sssi" even when they are swapped; nothing
  // but the order here tells them apart.
  class_.CallStatic("showNativeImage_selfId", id, adRect, btnRect, index);
}
void HostMainActivity::onEvent(const std::string& str) const {
  class_.CallStatic("onEvent", str);
}
void HostMainActivity::sendAdAction(const std::string& str) const {
  class_.CallStatic("sendAdAction", str);
}
void HostMainActivity::slts(std::int32_t age, const std::string& content) const {
  class_.CallStatic("slts", age, content);
}
void HostMainActivity::androidToast(const std::string& str) const {
  class_.CallStatic("androidToast", str);
}

// --- HostPlayerClass ---

namespace {

std::int32_t AskActivity(std::string_view query) {
  engine::AndroidJavaClass player{std::string(host_contract::kHostPlayerClass)};
  engine::AndroidJavaObject activity =
      player.GetStatic<engine::AndroidJavaObject>(std::string(host_contract::kCurrentActivity));
  // No activity: the bridge would log a call on null; answer the "no host" value quietly.
  const std::int32_t answer = activity ? activity.Call<std::int32_t>(std::string(query)) : 0;
  // The answer is already a plain integer by now, so both handles can go, the activity before the
  // class it was read from.
  activity.Dispose();
  player.Dispose();
  return answer;
}

}  // namespace

// Reads the field anew at each call, so a changed activity is picked up. The handle may be null;
// AskActivity and filesDir test theirs before calling on it.
engine::AndroidJavaObject HostPlayerClass::currentActivity() {
  engine::AndroidJavaClass player{std::string(host_contract::kHostPlayerClass)};
  return player.GetStatic<engine::AndroidJavaObject>(std::string(host_contract::kCurrentActivity));
}

std::int32_t HostPlayerClass::getGGtype() {
  return AskActivity(host_contract::kGetGGtype);
}

std::int32_t HostPlayerClass::getLanguageType() {
  return AskActivity(host_contract::kGetLanguageType);
}

std::string HostPlayerClass::filesDir() {
  engine::AndroidJavaObject activity = currentActivity();
  // No activity ends here, and a null directory skips getAbsolutePath below. Both give an empty
  // string, so a caller cannot tell which one was missing.
  if (!activity) return {};
  engine::AndroidJavaObject dir = activity.Call<engine::AndroidJavaObject>("getFilesDir");
  return dir ? dir.Call<std::string>("getAbsolutePath") : std::string();
}
