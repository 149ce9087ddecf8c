#pragma once
// Files: the file operations the game uses, on UTF-8 path strings. Every operation reports
// failure as a Result carrying a short reason and, where a system call failed, its error
// number (Error::os_error()); none throws.
//
// write_atomic() is the one way to replace a file so that a crash or a full disk at any
// moment leaves either the old or the new content under the name, never a mix.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/result.hpp"

namespace engine {

struct DirEntry {
    std::string name;  // the name inside the folder, no path
    bool is_dir = false;
    bool operator==(const DirEntry&) const = default;
};

// What tells one regular file from another under the same name: a file rewritten or replaced
// since a stamp was taken has another stamp (another inode, length or change time).
struct FileStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t changed_ns = 0;  // the status change time, which no program can set back
    bool operator==(const FileStamp&) const = default;
};

class Files {
public:
    static bool exists(const std::string& path);
    static bool is_file(const std::string& path);
    static bool is_dir(const std::string& path);
    // Length in bytes of a regular file.
    static Result<uint64_t> size(const std::string& path);
    // The regular file's stamp; an error for anything else or a missing file.
    static Result<FileStamp> stamp(const std::string& path);

    // The whole file, refused (without reading it) when it is longer than max_bytes (EFBIG).
    // Only a regular file is read: a folder under the name fails with EISDIR, a named pipe, a
    // device or a socket with EINVAL, at once (never waiting on it).
    static Result<std::string> read_all(const std::string& path, uint64_t max_bytes);

    // Creates or truncates the file and writes the bytes. Not crash-safe: see write_atomic.
    static Result<void> write(const std::string& path, std::string_view bytes);

    // Replaces `path` with `bytes`: writes temp_path (default: path + ".tmp"), flushes and
    // fsyncs it, renames it over `path`, then fsyncs the folder. A failure reported here leaves
    // `path` as it was and removes the temporary file (unless told to keep it after a refused
    // rename, below). The temporary file must be in the same folder as `path` (rename does not
    // cross file systems). A folder that cannot be synced after the rename is a warning naming
    // both and the reason, not a failure: the new content is already in place.
    static Result<void> write_atomic(const std::string& path, std::string_view bytes,
                                     const std::string& temp_path = {});

    enum class AtomicStep { OPEN_TEMP, WRITE, SYNC_FILE, RENAME, SYNC_DIR };
    struct AtomicOptions {
        std::string temp_path;  // default: path + ".tmp"
        // Runs once the temporary file is complete and synced, just before the rename (where
        // a backup of the old content is taken); its failures are its own business.
        std::function<void()> before_rename;
        AtomicStep* failed_step = nullptr;  // when given, set to the step that failed
        // A rename that fails leaves the complete, synced temporary file where it is, for a
        // caller whose loader reads it as a last copy (the save's write stage).
        bool keep_temp_on_failed_rename = false;
    };
    static Result<void> write_atomic(const std::string& path, std::string_view bytes, const AtomicOptions& options);

    static Result<void> copy(const std::string& from, const std::string& to);    // replaces `to`
    static Result<void> rename(const std::string& from, const std::string& to);  // replaces `to`
    // Removes a file or an empty folder; a path that does not exist is already removed.
    static Result<void> remove(const std::string& path);
    // Creates the folder and its parents (mkdir -p); an existing folder is fine.
    static Result<void> make_dirs(const std::string& path);
    // The folder's entries sorted by name, without "." and "..".
    static Result<std::vector<DirEntry>> list_dir(const std::string& path);

    // Failure injection for tests of write_atomic: the hook is asked before each step.
    enum class Fault {
        NONE,
        FAIL,   // the step's system call fails: write_atomic cleans up and reports it
        CRASH,  // the process "dies" here: write_atomic stops at once and leaves everything as it
                // lies (a crash during WRITE leaves half the bytes written)
    };
    using AtomicFaultHook = std::function<Fault(AtomicStep)>;
    static void set_atomic_fault_hook_for_tests(AtomicFaultHook hook);
    // The same with the error number the step's system call fails with (0: it runs as usual),
    // asked with the file being replaced, so that a test can refuse the write of one file and
    // not another's; rename() asks it too, as a RENAME onto `to`. A step the hook above
    // already stopped is not asked about.
    using AtomicErrorHook = std::function<int(AtomicStep step, const std::string& path)>;
    static void set_atomic_error_hook_for_tests(AtomicErrorHook hook);
    // Failure injection for read_all: the hook answers an error number to fail the open with
    // (EACCES for a file another program holds locked), or 0 to read the file as usual.
    using ReadFaultHook = std::function<int(const std::string& path)>;
    static void set_read_fault_hook_for_tests(ReadFaultHook hook);
};

}  // namespace engine
