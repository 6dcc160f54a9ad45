/*
 * Registers a wrapper around SQLite's default file layer and becomes the default itself. Each file
 * opened through it is a File record with the system's own file object directly behind it in the
 * same memory; the method table forwards every call to that inner object. Before forwarding, the
 * open, read, write and truncate paths look at the owner's atomic codes, so a test can switch a
 * fault on or off while a database is open. Connections opened this way must be closed before the
 * FaultVfs goes.
 */
#pragma once
// A SQLite file layer for tests that passes everything to the system's own and fails chosen
// operations on demand: writes (as a full disk would), reads of the main database file, or
// opening files. While a FaultVfs is alive it is SQLite's default, so a store under test uses it
// without knowing.
//
//   engine::test::FaultVfs vfs;
//   vfs.failWrites = SQLITE_FULL;   // every write and truncate fails from now on
//   ...
//   vfs.failWrites = 0;             // the disk has room again
#include <sqlite3.h>

#include <atomic>
#include <cstring>

namespace engine::test {

class FaultVfs {
 public:
  // Result code returned instead of doing the operation; 0: pass through.
  std::atomic<int> failWrites{0};     // xWrite and xTruncate of every file
  std::atomic<int> failMainReads{0};  // xRead of a main database file
  std::atomic<int> failOpens{0};      // xOpen of a main database file
  // Counts xWrite calls on all files, including those that are refused; truncates are not counted.
  std::atomic<int> writeCalls{0};

  FaultVfs() {
    // Must come before the registration below: afterwards the default would be this object, and
    // forwarding would call itself without end.
    real_ = sqlite3_vfs_find(nullptr);
    // Version 2 adds xCurrentTimeInt64 to the table, so the system's layer must offer it too; the
    // system-call members of version 3 are not provided.
    vfs_.iVersion = 2;
    // SQLite allocates this many bytes for each file it opens, which has to cover File plus the
    // system's own file object.
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.mxPathname = real_->mxPathname;
    vfs_.zName = "klotski-fault-test";
    vfs_.pAppData = this;
    vfs_.xOpen = &open;
    // Captureless lambdas convert to the plain function pointers SQLite wants; they reach this
    // object through pAppData. The system's layer is passed as the first argument, since its
    // functions expect their own sqlite3_vfs.
    vfs_.xDelete = [](sqlite3_vfs* v, const char* n, int s) { return real(v)->xDelete(real(v), n, s); };
    vfs_.xAccess = [](sqlite3_vfs* v, const char* n, int f, int* o) { return real(v)->xAccess(real(v), n, f, o); };
    vfs_.xFullPathname = [](sqlite3_vfs* v, const char* n, int k, char* o) {
      return real(v)->xFullPathname(real(v), n, k, o);
    };
    vfs_.xDlOpen = [](sqlite3_vfs* v, const char* n) { return real(v)->xDlOpen(real(v), n); };
    vfs_.xDlError = [](sqlite3_vfs* v, int k, char* o) { real(v)->xDlError(real(v), k, o); };
    vfs_.xDlSym = [](sqlite3_vfs* v, void* h, const char* s) { return real(v)->xDlSym(real(v), h, s); };
    vfs_.xDlClose = [](sqlite3_vfs* v, void* h) { real(v)->xDlClose(real(v), h); };
    vfs_.xRandomness = [](sqlite3_vfs* v, int n, char* o) { return real(v)->xRandomness(real(v), n, o); };
    vfs_.xSleep = [](sqlite3_vfs* v, int us) { return real(v)->xSleep(real(v), us); };
    vfs_.xCurrentTime = [](sqlite3_vfs* v, double* t) { return real(v)->xCurrentTime(real(v), t); };
    vfs_.xGetLastError = [](sqlite3_vfs* v, int n, char* o) { return real(v)->xGetLastError(real(v), n, o); };
    vfs_.xCurrentTimeInt64 = [](sqlite3_vfs* v, sqlite3_int64* t) { return real(v)->xCurrentTimeInt64(real(v), t); };
    // The 1 makes this layer the default, so databases opened without naming a layer go through
    // it.
    sqlite3_vfs_register(&vfs_, 1);
  }
  // Files still open would go on using this object's codes and its real_ pointer after it is gone.
  ~FaultVfs() { sqlite3_vfs_unregister(&vfs_); }
  // SQLite keeps the address of vfs_, and pAppData points back at this object, so it must not be
  // copied.
  FaultVfs(const FaultVfs&) = delete;
  FaultVfs& operator=(const FaultVfs&) = delete;

 private:
  // base must stay the first member: SQLite only knows the sqlite3_file pointer, and file() casts
  // it back to File.
  struct File {
    sqlite3_file base;
    sqlite3_file* real;
    FaultVfs* owner;
    bool mainDb;
  };

  static FaultVfs& self(sqlite3_vfs* v) { return *static_cast<FaultVfs*>(v->pAppData); }
  static sqlite3_vfs* real(sqlite3_vfs* v) { return self(v).real_; }
  static File& file(sqlite3_file* f) { return *reinterpret_cast<File*>(f); }
  static sqlite3_file* inner(sqlite3_file* f) { return file(f).real; }

  static int open(sqlite3_vfs* v, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    File& mine = file(f);
    // SQLite calls xClose only on a file whose pMethods is set, so a refused open must leave it
    // null.
    mine.base.pMethods = nullptr;
    // The inner object starts right after this record, in the space reserved through szOsFile;
    // nothing is allocated or freed for it.
    mine.real = reinterpret_cast<sqlite3_file*>(&mine + 1);
    mine.owner = &self(v);
    // Journals, write-ahead logs and temporary files carry other flags, so open and read faults
    // leave them alone.
    mine.mainDb = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    if (mine.mainDb && mine.owner->failOpens != 0) return mine.owner->failOpens;
    const int rc = real(v)->xOpen(real(v), name, mine.real, flags, outFlags);
    // Follows the inner file rather than rc: even after a failed open, an inner file that has
    // methods needs its xClose call.
    if (mine.real->pMethods != nullptr) mine.base.pMethods = &kMethods;
    return rc;
  }

  // The entries are positional and must keep the order of sqlite3_io_methods. Version 3 includes
  // the shared-memory and fetch calls, so the inner file must have those as well.
  static constexpr sqlite3_io_methods kMethods = {
      3,
      [](sqlite3_file* f) { return inner(f)->pMethods->xClose(inner(f)); },
      [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
        if (file(f).mainDb && file(f).owner->failMainReads != 0) return file(f).owner->failMainReads.load();
        return inner(f)->pMethods->xRead(inner(f), b, n, o);
      },
      [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
        // Counted before the fault check, so a test can see that a write was tried even though it
        // failed.
        ++file(f).owner->writeCalls;
        if (file(f).owner->failWrites != 0) return file(f).owner->failWrites.load();
        return inner(f)->pMethods->xWrite(inner(f), b, n, o);
      },
      [](sqlite3_file* f, sqlite3_int64 size) {
        // Truncating fails together with writing but leaves writeCalls as it is.
        if (file(f).owner->failWrites != 0) return file(f).owner->failWrites.load();
        return inner(f)->pMethods->xTruncate(inner(f), size);
      },
      [](sqlite3_file* f, int flags) { return inner(f)->pMethods->xSync(inner(f), flags); },
      [](sqlite3_file* f, sqlite3_int64* size) { return inner(f)->pMethods->xFileSize(inner(f), size); },
      [](sqlite3_file* f, int lock) { return inner(f)->pMethods->xLock(inner(f), lock); },
      [](sqlite3_file* f, int lock) { return inner(f)->pMethods->xUnlock(inner(f), lock); },
      [](sqlite3_file* f, int* out) { return inner(f)->pMethods->xCheckReservedLock(inner(f), out); },
      [](sqlite3_file* f, int op, void* arg) { return inner(f)->pMethods->xFileControl(inner(f), op, arg); },
      [](sqlite3_file* f) { return inner(f)->pMethods->xSectorSize(inner(f)); },
      [](sqlite3_file* f) { return inner(f)->pMethods->xDeviceCharacteristics(inner(f)); },
      [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
        return inner(f)->pMethods->xShmMap(inner(f), page, size, extend, out);
      },
      [](sqlite3_file* f, int offset, int n, int flags) { return inner(f)->pMethods->xShmLock(inner(f), offset, n, flags); },
      [](sqlite3_file* f) { inner(f)->pMethods->xShmBarrier(inner(f)); },
      [](sqlite3_file* f, int deleteFlag) { return inner(f)->pMethods->xShmUnmap(inner(f), deleteFlag); },
      [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return inner(f)->pMethods->xFetch(inner(f), o, n, p); },
      [](sqlite3_file* f, sqlite3_int64 o, void* p) { return inner(f)->pMethods->xUnfetch(inner(f), o, p); },
  };

  sqlite3_vfs* real_ = nullptr;
  // Zeroed at the start, so the members the constructor does not set, such as the system-call
  // functions, stay null.
  sqlite3_vfs vfs_{};
};

}  // namespace engine::test
