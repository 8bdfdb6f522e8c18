// Web requests over libcurl's multi interface, polled on the main thread.
//
// Sections: request state, curl set-up, WebRequest, WebRequestSystem (start, poll, finish).
#include "engine/net/web_request.h"

#include <curl/curl.h>
#include <stb_image.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <exception>
#include <mutex>
#include <optional>
#include <utility>

#include "engine/assets/texture.h"
#include "engine/core/log.h"
#include "engine/net/asset_bundle.h"

namespace engine {

// --- request state ---

namespace detail {

// Shared by the copies of a handle, by the system's lists and, as a raw pointer, by curl. Start
// fills it, WriteBody grows the body, Finish sets the outcome and Complete marks it done.
struct WebRequestState {
  std::string url;
  WebRequest::Kind kind = WebRequest::Kind::Bytes;
  // Stays unset without SetSettings, so that Start can take the system's defaults as they are at
  // Send time.
  std::optional<WebRequestSettings> own_settings;
  WebRequestSettings settings;  // in force once sent
  std::function<void(WebRequest&)> callback;

  bool sent = false;
  bool done = false;
  // May be set before done is: a refused or aborted request holds its text while it waits in
  // finishing_.
  std::string error;
  long code = 0;
  std::vector<std::uint8_t> body;
  bool too_large = false;
  std::size_t frame_bytes = 0;  // taken in the current polling step
  bool paused = false;          // waits for the next polling step
  std::unique_ptr<Texture2D> texture;
  std::unique_ptr<AssetBundle> bundle;

  WebRequestSystem* system = nullptr;  // while it runs
  // Set while the transfer is in the curl set; whoever takes it out cleans it up and nulls this.
  CURL* easy = nullptr;
  // curl writes here during the transfer, so the buffer has to live at least as long as the easy
  // handle.
  char curl_error[CURL_ERROR_SIZE] = {};
};

}  // namespace detail

namespace {

// --- curl set-up ---

void InitCurlOnce() {
  // Global set-up has to come before other curl use and only once per process, however many
  // systems are made.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// curl's write callback, fed with body bytes after unpacking. The total limit is tested before the
// pause, so a piece that would break it ends the transfer instead of waiting a frame.
std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* s = static_cast<detail::WebRequestState*>(user);
  const std::size_t n = size * count;
  if (s->body.size() + n > s->settings.maxResponseBytes) {
    // Finish needs this flag, because curl itself reports just a general write error for the short
    // count.
    s->too_large = true;
    return 0;  // any short count makes curl stop with a write error
  }
  // The test looks at bytes taken before this piece, so the piece that crosses the allowance is
  // still accepted whole and the next one pauses. Even an allowance of 1 byte therefore moves on
  // by one piece per frame.
  if (n > 0 && s->frame_bytes >= s->settings.maxBytesPerFrame) {
    s->paused = true;  // curl keeps this piece and hands it over again once resumed
    return CURL_WRITEFUNC_PAUSE;
  }
  s->body.insert(s->body.end(), data, data + n);
  s->frame_bytes += n;
  return n;
}

constexpr long kReceiveBlock = 4096;

// Rounds up and keeps at least 1, since curl reads 0 as "use the default" or "no limit": 0.0004 s
// gives 1 ms, 10.0 s gives 10000. The upper bound of 1.0e9 still fits a 32-bit long.
long Milliseconds(double seconds) {
  return static_cast<long>(std::clamp(std::ceil(seconds * 1000.0), 1.0, 1.0e9));
}

// Settings that make no sense fall back to the defaults rather than to "no limit", so a bad
// value can never turn into a request that waits forever.
WebRequestSettings Sanitised(WebRequestSettings s) {
  const WebRequestSettings d;
  // Written as a negated comparison so that NaN, which fails any comparison, also falls back to
  // the default.
  if (!(s.connectTimeout > 0.0)) s.connectTimeout = d.connectTimeout;
  if (!(s.timeout > 0.0)) s.timeout = d.timeout;
  if (s.maxResponseBytes == 0) s.maxResponseBytes = d.maxResponseBytes;
  if (s.maxImagePixels <= 0) s.maxImagePixels = d.maxImagePixels;
  if (s.maxBytesPerFrame == 0) s.maxBytesPerFrame = d.maxBytesPerFrame;
  // A negative count would mean endless redirects to curl; -1 becomes 0 here, which turns
  // following off.
  s.maxRedirects = std::clamp(s.maxRedirects, 0, 50);
  return s;
}

// Empty when the address may be fetched, else why not. The address itself is not quoted: it
// may carry tokens that must not reach a log.
std::string CheckAddress(const std::string& url) {
  // The parts curl hands out are separate allocations, so every branch falls through to the shared
  // clean-up below. Freeing a part that was never fetched is harmless, as it is still null.
  CURLU* u = curl_url();
  if (u == nullptr) return "out of memory";
  std::string why;
  char* scheme = nullptr;
  char* host = nullptr;
  // With flags 0 curl doesn't guess a missing scheme, so "example.com/a" is malformed rather than
  // taken as http.
  if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK ||
      curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK || scheme == nullptr) {
    why = "malformed address";
  } else {
    std::string sc(scheme);
    std::transform(sc.begin(), sc.end(), sc.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (sc != "http" && sc != "https") {
      why = "refused address: only http and https are fetched, not " + sc;
    } else if (curl_url_get(u, CURLUPART_HOST, &host, 0) != CURLUE_OK || host == nullptr ||
               *host == '\0') {
      why = "malformed address: no host";
    }
  }
  curl_free(scheme);
  curl_free(host);
  curl_url_cleanup(u);
  return why;
}

std::string SizeError(std::size_t limit) {
  return "response larger than the limit of " + std::to_string(limit) + " bytes";
}

std::string LastUrlSegment(const std::string& url) {
  std::string path = url.substr(0, url.find_first_of("?#"));
  const std::size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name.empty() ? "bundle" : name;
}

// The getters return references, so an empty handle needs a lasting empty object to refer to.
const std::vector<std::uint8_t>& NoBytes() {
  static const std::vector<std::uint8_t> none;
  return none;
}
const std::string& NoText() {
  static const std::string none;
  return none;
}

}  // namespace

std::unique_ptr<Texture2D> detail::DecodeImageCapped(std::span<const std::uint8_t> bytes,
                                                     std::int64_t maxPixels, std::string& error) {
  int w = 0, h = 0, channels = 0;
  // Reads only the picture's header for its size. The product is taken in 64 bits, as 65536 x
  // 65536 would overflow an int. With a limit of 16777216, 4096x4096 passes and 8192x4096
  // (33554432) is refused.
  if (!bytes.empty() && bytes.size() <= static_cast<std::size_t>(INT_MAX) &&
      stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels) != 0 &&
      static_cast<std::int64_t>(w) * h > maxPixels) {
    error = "too large (" + std::to_string(w) + "x" + std::to_string(h) + " pixels)";
    return nullptr;
  }
  return Texture2D::Decode(bytes, error);
}

// --- WebRequest ---

WebRequest::WebRequest() = default;
WebRequest::~WebRequest() = default;
WebRequest::WebRequest(const WebRequest&) = default;
WebRequest& WebRequest::operator=(const WebRequest&) = default;
// The handle moved from is left empty, so its getters then give the empty defaults.
WebRequest::WebRequest(WebRequest&&) noexcept = default;
WebRequest& WebRequest::operator=(WebRequest&&) noexcept = default;
WebRequest::WebRequest(std::shared_ptr<detail::WebRequestState> state) : state_(std::move(state)) {}

WebRequest WebRequest::Get(std::string url) {
  auto s = std::make_shared<detail::WebRequestState>();
  s->url = std::move(url);
  s->kind = Kind::Bytes;
  return WebRequest(std::move(s));
}

// The kind changes nothing about the transfer; Finish reads it to choose how the body is decoded.
WebRequest WebRequest::GetTexture(std::string url) {
  WebRequest r = Get(std::move(url));
  r.state_->kind = Kind::Texture;
  return r;
}

WebRequest WebRequest::GetAssetBundle(std::string url) {
  WebRequest r = Get(std::move(url));
  r.state_->kind = Kind::AssetBundle;
  return r;
}

WebRequest& WebRequest::SetSettings(const WebRequestSettings& settings) {
  if (state_ && !state_->sent) state_->own_settings = settings;
  return *this;
}

WebRequest& WebRequest::OnComplete(std::function<void(WebRequest&)> callback) {
  // Still accepted after Send, until the request is done; from then on a callback is ignored, as
  // nothing would run it.
  if (state_ && !state_->done) state_->callback = std::move(callback);
  return *this;
}

WebRequest& WebRequest::Send() {
  if (!state_) {
    Log::Warning("WebRequest: Send on an empty request");
    return *this;
  }
  if (state_->sent) {
    Log::Warning("WebRequest: a request is sent only once");
    return *this;
  }
  if (!Runtime::HasCurrent()) {
    // Nothing could ever poll it; end it here rather than leave it waiting for good.
    state_->sent = true;
    state_->done = true;
    state_->error = "no engine runtime is running";
    // Dropped without being called, so callers have to check isDone() after Send to notice this
    // case. Releasing it also frees whatever it captured.
    state_->callback = nullptr;
    return *this;
  }
  Runtime::Current().Service<WebRequestSystem>().Start(state_);
  return *this;
}

void WebRequest::Abort() {
  // The system pointer is set only between Start and Complete, so aborting an unsent or ended
  // request does nothing, and a handle that outlives the system doesn't reach into it.
  if (state_ && state_->system != nullptr && !state_->done) state_->system->Abort(*state_);
}

WaitUntil WebRequest::Wait() const {
  // A request never sent would never end; a wait on it goes on at once instead of hanging.
  return WaitUntil{[s = state_] { return !s || !s->sent || s->done; }};
}

const std::string& WebRequest::url() const {
  return state_ ? state_->url : NoText();
}
WebRequest::Kind WebRequest::kind() const {
  return state_ ? state_->kind : Kind::Bytes;
}
bool WebRequest::isSent() const {
  return state_ && state_->sent;
}
bool WebRequest::isDone() const {
  return state_ && state_->done;
}
// Also empty for a request that is unsent or still running; succeeded() checks isDone() as well.
const std::string& WebRequest::error() const {
  return state_ ? state_->error : NoText();
}
long WebRequest::responseCode() const {
  return state_ ? state_->code : 0;
}
const std::vector<std::uint8_t>& WebRequest::bytes() const {
  return state_ ? state_->body : NoBytes();
}
// Copies the body byte for byte on each call, with no character-set conversion.
std::string WebRequest::text() const {
  const auto& b = bytes();
  return std::string(b.begin(), b.end());
}
Texture2D* WebRequest::texture() const {
  return state_ ? state_->texture.get() : nullptr;
}
// Copies of the handle share the state, so after this texture() is null for all of them, though
// the request still counts as succeeded.
std::unique_ptr<Texture2D> WebRequest::TakeTexture() {
  return state_ ? std::move(state_->texture) : nullptr;
}
AssetBundle* WebRequest::assetBundle() const {
  return state_ ? state_->bundle.get() : nullptr;
}
std::unique_ptr<AssetBundle> WebRequest::TakeAssetBundle() {
  return state_ ? std::move(state_->bundle) : nullptr;
}

// --- WebRequestSystem ---

WebRequestSystem::WebRequestSystem(Runtime& rt) : rt_(rt) {
  InitCurlOnce();
  multi_ = curl_multi_init();
  // The system stays usable without a set: Start refuses each request, so active_ stays empty and
  // Poll never touches the null handle.
  if (multi_ == nullptr) Log::Error("WebRequest: the transfer set could not be made");
  hook_ = rt_.AddHook(
      Runtime::Phase::Input, [this] { Poll(); }, 10);
}

WebRequestSystem::~WebRequestSystem() {
  // The hook captures this, so it goes before anything it uses.
  rt_.RemoveHook(hook_);
  auto* multi = static_cast<CURLM*>(multi_);
  // Callbacks are dropped, not run: whatever they would touch is being torn down too.
  for (auto& s : active_) {
    // Easy handles leave the set and are cleaned up before the set itself is. Requests in
    // finishing_ have no easy handle left and keep the error they already carry.
    curl_multi_remove_handle(multi, s->easy);
    curl_easy_cleanup(s->easy);
    s->easy = nullptr;
    s->error = "aborted: the engine shut down";
  }
  for (auto* list : {&active_, &finishing_}) {
    for (auto& s : *list) {
      s->system = nullptr;
      s->done = true;
      s->callback = nullptr;
    }
    list->clear();
  }
  if (multi != nullptr) curl_multi_cleanup(multi);
}

// Either puts the request into active_ or, when refused, into finishing_ with its error. Refusals
// take the same way out through Poll, so a callback never runs inside Send.
void WebRequestSystem::Start(const std::shared_ptr<detail::WebRequestState>& s) {
  s->sent = true;
  s->system = this;
  s->settings = Sanitised(s->own_settings.value_or(settings_));
  const auto refuse = [&](std::string why) {
    s->error = std::move(why);
    finishing_.push_back(s);
  };
  if (std::string why = CheckAddress(s->url); !why.empty()) return refuse(std::move(why));
  if (multi_ == nullptr) return refuse("the transfer set could not be made");
  CURL* e = curl_easy_init();
  if (e == nullptr) return refuse("the transfer could not be made");
  s->easy = e;
  const WebRequestSettings& st = s->settings;
  curl_easy_setopt(e, CURLOPT_URL, s->url.c_str());
  curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  // curl gets raw pointers to the state; the reference in active_ keeps it alive until the easy
  // handle is removed.
  curl_easy_setopt(e, CURLOPT_PRIVATE, s.get());
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, s->curl_error);
  // Keeps curl from using signals for its time-outs, which would affect the whole process.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  // CheckAddress sees only the first address; this holds redirect targets to the same two schemes.
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, st.maxRedirects > 0 ? 1L : 0L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(st.maxRedirects));
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(st.connectTimeout));
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, Milliseconds(st.timeout));
  // Lets curl give up early on a declared size; WriteBody counts what really arrives after
  // unpacking.
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(st.maxResponseBytes));
  curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
  // curl unpacks a whole received block before it can pause: small blocks keep a compressed
  // answer's unpacking per frame small too (4 KiB of gzip is at most about 4 MiB).
  curl_easy_setopt(e, CURLOPT_BUFFERSIZE, kReceiveBlock);
  curl_easy_setopt(e, CURLOPT_USERAGENT, "Burrow");
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &WriteBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, s.get());
  if (curl_multi_add_handle(static_cast<CURLM*>(multi_), e) != CURLM_OK) {
    curl_easy_cleanup(e);
    s->easy = nullptr;
    return refuse("the transfer could not be started");
  }
  active_.push_back(s);
}

void WebRequestSystem::Abort(detail::WebRequestState& state) {
  auto it = std::find_if(active_.begin(), active_.end(),
                         [&](const auto& s) { return s.get() == &state; });
  // Covers a callback that aborts another request ended in the same poll: its result stands.
  if (it == active_.end()) return;  // already ending
  // Takes its own reference before the erase, which could otherwise drop the last one.
  std::shared_ptr<detail::WebRequestState> s = *it;
  active_.erase(it);
  curl_multi_remove_handle(static_cast<CURLM*>(multi_), s->easy);
  curl_easy_cleanup(s->easy);
  s->easy = nullptr;
  s->error = "aborted";
  finishing_.push_back(std::move(s));
}

void WebRequestSystem::Poll() {
  std::vector<std::shared_ptr<detail::WebRequestState>> ended;
  if (!active_.empty()) {
    auto* multi = static_cast<CURLM*>(multi_);
    // A new frame, a new allowance: paused transfers go on (curl hands over what it kept at
    // once, inside curl_easy_pause).
    for (const auto& s : active_) {
      s->frame_bytes = 0;
      if (s->paused) {
        // Cleared before resuming, because curl may call WriteBody inside curl_easy_pause and that
        // may pause the transfer again.
        s->paused = false;
        curl_easy_pause(s->easy, CURLPAUSE_CONT);
      }
    }
    int running = 0;
    curl_multi_perform(multi, &running);
    // Results are copied out first, since removing an easy handle, as Finish does, invalidates
    // curl's messages.
    std::vector<std::pair<CURL*, CURLcode>> finished;
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
      if (m->msg == CURLMSG_DONE) finished.emplace_back(m->easy_handle, m->data.result);
    }
    for (auto [easy, result] : finished) {
      auto it = std::find_if(active_.begin(), active_.end(),
                             [easy = easy](const auto& s) { return s->easy == easy; });
      if (it == active_.end()) continue;
      std::shared_ptr<detail::WebRequestState> s = *it;
      active_.erase(it);
      Finish(s, static_cast<int>(result));
      ended.push_back(std::move(s));
    }
  }
  // Requests refused or aborted since the last poll end now; ones that callbacks below start
  // or abort wait for the next poll.
  for (auto& s : finishing_)
    ended.push_back(std::move(s));
  finishing_.clear();
  // Callbacks run last, from a local list, because they may send or abort requests and so change
  // active_ and finishing_.
  for (auto& s : ended)
    Complete(s);
}

void WebRequestSystem::WaitForActivity(int milliseconds) {
  // A request in finishing_ is work the next Poll can do at once, so there is no reason to block.
  if (active_.empty() || !finishing_.empty() || multi_ == nullptr) return;
  curl_multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, std::max(0, milliseconds), nullptr);
}

// Works out the outcome and decodes the body; runs no caller code.
void WebRequestSystem::Finish(const std::shared_ptr<detail::WebRequestState>& s, int curlResult) {
  const auto rc = static_cast<CURLcode>(curlResult);
  // Has to be read before the clean-up; it stays 0 when no response came.
  curl_easy_getinfo(s->easy, CURLINFO_RESPONSE_CODE, &s->code);
  curl_multi_remove_handle(static_cast<CURLM*>(multi_), s->easy);
  curl_easy_cleanup(s->easy);
  s->easy = nullptr;

  // Tested before the general curl errors, so that a stop by WriteBody is reported as a size
  // problem. The partial body is released.
  if (s->too_large || rc == CURLE_FILESIZE_EXCEEDED) {
    s->error = SizeError(s->settings.maxResponseBytes);
    s->body.clear();
    return;
  }
  if (rc != CURLE_OK) {
    std::string what = curl_easy_strerror(rc);
    // The buffer belongs to the state, so it is still readable after the easy handle is gone.
    if (s->curl_error[0] != '\0') what += std::string(": ") + s->curl_error;
    s->error = rc == CURLE_OPERATION_TIMEDOUT ? "timed out: " + what : what;
    return;
  }
  if (s->code != 200 && s->code != 203) {
    s->error = "HTTP " + std::to_string(s->code);
    // With maxRedirects 0 a 302 ends here. Running over a higher limit is a curl error and is
    // handled above.
    if (s->code >= 300 && s->code < 400) s->error += ": a redirect that could not be followed";
    return;
  }
  if (s->kind == WebRequest::Kind::Texture) {
    std::string why;
    s->texture = detail::DecodeImageCapped(s->body, s->settings.maxImagePixels, why);
    if (!s->texture) s->error = "image could not be decoded: " + why;
  } else if (s->kind == WebRequest::Kind::AssetBundle) {
    std::string why;
    s->bundle = AssetBundle::LoadFromMemory(s->body, why, LastUrlSegment(s->url));
    if (!s->bundle) s->error = "asset bundle could not be opened: " + why;
  }
}

void WebRequestSystem::Complete(const std::shared_ptr<detail::WebRequestState>& s) {
  // The state is final before the callback runs, so isDone() is true inside it and Abort does
  // nothing.
  s->system = nullptr;
  s->done = true;
  // Moved out so that it runs once, and so that a callback capturing its own handle doesn't keep
  // the state alive in a cycle.
  std::function<void(WebRequest&)> callback = std::move(s->callback);
  s->callback = nullptr;
  if (!callback) return;
  WebRequest handle(s);
  try {
    callback(handle);
  } catch (const std::exception& e) {
    Log::Error(std::string("WebRequest callback failed: ") + e.what());
  }
}

}  // namespace engine
