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
// - A write the disk refuses (full, read-only) is logged once and kept in memory; the next write
//   or Save() tries to put it on disk again, and Save() says whether everything is there.
//
// Not thread-safe: the game reads and writes it from the main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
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

  // Writes are already durable; this retries any the disk refused and folds the write-ahead
  // log back into the database file. True when every value in memory is on disk.
  bool Save();

  // True when the values live in a file (false for OpenInMemory and for the fallback).
  bool persistent() const;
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
