/*
 * Wraps POSIX calls and std::filesystem so that failures come back as values. Reading a file and
 * replacing one work on raw descriptors, because they need control over blocking, syncing and the
 * order of steps; the simpler operations use the error_code forms of std::filesystem. Atomic
 * replacement runs a fixed sequence: fill a temporary file, sync it, rename it over the target,
 * sync the folder. Process-wide hooks can stand in for failing system calls and are asked before
 * the call they replace.
 */
#include "engine/io/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/log.hpp"

namespace fs = std::filesystem;

namespace engine {

namespace {

// An empty hook means the operations run as usual. A hook stays set until another replaces it, so
// a test that sets one has to pass an empty function when it is done.
Files::AtomicFaultHook g_fault_hook;
Files::AtomicErrorHook g_error_hook;
Files::ReadFaultHook g_read_fault_hook;

Files::Fault fault_at(Files::AtomicStep step) { return g_fault_hook ? g_fault_hook(step) : Files::Fault::NONE; }

// The error a step's injected FAIL stands for: what that system call most often answers.
int injected_error_for(Files::AtomicStep step) {
    switch (step) {
        case Files::AtomicStep::OPEN_TEMP:
            return EACCES;
        case Files::AtomicStep::WRITE:
            return ENOSPC;
        case Files::AtomicStep::RENAME:
            return EXDEV;
        // Both sync steps take the EIO returned below the switch.
        case Files::AtomicStep::SYNC_FILE:
        case Files::AtomicStep::SYNC_DIR:
            break;
    }
    return EIO;
}

std::string errno_text(int err) { return std::strerror(err); }

// Writes all bytes, riding out short writes and signals.
bool write_fully(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    // write() may take fewer bytes than asked: with 10 left and 4 taken, p moves on by 4 and the
    // next call asks for 6. Empty input makes no call and succeeds. On failure errno is still the
    // one write() set, and callers read it before doing anything else.
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// A bare name has an empty parent, which open() would refuse, so "settings.cfg" gives "." while
// "saves/a.cfg" gives "saves".
std::string parent_dir(const std::string& path) {
    fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

}  // namespace

bool Files::exists(const std::string& path) {
    // The error_code overload does not throw on a file system error; a path that cannot be looked
    // at then answers false, just like a missing one.
    std::error_code ec;
    return fs::exists(path, ec);
}

bool Files::is_file(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool Files::is_dir(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

Result<uint64_t> Files::size(const std::string& path) {
    struct stat st {};
    // stat() follows symbolic links, so a link to a regular file reports the length of its target.
    if (::stat(path.c_str(), &st) != 0) return Error(errno_text(errno));
    if (!S_ISREG(st.st_mode)) return Error("not a regular file");
    return static_cast<uint64_t>(st.st_size);
}

Result<FileStamp> Files::stamp(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return Error(errno_text(errno));
    if (!S_ISREG(st.st_mode)) return Error("not a regular file");
    // The seconds are widened to 64 bits before the multiplication; 2 s and 5 ns become
    // 2000000005.
    return FileStamp{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                     static_cast<uint64_t>(st.st_size),
                     static_cast<int64_t>(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec};
}

Result<std::string> Files::read_all(const std::string& path, uint64_t max_bytes) {
    if (int injected = g_read_fault_hook ? g_read_fault_hook(path) : 0)
        return Error(errno_text(injected)).with_os_error(injected);
    // Opened without blocking, so that a named pipe or a device standing under the name is
    // looked at and refused instead of waiting for a writer that never comes.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        int err = errno;
        return Error(errno_text(err)).with_os_error(err);
    }
    struct stat st {};
    // Asked of the open descriptor, not of the path, so the answer is about the very file that
    // will be read even if the name is given to another one meanwhile.
    if (::fstat(fd, &st) != 0) {
        // Saved before close(), which may overwrite errno.
        int err = errno;
        ::close(fd);
        return Error(errno_text(err)).with_os_error(err);
    }
    if (!S_ISREG(st.st_mode)) {
        // A folder gets this far because opening one read-only succeeds; only reading it would
        // fail.
        int err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        return Error("not a regular file").with_os_error(err);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (static_cast<uint64_t>(st.st_size) > max_bytes) {
        ::close(fd);
        return Error::fmt("larger than %llu bytes", static_cast<unsigned long long>(max_bytes)).with_os_error(EFBIG);
    }
    std::string out;
    // The reported size only sets the capacity up front. The loop below reads until read() returns
    // 0, so a file that shrank or grew since fstat() is still taken as it is.
    out.reserve(static_cast<size_t>(st.st_size));
    char buf[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            return Error(errno_text(err)).with_os_error(err);
        }
        if (n == 0) break;
        // The file may grow while we read it.
        if (out.size() + static_cast<size_t>(n) > max_bytes) {
            ::close(fd);
            return Error::fmt("larger than %llu bytes", static_cast<unsigned long long>(max_bytes))
                .with_os_error(EFBIG);
        }
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return out;
}

Result<void> Files::write(const std::string& path, std::string_view bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Error(errno_text(errno));
    bool ok = write_fully(fd, bytes);
    // Taken before close() can change errno. It matters only when write_fully failed; after a
    // success the value is not used.
    int err = errno;
    // Some file systems report a failed write only at close(), so its result counts too, but an
    // earlier write error keeps precedence.
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) return Error(errno_text(err));
    return {};
}

Result<void> Files::write_atomic(const std::string& path, std::string_view bytes, const std::string& temp_path) {
    AtomicOptions options;
    options.temp_path = temp_path;
    return write_atomic(path, bytes, options);
}

Result<void> Files::write_atomic(const std::string& path, std::string_view bytes, const AtomicOptions& options) {
    const std::string tmp = options.temp_path.empty() ? path + ".tmp" : options.temp_path;
    auto failed_at = [&](AtomicStep step) {
        if (options.failed_step) *options.failed_step = step;
    };
    // Unlike fail below, this leaves the temporary file on disk, as a process that died at this
    // step would, and the error carries no system error number.
    auto crashed = [&](AtomicStep step) {
        failed_at(step);
        return Error("simulated crash");
    };
    auto fail = [&](AtomicStep step, const char* what, int err) {
        failed_at(step);
        ::unlink(tmp.c_str());
        return Error::fmt("cannot %s '%s' (%s)", what, tmp, errno_text(err)).with_os_error(err);
    };
    // What a test injects at a step: a crash, or the error number its system call fails with.
    int err = 0;
    // Sets the shared err as well as returning the fault. The fault hook is asked first, and the
    // error hook only if that one answered NONE; a nonzero number from it turns the step into a
    // FAIL. After a FAIL, err already holds the injected number, which is why the steps below read
    // errno only when f is not FAIL.
    auto inject = [&](AtomicStep step) {
        Fault f = fault_at(step);
        err = f == Fault::FAIL ? injected_error_for(step) : 0;
        if (f == Fault::NONE && g_error_hook) {
            err = g_error_hook(step, path);
            if (err != 0) f = Fault::FAIL;
        }
        return f;
    };

    Fault f = inject(AtomicStep::OPEN_TEMP);
    if (f == Fault::CRASH) return crashed(AtomicStep::OPEN_TEMP);
    int fd = f == Fault::FAIL ? -1 : ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (f != Fault::FAIL) err = errno;
        // Does not go through fail: no temporary file was opened here, so there is nothing of this
        // call's to unlink.
        failed_at(AtomicStep::OPEN_TEMP);
        return Error::fmt("cannot create '%s' (%s)", tmp, errno_text(err)).with_os_error(err);
    }

    f = inject(AtomicStep::WRITE);
    if (f == Fault::CRASH) {
        // Leaves a torn temporary file: of 5 bytes, 2 are written. The target is untouched, since
        // the rename has not happened.
        write_fully(fd, bytes.substr(0, bytes.size() / 2));
        ::close(fd);
        return crashed(AtomicStep::WRITE);
    }
    if (f == Fault::FAIL || !write_fully(fd, bytes)) {
        if (f != Fault::FAIL) err = errno;
        ::close(fd);
        return fail(AtomicStep::WRITE, "write", err);
    }

    f = inject(AtomicStep::SYNC_FILE);
    if (f == Fault::CRASH) {
        ::close(fd);
        return crashed(AtomicStep::SYNC_FILE);
    }
    // The data must reach the disk before the rename. Otherwise a power cut could keep the new
    // name but lose the content behind it.
    if (f == Fault::FAIL || ::fsync(fd) != 0) {
        if (f != Fault::FAIL) err = errno;
        ::close(fd);
        return fail(AtomicStep::SYNC_FILE, "flush", err);
    }
    // There is no separate step for closing, so a failure here is reported as SYNC_FILE.
    if (::close(fd) != 0) return fail(AtomicStep::SYNC_FILE, "close", errno);

    // The old content still stands under path at this point, and the temporary file is already
    // closed.
    if (options.before_rename) options.before_rename();

    f = inject(AtomicStep::RENAME);
    if (f == Fault::CRASH) return crashed(AtomicStep::RENAME);
    // rename() swaps the name in one step, so a reader opening path finds either the old file or
    // the new one.
    if (f == Fault::FAIL || ::rename(tmp.c_str(), path.c_str()) != 0) {
        if (f != Fault::FAIL) err = errno;
        // Handled here and not by fail, because the temporary file may have to stay and the
        // message names both paths.
        failed_at(AtomicStep::RENAME);
        if (!options.keep_temp_on_failed_rename) ::unlink(tmp.c_str());
        return Error::fmt("cannot move '%s' over '%s' (%s)", tmp, path, errno_text(err)).with_os_error(err);
    }

    // The new content is in place from here on; syncing the folder only makes the rename
    // itself survive a power cut, so its failure is worth a warning but not a failed write.
    f = inject(AtomicStep::SYNC_DIR);
    // The caller gets an error although the new content is already under path.
    if (f == Fault::CRASH) return crashed(AtomicStep::SYNC_DIR);
    const std::string dir = parent_dir(path);
    int dfd = f == Fault::FAIL ? -1 : ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0 && f != Fault::FAIL) err = errno;
    bool synced = dfd >= 0 && ::fsync(dfd) == 0;
    // Read before the close() below can change errno. If the folder could not be opened, err
    // already holds that reason or the injected one.
    if (dfd >= 0 && !synced) err = errno;
    if (dfd >= 0) ::close(dfd);
    if (!synced)
        Log::warn(strfmt("Files: cannot sync the folder '%s' after replacing '%s' (%s); the new content is in place.",
                         dir, path, errno_text(err)));
    return {};
}

Result<void> Files::copy(const std::string& from, const std::string& to) {
    std::error_code ec;
    // Overwrites the target in place, without the temporary file and syncs of write_atomic.
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) return Error(ec.message()).with_os_error(ec.value());
    return {};
}

Result<void> Files::rename(const std::string& from, const std::string& to) {
    // Shares the hook with write_atomic, so one that refuses RENAME for a path stops both ways of
    // replacing it.
    if (int injected = g_error_hook ? g_error_hook(AtomicStep::RENAME, to) : 0)
        return Error(errno_text(injected)).with_os_error(injected);
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec) return Error(ec.message()).with_os_error(ec.value());
    return {};
}

Result<void> Files::remove(const std::string& path) {
    std::error_code ec;
    // The bool result is ignored: false without an error means that nothing stood under the name.
    fs::remove(path, ec);
    if (ec) return Error(ec.message()).with_os_error(ec.value());
    return {};
}

Result<void> Files::make_dirs(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec) return Error(ec.message());
    // Catches a path that is not a folder after the call above; a failure of this check itself
    // gives the same answer.
    if (!fs::is_directory(path, ec)) return Error("not a folder");
    return {};
}

Result<std::vector<DirEntry>> Files::list_dir(const std::string& path) {
    std::error_code ec;
    fs::directory_iterator it(path, ec);
    if (ec) return Error(ec.message());
    std::vector<DirEntry> out;
    // When increment() fails it sets ec and turns the iterator into the end iterator, so the loop
    // stops and the check after it drops the partial list.
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        // Kept apart from ec, so that an entry whose type cannot be read is listed as not a folder
        // without failing the whole listing.
        std::error_code type_ec;
        out.push_back(DirEntry{it->path().filename().string(), it->is_directory(type_ec)});
    }
    if (ec) return Error(ec.message());
    // Directory order is unspecified; sorting makes it repeatable. Names compare by byte, so "B"
    // comes before "a".
    std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return out;
}

void Files::set_atomic_fault_hook_for_tests(AtomicFaultHook hook) { g_fault_hook = std::move(hook); }

void Files::set_atomic_error_hook_for_tests(AtomicErrorHook hook) { g_error_hook = std::move(hook); }

void Files::set_read_fault_hook_for_tests(ReadFaultHook hook) { g_read_fault_hook = std::move(hook); }

}  // namespace engine
