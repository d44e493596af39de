/*
 * Holds two descriptors for one instance: the locked file and the read end of the request pipe.
 * Acquire opens the pipe after winning the lock, so a start that loses never drains requests meant
 * for the holder. TakeRaiseRequest polls that pipe, and NotifyRunningInstance, which needs no
 * object, writes into it from the other process.
 */
#include "platform/Instance.h"

#include "platform/Platform.h"
#include "qelcore/QelString.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::string FilePath(const std::wstring& folder, const std::wstring& name, const wchar_t* suffix)
{
    return qelcore::WideToUtf8(JoinPath(folder, name + suffix));
}

} // namespace

CInstanceLock::~CInstanceLock() { Release(); }

CInstanceLock::EResult CInstanceLock::Acquire(const std::wstring& folder, const std::wstring& name)
{
    // flock treats two opens of one file as rivals even within a process, so keeping the old
    // descriptor would make a repeated call report eHeldByAnother.
    Release();
    const std::string lockPath = FilePath(folder, name, L".lock");
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return eUnsupported;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        ::close(fd);
        return err == EWOULDBLOCK ? eHeldByAnother : eUnsupported;
    }
    mLockFd = fd;

    // The pipe a later start writes into. Opened for reading without waiting
    // for a writer; reads never block.
    const std::string pipePath = FilePath(folder, name, L".fifo");
    struct stat st {};
    if (::lstat(pipePath.c_str(), &st) == 0 && !S_ISFIFO(st.st_mode)) ::unlink(pipePath.c_str());
    if (::mkfifo(pipePath.c_str(), 0600) == 0 || errno == EEXIST)
        mPipeFd = ::open(pipePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // Failing to open the pipe does not undo the lock: the result is still eAcquired, and
    // TakeRaiseRequest then returns false.
    if (mPipeFd >= 0) {
        char drain[64];
        while (::read(mPipeFd, drain, sizeof drain) > 0) {
        } // requests left from an earlier run are not for us
    }
    return eAcquired;
}

void CInstanceLock::Release()
{
    // Closed before the lock goes, so no request lands here once another process can take the
    // folder.
    if (mPipeFd >= 0) ::close(mPipeFd);
    mPipeFd = -1;
    if (mLockFd >= 0) {
        ::flock(mLockFd, LOCK_UN);
        ::close(mLockFd);
    }
    mLockFd = -1;
}

bool CInstanceLock::TakeRaiseRequest()
{
    if (mPipeFd < 0) return false;
    bool any = false;
    char buf[64];
    ssize_t n;
    while ((n = ::read(mPipeFd, buf, sizeof buf)) > 0) any = true;
    // Waiting requests merge: three bytes give one true, then false.
    return any;
}

bool CInstanceLock::NotifyRunningInstance(const std::wstring& folder, const std::wstring& name)
{
    const std::string pipePath = FilePath(folder, name, L".fifo");
    struct stat st {};
    if (::lstat(pipePath.c_str(), &st) != 0 || !S_ISFIFO(st.st_mode)) return false;
    // Fails at once (ENXIO) when nobody has the pipe open for reading.
    int fd = ::open(pipePath.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    const char request = 'R';
    bool ok = ::write(fd, &request, 1) == 1;
    ::close(fd);
    return ok;
}

} // namespace platform
