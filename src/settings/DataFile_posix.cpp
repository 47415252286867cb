#include "DataFile.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <span>
#include <string>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int Fd(std::intptr_t handle)
{
    return static_cast<int>(handle);
}

// Open-file-description locks belong to the open file, not to the process,
// so they also keep apart two opens made by this same program. They are
// only ever tried, never waited for.
bool TryLock(int fd, short type)
{
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

int OpenRetrying(const char* path, int flags, mode_t mode = 0)
{
    int fd = -1;
    do
        fd = open(path, flags | O_CLOEXEC | O_NOCTTY, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// Root may write any file, so read-only means no write permission bit set.
bool IsReadOnly(const struct stat& st)
{
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

SettingsResult Errno(const std::filesystem::path& where)
{
    return SettingsResult::FromSystem(errno, where);
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Opens for reading without following a link in the last step and without
// waiting, then makes sure a regular file was opened and, when `expected` is
// given, that it is still the file examined before. -1 on any failure,
// whose cause goes to `result`.
int OpenRegularForReading(const std::filesystem::path& path, const struct stat* expected, struct stat& st,
                          SettingsResult& result)
{
    const int fd = OpenRetrying(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) {
        result = Errno(path);
        return -1;
    }
    if (fstat(fd, &st) != 0)
        result = Errno(path);
    else if (!S_ISREG(st.st_mode))
        result = SettingsResult::Failed(SettingsFailure::NotAPlainFile, path);
    else if (expected && !SameFile(st, *expected))
        result = SettingsResult::Failed(SettingsFailure::ChangedMeanwhile, path);
    else
        return fd;
    close(fd);
    return -1;
}

// A lock another open holds: the file is in use, whatever errno says.
SettingsResult Locked(const std::filesystem::path& path)
{
    return SettingsResult::Failed(SettingsFailure::InUse, path, std::error_code(errno, std::system_category()));
}

// One move of a new file over the settings file's name, in the folder open
// as `dir`. Members of the group may rename each other's entries there at
// any moment, so every entry is looked at before it is touched, and only
// files this save made or put aside are ever removed.
struct Move
{
    enum class Way
    {
        None,
        Exchanged, // the names were exchanged: the old file is under the temporary name
        First,     // nothing was under the name: the new file simply went there
        Replaced,  // a file system that cannot exchange: the old file is gone
    };
    int dir = -1;
    std::string temp; // the new file's temporary name
    std::string name; // the settings file's name
    struct stat mine = {};
    struct stat displaced = {}; // what the exchange took from the name
    Way way = Way::None;

    bool Holds(const std::string& entry, const struct stat& file) const
    {
        struct stat st = {};
        return fstatat(dir, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(st, file);
    }
    void RemoveIfHolds(const std::string& entry, const struct stat& file) const
    {
        if (Holds(entry, file))
            unlinkat(dir, entry.c_str(), 0);
    }
    bool Exchange() const { return renameat2(dir, temp.c_str(), dir, name.c_str(), RENAME_EXCHANGE) == 0; }
};

// Each file about to disappear is held with a read lock until the move is
// done, so no writer can start on it; one that another program writes
// (holds a write lock on) stops the save. Readers do not: the rename leaves
// them reading the old file. It is opened for reading only: the file of
// another member of the group is not ours to write, only the folder is. A
// file with a second name is never read, but nothing keeps it from being
// replaced: its content stays under that other name, so whoever may only
// read cannot stop a save by linking the file.
SettingsResult HoldReplaced(std::span<const std::filesystem::path> replaced, std::vector<int>& held)
{
    SettingsResult result;
    for (const auto& file : replaced) {
        struct stat st = {};
        if (lstat(file.c_str(), &st) != 0) {
            if (errno == ENOENT)
                continue;
            result = Errno(file);
            break;
        }
        if (!S_ISREG(st.st_mode)) {
            result = SettingsResult::Failed(SettingsFailure::NotAPlainFile, file);
            break;
        }
        if (IsReadOnly(st)) {
            result = SettingsResult::Failed(SettingsFailure::ReadOnlyFile, file);
            break;
        }
        struct stat opened = {};
        const int fd = OpenRegularForReading(file, &st, opened, result);
        if (fd < 0)
            break;
        held.push_back(fd);
        if (!TryLock(fd, F_RDLCK)) {
            result = Locked(file);
            break;
        }
    }
    return result.At(SaveStep::TakeOld);
}

// Exchanging the two names keeps the old file at hand until the new one is
// known to be in place and on disk, so a failure can put it back.
SettingsResult PutInPlace(Move& move, const std::filesystem::path& target)
{
    const int dir = move.dir;
    const char* temp = move.temp.c_str();
    const char* name = move.name.c_str();
    if (move.Exchange()) {
        move.way = Move::Way::Exchanged;
        fstatat(dir, temp, &move.displaced, AT_SYMLINK_NOFOLLOW);
        return SettingsResult::Ok();
    }
    if (errno == ENOENT) {
        if (renameat2(dir, temp, dir, name, RENAME_NOREPLACE) == 0) {
            move.way = Move::Way::First;
            return SettingsResult::Ok();
        }
    } else if (errno == EINVAL) {
        // A file system that cannot exchange: a plain replace, which a
        // failure after it cannot undo.
        if (renameat(dir, temp, dir, name) == 0) {
            move.way = Move::Way::Replaced;
            return SettingsResult::Ok();
        }
    }
    // A rename is a change of the folder: a refusal is the folder's.
    SettingsResult result = Errno(target);
    if (result.failure == SettingsFailure::NotPermitted)
        result.where = target.parent_path();
    else if (result.failure == SettingsFailure::NoFile) // another member took the new file away
        result.failure = SettingsFailure::ChangedMeanwhile;
    return result.At(SaveStep::Move);
}

// Another member's file holds the name: his save came later and stands.
// This one takes away only what it put aside under its temporary name.
void LeaveToTheOther(const Move& move)
{
    if (move.way == Move::Way::Exchanged)
        move.RemoveIfHolds(move.temp, move.displaced);
    move.RemoveIfHolds(move.temp, move.mine);
}

// A failure once the new file is in place: the old file returns under the
// name and the new one goes, unless someone else's file has taken the name
// meanwhile, which then stays.
void TakeBack(const Move& move)
{
    if (!move.Holds(move.name, move.mine)) {
        LeaveToTheOther(move);
        return;
    }
    switch (move.way) {
    case Move::Way::Exchanged:
        if (!move.Exchange())
            return;
        if (move.Holds(move.temp, move.mine)) {
            unlinkat(move.dir, move.temp.c_str(), 0);
            return;
        }
        // Another member's file came under the name just before the
        // exchange took it away: it goes back there.
        move.Exchange();
        LeaveToTheOther(move);
        return;
    case Move::Way::First:
        if (renameat2(move.dir, move.name.c_str(), move.dir, move.temp.c_str(), RENAME_NOREPLACE) != 0)
            return;
        if (move.Holds(move.temp, move.mine))
            unlinkat(move.dir, move.temp.c_str(), 0);
        else
            renameat2(move.dir, move.temp.c_str(), move.dir, move.name.c_str(), RENAME_NOREPLACE);
        return;
    case Move::Way::None:
    case Move::Way::Replaced: return; // nothing left to put back
    }
}

// After the move: the name must hold the very file written, which is then
// opened to the group and put on disk with the folder before the old file
// goes. The name is looked at right after the move (a file put under the
// temporary name before it) and once more when everything else is done:
// whoever renamed a file of his own over the name meanwhile gets no save of
// his content confirmed, and his file stays.
SettingsResult FinishMove(const Move& move, int fd, const std::filesystem::path& target,
                          const DataFile::MoveSteps& steps)
{
    const auto passed = [&steps](DataFile::MovePoint point) {
        if (steps.passed)
            steps.passed(point);
    };
    if (!move.Holds(move.name, move.mine)) {
        LeaveToTheOther(move);
        return SettingsResult::Failed(SettingsFailure::ChangedMeanwhile, target).At(SaveStep::Move);
    }
    SettingsResult result;
    if (fchmod(fd, 0664) != 0)
        result = Errno(target).At(SaveStep::ChangeMode);
    else
        passed(DataFile::MovePoint::ModeChanged);
    if (result) {
        result = steps.syncFolder(target.parent_path()).At(SaveStep::FlushFolder);
        if (result)
            passed(DataFile::MovePoint::FolderFlushed);
    }
    if (!result) {
        TakeBack(move);
        return result;
    }
    if (move.way == Move::Way::Exchanged)
        move.RemoveIfHolds(move.temp, move.displaced); // the old file
    passed(DataFile::MovePoint::OldRemoved);
    if (!move.Holds(move.name, move.mine))
        return SettingsResult::Failed(SettingsFailure::ChangedMeanwhile, target).At(SaveStep::Confirm);
    return result;
}

} // namespace

SettingsResult SettingsResult::FromSystem(int error, const std::filesystem::path& where)
{
    SettingsFailure failure = SettingsFailure::SystemError;
    switch (error) {
    case ENOENT: failure = SettingsFailure::NoFile; break;
    case ENOTDIR: failure = SettingsFailure::NoFolder; break;
    case EACCES:
    case EPERM: failure = SettingsFailure::NotPermitted; break;
    case EROFS: failure = SettingsFailure::ReadOnlyFileSystem; break;
    case ENOSPC:
    case EDQUOT: failure = SettingsFailure::DiskFull; break;
    case ELOOP: // O_NOFOLLOW met a symbolic link
    case EISDIR:
    case ENXIO: failure = SettingsFailure::NotAPlainFile; break;
    case ENOMEM: failure = SettingsFailure::NoMemory; break;
    default: break;
    }
    return Failed(failure, where, std::error_code(error, std::system_category()));
}

std::string PermissionAdvice(const std::filesystem::path& folder)
{
    struct stat st = {};
    if (stat(folder.c_str(), &st) != 0)
        return {};
    const struct group* g = getgrgid(st.st_gid);
    const std::string group = g ? std::string(g->gr_name) : std::to_string(st.st_gid);
    const std::string where = folder.string();
    if (geteuid() == st.st_uid)
        return {};
    bool member = getegid() == st.st_gid;
    const int count = getgroups(0, nullptr);
    std::vector<gid_t> groups(count > 0 ? static_cast<std::size_t>(count) : 0);
    if (count > 0 && getgroups(count, groups.data()) == count) {
        for (const gid_t id : groups)
            member = member || id == st.st_gid;
    }
    if (!member)
        return "this user is not a member of the group " + group + " that may change " + where;
    if ((st.st_mode & S_IWGRP) == 0)
        return "the folder " + where + " does not let its group " + group + " change it (chmod g+w)";
    // A member who was added after logging in has not taken the group up yet.
    return "this user is a member of the group " + group + " that may change " + where
           + "; check the permissions of the files in it";
}

DataFile::~DataFile()
{
    Close();
}

SettingsResult DataFile::OpenForReading(const std::filesystem::path& file)
{
    Close();
    // A pipe, a device, a folder or a link planted under the name is never
    // read, and the size is known before the first byte comes in.
    struct stat st = {};
    SettingsResult result;
    const int fd = OpenRegularForReading(file, nullptr, st, result);
    if (fd < 0)
        return result;
    handle_ = fd;
    opened_ = file;
    if (st.st_nlink != 1)
        result = SettingsResult::Failed(SettingsFailure::OtherNames, file);
    else if (static_cast<std::uint64_t>(st.st_size) > kMaxReadBytes)
        result = SettingsResult::Failed(SettingsFailure::TooLarge, file);
    else if (!TryLock(fd, F_RDLCK))
        result = Locked(file);
    if (!result) {
        Close();
        return result;
    }
    size_ = static_cast<std::uint64_t>(st.st_size);
    return result;
}

SettingsResult DataFile::ReadSome(char* data, std::size_t want, std::size_t& got)
{
    ssize_t n = -1;
    do
        n = read(Fd(handle_), data, want);
    while (n < 0 && errno == EINTR);
    if (n < 0)
        return Errno(opened_);
    got = static_cast<std::size_t>(n);
    return SettingsResult::Ok();
}

SettingsResult DataFile::CreateForWriting(const std::filesystem::path& file)
{
    Close();
    // Exclusive creation fails on any name already taken, a link included,
    // so nothing outside the folder is ever written through a planted name.
    const int fd = OpenRetrying(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    if (fd < 0) {
        // Creating is asking the folder: a refusal is the folder's.
        SettingsResult result = Errno(file);
        if (result.failure == SettingsFailure::NotPermitted || result.failure == SettingsFailure::NoFile)
            result.where = file.parent_path();
        if (result.failure == SettingsFailure::NoFile)
            result.failure = SettingsFailure::NoFolder;
        return result;
    }
    handle_ = fd;
    created_ = file;
    // Nobody else may write into it before it is in place: MoveOver opens it
    // to the group only once the name holds it.
    SettingsResult result;
    if (fchmod(fd, 0600) != 0)
        result = Errno(file);
    else if (!TryLock(fd, F_WRLCK))
        result = Locked(file);
    if (!result) {
        Close();
        unlink(file.c_str());
    }
    return result;
}

SettingsResult DataFile::Write(std::string_view bytes)
{
    if (!IsOpen())
        return SettingsResult::Failed(SettingsFailure::SystemError, created_,
                                      std::make_error_code(std::errc::bad_file_descriptor));
    while (!bytes.empty()) {
        const ssize_t n = write(Fd(handle_), bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Errno(created_);
        if (n == 0) // nothing taken and no reason given: the disk is full
            return SettingsResult::FromSystem(ENOSPC, created_);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return SettingsResult::Ok();
}

void DataFile::Discard()
{
    // Another member may have renamed something of his over the name.
    struct stat mine = {};
    struct stat named = {};
    if (IsOpen() && !created_.empty() && fstat(Fd(handle_), &mine) == 0 && lstat(created_.c_str(), &named) == 0
        && SameFile(mine, named))
        unlink(created_.c_str());
    Close();
}

SettingsResult DataFile::Flush()
{
    if (!IsOpen())
        return SettingsResult::Failed(SettingsFailure::SystemError, created_,
                                      std::make_error_code(std::errc::bad_file_descriptor));
    return fsync(Fd(handle_)) == 0 ? SettingsResult::Ok() : Errno(created_);
}

SettingsResult DataFile::MoveOver(const std::filesystem::path& target, std::span<const std::filesystem::path> replaced,
                                  const MoveSteps& steps)
{
    if (!IsOpen() || created_.empty()) {
        Close();
        return SettingsResult::Failed(SettingsFailure::SystemError, target,
                                      std::make_error_code(std::errc::bad_file_descriptor))
            .At(SaveStep::Move);
    }
    const std::filesystem::path folder = target.parent_path();
    Move move;
    move.temp = created_.filename().native();
    move.name = target.filename().native();
    move.dir = OpenRetrying(folder.c_str(), O_RDONLY | O_DIRECTORY);
    SettingsResult result;
    if (move.dir < 0)
        result = Errno(folder).At(SaveStep::Move);
    else if (fstat(Fd(handle_), &move.mine) != 0)
        result = Errno(created_).At(SaveStep::Move);
    if (!result) {
        if (move.dir >= 0)
            close(move.dir);
        Discard();
        return result;
    }
    std::vector<int> held;
    result = HoldReplaced(replaced, held);
    if (result)
        result = PutInPlace(move, target);
    if (!result) {
        move.RemoveIfHolds(move.temp, move.mine); // never moved: the new file goes
    } else {
        if (steps.passed)
            steps.passed(MovePoint::Exchanged);
        result = FinishMove(move, Fd(handle_), target, steps);
    }
    for (const int fd : held)
        close(fd);
    close(move.dir);
    Close();
    return result;
}

SettingsResult DataFile::SyncFolder(const std::filesystem::path& folder)
{
    const int fd = OpenRetrying(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return Errno(folder);
    SettingsResult result = fsync(fd) == 0 ? SettingsResult::Ok() : Errno(folder);
    close(fd);
    return result;
}

void DataFile::CloseNative(std::intptr_t handle)
{
    close(Fd(handle));
}

void DataFile::RemoveIfUnused(const std::filesystem::path& file)
{
    // Only a regular file can be a leftover of ours; a link or anything else
    // under such a name is left alone, and nothing is opened for writing.
    struct stat st = {};
    if (lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return;
    struct stat opened = {};
    SettingsResult ignored;
    const int fd = OpenRegularForReading(file, &st, opened, ignored);
    if (fd < 0) {
        // Another member's save keeps its file private until it is in place,
        // and a save takes a moment: one left unwritten this long is over.
        if (st.st_uid != geteuid() && std::time(nullptr) - st.st_mtime > kLeftoverAgeSeconds)
            unlink(file.c_str());
        return;
    }
    // A writer's lock keeps ours out; a reader's does not protect a leftover.
    if (TryLock(fd, F_RDLCK))
        unlink(file.c_str());
    close(fd);
}
