// Web requests against a real HTTP server on 127.0.0.1.
#include "engine/net/web_request.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/assets/texture.h"
#include "engine/core/log.h"
#include "engine/net/net_fixture.h"

// curl hands the body over in pieces of at most 16 KiB (CURL_MAX_WRITE_SIZE).
constexpr std::size_t kCurlPiece = 16384;

namespace engine::testing {
namespace {

using Reply = LoopbackServer::Reply;

// Sends HTTP requests to a loopback server and checks how each one ends: error text, status code,
// body and callback. A typical test registers routes on server, builds a WebRequest, sends it and
// steps frames through Pump, because a request completes in a polling step of a later frame and
// not inside Send. Results are therefore read only after isDone() holds. Limits come from settings
// given to one request, or from the runtime's settings for requests sent after they were changed.
class WebRequestTest : public NetTest {};

TEST_F(WebRequestTest, GetDeliversTheBodyInALaterPollingStep) {
  server.Route("/hello", Reply::Ok("hello burrow"));
  int calls = 0;
  std::int64_t called_in_frame = -1;
  bool in_frame = false;
  Frame();
  // The frame of sending is kept so that the strict comparison at the end proves the callback ran
  // in a later frame, not just later within the same one.
  const std::int64_t sent_in_frame = Time::frameCount();
  WebRequest req = WebRequest::Get(server.Url("/hello"));
  req.OnComplete([&](WebRequest& r) {
    ++calls;
    called_in_frame = Time::frameCount();
    in_frame = rt->inFrame();
    EXPECT_TRUE(r.isDone());
  });
  req.Send();
  EXPECT_TRUE(req.isSent());
  EXPECT_FALSE(req.isDone());  // never inside Send
  EXPECT_EQ(calls, 0);

  // A request whose handle is dropped at once still runs and calls back.
  std::string dropped_text;
  WebRequest::Get(server.Url("/hello"))
      .OnComplete([&](WebRequest& r) { dropped_text = r.text(); })
      .Send();

  // Waits for both requests, as neither has to finish first. The filled string is the only sign of
  // the second one, since no handle to it is left.
  ASSERT_TRUE(Pump([&] { return req.isDone() && !dropped_text.empty(); }));
  EXPECT_EQ(req.error(), "");
  EXPECT_TRUE(req.succeeded());
  EXPECT_EQ(req.responseCode(), 200);
  EXPECT_EQ(req.text(), "hello burrow");
  EXPECT_EQ(dropped_text, "hello burrow");
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(in_frame);
  EXPECT_GT(called_in_frame, sent_in_frame);
  EXPECT_EQ(net().activeCount(), 0u);
  req.Send();  // a second Send is ignored
  // Three more frames give a request that was wrongly started again the time to call back a second
  // time.
  Frame(3);
  EXPECT_EQ(calls, 1);
}

TEST_F(WebRequestTest, EveryFailureEndsWithAnErrorText) {
  RefusedPort refused;
  server.Route("/broken", Reply::Status(500, "oops"));
  server.Route("/to-file", Reply::Redirect("file:///etc/hostname"));
  // error_part is searched for inside the error, so the rest of the wording is left open. code is
  // the status that was received, or 0 when no server answered; the redirect to a file address did
  // get an answer and so keeps its 302.
  struct Case {
    std::string url;
    std::string error_part;
    long code;
  } cases[] = {
      {server.Url("/missing"), "HTTP 404", 404},
      {server.Url("/broken"), "HTTP 500", 500},
      {"http://127.0.0.1:" + std::to_string(refused.port()) + "/x", "Couldn't connect to server",
       0},
      {"file:///etc/hostname", "refused address: only http and https are fetched, not file", 0},
      {"ftp://127.0.0.1/x", "refused address", 0},
      {"no address at all", "malformed address", 0},
      {"", "malformed address", 0},
      {server.Url("/to-file"), "Protocol \"file\" not supported",
       302},  // a redirect may not leave http(s) either
  };
  std::vector<WebRequest> reqs;
  // Sized before any request is sent: the callbacks hold a reference to this vector and write to
  // the element at their own copy of i.
  std::vector<int> calls(std::size(cases), 0);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    reqs.push_back(WebRequest::Get(cases[i].url));
    reqs.back().OnComplete([&calls, i](WebRequest&) { ++calls[i]; }).Send();
    // Even an address that is refused without any network traffic must not finish inside Send, so
    // a caller meets the same order of events for every outcome.
    EXPECT_FALSE(reqs.back().isDone()) << cases[i].url;
  }
  ASSERT_TRUE(Pump([&] {
    return std::all_of(reqs.begin(), reqs.end(), [](const WebRequest& r) { return r.isDone(); });
  }));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].url);
    EXPECT_NE(reqs[i].error().find(cases[i].error_part), std::string::npos) << reqs[i].error();
    EXPECT_FALSE(reqs[i].succeeded());
    EXPECT_EQ(reqs[i].responseCode(), cases[i].code);
    EXPECT_EQ(calls[i], 1);
  }
  EXPECT_EQ(reqs[0].text(), "no such page");  // the body of a failed status is kept
}

// Answers that are not the resource are failures, not successes with an empty body.
TEST_F(WebRequestTest, OddStatusesAreNotSuccess) {
  Reply nowhere = Reply::Status(302, "moved, but nobody says where");  // no Location
  server.Route("/nowhere", nowhere);
  server.Route("/empty", Reply::Status(204));
  server.Route("/partial", Reply::Status(206, "part"));
  server.Route("/proxy", Reply::Status(203, "a proxy's copy"));
  server.Route("/hop", Reply::Redirect("/proxy"));
  WebRequestSettings noRedirects;
  // With no redirects allowed /hop ends at its own 302. Under the default settings the same route
  // goes on to /proxy and ends with 203.
  noRedirects.maxRedirects = 0;
  // Here the error is compared in full, and an empty one also means that succeeded() must be true.
  // Of the codes listed only 203 is a success: 204 and 206 fail although they lie in the 2xx range
  // too.
  struct Case {
    WebRequest req;
    std::string error;  // empty: success
    long code;
  } cases[] = {
      {WebRequest::Get(server.Url("/nowhere")), "HTTP 302: a redirect that could not be followed",
       302},
      {WebRequest::Get(server.Url("/hop")).SetSettings(noRedirects),
       "HTTP 302: a redirect that could not be followed", 302},
      {WebRequest::Get(server.Url("/empty")), "HTTP 204", 204},
      {WebRequest::Get(server.Url("/partial")), "HTTP 206", 206},
      {WebRequest::Get(server.Url("/proxy")), "", 203},
      {WebRequest::Get(server.Url("/hop")), "", 203},  // followed
  };
  for (Case& c : cases)
    c.req.Send();
  ASSERT_TRUE(Pump([&] {
    return std::all_of(std::begin(cases), std::end(cases),
                       [](const Case& c) { return c.req.isDone(); });
  }));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.req.url());
    EXPECT_EQ(c.req.error(), c.error);
    EXPECT_EQ(c.req.succeeded(), c.error.empty());
    EXPECT_EQ(c.req.responseCode(), c.code);
  }
}

// 16 MiB of zeros packed into 16 kB: unpacked a slice per frame, and refused the moment the
// unpacked body passes the cap.
TEST_F(WebRequestTest, CompressedAnswersUnpackABoundedSlicePerFrame) {
  Reply bomb = Reply::Ok(AsString(ReadFixture("net/zeros-16MiB.gz")));
  bomb.encoding = "gzip";
  server.Route("/zeros", bomb);
  WebRequestSettings sliced;
  // 1 << 20 is 1 MiB, so 16 MiB need at least 16 frames. This holds even with one extra curl piece
  // in each: 15 frames carry at most 15 * (1024 + 16) = 15600 KiB, short of 16384 KiB.
  sliced.maxBytesPerFrame = 1 << 20;
  WebRequest whole = WebRequest::Get(server.Url("/zeros")).SetSettings(sliced).Send();
  WebRequestSettings capped = sliced;
  // 3 << 20 is 3145728, the number in the error text below. The packed body is far smaller than
  // that, so only counting the unpacked bytes can trip this limit.
  capped.maxResponseBytes = 3 << 20;
  WebRequest over = WebRequest::Get(server.Url("/zeros")).SetSettings(capped).Send();
  std::size_t last = 0, most = 0;
  int frames = 0;
  ASSERT_TRUE(Pump([&] {
    ++frames;
    // The body can be read while it is still arriving, and its growth since the previous poll is
    // the size of one slice. last has to be updated after this line, or the growth would come out
    // as 0.
    most = std::max(most, whole.bytes().size() - last);
    last = whole.bytes().size();
    return whole.isDone() && over.isDone();
  }));
  EXPECT_EQ(whole.error(), "");
  EXPECT_EQ(whole.bytes().size(), std::size_t{16} << 20);
  // A piece from curl may carry a frame past its limit, so one whole piece of slack is allowed:
  // 1048576 + 16384 = 1064960 bytes.
  EXPECT_LE(most, sliced.maxBytesPerFrame + kCurlPiece);
  EXPECT_GE(frames, 16);
  EXPECT_EQ(over.error(), "response larger than the limit of 3145728 bytes");
  // Nothing of the part unpacked so far is kept, unlike the body of a failed status, which stays
  // readable.
  EXPECT_TRUE(over.bytes().empty());
}

TEST_F(WebRequestTest, SlowServerHitsTheTimeOut) {
  server.Route("/slow", Reply::Stall());
  WebRequestSettings quick;
  quick.timeout = 0.5;
  WebRequest req = WebRequest::Get(server.Url("/slow")).SetSettings(quick).Send();
  ASSERT_TRUE(Pump([&] { return req.isDone(); }));
  // rfind with position 0 can only match at the very start, so this tests for a prefix and prints
  // the whole error if it fails.
  EXPECT_EQ(req.error().rfind("timed out", 0), 0u) << req.error();
  EXPECT_EQ(req.responseCode(), 0);
}

TEST_F(WebRequestTest, ResponsesOverTheSizeLimitAreRefused) {
  const std::string big(100000, 'x');
  const std::string exact(1000, 'y');
  server.Route("/big", Reply::Ok(big));
  server.Route("/big-unsized", Reply::Unsized(big));
  server.Route("/exact-unsized", Reply::Unsized(exact));
  WebRequestSettings capped;
  capped.maxResponseBytes = 1000;
  WebRequest sized = WebRequest::Get(server.Url("/big")).SetSettings(capped).Send();
  WebRequest unsized = WebRequest::Get(server.Url("/big-unsized")).SetSettings(capped).Send();
  // The runtime's settings are the defaults of requests sent afterwards.
  net().settings().maxResponseBytes = 1000;
  // 1000 bytes against a limit of 1000 must pass, so the limit is the largest size still accepted.
  // This request and the next have no settings of their own, which leaves the runtime's as the
  // source of their limit.
  WebRequest at_limit = WebRequest::Get(server.Url("/exact-unsized")).Send();
  WebRequest over = WebRequest::Get(server.Url("/big")).Send();
  ASSERT_TRUE(Pump(
      [&] { return sized.isDone() && unsized.isDone() && at_limit.isDone() && over.isDone(); }));
  for (const WebRequest* r : {&sized, &unsized, &over}) {
    SCOPED_TRACE(r->url());
    EXPECT_EQ(r->error(), "response larger than the limit of 1000 bytes");
    EXPECT_TRUE(r->bytes().empty());
  }
  EXPECT_EQ(at_limit.error(), "");
  EXPECT_EQ(at_limit.text(), exact);
}

TEST_F(WebRequestTest, ImageDownloadsDecodeIntoTextures) {
  server.Route("/ad.png", Reply::Ok(AsString(ReadFixture("net/bundle/Ad.png"))));
  // The transfer itself succeeds here, so only the decoding step can turn this request into a
  // failure.
  server.Route("/junk.png", Reply::Ok("<html>not a picture</html>"));
  WebRequest good = WebRequest::GetTexture(server.Url("/ad.png")).Send();
  WebRequest junk = WebRequest::GetTexture(server.Url("/junk.png")).Send();
  WebRequestSettings tiny;
  tiny.maxImagePixels = 4;  // the picture has 6
  WebRequest huge = WebRequest::GetTexture(server.Url("/ad.png")).SetSettings(tiny).Send();
  ASSERT_TRUE(Pump([&] { return good.isDone() && junk.isDone() && huge.isDone(); }));

  ASSERT_EQ(good.error(), "");
  ASSERT_NE(good.texture(), nullptr);
  EXPECT_EQ(good.texture()->width(), 3);
  EXPECT_EQ(good.texture()->height(), 2);
  EXPECT_EQ(good.texture()->GetPixel(2, 0), (Color{0, 0, 1, 1}));
  // Taking the texture hands its ownership to the sprite and leaves the request without one, so
  // the checks on size and pixels have to come before this line.
  std::unique_ptr<Sprite> sprite = Sprite::CreateOwning(good.TakeTexture());
  EXPECT_EQ(good.texture(), nullptr);
  EXPECT_EQ(sprite->rect, Vec4(0, 0, 3, 2));

  EXPECT_EQ(junk.error().rfind("image could not be decoded: not an image", 0), 0u) << junk.error();
  EXPECT_EQ(junk.texture(), nullptr);
  // The limit counts pixels, not bytes or edge length: 3 * 2 = 6 is more than the 4 allowed.
  EXPECT_EQ(huge.error(), "image could not be decoded: too large (3x2 pixels)");
}

// Sends the request, suspends until it is done and then writes the body or the error to out. The
// request is taken by value so that it lives in the coroutine frame; a reference to the caller's
// temporary would dangle after the first suspension. The string behind out has to outlive the
// routine.
Routine Fetch(WebRequest req, std::string* out) {
  co_await req.Send().Wait();
  *out = req.succeeded() ? req.text() : "failed: " + req.error();
}

TEST_F(WebRequestTest, RoutinesWaitForTheRequest) {
  server.Route("/cell", Reply::Ok("cell 7"));
  std::string got;
  RoutineHandle h = rt->routines().Start(1, Fetch(WebRequest::Get(server.Url("/cell")), &got));
  ASSERT_TRUE(Pump([&] { return !got.empty(); }));
  EXPECT_EQ(got, "cell 7");
  EXPECT_FALSE(h.alive());
  // A wait on a request that was never sent goes on instead of hanging.
  std::string never;
  WebRequest unsent = WebRequest::Get(server.Url("/cell"));
  // The lambda captures nothing and gets all it needs as parameters, because captures live in the
  // lambda object while parameters are kept in the coroutine frame.
  auto wait_unsent = [](WebRequest r, std::string* out) -> Routine {
    co_await r.Wait();
    *out = r.isSent() ? "sent" : "not sent";
  };
  rt->routines().Start(1, wait_unsent(unsent, &never));
  Frame();
  EXPECT_EQ(never, "not sent");
}

TEST_F(WebRequestTest, AbortAndShutdownEndRunningRequests) {
  server.Route("/slow", Reply::Stall());
  int aborted_calls = 0;
  WebRequest aborted =
      WebRequest::Get(server.Url("/slow")).OnComplete([&](WebRequest&) { ++aborted_calls; });
  aborted.Send();
  // Stepping frames before the abort lets it meet a request that is already under way.
  Frame(2);
  aborted.Abort();
  EXPECT_FALSE(aborted.isDone());  // ends in the polling step, like everything else
  Frame();
  EXPECT_TRUE(aborted.isDone());
  EXPECT_EQ(aborted.error(), "aborted");
  EXPECT_EQ(aborted_calls, 1);

  int shutdown_calls = 0;
  WebRequest running =
      WebRequest::Get(server.Url("/slow")).OnComplete([&](WebRequest&) { ++shutdown_calls; });
  running.Send();
  Frame(2);
  // Destroys the runtime while the request is still running. The handle outlives it and can still
  // be asked for its state and error.
  rt.reset();
  EXPECT_TRUE(running.isDone());
  EXPECT_EQ(running.error(), "aborted: the engine shut down");
  EXPECT_EQ(shutdown_calls, 0);  // whatever the callback would touch is gone
  running.Abort();               // harmless afterwards
}

TEST_F(WebRequestTest, ACallbackThatThrowsIsLogged) {
  server.Route("/hello", Reply::Ok("hi"));
  LogCapture log;
  WebRequest req = WebRequest::Get(server.Url("/hello"))
                       .OnComplete([](WebRequest&) { throw std::runtime_error("boom"); })
                       .Send();
  // The request counts as done although its callback threw; the exception ends up in the log and
  // does not leave the frame.
  ASSERT_TRUE(Pump([&] { return req.isDone(); }));
  EXPECT_TRUE(log.Contains("WebRequest callback failed: boom"));
  Frame();  // the frame goes on
}

}  // namespace
}  // namespace engine::testing
