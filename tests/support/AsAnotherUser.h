#pragma once
// File access checks that the superuser would pass whatever a file's mode:
// run them as another user. Under the superuser the work runs in a child
// process that has become that user, and hands back what it found as bytes
// through a pipe; under any other user it runs here, as that user already.
#include <gtest/gtest.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace qztest {

// The user "nobody": the other user a superuser's test becomes.
constexpr uid_t kOtherUser = 65534;

inline bool RunsAsSuperuser() { return ::getuid() == 0; }

// Runs `work` as `user` (group kOtherUser) when this process is the superuser,
// else as this process; answers the bytes `work` answered. A child that could
// not become the user fails the calling test.
inline std::string AsAnotherUser(uid_t user, const std::function<std::string()>& work) {
  if (!RunsAsSuperuser()) return work();
  int channel[2];
  if (::pipe(channel) != 0) {
    ADD_FAILURE() << "no pipe to the child";
    return std::string();
  }
  const pid_t child = ::fork();
  if (child < 0) {
    ADD_FAILURE() << "no child process";
    return std::string();
  }
  if (child == 0) {
    ::close(channel[0]);
    if (::setgid(kOtherUser) != 0 || ::setuid(user) != 0) ::_exit(2);
    const std::string answer = work();
    size_t sent = 0;
    while (sent < answer.size()) {
      const ssize_t wrote = ::write(channel[1], answer.data() + sent, answer.size() - sent);
      if (wrote <= 0) ::_exit(3);
      sent += static_cast<size_t>(wrote);
    }
    ::_exit(0);
  }
  ::close(channel[1]);
  std::string answer;
  char buffer[256];
  for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, static_cast<size_t>(got));
  ::close(channel[0]);
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    ADD_FAILURE() << "the child could not become another user";
  return answer;
}

}  // namespace qztest
