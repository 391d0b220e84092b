// The settings store against a disk that fails: I/O errors at open, read, write and fsync come
// through a small SQLite file-layer shim, failed renames and folder syncs through the C
// library's rename and fsync, which this test program supplies in front of the real ones.
// Whatever fails, a good file is never set aside and nothing saved is lost.
#include <dlfcn.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "platform/testing/TempStore.h"

namespace {

// What the disk does wrong at the moment; all off outside this file's tests.
struct DiskFaults {
  std::atomic<bool> refuseOpen{false};  // opening the database says "Permission denied"
  std::atomic<bool> failRead{false};
  std::atomic<bool> failWrite{false};
  std::atomic<bool> failSync{false};
  std::atomic<bool> garbleNextHeaderRead{false};  // once: page 1 reads back with a junk header
  std::atomic<bool> readOnly{false};              // as a read-only file in a read-only folder
  std::atomic<bool> failRename{false};
  // Guards syncedFolders alone; the flags above are atomics, read and set without it.
  std::mutex mutex;
  std::vector<std::string> syncedFolders;  // folders fsynced, with whether settings.db existed
};

// Built on first use, because rename and fsync below stand in for the whole program and may be
// called before this file's globals would have been set up.
DiskFaults& Faults() {
  static DiskFaults faults;
  return faults;
}

// Linux keeps a link from every open descriptor to its path under /proc/self/fd. readlink writes
// no terminating zero, so the string is cut to the returned length; a failed lookup gives an empty
// string.
std::string FdPath(int fd) {
  char link[64], target[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t length = readlink(link, target, sizeof target - 1);
  return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : std::string();
}

}  // namespace

// The C library's rename and fsync as this program sees them: the real ones unless a test has
// asked for a fault. (std::filesystem::rename and SQLite both come through here.)
extern "C" int rename(const char* from, const char* to) noexcept {
  using Rename = int (*)(const char*, const char*);
  // RTLD_NEXT finds the next definition after this program's own, which is the C library's. A
  // plain lookup by name could return this very function and recurse without end.
  static auto real = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "rename"));
  // The real rename is not called, so both paths stay as they were, and EACCES is the errno whose
  // text is "Permission denied".
  if (Faults().failRename) {
    errno = EACCES;
    return -1;
  }
  return real(from, to);
}

extern "C" int fsync(int fd) {
  using Fsync = int (*)(int);
  static auto real = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
  struct stat info {};
  // Just folder syncs are recorded, and the look for settings.db happens at the moment of the
  // call. The list therefore shows the order of events: a sync made before the file is created
  // reads "(no settings.db)", one made after it "(with settings.db)".
  if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    std::string folder = FdPath(fd);
    std::error_code ignored;
    bool storeThere = std::filesystem::exists(std::filesystem::path(folder) / "settings.db", ignored);
    std::lock_guard lock(Faults().mutex);
    Faults().syncedFolders.push_back(folder + (storeThere ? " (with settings.db)" : " (no settings.db)"));
  }
  // The sync is carried out whether or not it was recorded. failSync has no effect here; it acts
  // in ShimSync.
  return real(fd);
}

namespace {

// --- the file-layer shim ---------------------------------------------------------

struct ShimFile {
  // Must stay the first member: SQLite passes a sqlite3_file pointer around, and Real() casts it
  // back to ShimFile.
  sqlite3_file base;
  // Points into the same allocation, just behind this struct; ShimOpen sets it, and there is
  // nothing separate to free.
  sqlite3_file* real;
  // Tells the database itself from its journal or log files, so that refuseOpen and the garbled
  // read hit the database alone.
  bool mainDb;
};

sqlite3_vfs* RealVfs() {
  // Asked for by name, since the shim is registered as the default: a lookup of the default could
  // return the shim, which would then forward to itself.
  static sqlite3_vfs* real = sqlite3_vfs_find("unix");
  return real;
}

sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<ShimFile*>(file)->real; }

// An I/O error as the system would report it.
int Fail(int code) {
  // Set beside the SQLite code so that code reading errno afterwards finds EIO and not a leftover
  // from an earlier call.
  errno = EIO;
  return code;
}

int ShimClose(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
int ShimRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
  if (Faults().failRead) return Fail(SQLITE_IOERR_READ);
  // The real read comes first and the junk goes into the buffer, so the bytes on disk stay good.
  // exchange stands last in the condition below, so the one-shot flag is used up by a read that
  // qualifies: a 100-byte read at offset 0 leaves it set, and the next one of 512 bytes (SQLite's
  // smallest page) or more takes it. The 16 bytes overwritten are the length of SQLite's header
  // string.
  int code = Real(f)->pMethods->xRead(Real(f), buffer, amount, offset);
  // Page 1 as a whole (the 100-byte peek at opening only picks the page size).
  if (code == SQLITE_OK && offset == 0 && amount >= 512 && reinterpret_cast<ShimFile*>(f)->mainDb &&
      Faults().garbleNextHeaderRead.exchange(false))
    std::memset(buffer, 'X', 16);
  return code;
}
int ShimWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
  // Fails before anything reaches the real file, so no half-written data is left by the fault
  // itself.
  if (Faults().failWrite || Faults().readOnly) return Fail(SQLITE_IOERR_WRITE);
  return Real(f)->pMethods->xWrite(Real(f), buffer, amount, offset);
}
int ShimTruncate(sqlite3_file* f, sqlite3_int64 size) {
  if (Faults().failWrite || Faults().readOnly) return Fail(SQLITE_IOERR_TRUNCATE);
  return Real(f)->pMethods->xTruncate(Real(f), size);
}
int ShimSync(sqlite3_file* f, int flags) {
  // Unlike a failed write, this comes after the data has gone to the real file; what fails is the
  // promise that it is durable.
  if (Faults().failSync) return Fail(SQLITE_IOERR_FSYNC);
  return Real(f)->pMethods->xSync(Real(f), flags);
}
// From here the calls mostly pass straight through. They must hand over Real(f), not f, because
// the real layer would take the ShimFile for a structure of its own.
int ShimFileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
int ShimLock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
int ShimUnlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
int ShimCheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int ShimFileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
int ShimSectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int ShimDeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
int ShimShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  // No folder to make the shared-memory index in.
  if (Faults().readOnly) return SQLITE_CANTOPEN;
  return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
}
int ShimShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShimShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShimShmUnmap(sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); }
int ShimFetch(sqlite3_file*, sqlite3_int64, int, void** out) {
  // No memory-mapped reads: every read goes through ShimRead.
  *out = nullptr;
  // A null pointer together with SQLITE_OK is how a file layer says "not mapped"; SQLite then
  // falls back to xRead.
  return SQLITE_OK;
}
int ShimUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), offset, p); }

// The entries follow the member order of sqlite3_io_methods. Version 3 tells SQLite that the table
// goes as far as xUnfetch; with version 1 it would ignore the shared-memory calls, which
// write-ahead logging relies on.
const sqlite3_io_methods kShimMethods = {
    3, ShimClose, ShimRead, ShimWrite, ShimTruncate, ShimSync, ShimFileSize, ShimLock, ShimUnlock,
    ShimCheckReservedLock, ShimFileControl, ShimSectorSize, ShimDeviceCharacteristics, ShimShmMap,
    ShimShmLock, ShimShmBarrier, ShimShmUnmap, ShimFetch, ShimUnfetch};

int ShimOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  auto* shim = reinterpret_cast<ShimFile*>(file);
  // SQLite calls xClose after a failed open if pMethods is set, so it has to be null before the
  // early returns below.
  shim->base.pMethods = nullptr;
  // The real layer's file object lies right behind the shim's; ShimVfs asks for room for both in
  // szOsFile.
  shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
  shim->mainDb = (flags & SQLITE_OPEN_MAIN_DB) != 0;
  if (Faults().refuseOpen && shim->mainDb) {
    errno = EACCES;
    return SQLITE_CANTOPEN;
  }
  // A read-only disk still lets the database be opened, but no journal or log beside it.
  if (Faults().readOnly) {
    if (!shim->mainDb) {
      errno = EACCES;
      return SQLITE_CANTOPEN;
    }
    // The real open reports the mode it used through outFlags, so SQLite learns that it has a
    // read-only handle.
    flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
  }
  int code = RealVfs()->xOpen(RealVfs(), name, shim->real, flags, outFlags);
  // Follows the real layer and not the result code: if that layer wants its file closed even after
  // a failure, ShimClose gets called, and if it has no methods, ShimClose is never reached with a
  // null table.
  if (shim->real->pMethods) shim->base.pMethods = &kShimMethods;
  return code;
}

int ShimDelete(sqlite3_vfs*, const char* name, int syncDir) {
  if (Faults().readOnly) return SQLITE_IOERR_DELETE;
  return RealVfs()->xDelete(RealVfs(), name, syncDir);
}
int ShimAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
  return RealVfs()->xAccess(RealVfs(), name, flags, out);
}
int ShimFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
  return RealVfs()->xFullPathname(RealVfs(), name, size, out);
}
void* ShimDlOpen(sqlite3_vfs*, const char* name) { return RealVfs()->xDlOpen(RealVfs(), name); }
void ShimDlError(sqlite3_vfs*, int size, char* out) { RealVfs()->xDlError(RealVfs(), size, out); }
void (*ShimDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
  return RealVfs()->xDlSym(RealVfs(), handle, symbol);
}
void ShimDlClose(sqlite3_vfs*, void* handle) { RealVfs()->xDlClose(RealVfs(), handle); }
int ShimRandomness(sqlite3_vfs*, int size, char* out) { return RealVfs()->xRandomness(RealVfs(), size, out); }
int ShimSleep(sqlite3_vfs*, int micro) { return RealVfs()->xSleep(RealVfs(), micro); }
int ShimCurrentTime(sqlite3_vfs*, double* out) { return RealVfs()->xCurrentTime(RealVfs(), out); }
int ShimGetLastError(sqlite3_vfs*, int size, char* out) { return RealVfs()->xGetLastError(RealVfs(), size, out); }
int ShimCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return RealVfs()->xCurrentTimeInt64(RealVfs(), out); }

sqlite3_vfs& ShimVfs() {
  // Static because SQLite keeps the pointer and links the object into its own list while it is
  // registered.
  static sqlite3_vfs vfs = [] {
    sqlite3_vfs v{};
    // Version 2 covers xCurrentTimeInt64; the members of later versions stay null from the
    // initialiser above.
    v.iVersion = 2;
    // SQLite allocates this many bytes per file. On a 64-bit build ShimFile takes 24, so the block
    // is 24 bytes larger than the real layer's, and shim + 1 in ShimOpen is where the real part
    // starts.
    v.szOsFile = static_cast<int>(sizeof(ShimFile)) + RealVfs()->szOsFile;
    v.mxPathname = RealVfs()->mxPathname;
    // Has to differ from "unix", or RealVfs could find the shim.
    v.zName = "faulty-disk";
    v.xOpen = ShimOpen;
    v.xDelete = ShimDelete;
    v.xAccess = ShimAccess;
    v.xFullPathname = ShimFullPathname;
    v.xDlOpen = ShimDlOpen;
    v.xDlError = ShimDlError;
    v.xDlSym = ShimDlSym;
    v.xDlClose = ShimDlClose;
    v.xRandomness = ShimRandomness;
    v.xSleep = ShimSleep;
    v.xCurrentTime = ShimCurrentTime;
    v.xGetLastError = ShimGetLastError;
    v.xCurrentTimeInt64 = ShimCurrentTimeInt64;
    return v;
  }();
  return vfs;
}

}  // namespace

namespace murkwell {
namespace {

namespace fs = std::filesystem;

// A missing file gives an empty string, not an error, which is why SetUp checks that good_ is not
// empty.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Every store opened by a test here goes through the shim; a good store with two values
// is ready in the folder.
class SettingsStoreFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The 1 makes the shim the default layer, used by opens that name none. It must come before
    // the first store is opened.
    ASSERT_EQ(sqlite3_vfs_register(&ShimVfs(), 1), SQLITE_OK);
    Log::SetEcho(false);
    file_ = folder_.path() / SettingsStore::kFileName;
    {
      // Nothing calls Save here: the values have to reach the file when the store is destroyed at
      // the closing brace, before the snapshot below is read.
      SettingsStore store(file_, Manual());
      store.SetInt("Unlocked_Stage", 7);
      store.SetString("stage_text_0", "reef");
    }
    // Kept byte for byte, so later tests can show that the file was not touched at all, not merely
    // that its values survive.
    good_ = ReadFile(file_);
    ASSERT_FALSE(good_.empty());
  }
  void TearDown() override {
    // Also covers a test that stopped at a failed assertion with a fault still on, which would
    // otherwise carry over into the next test.
    ClearFaults();
    sqlite3_vfs_unregister(&ShimVfs());
    Log::SetEcho(true);
  }

  static SettingsStore::Options Manual() {
    SettingsStore::Options options;
    // Without the thread a save happens when the test causes one, so a fault cannot be met by a
    // background save at some other moment.
    options.flushThread = false;
    return options;
  }
  static void ClearFaults() {
    DiskFaults& f = Faults();
    // The list has to name every flag in DiskFaults; one left out would stay on for later tests.
    // The recorded syncs go too, so a test must read them before calling this.
    for (auto* flag : {&f.refuseOpen, &f.failRead, &f.failWrite, &f.failSync, &f.garbleNextHeaderRead,
                       &f.readOnly, &f.failRename})
      *flag = false;
    std::lock_guard lock(f.mutex);
    f.syncedFolders.clear();
  }
  static bool IsRoot() { return geteuid() == 0; }

  std::vector<fs::path> CorruptCopies() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder_.path()))
      if (entry.path().filename().string().starts_with("settings.db.corrupt-")) found.push_back(entry.path());
    return found;
  }
  // The good values are all there, read by a store on a healthy disk.
  void ExpectGoodValues() {
    // Call it after the faults are cleared, since this store goes through the shim as well.
    SettingsStore store(file_, Manual());
    EXPECT_TRUE(store.IsPersistent());
    EXPECT_EQ(store.GetInt("Unlocked_Stage"), 7);
    EXPECT_EQ(store.GetString("stage_text_0"), "reef");
  }
  // Both helpers call block before the store is opened and unblock after it is destroyed, so
  // opening, saving and closing all meet the same fault.
  void ExpectUnreadableLeftAlone(const std::function<void()>& block, const std::function<void()>& unblock);
  void ExpectLoadedWithoutSaving(const std::function<void()>& block, const std::function<void()>& unblock);

  TempFolder folder_;
  fs::path file_;
  std::string good_;
};

TEST_F(SettingsStoreFaultTest, IoErrorsWhileOpeningNeverSetAGoodFileAside) {
  struct Case {
    const char* name;
    std::atomic<bool>& fault;
  };
  const Case cases[] = {
      {"open refused", Faults().refuseOpen}, {"read error", Faults().failRead},
      {"write error", Faults().failWrite},   {"fsync error", Faults().failSync},
      {"rename refused", Faults().failRename},
      // A read that comes back wrong once: the second look finds the file sound.
      {"one garbled header read", Faults().garbleNextHeaderRead},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    // The case holds a reference to the shared flag, so this switches on the fault itself although
    // the table is const.
    c.fault = true;
    {
      SettingsStore store(file_, Manual());
      // Whatever the store could make of the file, it offers no value it did not find there.
      if (store.HasKey("Unlocked_Stage")) {
        EXPECT_EQ(store.GetInt("Unlocked_Stage"), 7);
      }
      // A store may cope with the fault or give up; giving up is accepted provided that an error
      // names the file.
      if (!store.IsPersistent()) {
        EXPECT_TRUE(log.Contains(file_.string(), LogLevel::Error));
      }
    }
    // Comes after the store's scope, so whatever it does on closing still meets the fault.
    ClearFaults();
    EXPECT_FALSE(log.Contains("moved it to"));
    EXPECT_TRUE(CorruptCopies().empty());
    ExpectGoodValues();
  }
}

TEST_F(SettingsStoreFaultTest, AFailedSaveKeepsItsChangesForTheNextOne) {
  struct Case {
    const char* name;
    std::atomic<bool>& fault;
  };
  const Case cases[] = {{"write error", Faults().failWrite}, {"fsync error", Faults().failSync}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    SettingsStore store(file_, Manual());
    // Set after a healthy open, so that the fault hits the save. In the second round the file
    // already holds 41 from the first, and the checks below still expect the write to count as
    // pending.
    store.SetInt("Food_bank", 41);
    c.fault = true;
    EXPECT_FALSE(store.Save());
    // A second failure in a row, needed for the count below: two failed saves, one logged error.
    EXPECT_FALSE(store.Save());
    ClearFaults();
    EXPECT_TRUE(store.HasPendingChanges());
    EXPECT_EQ(store.GetInt("Food_bank"), 41);
    // One error for the run of failures, naming the file.
    EXPECT_TRUE(log.Contains(file_.string() + ": cannot save", LogLevel::Error));
    EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                            [](const LogLine& line) { return line.level == LogLevel::Error; }),
              1);

    EXPECT_TRUE(store.Save());
    EXPECT_FALSE(store.HasPendingChanges());
    EXPECT_TRUE(CorruptCopies().empty());
    // Read by a separate store, so the 41 must come from the file and not from the first store's
    // memory.
    EXPECT_EQ(SettingsStore(file_, Manual()).GetInt("Food_bank"), 41);
    ExpectGoodValues();
  }
}

// The file cannot be opened: it stays where it is, untouched, and the error says why.
void SettingsStoreFaultTest::ExpectUnreadableLeftAlone(const std::function<void()>& block,
                                                       const std::function<void()>& unblock) {
  LogCapture log;
  block();
  {
    SettingsStore store(file_, Manual());
    EXPECT_FALSE(store.IsPersistent());
    // Differs from the stored 7, so a leak into the file would show. Save is still expected to
    // return true: a store that is not persistent does not report this as a failure.
    store.SetInt("Unlocked_Stage", 1);
    EXPECT_TRUE(store.Save());
  }
  // Must come before the file is read back, because the permission fault would stop ReadFile too.
  unblock();
  EXPECT_TRUE(log.Contains(file_.string(), LogLevel::Error));
  EXPECT_TRUE(log.Contains("Permission denied", LogLevel::Error));
  EXPECT_FALSE(log.Contains("is not a SQLite database"));
  EXPECT_TRUE(CorruptCopies().empty());
  EXPECT_EQ(ReadFile(file_), good_);
  ExpectGoodValues();
}

// The file can be read but not written: its values are there for this run, nothing is saved.
void SettingsStoreFaultTest::ExpectLoadedWithoutSaving(const std::function<void()>& block,
                                                       const std::function<void()>& unblock) {
  LogCapture log;
  block();
  {
    SettingsStore store(file_, Manual());
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_EQ(store.GetInt("Unlocked_Stage"), 7);
    EXPECT_EQ(store.GetString("stage_text_0"), "reef");
    // The change is visible within this run, as the next check shows, while the file must keep its
    // 7.
    store.SetInt("Unlocked_Stage", 8);
    EXPECT_EQ(store.GetInt("Unlocked_Stage"), 8);
    EXPECT_TRUE(store.Save());
  }
  unblock();
  EXPECT_TRUE(log.Contains(file_.string(), LogLevel::Error));
  EXPECT_TRUE(log.Contains("nothing will be saved", LogLevel::Error));
  EXPECT_EQ(ReadFile(file_), good_);
  EXPECT_TRUE(CorruptCopies().empty());
  ExpectGoodValues();
}

TEST_F(SettingsStoreFaultTest, AFileThatRefusesToOpenIsLeftWhereItIsWithTheReason) {
  ExpectUnreadableLeftAlone([] { Faults().refuseOpen = true; }, [] { ClearFaults(); });
}

TEST_F(SettingsStoreFaultTest, AFileWithoutReadPermissionIsLeftWhereItIsWithTheReason) {
  if (IsRoot())
    GTEST_SKIP() << "running as root, which reads a chmod 000 file anyway; the refused-open test covers it";
  ExpectUnreadableLeftAlone([&] { fs::permissions(file_, fs::perms::none); },
                            [&] { fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write); });
}

TEST_F(SettingsStoreFaultTest, AReadOnlyDiskIsLoadedAndNothingIsSaved) {
  ExpectLoadedWithoutSaving([] { Faults().readOnly = true; }, [] { ClearFaults(); });
}

TEST_F(SettingsStoreFaultTest, AReadOnlyFolderIsLoadedAndNothingIsSaved) {
  if (IsRoot())
    GTEST_SKIP() << "running as root, which writes into a chmod 555 folder anyway; the read-only disk test covers it";
  // Read and search permission without write: the files can be listed and opened, but none can be
  // created, renamed or deleted. The file's own permissions are left alone.
  ExpectLoadedWithoutSaving(
      [&] { fs::permissions(folder_.path(), fs::perms::owner_read | fs::perms::owner_exec); },
      [&] { fs::permissions(folder_.path(), fs::perms::owner_all); });
}

TEST_F(SettingsStoreFaultTest, ADamagedFileThatCannotBeMovedStaysAndNothingIsSaved) {
  // Replaces the good database with plain text. The temporary stream closes at the end of the
  // statement, so the text is in the file before the store opens it.
  std::ofstream(file_, std::ios::binary | std::ios::trunc) << "Current_Stage=4\n";
  LogCapture log;
  Faults().failRename = true;
  {
    SettingsStore store(file_, Manual());
    EXPECT_FALSE(store.IsPersistent());
    store.SetInt("Current_Stage", 5);
  }
  ClearFaults();
  EXPECT_TRUE(log.Contains("is not a SQLite database and cannot be moved aside", LogLevel::Error));
  EXPECT_EQ(ReadFile(file_), "Current_Stage=4\n");

  // With the rename working again, the next launch sets it aside and starts fresh.
  EXPECT_TRUE(SettingsStore(file_, Manual()).IsPersistent());
  // An assertion that stops the test, since the next line takes the first element.
  ASSERT_EQ(CorruptCopies().size(), 1u);
  EXPECT_EQ(ReadFile(CorruptCopies()[0]), "Current_Stage=4\n");
}

TEST_F(SettingsStoreFaultTest, MovingADamagedFileAsideSyncsTheFolderBeforeTheFreshFileStarts) {
  std::ofstream(file_, std::ios::binary | std::ios::trunc) << "not settings";
  // No fault is on here; the call empties syncedFolders of what SetUp recorded, so that the entry
  // found below comes from the store opened next.
  ClearFaults();
  { SettingsStore store(file_, Manual()); }
  ASSERT_EQ(CorruptCopies().size(), 1u);
  std::lock_guard lock(Faults().mutex);
  // The recorded paths come from /proc with symbolic links resolved, so the temporary folder's
  // path is resolved the same way before comparing. The ending carries the order: had the sync
  // come after the fresh file was created, the entry would say "(with settings.db)" and not match.
  const std::string expected = fs::canonical(folder_.path()).string() + " (no settings.db)";
  EXPECT_NE(std::find(Faults().syncedFolders.begin(), Faults().syncedFolders.end(), expected),
            Faults().syncedFolders.end())
      << "the rename was never made durable before the fresh file was created";
}

}  // namespace
}  // namespace murkwell
