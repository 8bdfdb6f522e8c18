// SaveStore: the game's durable key-value store (ints, floats, strings under UTF-8 keys), kept in
// one SQLite database file and mirrored in memory so per-frame reads never touch the disk.
//
// Promises:
// - Every write (set, delete, delete all) is committed to disk before the call returns, so a
//   process killed right after a write still has the value on the next open, and a kill at any
//   moment never leaves a broken file.
// - A file that is not a database, fails its integrity check or holds someone else's tables is
//   renamed aside ("<name>.broken-<YYYYmmdd-HHMMSS>", never deleted), and a fresh store opens in
//   its place. If no file can be used at all, the store lives in memory for this session.
// - A write the disk refuses (full, read-only) is logged once and kept in memory; it is tried
//   again at most every kRetrySeconds (by a later write, Save() or Poll()), never once a frame,
//   and Save() says whether everything is there.
// - A file that can only be read (a read-only folder or disk, a read-only file) loads its values
//   and is never touched: no log, no lock, no journal. The changes of the session stay in memory.
// - A file that cannot be opened at all at the start (a full disk) loads whatever can be read,
//   and Poll() keeps trying to open it, at most every kRetrySeconds; once it opens, every value
//   in memory that the disk does not hold yet is written.
// - One game per save: the store takes a lock ("<file>.lock") for as long as it is open. A store
//   opened while another process holds it loads the values read-only and says heldElsewhere().
//   Writes never wait for a busy file: one that finds it busy is held and tried again later.
// - The folders it creates are 0700, the files 0600 (the save is nobody else's business).
// - What the player should know (progress is not kept, or is kept again) is logged once and
//   handed out once by TakeNotice(), for the game to show.
//
// Not thread-safe: the game reads and writes it from the main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

class SaveStore {
 public:
  // Opens (creating folders and the file as needed) the store at `file`. Never returns null:
  // a broken file is set aside and replaced, and an unusable place gives an in-memory store.
  static std::unique_ptr<SaveStore> Open(const std::filesystem::path& file);
  // A store that keeps nothing after it closes; for tests and as the last fallback.
  static std::unique_ptr<SaveStore> OpenInMemory();

  ~SaveStore();
  SaveStore(const SaveStore&) = delete;
  SaveStore& operator=(const SaveStore&) = delete;

  // A key holds one value of one kind. Reading it as another kind gives the default; writing
  // it with another kind replaces it.
  bool HasKey(std::string_view key) const;
  void SetInt(std::string_view key, std::int32_t value);
  std::int32_t GetInt(std::string_view key, std::int32_t def = 0) const;
  // Several integers in one committed transaction: a kill leaves either all of them or none.
  void SetInts(std::initializer_list<std::pair<std::string_view, std::int32_t>> values);
  void SetFloat(std::string_view key, float value);
  float GetFloat(std::string_view key, float def = 0) const;
  void SetString(std::string_view key, std::string_view value);
  std::string GetString(std::string_view key, const std::string& def = "") const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes are already durable; this retries (when due) any the disk refused and folds the
  // write-ahead log back into the database file. True when every value in memory is on disk.
  bool Save();

  // Gives a pending retry its chance: cheap when nothing waits or the last try is recent, so the
  // game calls it every frame.
  void Poll();

  // At most this often the store tries again to open the file or to write what the disk refused.
  static constexpr double kRetrySeconds = 5.0;
  // The clock of the retries, in seconds (default: a monotonic wall clock). For tests.
  void SetClock(std::function<double()> clock);

  // Called for every value a write carries: first with committed false as the transaction
  // starts, then with committed true once it is on disk. `kind` is 'i', 'f', 's', or '-' for a
  // deleted key; `value` is the value as text. For the tools that check durability.
  using WriteListener =
      std::function<void(bool committed, char kind, std::string_view key, std::string_view value)>;
  void SetWriteListener(WriteListener listener);

  // True when the values live in a file (false for OpenInMemory and for the fallback).
  bool persistent() const;
  // True when the values were loaded from a file this store will never write.
  bool readOnly() const;
  // True when another process holds this save (see above); the store is read-only then.
  bool heldElsewhere() const;
  // What the player should be told, once: None when there is nothing (new) to say.
  enum class Notice {
    None,
    NotKept,    // this session's progress is not (or not yet) kept on disk
    KeptAgain,  // the disk takes the progress again; everything is saved
  };
  Notice TakeNotice();
  // The file this store was asked to use (empty for OpenInMemory).
  const std::filesystem::path& file() const;
  // True when Open found a broken file and set it aside; setAsidePath() says where it went.
  bool recovered() const;
  std::filesystem::path setAsidePath() const;

 private:
  struct Impl;
  explicit SaveStore(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
