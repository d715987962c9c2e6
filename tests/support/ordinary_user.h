#pragma once
// Running part of a test as a user without the administrator's rights, so
// that file and folder permissions bind it as they bind the program's
// users. When the tests run as root (as CI does), the part runs in a child
// process that first gives those rights up for user and group 65534
// ("nobody"); otherwise it runs as it is.
#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QString>

#include <cerrno>
#include <functional>

#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

inline constexpr uid_t kOrdinaryUserId = 65534;

// What AsOrdinaryUser returns when the child could not give up the rights
// (no such user on the system, a container that forbids it): the test
// cannot run here.
inline const QString kRightsKept = QStringLiteral("<the administrator's rights could not be given up>");

// Makes `path` the ordinary user's own when the tests run as root; true
// when it is theirs.
inline bool GiveToOrdinaryUser(const QString& path) {
  if (geteuid() != 0) return true;
  return chown(QFile::encodeName(path).constData(), kOrdinaryUserId, kOrdinaryUserId) == 0;
}

// What `attempt` returns when run by an ordinary user; kRightsKept when the
// rights could not be given up; "<no answer>" when the child failed or gave
// no answer within a minute (it may wait for a lock that another thread of
// this process held when it was forked; it is then killed). The attempt
// only returns a text: what it asserts in the child is lost.
inline QString AsOrdinaryUser(const std::function<QString()>& attempt) {
  if (geteuid() != 0) return attempt();
  int out[2];
  if (pipe(out) != 0) return QStringLiteral("<no answer>");
  const pid_t child = fork();
  if (child == 0) {
    close(out[0]);
    if (setgroups(0, nullptr) != 0 || setgid(kOrdinaryUserId) != 0 || setuid(kOrdinaryUserId) != 0) _exit(3);
    const QByteArray text = attempt().toUtf8();
    const bool written = write(out[1], text.constData(), size_t(text.size())) == text.size();
    _exit(written ? 0 : 4);
  }
  close(out[1]);
  QByteArray text;
  bool ended = false;  // the child closed its end
  const QDeadlineTimer deadline(60'000);
  while (child > 0) {
    pollfd wait{out[0], POLLIN, 0};
    const int ready = poll(&wait, 1, int(deadline.remainingTime()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char buffer[4096];
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ended = n == 0;
      break;
    }
    text.append(buffer, n);
  }
  close(out[0]);
  if (child < 0) return QStringLiteral("<no answer>");
  if (!ended) kill(child, SIGKILL);
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return QStringLiteral("<no answer>");
  if (WEXITSTATUS(status) == 3) return kRightsKept;
  return WEXITSTATUS(status) == 0 && ended ? QString::fromUtf8(text) : QStringLiteral("<no answer>");
}
