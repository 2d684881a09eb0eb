/*
 * Keeps a tree of keys and their values in two SQLite tables, with each key row naming its parent
 * by id. Every function runs its statements on the caller's Transaction and leaves the commit to
 * the caller. Names are stored twice, as spelled and case-folded, and lookups compare only the
 * folded form. Lookups take a null Db() as an empty registry, while the functions that write need
 * an open database.
 */
#include "RegistryTree.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <chrono>

#include "platform/Strings.h"

namespace platform::registry {
namespace {

// Folded rather than lower-cased: folding is what Unicode defines for caseless
// matching, and it is the same in every locale.
std::string Folded(std::u16string_view name) {
  // Folding an ASCII name lower-cases A to Z and nothing else; every registry call
  // folds its names, and they are nearly always ASCII.
  if (std::all_of(name.begin(), name.end(), [](char16_t c) { return c < 0x80; })) {
    std::string out(name.size(), '\0');
    std::transform(name.begin(), name.end(), out.begin(), [](char16_t c) {
      return static_cast<char>(c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c);
    });
    return out;
  }
  // Folding can lengthen a name: "Straße" becomes "strasse", the same as "STRASSE" gives on the
  // ASCII path, so the two name one key.
  icu::UnicodeString text(name.data(), static_cast<int32_t>(name.size()));
  text.foldCase(U_FOLD_CASE_DEFAULT);
  std::string out;
  text.toUTF8String(out);
  return out;
}

std::int64_t Now() {
  // FILETIME counts 100 ns from 1601-01-01, 11644473600 s before the Unix epoch.
  constexpr std::int64_t kEpochOffset = 11644473600LL * 10000000LL;
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  // The Unix epoch itself comes out as 116444736000000000, and each second after it adds 10000000.
  return kEpochOffset + std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
}

void Touch(const Transaction& tx, KeyId key) {
  Statement(tx.Db(), "UPDATE keys SET written = ?1 WHERE id = ?2")
      .Bind(1, Now())
      .Bind(2, key)
      .Run();
}

// Runs `action` (a statement over the ids in `below`) on every key below `key`. One
// recursive query rather than cascading deletes, which stop at SQLite's recursion limit
// on a deep tree.
void RunBelow(const Transaction& tx, KeyId key, std::string_view action) {
  // The recursion starts at the children, so `key` itself is not in `below`: for a chain 5 > 6 >
  // 7, key 5 gives 6 and 7. UNION ALL drops no repeats, so the query ends only because parent
  // links form no cycle.
  const std::string sql =
      "WITH RECURSIVE below(id) AS (SELECT id FROM keys WHERE parent = ?1 "
      "UNION ALL SELECT keys.id FROM keys JOIN below ON keys.parent = below.id) " +
      std::string(action);
  Statement(tx.Db(), sql.c_str()).Bind(1, key).Run();
}

}  // namespace

bool KeyExists(const Transaction& tx, KeyId key) {
  // This key counts as existing even with no database, so it is tested before Db().
  if (key == kCurrentUserKey) return true;
  if (!tx.Db()) return false;
  if (tx.KnownToExist(key)) return true;
  Statement query(tx.Db(), "SELECT 1 FROM keys WHERE id = ?1");
  if (!query.Bind(1, key).Step()) return false;
  // Only a key that was found is noted; a missing one is queried again next time.
  tx.NoteExists(key);
  return true;
}

std::optional<KeyId> FindChild(const Transaction& tx, KeyId parent, std::u16string_view name) {
  if (!tx.Db()) return std::nullopt;
  Statement query(tx.Db(), "SELECT id FROM keys WHERE parent = ?1 AND folded = ?2");
  if (!query.Bind(1, parent).Bind(2, Folded(name)).Step()) return std::nullopt;
  return query.Integer(0);
}

KeyId AddChild(const Transaction& tx, KeyId parent, std::u16string_view name) {
  Statement insert(tx.Db(),
                   "INSERT INTO keys(parent, name, folded, written) VALUES(?1, ?2, ?3, ?4)");
  insert.Bind(1, parent).Bind(2, ToUtf8(name)).Bind(3, Folded(name)).Bind(4, Now()).Run();
  // This is the rowid of the connection's latest insert, so no other insert may come between Run
  // and this call.
  return sqlite3_last_insert_rowid(tx.Db());
}

bool HasChildren(const Transaction& tx, KeyId key) {
  if (!tx.Db()) return false;
  Statement query(tx.Db(), "SELECT 1 FROM keys WHERE parent = ?1 LIMIT 1");
  return query.Bind(1, key).Step();
}

// Ordering by folded name gives "alpha" index 0 and "Beta" index 1, whichever was added first.
// Adding or deleting a child shifts the indexes after it, and an index past the last child gives
// nullopt.
std::optional<ChildKey> NthChild(const Transaction& tx, KeyId parent, std::uint32_t index) {
  if (!tx.Db()) return std::nullopt;
  Statement query(tx.Db(),
                  "SELECT name, written FROM keys WHERE parent = ?1 ORDER BY folded "
                  "LIMIT 1 OFFSET ?2");
  if (!query.Bind(1, parent).Bind(2, static_cast<std::int64_t>(index)).Step()) {
    return std::nullopt;
  }
  return ChildKey{FromUtf8(query.Text(0)), static_cast<std::uint64_t>(query.Integer(1))};
}

void DeleteBelow(const Transaction& tx, KeyId key, bool includingKey) {
  // Values go before keys because the ids in `below` are read from the keys table: once those rows
  // are gone, this statement would find nothing to delete.
  RunBelow(tx, key, "DELETE FROM key_values WHERE key IN (SELECT id FROM below)");
  RunBelow(tx, key, "DELETE FROM keys WHERE id IN (SELECT id FROM below)");
  Statement(tx.Db(), "DELETE FROM key_values WHERE key = ?1").Bind(1, key).Run();
  if (includingKey) {
    Statement(tx.Db(), "DELETE FROM keys WHERE id = ?1").Bind(1, key).Run();
  } else {
    Touch(tx, key);
  }
}

std::optional<StoredValue> FindValue(const Transaction& tx, KeyId key, std::u16string_view name) {
  if (!tx.Db()) return std::nullopt;
  Statement query(tx.Db(), "SELECT type, data FROM key_values WHERE key = ?1 AND folded = ?2");
  if (!query.Bind(1, key).Bind(2, Folded(name)).Step()) return std::nullopt;
  return StoredValue{static_cast<DWORD>(query.Integer(0)), query.Blob(1)};
}

void PutValue(const Transaction& tx, KeyId key, std::u16string_view name,
              const StoredValue& value) {
  // Overwriting keeps the spelling the value was first given.
  Statement upsert(
      tx.Db(),
      "INSERT INTO key_values(key, name, folded, type, data) VALUES(?1, ?2, ?3, ?4, ?5) "
      "ON CONFLICT(key, folded) DO UPDATE SET type = excluded.type, "
      "data = excluded.data");
  // The conflict is on the folded name: storing "Size" and then "SIZE" leaves one row, still
  // spelled "Size", with the second type and data.
  upsert.Bind(1, key).Bind(2, ToUtf8(name)).Bind(3, Folded(name));
  upsert.Bind(4, static_cast<std::int64_t>(value.type)).BindBlob(5, value.data).Run();
  Touch(tx, key);
}

bool RemoveValue(const Transaction& tx, KeyId key, std::u16string_view name) {
  Statement remove(tx.Db(), "DELETE FROM key_values WHERE key = ?1 AND folded = ?2");
  remove.Bind(1, key).Bind(2, Folded(name)).Run();
  // The count belongs to the latest finished statement, so it is read before Touch, whose UPDATE
  // would replace it.
  if (sqlite3_changes(tx.Db()) == 0) return false;
  Touch(tx, key);
  return true;
}

}  // namespace platform::registry
