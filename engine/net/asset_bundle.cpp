// Asset bundles: the file format, the per-runtime service that finishes asynchronous loads and
// keeps what unloaded bundles leave behind, and the builder.
//
// Sections: format helpers, state, BundleService, AssetBundleRequest, AssetBundle, builder.
#include "engine/net/asset_bundle.h"

#include <algorithm>
#include <array>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/assets/scene_loader.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/net/web_request.h"

namespace engine {
namespace {

// --- format helpers ---

constexpr std::array<char, 8> kMagic = {'B', 'R', 'W', 'B', 'U', 'N', 'D', 'L'};
// Stored at offset 8. The reader accepts this exact value, so raising it makes existing bundles
// unreadable.
constexpr std::uint32_t kVersion = 1;
// Counted in bytes, and enforced by CheckName both when building and when opening.
constexpr std::size_t kMaxName = 1024;
// 8 + 4 + 4 bytes; the first entry starts at this offset.
constexpr std::size_t kHeader = 16;    // magic, version, count
constexpr std::size_t kTrailer = 4;    // checksum
// 1 + 4 + 1 + 4 bytes. Data may be empty but a name may not, hence the one name byte.
constexpr std::size_t kMinEntry = 10;  // kind, name length, one name byte, data length

// Table for the reflected CRC-32, one entry per byte value. For i = 128, seven shifts bring c down
// to 1, and the eighth step yields 0xEDB88320 itself.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> t{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k)
      c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[i] = c;
  }
  return t;
}

// Starts from all ones, so leading zero bytes change the result, and inverts at the end. Empty
// input gives 0. Builder and reader share this function, so a change to it breaks existing
// bundles.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
  static constexpr std::array<std::uint32_t, 256> kTable = MakeCrcTable();
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::uint8_t b : bytes)
    c = kTable[(c ^ b) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Little-endian whatever the host: bytes 01 02 00 00 read as 1 + 512 = 513. Nothing is checked
// here, so the caller has to make sure four bytes remain at `at`.
std::uint32_t ReadU32(std::span<const std::uint8_t> b, std::size_t at) {
  // The casts come before the shifts because a byte would otherwise promote to signed int, and 128
  // or more shifted by 24 would reach its sign bit.
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// The inverse of ReadU32, lowest byte first: 513 becomes 01 02 00 00.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

const char* KindName(BundleEntryKind k) {
  switch (k) {
    case BundleEntryKind::Template:
      return "template";
    case BundleEntryKind::Image:
      return "image";
    case BundleEntryKind::Text:
      return "text";
    case BundleEntryKind::Scene:
      return "scene";
  }
  // Reached for a value outside the four enumerators.
  return "entry";
}

// Empty when the name may be used.
std::string CheckName(const std::string& name) {
  // The texts are fragments that callers put after a prefix, as in "entry 3: an empty name".
  if (name.empty()) return "an empty name";
  if (name.size() > kMaxName) return "a name longer than " + std::to_string(kMaxName) + " bytes";
  if (name.find('\0') != std::string::npos) return "a name with a NUL byte";
  return {};
}

// A view, not a copy: the string has to outlive it and stay unchanged.
std::span<const std::uint8_t> AsBytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

}  // namespace

// --- state ---

class BundleService;

namespace detail {

// The contents of one bundle, shared by its AssetBundle and the loads still waiting on it. A
// waiting load thus keeps the state alive after the AssetBundle is gone, and finds open false.
struct BundleState {
  struct Entry {
    BundleEntryKind kind;
    std::string name;
    // Raw bytes for images as well, so it may contain NUL bytes and its size is what counts.
    std::string data;
  };
  // One finished load, owned by the bundle. The key is the kind of load plus the name, so an image
  // loaded as texture and as sprite has two of these.
  struct Loaded {
    BundleLoadAs as;
    std::string name;
    std::unique_ptr<Object> object;
  };

  std::string name;
  std::vector<Entry> entries;
  std::vector<std::string> scenes;  // registered with the scene manager
  std::vector<Loaded> loaded;
  BundleService* service = nullptr;  // none once unloaded or once its runtime is gone
  // Once false it stays false; Unload and the end of the service clear it.
  bool open = true;

  // Opening refuses a second entry of the same kind and name, so the first match is the sole one.
  const Entry* Find(BundleEntryKind kind, std::string_view entryName) const {
    for (const Entry& e : entries) {
      if (e.kind == kind && e.name == entryName) return &e;
    }
    return nullptr;
  }
  // The pointer is borrowed; the object stays owned by `loaded`.
  Object* Cached(BundleLoadAs as, std::string_view entryName) const {
    for (const Loaded& l : loaded) {
      if (l.as == as && l.name == entryName) return l.object.get();
    }
    return nullptr;
  }
};

// Shared between the request handed to the caller and the service's queue. The request reads it
// while the service fills it in, and `done` marks error and result as final.
struct BundleLoad {
  std::shared_ptr<BundleState> bundle;
  std::string name;
  BundleLoadAs as = BundleLoadAs::Template;
  std::int64_t frame = 0;  // asked for in this frame; ends in a later one
  bool done = false;
  std::string error;
  Ref<Object> result;
};

}  // namespace detail

// --- BundleService ---

// Per runtime: finishes pending loads in the Input phase and holds the assets that bundles
// unloaded with Unload(false) left behind.
class BundleService : public RuntimeService {
 public:
  explicit BundleService(Runtime& rt) : rt_(rt) {
    // The hook captures this, so the destructor has to remove it.
    hook_ = rt_.AddHook(
        Runtime::Phase::Input, [this] { Tick(); }, 10);
  }

  ~BundleService() override {
    rt_.RemoveHook(hook_);
    // Ends the waiting loads with an error, so a coroutine or caller polling them does not wait
    // forever.
    for (auto& load : pending_) {
      load->done = true;
      load->error = "the engine shut down before the load ended";
    }
    pending_.clear();
    // The runtime is going: what its bundles loaded goes with it.
    for (detail::BundleState* b : open_) {
      // These pointers are still valid, because a bundle takes itself off the list in Unload. With
      // open false, a later AssetBundle destructor skips Unload and does not touch this service
      // again.
      b->service = nullptr;
      b->open = false;
      b->loaded.clear();
      b->scenes.clear();
    }
    open_.clear();
    kept_.clear();
  }

  Runtime& runtime() { return rt_; }

  // Stores a bare pointer, so Closed has to be called before the state is freed.
  void Opened(detail::BundleState* b) { open_.push_back(b); }
  void Closed(detail::BundleState* b) { std::erase(open_, b); }
  // The open bundle that holds a scene of this name, if any.
  const detail::BundleState* SceneHolder(std::string_view scene) const {
    // Scene names are shared by the whole runtime; LoadFromMemory asks here before it adds its
    // own.
    for (const detail::BundleState* b : open_) {
      if (std::find(b->scenes.begin(), b->scenes.end(), scene) != b->scenes.end()) return b;
    }
    return nullptr;
  }
  // Takes ownership from an unloading bundle until DestroyKept or the end of the service.
  void Keep(std::unique_ptr<Object> o) { kept_.push_back(std::move(o)); }
  void DestroyKept() { kept_.clear(); }

  void Enqueue(std::shared_ptr<detail::BundleLoad> load) {
    // Tick compares this stamp with the current frame, so a load cannot finish in the frame that
    // asked for it.
    load->frame = rt_.clock().frameCount();
    pending_.push_back(std::move(load));
  }

 private:
  void Tick() {
    const std::int64_t now = rt_.clock().frameCount();
    // Splits the queue before running anything. A load asked for in frame 7 goes to later during
    // frame 7 and to due in frame 8, and the order of requests is kept.
    std::vector<std::shared_ptr<detail::BundleLoad>> due;
    std::vector<std::shared_ptr<detail::BundleLoad>> later;
    for (auto& l : pending_)
      (l->frame < now ? due : later).push_back(std::move(l));
    // Put back before the loop below, so a load enqueued while another runs joins the new queue
    // and does not disturb the iteration.
    pending_ = std::move(later);
    for (auto& load : due) {
      Run(*load);
      // Set after Run, so isDone turns true once error and result are in place. A failed load is
      // done too.
      load->done = true;
      // Drops the share in the bundle, so a request that the caller keeps does not hold the
      // entries in memory.
      load->bundle.reset();
    }
  }

  void Run(detail::BundleLoad& load) {
    detail::BundleState& b = *load.bundle;
    // Unload has already cleared the entries, so without this check the load would report a
    // missing asset instead of the unloading.
    if (!b.open) {
      load.error = "the bundle \"" + b.name + "\" was unloaded before the load ended";
      return;
    }
    // An exception ends as this load's error; leaving Tick with it would strand the other due
    // loads, which are no longer in pending_.
    try {
      load.result = Make(b, load.as, load.name, load.error);
    } catch (const std::exception& e) {
      load.error = e.what();
    }
    // Makes sure that an empty result comes with a reason.
    if (!load.result && load.error.empty()) load.error = "nothing was loaded";
  }

  // The asset, made once per bundle and kind of load.
  Object* Make(detail::BundleState& b, detail::BundleLoadAs as, const std::string& name,
               std::string& error) {
    using As = detail::BundleLoadAs;
    // Loading the same name in the same way again returns the same object, not a second copy.
    if (Object* cached = b.Cached(as, name)) return cached;
    // Texture and Sprite both read an Image entry; what differs is the object made from it.
    const BundleEntryKind kind = as == As::Template ? BundleEntryKind::Template
                                 : as == As::Text   ? BundleEntryKind::Text
                                                    : BundleEntryKind::Image;
    const detail::BundleState::Entry* entry = b.Find(kind, name);
    if (entry == nullptr) {
      error =
          "the bundle \"" + b.name + "\" holds no " + KindName(kind) + " named \"" + name + "\"";
      return nullptr;
    }
    std::unique_ptr<Object> made;
    switch (as) {
      case As::Template:
        try {
          // The entry "Panel" of the bundle "ui" is passed under the name
          // "ui/Panel.template.json".
          made = LoadTemplateObjectFromText(b.name + "/" + name + ".template.json", entry->data);
        } catch (const std::exception& e) {
          Log::Error(e.what());  // broken content, as the resource cache reports it
          // Run catches this and puts the same text into the load's error.
          throw;
        }
        break;
      case As::Texture: {
        // The default limits apply unless the runtime has a WebRequestSystem, whose settings then
        // win. Build checks against the defaults, so an image it accepted can still be refused
        // here.
        WebRequestSettings limits;
        if (auto* web = rt_.FindService<WebRequestSystem>()) limits = web->settings();
        std::string why;
        std::unique_ptr<Texture2D> tex =
            detail::DecodeImageCapped(AsBytes(entry->data), limits.maxImagePixels, why);
        if (!tex) {
          error = b.name + "/" + name + ": image could not be decoded: " + why;
          return nullptr;
        }
        made = std::move(tex);
        break;
      }
      case As::Sprite: {
        // The sprite shows the bundle's texture of the same name, which it loads first.
        auto* tex = static_cast<Texture2D*>(Make(b, As::Texture, name, error));
        if (tex == nullptr) return nullptr;
        made = Sprite::Create(tex);
        break;
      }
      case As::Text:
        made = std::make_unique<TextAsset>(entry->data);
        break;
    }
    // Templates keep the name that loading gave them; the other kinds take the entry's name.
    if (as != As::Template) made->SetName(name);
    // Taken before the move, which leaves made empty.
    Object* raw = made.get();
    b.loaded.push_back({as, name, std::move(made)});
    return raw;
  }

  Runtime& rt_;
  int hook_ = 0;
  // Not owned; bundles enter in Opened and leave in Closed.
  std::vector<detail::BundleState*> open_;
  std::vector<std::shared_ptr<detail::BundleLoad>> pending_;
  std::vector<std::unique_ptr<Object>> kept_;
};

// --- AssetBundleRequest ---

bool AssetBundleRequestBase::isDone() const {
  // A request without a load reports false here, while Wait ends at once for it.
  return load_ && load_->done;
}

const std::string& AssetBundleRequestBase::error() const {
  // Static, so the returned reference stays valid for a request without a load.
  static const std::string none;
  return load_ ? load_->error : none;
}

Object* AssetBundleRequestBase::object() const {
  // Also null after a successful load once the object has been destroyed, since result is a Ref.
  return load_ && load_->done ? load_->result.get() : nullptr;
}

WaitUntil AssetBundleRequestBase::Wait() const {
  // Copies the shared pointer, so the wait still works after the request itself is gone.
  return WaitUntil{[l = load_] { return !l || l->done; }};
}

// --- AssetBundle ---

AssetBundle::AssetBundle(std::shared_ptr<detail::BundleState> state) : state_(std::move(state)) {}

AssetBundle::~AssetBundle() {
  // Acts like Unload(false): loaded assets move to the service and handles to them keep working.
  if (state_ && state_->open) Unload(false);
}

// Checks the complete file before it touches the runtime, so a refused bundle leaves no scenes
// behind. On failure it returns null and sets error. Entry data is copied, so bytes need not
// outlive the call.
std::unique_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::span<const std::uint8_t> bytes,
                                                         std::string& error, std::string name) {
  const auto fail = [&](std::string why) -> std::unique_ptr<AssetBundle> {
    error = std::move(why);
    return nullptr;
  };
  if (!Runtime::HasCurrent()) return fail("opening a bundle needs a running engine");
  // The size test comes first, because the comparison reads eight bytes. The smallest file that
  // passes has 20: a header and a checksum with no entries.
  if (bytes.size() < kHeader + kTrailer ||
      !std::equal(kMagic.begin(), kMagic.end(), bytes.begin())) {
    return fail("not an asset bundle");
  }
  // Offset of the checksum, which covers everything before it. From here on `at` stays at or below
  // body_end.
  const std::size_t body_end = bytes.size() - kTrailer;
  if (Crc32(bytes.first(body_end)) != ReadU32(bytes, body_end)) {
    return fail("the bundle is damaged or cut short (checksum mismatch)");
  }
  if (const std::uint32_t v = ReadU32(bytes, 8); v != kVersion) {
    return fail("bundle format version " + std::to_string(v) + " is not supported");
  }
  const std::uint32_t count = ReadU32(bytes, 12);
  // Bounds count before reserve uses it. A 100-byte file has body_end 96, and (96 - 16) / 10
  // allows 8 entries.
  if (count > (body_end - kHeader) / kMinEntry) return fail("the entry count runs past the end");

  auto state = std::make_shared<detail::BundleState>();
  state->name = std::move(name);
  state->entries.reserve(count);
  std::size_t at = kHeader;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::string where = "entry " + std::to_string(i) + ": ";
    // The checks compare with the bytes left instead of adding to `at`, so a huge length cannot
    // wrap around.
    if (body_end - at < kMinEntry) return fail(where + "runs past the end");
    const std::uint8_t kind = bytes[at];
    // Kinds are stored as 1 to 4. A new kind needs this range and KindName extended.
    if (kind < 1 || kind > 4) return fail(where + "unknown kind " + std::to_string(kind));
    const std::uint32_t name_len = ReadU32(bytes, at + 1);
    at += 5;
    if (name_len > body_end - at) return fail(where + "the name runs past the end");
    std::string entry_name(reinterpret_cast<const char*>(bytes.data() + at), name_len);
    at += name_len;
    if (std::string why = CheckName(entry_name); !why.empty()) return fail(where + why);
    // Needed again, because the minimum size above counted a single name byte and a longer name
    // may have used up the rest.
    if (body_end - at < 4) return fail(where + "runs past the end");
    const std::uint32_t data_len = ReadU32(bytes, at);
    at += 4;
    if (data_len > body_end - at) return fail(where + "the data runs past the end");
    const auto k = static_cast<BundleEntryKind>(kind);
    // Uniqueness is per kind: a text and an image may share a name.
    if (state->Find(k, entry_name) != nullptr) {
      std::string why = where;
      why.append("a second ")
          .append(KindName(k))
          .append(" named \"")
          .append(entry_name)
          .append("\"");
      return fail(why);
    }
    state->entries.push_back(
        {k, std::move(entry_name),
         std::string(reinterpret_cast<const char*>(bytes.data() + at), data_len)});
    at += data_len;
  }
  // The entries have to fill the body exactly, so a count that is too small is refused as well.
  if (at != body_end) return fail("bytes after the last entry");

  BundleService& svc = Runtime::Current().Service<BundleService>();
  // A pass of its own before any scene is added, so a clash on the last scene does not leave the
  // earlier ones registered.
  for (const auto& e : state->entries) {
    if (e.kind != BundleEntryKind::Scene) continue;
    if (const detail::BundleState* holder = svc.SceneHolder(e.name)) {
      return fail("the scene \"" + e.name + "\" is already held by the open bundle \"" +
                  holder->name + "\"");
    }
  }
  for (const auto& e : state->entries) {
    if (e.kind != BundleEntryKind::Scene) continue;
    svc.runtime().scenes().AddSceneText(e.name, e.data);
    // Remembered so that Unload removes exactly these scenes and SceneHolder can find them.
    state->scenes.push_back(e.name);
  }
  state->service = &svc;
  svc.Opened(state.get());
  return std::unique_ptr<AssetBundle>(new AssetBundle(std::move(state)));
}

const std::string& AssetBundle::name() const {
  return state_->name;
}

bool AssetBundle::isLoaded() const {
  return state_->open;
}

bool AssetBundle::Contains(std::string_view assetName) const {
  // Scenes do not count as assets here. After Unload the entries are gone, so the answer is false.
  for (const auto& e : state_->entries) {
    if (e.kind != BundleEntryKind::Scene && e.name == assetName) return true;
  }
  return false;
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  std::vector<std::string> out;
  for (const auto& e : state_->entries) {
    // One name may occur under several kinds: a text "icon" and an image "icon" are listed once,
    // at the place of the first.
    if (e.kind != BundleEntryKind::Scene &&
        std::find(out.begin(), out.end(), e.name) == out.end()) {
      out.push_back(e.name);
    }
  }
  return out;
}

std::vector<std::string> AssetBundle::GetAllScenePaths() const {
  std::vector<std::string> out;
  for (const auto& e : state_->entries) {
    // Needs no duplicate check, since names are unique within a kind.
    if (e.kind == BundleEntryKind::Scene) out.push_back(e.name);
  }
  return out;
}

std::shared_ptr<detail::BundleLoad> AssetBundle::StartLoad(std::string_view assetName,
                                                           detail::BundleLoadAs as) {
  auto load = std::make_shared<detail::BundleLoad>();
  load->bundle = state_;
  load->name = std::string(assetName);
  load->as = as;
  BundleService* svc = state_->service;
  // An unloaded bundle has no service, so the current runtime's one takes the load and reports the
  // failure.
  if (svc == nullptr && Runtime::HasCurrent()) svc = &Runtime::Current().Service<BundleService>();
  if (svc == nullptr) {
    // With no engine there is no Tick to end the load, so it is returned already finished with its
    // error.
    load->done = true;
    load->error = "loading from a bundle needs a running engine";
    load->bundle.reset();
    return load;
  }
  svc->Enqueue(load);  // an unloaded bundle fails there, on a later frame like any other load
  return load;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
  detail::BundleState& b = *state_;
  // A repeated call does nothing, so unloading by hand and then destroying the bundle is fine.
  if (!b.open) return;
  b.open = false;
  BundleService* svc = b.service;
  b.service = nullptr;
  if (svc != nullptr) {
    // Frees the scene names, so another bundle may hold them afterwards.
    for (const std::string& scene : b.scenes)
      svc->runtime().scenes().RemoveSceneText(scene);
    svc->Closed(&b);
  }
  for (auto& l : b.loaded) {
    // Moves ownership to the service, so existing references stay valid although the bundle is
    // closed.
    if (!unloadAllLoadedObjects && svc != nullptr) svc->Keep(std::move(l.object));
  }
  b.loaded.clear();  // what was not kept is destroyed here; handles to it read as none
  b.scenes.clear();
  b.entries.clear();
  // clear() alone keeps the vector's capacity; this asks for it to be released too.
  b.entries.shrink_to_fit();
}

void AssetBundle::DestroyKeptAssets() {
  if (!Runtime::HasCurrent()) return;
  // Uses FindService, and a missing service means there is nothing to destroy.
  if (auto* svc = Runtime::Current().FindService<BundleService>()) svc->DestroyKept();
}

// --- builder ---

AssetBundleBuilder& AssetBundleBuilder::AddTemplate(std::string name, std::string json) {
  // The Add methods accept whatever they get; names, duplicates and contents are checked in Build.
  entries_.push_back({BundleEntryKind::Template, std::move(name), std::move(json)});
  return *this;
}

AssetBundleBuilder& AssetBundleBuilder::AddImage(std::string name,
                                                 std::vector<std::uint8_t> bytes) {
  entries_.push_back(
      {BundleEntryKind::Image, std::move(name), std::string(bytes.begin(), bytes.end())});
  return *this;
}

AssetBundleBuilder& AssetBundleBuilder::AddText(std::string name, std::string text) {
  entries_.push_back({BundleEntryKind::Text, std::move(name), std::move(text)});
  return *this;
}

AssetBundleBuilder& AssetBundleBuilder::AddScene(std::string name, std::string json) {
  entries_.push_back({BundleEntryKind::Scene, std::move(name), std::move(json)});
  return *this;
}

bool AssetBundleBuilder::AddFolder(const std::string& folder, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<fs::path> files;
  // Subfolders are not entered. If the folder can't be opened, ec is set and the loop runs zero
  // times.
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    if (e.is_regular_file()) files.push_back(e.path());
  }
  if (ec) {
    error = folder + ": can't be listed";
    return false;
  }
  // Directory order is unspecified; sorting gives the same files the same entry order.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    const std::string base = file.filename().string();
    const auto cut = [&](std::string_view suffix) {
      // "logo.png" gives "logo". A file named just ".png" gives an empty string, which counts as
      // no match.
      return base.size() > suffix.size() && base.ends_with(suffix)
                 ? base.substr(0, base.size() - suffix.size())
                 : std::string();
    };
    std::ifstream in(file, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that can't be opened sets failbit without eofbit, which is what this catches.
    if (!in && !in.eof()) {
      error = file.string() + ": can't be read";
      return false;
    }
    // The longer suffixes have to come before ".json", or "door.template.json" would become a text
    // named "door.template".
    if (std::string n = cut(".template.json"); !n.empty()) {
      AddTemplate(std::move(n), std::move(data));
    } else if (std::string n = cut(".scene.json"); !n.empty()) {
      AddScene(std::move(n), std::move(data));
    } else if (std::string n = cut(".png"); !n.empty()) {
      entries_.push_back({BundleEntryKind::Image, std::move(n), std::move(data)});
    } else if (std::string n = cut(".jpg"); !n.empty()) {
      entries_.push_back({BundleEntryKind::Image, std::move(n), std::move(data)});
    } else if (std::string n = cut(".jpeg"); !n.empty()) {
      entries_.push_back({BundleEntryKind::Image, std::move(n), std::move(data)});
    } else if (std::string n = cut(".txt"); !n.empty()) {
      AddText(std::move(n), std::move(data));
    } else if (std::string n = cut(".json"); !n.empty()) {
      AddText(std::move(n), std::move(data));
    } else {
      // Entries added from earlier files stay in the builder.
      error = file.string() + ": no kind of bundle entry has this suffix";
      return false;
    }
  }
  return true;
}

// Validates every entry first and writes afterwards, so a failure returns an empty vector and not
// a partial file.
std::vector<std::uint8_t> AssetBundleBuilder::Build(std::string& error) const {
  const auto fail = [&](const Entry& e, const std::string& why) {
    error = std::string(KindName(e.kind)) + " \"" + e.name + "\": " + why;
    return std::vector<std::uint8_t>{};
  };
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    if (std::string why = CheckName(e.name); !why.empty()) {
      // Gives the index instead of the name, since the name is what can't be used.
      error = std::string(KindName(e.kind)) + " entry " + std::to_string(i) + ": " + why;
      return {};
    }
    // Compares with the earlier entries, so the later of two duplicates is reported.
    for (std::size_t j = 0; j < i; ++j) {
      if (entries_[j].kind == e.kind && entries_[j].name == e.name) {
        return fail(e, "a second entry of this kind and name");
      }
    }
    // The length field has 32 bits; a larger size would be cut when written.
    if (e.data.size() > 0xFFFFFFFFu) return fail(e, "larger than 4 GiB");
    if (e.kind == BundleEntryKind::Template || e.kind == BundleEntryKind::Scene) {
      // The arguments turn exceptions off and let comments through, so bad JSON comes back as a
      // discarded value.
      const nlohmann::json doc = nlohmann::json::parse(e.data, nullptr, false, true);
      if (doc.is_discarded()) return fail(e, "the JSON does not parse");
      // A template has "object" as its single key; a scene may have other keys beside its
      // "objects" array.
      const bool ok = e.kind == BundleEntryKind::Template
                          ? doc.is_object() && doc.size() == 1 && doc.contains("object")
                          : doc.is_object() && doc.contains("objects") && doc["objects"].is_array();
      if (!ok) {
        return fail(e, e.kind == BundleEntryKind::Template ? "a template is { \"object\": { ... } }"
                                                           : "a scene is { \"objects\": [ ... ] }");
      }
    } else if (e.kind == BundleEntryKind::Image) {
      std::string why;
      // Decodes the image just to test it; the entry keeps its original encoded bytes.
      if (!detail::DecodeImageCapped(AsBytes(e.data), WebRequestSettings{}.maxImagePixels, why)) {
        return fail(e, "not a usable image: " + why);
      }
    }
  }
  if (entries_.size() > 0xFFFFFFFFu) {
    error = "too many entries";
    return {};
  }
  std::vector<std::uint8_t> out(kMagic.begin(), kMagic.end());
  PutU32(out, kVersion);
  PutU32(out, static_cast<std::uint32_t>(entries_.size()));
  for (const Entry& e : entries_) {
    // The reader expects this exact order. Name "a" with data "hi" takes 1 + 4 + 1 + 4 + 2 = 12
    // bytes, and as the sole entry makes a file of 16 + 12 + 4 = 32.
    out.push_back(static_cast<std::uint8_t>(e.kind));
    PutU32(out, static_cast<std::uint32_t>(e.name.size()));
    out.insert(out.end(), e.name.begin(), e.name.end());
    PutU32(out, static_cast<std::uint32_t>(e.data.size()));
    out.insert(out.end(), e.data.begin(), e.data.end());
  }
  // The checksum is computed before PutU32 appends its four bytes, so it covers the header and the
  // entries but not itself.
  PutU32(out, Crc32(out));
  return out;
}

}  // namespace engine
