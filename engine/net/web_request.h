// Web requests: HTTP(S) GETs that run inside the engine and are polled once per frame on the
// main thread (libcurl's multi interface; no thread of ours, no callback from another thread).
//
// Sections:
//   WebRequestSettings   time-outs and size limits, with defaults
//   WebRequest           the request handle: Get / GetTexture / GetAssetBundle, Send, results
//   WebRequestSystem     the per-runtime poller (Input phase, order 10)
//
// Use:
//   WebRequest req = WebRequest::GetTexture(url);
//   req.OnComplete([](WebRequest& r) { if (r.error().empty()) Show(r.TakeTexture()); });
//   req.Send();
// or, inside a routine:
//   co_await req.Send().Wait();
//
// Rules every request keeps:
//   - It ends. Whatever goes wrong (refused address, no server, time-out, a status that is not a
//     success, response too large, undecodable image or bundle, shutdown) ends it with an error
//     text; error() is empty exactly when it succeeded.
//   - Success is a final answer of 200 (OK) or 203 (a proxy's copy of an OK): the answers that
//     carry the whole resource. Anything else fails with "HTTP <status>": 204 and the other 2xx
//     (no body, or only part of one), a 3xx that could not be followed (no Location, or
//     redirects off), every 4xx and 5xx.
//   - Its work per frame is bounded: a transfer takes at most maxBytesPerFrame decoded bytes in
//     one polling step and waits for the next, and stops the moment the decoded body passes
//     maxResponseBytes (a small compressed answer can unpack to gigabytes).
//   - It ends in the polling step of a later frame, never inside Send(); the completion callback
//     runs right there, on the main thread.
//   - Only http:// and https:// addresses are fetched, redirects included: the address comes from
//     settings and remote data, so file:// and friends are refused.
//   - Time-outs are wall-clock time (the network does not follow game time).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/routine.h"
#include "engine/core/runtime.h"

namespace engine {

class AssetBundle;
class Texture2D;
class WebRequestSystem;

namespace detail {
struct WebRequestState;  // web_request.cpp

// Texture2D::Decode, but refuses a picture of more than `maxPixels` before decoding it.
std::unique_ptr<Texture2D> DecodeImageCapped(std::span<const std::uint8_t> bytes,
                                             std::int64_t maxPixels, std::string& error);
}  // namespace detail

// ---------------------------------------------------------------------------------------------
// WebRequestSettings

struct WebRequestSettings {
  // Seconds to get a connection (name look-up and TCP/TLS handshake included).
  double connectTimeout = 10.0;
  // Seconds for the whole request, from Send to the last byte.
  double timeout = 30.0;
  // The response body may not be larger; a bigger one ends the request with an error.
  std::size_t maxResponseBytes = std::size_t{32} * 1024 * 1024;
  // Images larger than this many pixels are refused before they are decoded (a tiny file can
  // claim a huge picture).
  std::int64_t maxImagePixels = std::int64_t{4096} * 4096;
  int maxRedirects = 5;
  // Decoded bytes one transfer takes in one polling step; the rest waits for the next frame.
  std::size_t maxBytesPerFrame = std::size_t{2} * 1024 * 1024;
};

// ---------------------------------------------------------------------------------------------
// WebRequest

// A copyable handle; copies share one request. The request lives on while it runs even when
// every handle is gone (its callback still runs).
class WebRequest {
 public:
  enum class Kind { Bytes, Texture, AssetBundle };

  // A GET of `url`. Nothing happens until Send().
  static WebRequest Get(std::string url);
  // A GET whose response is decoded into a texture (PNG, JPEG, ...).
  static WebRequest GetTexture(std::string url);
  // A GET whose response is opened as an asset bundle (engine/net/asset_bundle.h).
  static WebRequest GetAssetBundle(std::string url);

  WebRequest();  // an empty handle: never sent, never done
  ~WebRequest();
  WebRequest(const WebRequest&);
  WebRequest& operator=(const WebRequest&);
  WebRequest(WebRequest&&) noexcept;
  WebRequest& operator=(WebRequest&&) noexcept;

  explicit operator bool() const { return static_cast<bool>(state_); }

  // Settings for this request; without a call the runtime's WebRequestSystem settings at Send
  // time apply. Ignored once sent.
  WebRequest& SetSettings(const WebRequestSettings& settings);
  // Called once, on the main thread, in the polling step where the request ends (also on
  // failure). A throw out of it is logged. Set it before Send.
  WebRequest& OnComplete(std::function<void(WebRequest&)> callback);
  // Starts the request on the current runtime. A second Send is ignored with a warning.
  WebRequest& Send();
  // Stops a running request; it ends with the error "aborted" in the next polling step.
  void Abort();

  // For routines: `co_await req.Wait();` resumes once the request has ended (at once for a
  // request never sent, which would never end).
  WaitUntil Wait() const;

  const std::string& url() const;
  Kind kind() const;
  bool isSent() const;
  bool isDone() const;
  // Empty on success, else why it failed ("HTTP 404", "timed out: ...", ...).
  const std::string& error() const;
  bool succeeded() const { return isDone() && error().empty(); }
  // The HTTP status of the last response, 0 when none arrived.
  long responseCode() const;
  // The response body (kept for failed statuses too, up to the size limit).
  const std::vector<std::uint8_t>& bytes() const;
  std::string text() const;

  // Texture requests: the decoded image, owned by the request until taken.
  Texture2D* texture() const;
  std::unique_ptr<Texture2D> TakeTexture();
  // Asset-bundle requests: the opened bundle, owned by the request until taken.
  AssetBundle* assetBundle() const;
  std::unique_ptr<AssetBundle> TakeAssetBundle();

 private:
  friend class WebRequestSystem;
  explicit WebRequest(std::shared_ptr<detail::WebRequestState> state);

  std::shared_ptr<detail::WebRequestState> state_;
};

// ---------------------------------------------------------------------------------------------
// WebRequestSystem

// Runs the requests of one runtime: adds them to the transfer set on Send and, in the Input
// phase (order 10) of every frame, moves every transfer on without blocking and ends the ones
// that finished. Requests still running when the runtime goes end with an error, without their
// callbacks.
class WebRequestSystem : public RuntimeService {
 public:
  explicit WebRequestSystem(Runtime& rt);
  ~WebRequestSystem() override;
  WebRequestSystem(const WebRequestSystem&) = delete;
  WebRequestSystem& operator=(const WebRequestSystem&) = delete;

  // Defaults for requests sent from now on.
  WebRequestSettings& settings() { return settings_; }

  // Requests sent and not ended yet.
  std::size_t activeCount() const { return active_.size() + finishing_.size(); }

  // The polling step (the frame hook calls it).
  void Poll();
  // Blocks until a transfer has something to do or `milliseconds` pass; returns at once when
  // nothing runs. For tools and tests that step frames as fast as they can and would otherwise
  // spin while waiting for the network.
  void WaitForActivity(int milliseconds);

 private:
  friend class WebRequest;
  void Start(const std::shared_ptr<detail::WebRequestState>& state);
  void Abort(detail::WebRequestState& state);
  void Finish(const std::shared_ptr<detail::WebRequestState>& state, int curlResult);
  static void Complete(const std::shared_ptr<detail::WebRequestState>& state);

  Runtime& rt_;
  int hook_ = 0;
  void* multi_ = nullptr;  // CURLM*, kept out of this header
  WebRequestSettings settings_;
  std::vector<std::shared_ptr<detail::WebRequestState>> active_;     // in the transfer set
  std::vector<std::shared_ptr<detail::WebRequestState>> finishing_;  // end in the next poll
};

}  // namespace engine
