// Whole-file replacement, non-blocking reading, file identities and new files
// that never replace anything.
#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

using support::read_file;
using support::write_file;

// Serves as both user and group id, for the files given away and for the child process that drops
// root. It must not be 0, or permissions would not bind.
constexpr uid_t kNobody = 65534;

// The members are public because the functions in the case tables reach them through a FilesTest&,
// which protected access would not allow.
class FilesTest : public ::testing::Test {
 public:
  void SetUp() override {
    ::chmod(dir_.c_str(), 0777);  // the unprivileged user works here too
  }
  // A test may leave "ro" without write permission, and an ordinary user could then not delete
  // what is in it. Where there is no such folder the call fails and nothing is lost.
  void TearDown() override { ::chmod(path("ro").c_str(), 0755); }
  std::string path(const std::string& name) const { return folder_.file(name); }
  std::vector<std::string> names() const { return folder_.names(); }
  // A file the unprivileged user owns, when the tests run as root.
  void give_away(const std::string& p) const {
    if (::geteuid() == 0 && ::chown(p.c_str(), kNobody, kNobody) != 0) ADD_FAILURE() << p;
  }
  // fn as a user whom file permissions bind: in a child that dropped root
  // when the tests run as root.
  static bool as_plain_user(const std::function<bool()>& fn) {
    if (::geteuid() != 0) return fn();
    // The child works on a copy of memory, so whatever fn changes there, a recorded test failure
    // included, is lost to the parent. Only the exit status comes back, which is why fn must
    // return its verdict as a bool.
    const pid_t pid = ::fork();
    if (pid == 0) {
      // The group goes first: once the user id has dropped root, the process may no longer change
      // its group.
      if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(2);
      ::_exit(fn() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child that could not change its ids, or that was killed by a signal, counts as false too.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  // Binding is what creates the socket's name in the folder, and the name stays after the
  // descriptor is closed.
  void make_socket(const std::string& p) const {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    // copy adds no terminator. The structure starts zeroed and the last byte is left alone, so the
    // path always ends in a zero; it has to fit in sun_path to name the right place.
    p.copy(a.sun_path, sizeof a.sun_path - 1);
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ::close(fd);
  }
  support::TempFolder folder_;
  // Built from folder_, so it must stay declared after it: members are initialised in the order of
  // declaration.
  const std::string dir_ = folder_.path().string();
};

// One thing that replace_file must refuse. make puts it at the path it is given, inside a fresh
// "ro" folder.
struct Target {
  const char* what;
  std::function<void(FilesTest&, const std::string&)> make;
  bool plain_user = false;  // refused only because of the permissions
};

TEST_F(FilesTest, ReplaceRefusesTargetsThatAreNotWritableRegularFiles) {
  const std::vector<Target> targets = {
      {"a folder", [](FilesTest&, const std::string& p) { fs::create_directory(p); }},
      {"a FIFO", [](FilesTest&, const std::string& p) { ::mkfifo(p.c_str(), 0666); }},
      {"a socket", [](FilesTest& t, const std::string& p) { t.make_socket(p); }},
      {"a link to a FIFO",
       [](FilesTest& t, const std::string& p) {
         ::mkfifo(t.path("ro/fifo").c_str(), 0666);
         // A relative link target is resolved from the folder holding the link, so this names
         // ro/fifo.
         fs::create_symlink("fifo", p);
       }},
      {"a loop of links",
       [](FilesTest& t, const std::string& p) {
         // target leads to loop2 and loop2 back to target, so following the links never reaches a
         // file.
         fs::create_symlink("loop2", p);
         fs::create_symlink("target", t.path("ro/loop2"));
       }},
      {"a read-only file of the user's own",
       [](FilesTest& t, const std::string& p) {
         write_file(p, "old");
         t.give_away(p);
         ::chmod(p.c_str(), 0444);
       },
       true},
      {"a file in a read-only folder",
       [](FilesTest& t, const std::string& p) {
         // Here the folder's mode is the obstacle: 0555 bars creating, renaming or removing names
         // in it, whatever the mode of the file itself.
         write_file(p, "old");
         t.give_away(p);
         ::chmod(t.path("ro").c_str(), 0555);
       },
       true},
  };
  std::vector<Target> all = targets;
  // Only root can set this up, since a file made by an ordinary user would be that user's own.
  if (::geteuid() == 0)
    all.push_back({"another user's file",
                   [](FilesTest&, const std::string& p) {
                     // The file stays root's, and 0644 lets others only read it. The folder is
                     // open to everyone, so a rename over the file would go through; the refusal
                     // has to come from the file's own permissions.
                     write_file(p, "old");
                     ::chmod(p.c_str(), 0644);
                   },
                   true});
  for (const Target& t : all) {
    std::error_code ec;
    // Each round starts from an empty folder. The error code takes the place of an exception
    // should the removal fail. The mode is then set by a separate chmod because the umask cuts
    // down what create_directory grants.
    fs::remove_all(path("ro"), ec);
    fs::create_directory(path("ro"));
    ::chmod(path("ro").c_str(), 0777);
    const std::string target = path("ro/target");
    t.make(*this, target);
    // symlink_status looks at the link itself. A link must still be a link afterwards, and the
    // loop could not be resolved at all.
    const fs::file_status before = fs::symlink_status(target);
    const std::vector<std::string> listed = [&] {
      std::vector<std::string> out;
      for (const auto& e : fs::directory_iterator(path("ro"))) out.push_back(e.path().filename());
      // The order of a directory listing is unspecified, so both lists are sorted before they are
      // compared.
      std::sort(out.begin(), out.end());
      return out;
    }();
    auto replace = [&] { return pc::replace_file(target, "new"); };
    EXPECT_FALSE(t.plain_user ? as_plain_user(replace) : replace()) << t.what;
    EXPECT_EQ(fs::symlink_status(target).type(), before.type()) << t.what;
    if (t.plain_user) {
      EXPECT_TRUE(replace()) << t.what << ": the same works with the permission";
      ::chmod(path("ro").c_str(), 0777);
      continue;
    }
    std::vector<std::string> after;
    for (const auto& e : fs::directory_iterator(path("ro"))) after.push_back(e.path().filename());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, listed) << t.what << ": no temporary file is left";
  }
  // A device as root: it would become a regular file. Made only where allowed.
  if (::mknod(path("null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0) {
    EXPECT_FALSE(pc::replace_file(path("null"), "new"));
    EXPECT_TRUE(fs::is_character_file(path("null")));
  }
}

TEST_F(FilesTest, ReplaceFollowsLinksAndCreatesWhatADanglingOneNames) {
  fs::create_directory(path("sub"));
  // The link names a file that does not exist yet. It must appear as sub/new.txt, beside the link
  // and not in the current folder.
  fs::create_symlink("new.txt", path("sub/link"));
  ASSERT_TRUE(pc::replace_file(path("sub/link"), "made"));
  EXPECT_TRUE(fs::is_symlink(path("sub/link")));
  EXPECT_EQ(read_file(path("sub/new.txt")), "made");

  // A link to a link to the file, named from the current folder.
  fs::create_symlink("sub/link", path("top"));
  // The current folder belongs to the whole process, so it is put back straight after the call.
  const fs::path cwd = fs::current_path();
  fs::current_path(dir_);
  EXPECT_TRUE(pc::replace_file("top", "again"));
  fs::current_path(cwd);
  EXPECT_TRUE(fs::is_symlink(path("top")));
  EXPECT_EQ(read_file(path("sub/new.txt")), "again");
  // Had "new.txt" been resolved from the folder of top instead of from sub, a third name would
  // show up here.
  EXPECT_EQ(names(), (std::vector<std::string>{"sub", "top"}));
}

TEST_F(FilesTest, ReplaceWritesThroughAFileWithSeveralHardLinks) {
  // Longer than the new contents on purpose: writing over it without cutting the file short would
  // leave the old tail behind.
  write_file(path("a"), "old contents, longer than the new ones");
  ::chmod(path("a").c_str(), 0640);
  fs::create_hard_link(path("a"), path("b"));
  const auto inode = [](const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
  };
  const ino_t before = inode(path("a"));
  pc::FileIdentity written;
  ASSERT_TRUE(pc::replace_file(path("a"), "new", &written));
  EXPECT_EQ(read_file(path("a")), "new");
  EXPECT_EQ(read_file(path("b")), "new") << "the other name sees the new contents";
  // The same inode shows that the file was rewritten in place. A rename over "a" would give it a
  // new inode and leave "b" alone with the old contents.
  EXPECT_EQ(inode(path("a")), before);
  EXPECT_EQ(fs::hard_link_count(path("a")), 2u);
  EXPECT_EQ(fs::status(path("a")).permissions(), fs::perms(0640));
  EXPECT_EQ(names(), (std::vector<std::string>{"a", "b"}));
  // The identity was taken while writing "a" but fits "b" as well, as both names lead to one file.
  EXPECT_EQ(pc::compare_file(written, path("b")), pc::FileChange::same);
}

// One thing to read, with the outcome wanted. bytes is what the caller's string must hold
// afterwards, which is nothing unless the result is ok.
struct ReadCase {
  const char* what;
  std::function<void(FilesTest&, const std::string&)> make;
  pc::ReadResult result;
  std::string bytes;
  bool plain_user = false;
};

TEST_F(FilesTest, ReadTakesRegularFilesOnlyAndNeverBlocks) {
  const std::string many(200000, 'x');
  // Plainly opening a FIFO that nobody writes waits for a writer, and /dev/zero never comes to an
  // end. A reader that took either for a file would hang here instead of failing.
  const std::vector<ReadCase> cases = {
      {"a file", [&](FilesTest&, const std::string& p) { write_file(p, many); }, pc::ReadResult::ok,
       many},
      {"an empty file", [](FilesTest&, const std::string& p) { write_file(p, ""); },
       pc::ReadResult::ok, ""},
      {"a link to a file",
       [](FilesTest& t, const std::string& p) {
         write_file(t.path("real"), "via link");
         fs::create_symlink("real", p);
       },
       pc::ReadResult::ok, "via link"},
      {"nothing", [](FilesTest&, const std::string&) {}, pc::ReadResult::missing, ""},
      {"a dangling link", [](FilesTest&, const std::string& p) { fs::create_symlink("none", p); },
       pc::ReadResult::missing, ""},
      {"a folder", [](FilesTest&, const std::string& p) { fs::create_directory(p); },
       pc::ReadResult::refused, ""},
      {"a FIFO nobody writes", [](FilesTest&, const std::string& p) { ::mkfifo(p.c_str(), 0666); },
       pc::ReadResult::refused, ""},
      {"a socket", [](FilesTest& t, const std::string& p) { t.make_socket(p); },
       pc::ReadResult::refused, ""},
      {"a device", [](FilesTest&, const std::string& p) { fs::create_symlink("/dev/zero", p); },
       pc::ReadResult::refused, ""},
      {"a file the user may not read",
       [](FilesTest&, const std::string& p) {
         write_file(p, "secret");
         ::chmod(p.c_str(), 0);
       },
       pc::ReadResult::refused, "", true},
  };
  for (const ReadCase& c : cases) {
    const std::string p = path("f");
    std::error_code ec;
    // Removing a link leaves its target alone, so /dev/zero is not touched, and "real" needs a
    // removal of its own.
    fs::remove_all(p, ec);
    fs::remove(path("real"), ec);
    c.make(*this, p);
    // Gives its verdict as a bool and uses no EXPECT inside, because it may run in the child
    // process, whose failures would not be counted.
    auto check = [&] {
      // Rows that read nothing want an empty string, so this shows that the old contents are
      // cleared even on failure.
      std::string bytes = "junk";
      pc::FileIdentity id;
      const pc::ReadResult r = pc::read_regular_file(p, bytes, &id);
      return r == c.result && bytes == c.bytes && id.exists == (r == pc::ReadResult::ok);
    };
    EXPECT_TRUE(c.plain_user ? as_plain_user(check) : check()) << c.what;
  }
}

struct ChangeCase {
  const char* what;
  std::function<void(const std::string&)> change;
  pc::FileChange result;
};

// The modification time of p, set back to `ns` nanoseconds.
void set_mtime(const std::string& p, int64_t ns) {
  // The access time is left as it is. The nanoseconds are split into whole seconds and a rest:
  // 1000000000 * 1000000 + 7 becomes 1000000 s and 7 ns.
  const timespec t[2] = {{0, UTIME_OMIT}, {time_t(ns / 1000000000), long(ns % 1000000000)}};
  ::utimensat(AT_FDCWD, p.c_str(), t, 0);
}

TEST_F(FilesTest, CompareNoticesEveryWayTheFileCanChange) {
  const std::vector<ChangeCase> cases = {
      {"nothing happened", [](const std::string&) {}, pc::FileChange::same},
      {"replaced by rename",
       [this](const std::string& p) {
         // The new file holds the very same bytes, so comparing contents would miss the change.
         write_file(path("other"), "contents one");
         fs::rename(path("other"), p);
       },
       pc::FileChange::changed},
      {"rewritten by another program", [](const std::string& p) { write_file(p, "other bytes!"); },
       pc::FileChange::changed},
      {"rewritten in place, same size and second",
       [](const std::string& p) {
         // Taken before the write, which moves the modification time on.
         struct stat st;
         ::stat(p.c_str(), &st);
         write_file(p, "contents two");
         // Moves the time by one nanosecond. The remainder keeps it within the same second:
         // 999999999 becomes 0 and does not carry.
         set_mtime(p,
                   int64_t(st.st_mtim.tv_sec) * 1000000000 + (st.st_mtim.tv_nsec + 1) % 1000000000);
       },
       pc::FileChange::changed},
      {"rewritten in place, its time put back exactly",
       [](const std::string& p) {
         struct stat st;
         ::stat(p.c_str(), &st);
         write_file(p, "contents two");
         // Size, inode and modification time now all match. What still differs is the inode's
         // change time, which the system moves on by itself, even when utimensat sets the other
         // times back.
         set_mtime(p, int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec);
       },
       pc::FileChange::changed},
      {"the same bytes, a new time",
       [](const std::string& p) { set_mtime(p, 1000000000LL * 1000000 + 7); },
       pc::FileChange::changed},
      {"removed", [](const std::string& p) { fs::remove(p); }, pc::FileChange::gone},
  };
  for (const ChangeCase& c : cases) {
    const std::string p = path("d");
    // Written anew each round, since the change before may have removed or replaced it. The
    // identity is then taken by reading, before the change is made.
    write_file(p, "contents one");
    std::string bytes;
    pc::FileIdentity id;
    ASSERT_EQ(pc::read_regular_file(p, bytes, &id), pc::ReadResult::ok);
    c.change(p);
    EXPECT_EQ(pc::compare_file(id, p), c.result) << c.what;
  }

  // Missing when read: the same while it stays missing, changed once it is there.
  std::string bytes;
  pc::FileIdentity none;
  ASSERT_EQ(pc::read_regular_file(path("new"), bytes, &none), pc::ReadResult::missing);
  EXPECT_EQ(pc::compare_file(none, path("new")), pc::FileChange::same);
  // An empty file is enough: its being there is the change, not its contents.
  write_file(path("new"), "");
  EXPECT_EQ(pc::compare_file(none, path("new")), pc::FileChange::changed);

  // What a replacement wrote is what is there.
  pc::FileIdentity written;
  // The identity comes from the replacement itself, so a program can save a file without taking
  // its own save for someone else's change.
  ASSERT_TRUE(pc::replace_file(path("new"), "saved", &written));
  EXPECT_EQ(pc::compare_file(written, path("new")), pc::FileChange::same);
}

TEST_F(FilesTest, NewFilesNeverReplaceAnything) {
  write_file(path("d.save"), "kept");
  write_file(path("d.save.1"), "kept too");
  // With d.save and d.save.1 taken, the first free name is d.save.2. The return value is the name
  // really used, and the next call finds that one taken as well.
  EXPECT_EQ(pc::write_new_file(path("d.save"), "first"), path("d.save.2"));
  EXPECT_EQ(pc::write_new_file(path("d.save"), "second"), path("d.save.3"));
  EXPECT_EQ(pc::write_new_file(path("e.save"), "free"), path("e.save"));
  EXPECT_EQ(read_file(path("d.save")), "kept");
  EXPECT_EQ(read_file(path("d.save.1")), "kept too");
  EXPECT_EQ(read_file(path("d.save.2")), "first");
  EXPECT_EQ(read_file(path("d.save.3")), "second");
  EXPECT_EQ(read_file(path("e.save")), "free");
  // Only the owner may read or write such a file.
  EXPECT_EQ(fs::status(path("e.save")).permissions(), fs::perms(0600));

  fs::create_symlink("gone", path("link.save"));
  EXPECT_EQ(pc::write_new_file(path("link.save"), "x"), path("link.save.1"))
      << "a dangling link is not free";
  // Nothing was written through the link, as creating the file by way of its name would have done.
  EXPECT_FALSE(fs::exists(path("gone")));
  // No other number helps when the folder is missing, so the call gives up and returns an empty
  // name.
  EXPECT_EQ(pc::write_new_file(path("none/d.save"), "x"), "");
}

}  // namespace
