// The sandbox a student's program runs in: bubblewrap (`bwrap`) in front of
// the program's command, so that the program sees only the system's
// read-only directories, its own files and the case's scratch folder, has
// no network, and leaves no process behind.
//
// Who the program runs as. It must not be root: a case may give a file mode
// 0444 and expect the program's write to fail, which root's would not.
// Inside, the program is always user and group 65534 (`--unshare-user --uid
// 65534 --gid 65534 --cap-drop ALL`); outside it is whoever starts bwrap.
// Two set-ups work, and the choice is the caller's:
// - Root starts bwrap. The program has no capabilities, so file modes hold.
//   But outside the namespace it is still uid 0: it owns every root-owned
//   file it can see, so it can read a root-only file under /etc (a file's
//   owner bits apply) and could chmod a read-only file in its scratch folder
//   and then write it.
// - The runner drops from root to an ordinary user first (its
//   `run_as_uid`/`run_as_gid`), and that user starts bwrap, unprivileged
//   (the kernel must allow user namespaces to ordinary users, as Debian's
//   does). The program is then an ordinary user outside too, which closes
//   both holes above; this is the stronger choice. That user must be able to
//   read every bound path and enter the folders above it.
// In both, the scratch folder and the writable paths must belong to the
// user that starts bwrap: only that user is mapped into the namespace, so
// only its files are the program's own. A checker started by an ordinary
// user needs no drop.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace checker {

// The user and group a sandboxed program has inside the sandbox (nobody).
inline constexpr int kSandboxUser = 65534;

struct SandboxLayout {
  // The folder the program starts in and may write; absolute. Empty: none
  // (the program starts in /).
  std::string scratch_dir;
  // Files and folders the program may read but not write, seen at the same
  // paths as outside: the program itself and the paths among its arguments
  // (a script an interpreter runs). Absolute, and they must exist.
  std::vector<std::string> read_only_paths;
  // Folders the program may also write, such as Wine's prefix. Absolute,
  // and they must exist.
  std::vector<std::string> writable_paths;
  // Environment variables set inside the sandbox, such as WINEPREFIX.
  std::vector<std::pair<std::string, std::string>> environment;
  // Bytes the private /tmp may hold; it takes memory.
  std::size_t tmp_size = std::size_t{64} << 20;
  // The program's user and group inside; -1 keeps bwrap's starter's.
  int uid = kSandboxUser;
  int gid = kSandboxUser;
  // Where the system's folders (/usr, /lib, /etc, ...) are looked up; only
  // tests change it.
  std::string system_root = "/";
};

// The words to put before the program's command (RunRequest::emulator):
// "bwrap" and its options. Inside: /usr, /etc and the /bin, /sbin and /lib*
// that exist (read-only; a symbolic link such as /lib -> usr/lib is made
// again as a link), a private /tmp, /proc and minimal /dev, the layout's paths
// and the scratch folder as the working directory; nothing else, and nothing
// writable but the scratch folder, the writable paths, /tmp and /dev/shm. No
// network, no other process of the system, a session of its own (so the program
// cannot push input into the teacher's terminal), and when bwrap dies the
// program dies.
std::vector<std::string> SandboxCommand(const SandboxLayout& layout);

struct SandboxAvailability {
  bool usable = false;
  std::string reason;  // why not, for the user
};

// Whether the sandbox can run here: bwrap is on the search path and starts
// `true` in a sandbox of the layout's kind (the same namespaces and user). Its
// error message is the reason when it cannot. bwrap starts as this process's
// user; when the runs drop to another user first, that user's trial is the
// one that counts. `search_path` defaults to PATH. Takes up to a few
// seconds (bwrap's trial has the runner's default time limit).
// `starter_uid` and `starter_gid`, when not -1, are the user the runs drop
// to before they start bwrap; the trial drops to it too.
SandboxAvailability SandboxProbe(const SandboxLayout& layout = {},
                                 const char* search_path = nullptr,
                                 int starter_uid = -1, int starter_gid = -1);

// Whether bwrap is on the search path (PATH when null).
bool SandboxInstalled(const char* search_path = nullptr);

enum class SandboxUse {
  kSandboxed,    // run each case through SandboxCommand
  kUnsandboxed,  // the user asked for no sandbox
  kRefused,      // stop, and show the probe's reason
};

// A program never runs unsandboxed unless the user asked for it.
SandboxUse DecideSandbox(const SandboxAvailability& probe, bool no_sandbox);

}  // namespace checker
