/*
 * Checks the settings store against real SQLite files: what reads return before and after a save,
 * what happens to files the store can't use, and how the data folder and the process-wide store
 * are chosen. The fixture gives each test a temporary folder and a file_ path inside it; a test
 * typically writes through one store, then opens another on the same path to see what reached the
 * disk. Stores often sit in a block of their own because closing one saves its pending writes.
 * RunSql and WriteFile change the file from outside, and CorruptCopies finds what the store moved
 * aside.
 */
#include "platform/SettingsStore.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/DataDir.h"
#include "platform/Log.h"

namespace murkwell {
namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards, with the log echo muted.
class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so it needs a writable buffer, and afterwards pattern
    // holds the name of the folder it created.
    std::string pattern = (fs::temp_directory_path() / "murkwell-store-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    file_ = folder_ / SettingsStore::kFileName;
    Log::SetEcho(false);
  }
  void TearDown() override {
    Log::SetEcho(true);
    std::error_code ignored;
    // The error_code overload keeps a failed cleanup from throwing out of TearDown.
    fs::remove_all(folder_, ignored);
  }

  // The moved-aside database files (their journal companions are not counted).
  std::vector<fs::path> CorruptCopies() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      std::string name = entry.path().filename().string();
      bool companion = name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal");
      // The prefix is spelled out here while file_ is built from SettingsStore::kFileName, so a
      // change to that constant needs the same change here, or moved files go uncounted. A copy's
      // "-wal" companion shares the prefix and is dropped by its ending.
      if (name.starts_with("settings.db.corrupt-") && !companion) found.push_back(entry.path());
    }
    return found;
  }

  fs::path folder_;
  fs::path file_;
};

// Reads in binary mode so that damaged files can be compared byte for byte.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  // The stream is a temporary: it is flushed and closed at the end of this statement, so the
  // caller can open the file straight away.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs SQL over a connection of its own, which is how the tests alter a file behind the store's
// back. A failed open returns from this helper only; the calling test goes on with a recorded
// failure.
void RunSql(const fs::path& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  // The message stays null when the SQL succeeds, and a null char* must not be streamed. SQLite
  // allocates the text, so it goes back through sqlite3_free, which accepts null.
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

// --- values -------------------------------------------------------------------

TEST_F(SettingsStoreTest, AbsentKeysGiveTheDefault) {
  SettingsStore store(file_);
  EXPECT_TRUE(store.IsPersistent());
  EXPECT_FALSE(store.HasKey("Current_Stage"));
  EXPECT_EQ(store.GetInt("Current_Stage", 7), 7);
  EXPECT_EQ(store.GetFloat("Time_Attack_Mode_Remain", 2.5f), 2.5f);
  EXPECT_EQ(store.GetString("stage_text_0", "none"), "none");
  // With no default passed, an absent key reads as 0 or as the empty string.
  EXPECT_EQ(store.GetInt("Current_Stage"), 0);
  EXPECT_EQ(store.GetString("stage_text_0"), "");
}

TEST_F(SettingsStoreTest, EachKeyAnswersOnlyToItsOwnType) {
  SettingsStore store(file_);
  store.SetInt("int", 3);
  store.SetFloat("float", 1.5f);
  store.SetString("string", "abc");

  struct Case {
    const char* key;
    std::int32_t asInt;
    float asFloat;
    std::string asString;
  };
  // -1, -1.0 and "default" are the defaults passed below.
  const Case cases[] = {
      {"int", 3, -1.0f, "default"},
      {"float", -1, 1.5f, "default"},
      {"string", -1, -1.0f, "abc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    // HasKey ignores the type, so a key can exist while two of the three getters still return
    // their defaults: "float" holds 1.5, yet GetInt gives -1.
    EXPECT_TRUE(store.HasKey(c.key));
    EXPECT_EQ(store.GetInt(c.key, -1), c.asInt);
    EXPECT_EQ(store.GetFloat(c.key, -1.0f), c.asFloat);
    EXPECT_EQ(store.GetString(c.key, "default"), c.asString);
  }

  // Setting another type replaces the value and its type.
  store.SetString("int", "now text");
  EXPECT_EQ(store.GetInt("int", -1), -1);
  EXPECT_EQ(store.GetString("int"), "now text");
}

TEST_F(SettingsStoreTest, ReadsSeeWritesBeforeAnySave) {
  // No flush thread: nothing reaches the file until this test says so.
  SettingsStore::Options manual;
  manual.flushThread = false;
  SettingsStore store(file_, manual);
  EXPECT_FALSE(store.HasPendingChanges());
  store.SetInt("Food_bank", 12);
  EXPECT_EQ(store.GetInt("Food_bank"), 12);
  store.SetInt("Food_bank", 13);
  EXPECT_EQ(store.GetInt("Food_bank"), 13);
  EXPECT_TRUE(store.HasPendingChanges());

  // A pending delete hides the key at once, just as a pending write shows it, so the read falls
  // back to the caller's -4.
  store.DeleteKey("Food_bank");
  EXPECT_FALSE(store.HasKey("Food_bank"));
  EXPECT_EQ(store.GetInt("Food_bank", -4), -4);

  // Nothing reached the file yet.
  SettingsStore other(file_);
  EXPECT_FALSE(other.HasKey("Food_bank"));
}

TEST_F(SettingsStoreTest, SavedValuesSurviveReopening) {
  // The quotes and semicolon would end or break a statement if the key were pasted into SQL text
  // instead of being passed as data.
  const std::string awkwardKey = "it's\"; DROP TABLE settings; --";
  static constexpr char kAwkward[] = "fish \xF0\x9F\x90\x9F 'quoted' \"twice\"\nline\0two";
  // sizeof counts the literal's closing NUL, hence the minus one. Building the string from the
  // pointer alone would stop at the NUL after "line" and lose "two".
  const std::string awkwardText(kAwkward, sizeof kAwkward - 1);  // keeps the NUL inside
  {
    SettingsStore store(file_);
    store.SetInt("min", std::numeric_limits<std::int32_t>::min());
    store.SetInt("max", std::numeric_limits<std::int32_t>::max());
    store.SetFloat("tenth", 0.1f);
    // The smallest positive float and 0.1f are compared exactly further down, so rounding to a few
    // digits or flushing to zero on the way through the file would show.
    store.SetFloat("tiny", std::numeric_limits<float>::denorm_min());
    store.SetString("empty", "");
    store.SetString(awkwardKey, awkwardText);
    EXPECT_TRUE(store.Save());
    EXPECT_FALSE(store.HasPendingChanges());

    // A second reader sees exactly what was saved while the first store is still open.
    SettingsStore reader(file_);
    EXPECT_EQ(reader.GetInt("min"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(reader.GetInt("max"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(reader.GetFloat("tenth"), 0.1f);
    EXPECT_EQ(reader.GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_TRUE(reader.HasKey("empty"));
    EXPECT_EQ(reader.GetString("empty", "x"), "");
    EXPECT_EQ(reader.GetString(awkwardKey), awkwardText);
  }
  SettingsStore reopened(file_);
  EXPECT_EQ(reopened.GetString(awkwardKey), awkwardText);
  EXPECT_EQ(reopened.GetInt("max"), std::numeric_limits<std::int32_t>::max());
}

// The first block saves a, b and c before deleting b, so the second Save has to remove a row
// already in the file, not merely drop a pending write.
TEST_F(SettingsStoreTest, DeletesAreSavedToo) {
  {
    SettingsStore store(file_);
    store.SetInt("a", 1);
    store.SetInt("b", 2);
    store.SetInt("c", 3);
    ASSERT_TRUE(store.Save());
    store.DeleteKey("b");
    ASSERT_TRUE(store.Save());
  }
  {
    SettingsStore store(file_);
    EXPECT_TRUE(store.HasKey("a"));
    EXPECT_FALSE(store.HasKey("b"));
    // Writes after DeleteAll in the same batch outlive it.
    store.DeleteAll();
    // If the batch were saved with the wipe after the writes, d would be lost along with a and c.
    store.SetInt("d", 4);
    EXPECT_FALSE(store.HasKey("a"));
    ASSERT_TRUE(store.Save());
  }
  SettingsStore store(file_);
  EXPECT_FALSE(store.HasKey("a"));
  EXPECT_FALSE(store.HasKey("c"));
  EXPECT_EQ(store.GetInt("d"), 4);
}

TEST_F(SettingsStoreTest, ClosingTheStoreSavesPendingWrites) {
  {
    SettingsStore store(file_);
    store.SetInt("Unlocked_Stage", 9);
  }
  // No Save is called above; the value is in the file because the store's destructor wrote it.
  EXPECT_EQ(SettingsStore(file_).GetInt("Unlocked_Stage"), 9);
}

TEST_F(SettingsStoreTest, NonFiniteFloatsAreRefused) {
  LogCapture log;
  SettingsStore store(file_);
  store.SetFloat("Time_Attack_Mode_Remain", 30.0f);
  store.SetFloat("Time_Attack_Mode_Remain", std::numeric_limits<float>::quiet_NaN());
  store.SetFloat("Time_Attack_Mode_Remain", std::numeric_limits<float>::infinity());
  // Both refused writes leave the earlier 30 in place instead of clearing the key or resetting it
  // to 0.
  EXPECT_EQ(store.GetFloat("Time_Attack_Mode_Remain"), 30.0f);
  EXPECT_TRUE(log.Contains("\"Time_Attack_Mode_Remain\"", LogLevel::Warning));
}

// --- the trace hook -----------------------------------------------------------

TEST_F(SettingsStoreTest, ObserverHearsEachWriteAsJson) {
  SettingsStore store(file_);
  std::vector<std::pair<std::string, std::string>> heard;
  // The observer calls back into the store, so the store has to be readable while it notifies;
  // holding a non-recursive lock across this call would hang the test.
  store.SetWriteObserver([&](const std::string& key, const std::string& json) {
    // The store already holds the new value when the observer hears of it.
    EXPECT_EQ(store.HasKey(key), json != "null") << key;
    heard.emplace_back(key, json);
  });

  store.SetInt("i", 3);
  // Written as a subtraction because 2147483648 does not fit a 32-bit int, so the minimum can't be
  // spelled as a plain negated int literal.
  store.SetInt("neg", -2147483647 - 1);
  store.SetFloat("f", 1.5f);
  store.SetFloat("whole", 3.0f);
  store.SetFloat("tenth", 0.1f);
  store.SetString("s", "abc");
  store.SetString("q", "say \"hi\"\n");
  // A refused write is not reported, so the expected list has no entry for this key.
  store.SetFloat("refused", std::numeric_limits<float>::quiet_NaN());
  store.DeleteKey("i");
  store.DeleteAll();

  // Floats keep a form that tells them from ints, 3.0f giving "3.0", and use short digits, 0.1f
  // giving "0.1" rather than its longer value as a double. Key i is reported null by DeleteKey, so
  // DeleteAll has six keys left to report.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"i", "3"}, {"neg", "-2147483648"}, {"f", "1.5"}, {"whole", "3.0"}, {"tenth", "0.1"},
      {"s", "\"abc\""}, {"q", "\"say \\\"hi\\\"\\n\""}, {"i", "null"},
      // DeleteAll reports every key it removes, in key order.
      {"f", "null"}, {"neg", "null"}, {"q", "null"}, {"s", "null"}, {"tenth", "null"}, {"whole", "null"},
  };
  EXPECT_EQ(heard, expected);
}

// --- bad files ----------------------------------------------------------------

TEST_F(SettingsStoreTest, BadFilesAreMovedAsideAndAFreshStoreStarts) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
  };
  const Case cases[] = {
      {"text file", [](const fs::path& p) { WriteFile(p, "Current_Stage=4\n"); }},
      {"short garbage", [](const fs::path& p) { WriteFile(p, "SQLite"); }},
      {"another program's database",
       [](const fs::path& p) { RunSql(p, "CREATE TABLE people (name TEXT); INSERT INTO people VALUES ('Ann');"); }},
      {"our table name with other columns",
       [](const fs::path& p) {
         RunSql(p, "CREATE TABLE settings (key TEXT, value TEXT); PRAGMA application_id = 1299344247;"
                   "PRAGMA user_version = 1;");
       }},
      {"a later layout",
       [](const fs::path& p) {
         { SettingsStore(p).SetInt("x", 1); }
         // The store in the block above is a temporary that saves x as it closes, so a complete
         // file exists before its version is raised.
         RunSql(p, "PRAGMA user_version = 2;");
       }},
      {"damaged pages",
       [](const fs::path& p) {
         {
           SettingsStore store(p);
           // Two hundred 40-character values make the file long enough for the overwrite below;
           // the closing brace saves them before the bytes are read back.
           for (int i = 0; i < 200; ++i) store.SetString("key" + std::to_string(i), std::string(40, 'v'));
         }
         std::string bytes = ReadFile(p);
         ASSERT_GT(bytes.size(), 8192u);
         // Leaves the first 4096 bytes alone, so the SQLite header at the start of the file stays
         // valid and the damage lies further in.
         for (std::size_t i = 4096; i < 8192; ++i) bytes[i] = static_cast<char>(i * 7);
         WriteFile(p, bytes);
       }},
  };

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one folder. Without this sweep, copies moved aside by earlier cases would
    // break the count of exactly one below.
    for (const auto& entry : fs::directory_iterator(folder_)) fs::remove_all(entry.path());
    c.make(file_);
    // Taken before the store opens the file, since by the time the copy is checked the original
    // path holds the fresh database.
    const std::string original = ReadFile(file_);

    LogCapture log;
    {
      SettingsStore store(file_);
      EXPECT_TRUE(store.IsPersistent());
      EXPECT_FALSE(store.HasKey("Current_Stage"));
      // key1 is written by the damaged-pages case and is not carried over into the fresh store.
      EXPECT_FALSE(store.HasKey("key1"));
      store.SetInt("Current_Stage", 5);
    }
    EXPECT_TRUE(log.Contains(file_.string(), LogLevel::Warning));
    EXPECT_TRUE(log.Contains("moved it to", LogLevel::Warning));

    // The bad file is kept byte for byte under a new name; the fresh store works.
    auto copies = CorruptCopies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadFile(copies[0]), original);
    EXPECT_EQ(SettingsStore(file_).GetInt("Current_Stage"), 5);
  }
}

TEST_F(SettingsStoreTest, FileDamagedWhileOpenIsReplacedWithEverythingTheStoreHolds) {
  SettingsStore store(file_);
  store.SetInt("Unlocked_Stage", 12);
  ASSERT_TRUE(store.Save());
  // Another hand breaks the schema under the open store.
  RunSql(file_, "PRAGMA writable_schema = ON;"
                "UPDATE sqlite_schema SET sql = 'CREATE TABLE settings (' WHERE name = 'settings';"
                "PRAGMA schema_version = 99;");
  // The raised schema_version makes the store's open connection reread the schema on its next use,
  // which is when it meets the broken CREATE TABLE text.
  store.SetInt("Food_bank", 40);

  LogCapture log;
  EXPECT_TRUE(store.Save());
  EXPECT_TRUE(log.Contains("became unreadable while saving", LogLevel::Warning));
  EXPECT_EQ(CorruptCopies().size(), 1u);
  SettingsStore reopened(file_);
  // This value was saved before the damage and was no longer pending, so the replacement file must
  // be filled from what the store holds in memory, not just from the unsaved batch.
  EXPECT_EQ(reopened.GetInt("Unlocked_Stage"), 12);
  EXPECT_EQ(reopened.GetInt("Food_bank"), 40);
}

// SQLite treats a zero-length file as an empty database, so unlike the short garbage above it is
// neither moved aside nor logged.
TEST_F(SettingsStoreTest, EmptyFileIsTakenAsANewStoreWithoutComplaint) {
  WriteFile(file_, "");
  LogCapture log;
  {
    SettingsStore store(file_);
    store.SetInt("BestScore", 10);
  }
  EXPECT_TRUE(log.lines.empty());
  EXPECT_TRUE(CorruptCopies().empty());
  EXPECT_EQ(SettingsStore(file_).GetInt("BestScore"), 10);
}

TEST_F(SettingsStoreTest, UnusableFolderKeepsValuesInMemoryAndSaysSo) {
  // A plain file in the folder's place blocks the path for any user, root included, which removing
  // permissions would not.
  WriteFile(folder_ / "blocker", "a file where the folder should be");
  const fs::path file = folder_ / "blocker" / SettingsStore::kFileName;
  LogCapture log;
  SettingsStore store(file);
  EXPECT_FALSE(store.IsPersistent());
  EXPECT_TRUE(log.Contains(file.string(), LogLevel::Error));
  store.SetInt("IsVibrate", 0);
  EXPECT_EQ(store.GetInt("IsVibrate", 1), 0);
  // With no file behind it, Save still reports success; callers that need to know whether values
  // will last must ask IsPersistent.
  EXPECT_TRUE(store.Save());
  EXPECT_EQ(ReadFile(folder_ / "blocker"), "a file where the folder should be");
}

// --- the process-wide store and its folder ------------------------------------

// Sets environment variables for one test and puts the old values back.
class ScopedEnv {
 public:
  // Passing null unsets the variable. The old value is recorded only on the first call for a name,
  // so setting the same one again in a loop can't overwrite what has to be restored.
  void Set(const char* name, const char* value) {
    if (!saved_.count(name)) {
      const char* old = std::getenv(name);
      // Copied into a string because the pointer from getenv may stop being valid once the
      // variable is changed.
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }

 private:
  // An empty optional means the variable was not set at all, which differs from being set to "".
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST_F(SettingsStoreTest, DataDirFollowsOverrideThenEnvThenXdg) {
  const std::string home = (folder_ / "home").string();
  const std::string xdg = (folder_ / "xdg").string();
  const std::string env = (folder_ / "env").string();
  const std::string cli = (folder_ / "cli").string();
  struct Case {
    const char* name;
    const char* xdg;
    const char* env;
    const char* override;
    fs::path expected;
  };
  const Case cases[] = {
      {"home only", nullptr, nullptr, nullptr, folder_ / "home/.local/share/murkwell"},
      {"xdg", xdg.c_str(), nullptr, nullptr, folder_ / "xdg/murkwell"},
      {"relative xdg is ignored", "relative/data", nullptr, nullptr, folder_ / "home/.local/share/murkwell"},
      {"empty env is ignored", xdg.c_str(), "", nullptr, folder_ / "xdg/murkwell"},
      {"env beats xdg", xdg.c_str(), env.c_str(), nullptr, env},
      {"command line beats env", xdg.c_str(), env.c_str(), cli.c_str(), cli},
  };

  ScopedEnv scoped;
  scoped.Set("HOME", home.c_str());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    scoped.Set("XDG_DATA_HOME", c.xdg);
    scoped.Set("MURKWELL_DATA_DIR", c.env);
    // An empty path clears the override left by the case before.
    SetDataDirOverride(c.override ? fs::path(c.override) : fs::path());
    fs::path folder = DataDir();
    EXPECT_EQ(folder, c.expected);
    // Nothing in this test creates these folders, so DataDir itself must have done so.
    EXPECT_TRUE(fs::is_directory(folder));
  }
  SetDataDirOverride({});
  scoped.Set("XDG_DATA_HOME", xdg.c_str());
  // DefaultDataDir takes no notice of MURKWELL_DATA_DIR, whereas DataDir returns that variable's
  // path as it stands, with no "murkwell" appended.
  EXPECT_EQ(DefaultDataDir(), folder_ / "xdg/murkwell");
  EXPECT_EQ(DataDir(), env);  // MURKWELL_DATA_DIR is still set from the last case
}

TEST_F(SettingsStoreTest, CurrentStoreOpensInTheDataFolderAndCanBeSwapped) {
  ScopedEnv scoped;
  scoped.Set("MURKWELL_DATA_DIR", folder_.c_str());
  SetDataDirOverride({});
  // Drops any store left from earlier, so that Current() opens a new one under the folder set
  // above.
  SettingsStore::SetCurrent(nullptr);

  SettingsStore& current = SettingsStore::Current();
  EXPECT_EQ(current.File(), file_);
  EXPECT_EQ(&SettingsStore::Current(), &current);
  current.SetInt("Key_Open_Game_Count", 3);

  // Swapping in another store closes, and so saves, the previous one.
  const fs::path other = folder_ / "other.db";
  // The reference named current dangles from here on, because the store it refers to is destroyed
  // by the swap.
  SettingsStore::SetCurrent(std::make_unique<SettingsStore>(other));
  EXPECT_EQ(SettingsStore::Current().File(), other);
  EXPECT_EQ(SettingsStore(file_).GetInt("Key_Open_Game_Count"), 3);
  // Closes other.db before TearDown deletes the folder around it.
  SettingsStore::SetCurrent(nullptr);
}

}  // namespace
}  // namespace murkwell
